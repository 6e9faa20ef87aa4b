// Merging several asynchronous streams into one, in arrival order.
#pragma once

#include <concepts>
#include <cstddef>
#include <exception>
#include <list>
#include <memory>
#include <optional>
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace ostrel::async {

/// A stream read by `next()`: the next item, or an empty optional at its end.
template <class S, class Item>
concept AsyncStream = requires(S& stream) {
    { stream.next() } -> std::same_as<boost::asio::awaitable<std::optional<Item>>>;
};

/// Items of several streams, in the order they arrive, each with the index of its stream (the order of `add`).
/// Each stream is read from the moment it is added, so nothing it delivers while later streams are still being
/// opened is lost: up to `capacity` items wait in the merge, beyond that the stream is simply not read until the
/// reader catches up. Items of one stream keep their order. A stream that fails with an exception ends the
/// merge: once the items that arrived before are taken, `next()` throws that exception (also to a reader that
/// is waiting), and so does every later call.
/// Destroying the merge cancels and drops the streams.
template <class Item>
class Merge {
public:
    explicit Merge(boost::asio::any_io_executor executor, std::size_t capacity = 64)
        : executor_(std::move(executor)), shared_(std::make_shared<Shared>(executor_, capacity)) {}

    Merge(const Merge&) = delete;
    Merge& operator=(const Merge&) = delete;
    Merge(Merge&&) noexcept = default;
    Merge& operator=(Merge&&) noexcept = default;

    ~Merge() {
        if (!shared_) {
            return;
        }
        for (Pump& pump : shared_->pumps) {
            if (!pump.finished) {
                pump.signal.emit(boost::asio::cancellation_type::terminal);
            }
        }
        shared_->channel.close();
    }

    /// Starts reading `stream`; its items carry the index `added()` had before this call.
    template <AsyncStream<Item> S>
    void add(S stream) {
        Pump& pump = shared_->pumps.emplace_back();
        boost::asio::co_spawn(executor_, run(shared_, &pump, added_, std::move(stream)),
                              boost::asio::bind_cancellation_slot(pump.signal.slot(), Release{shared_, executor_}));
        ++added_;
        ++running_;
    }

    /// How many streams were added.
    [[nodiscard]] std::size_t added() const noexcept { return added_; }

    /// The next item of any stream with its stream's index; an empty optional once every added stream has ended.
    /// Throws the exception a stream failed with.
    boost::asio::awaitable<std::optional<std::pair<std::size_t, Item>>> next() {
        std::optional<std::pair<std::size_t, Item>> out;
        while (!out && running_ > 0) {
            if (shared_->failure) {
                // What arrived before the failure still comes first, then the failure, for good.
                const bool received = shared_->channel.try_receive(
                    [&](const boost::system::error_code& ec, Message message) { out = accept(ec, std::move(message)); });
                if (!received) {
                    std::rethrow_exception(shared_->failure);
                }
                continue;
            }
            boost::system::error_code ec;
            Message message =
                co_await shared_->channel.async_receive(boost::asio::redirect_error(boost::asio::use_awaitable, ec));
            if (ec && shared_->failure) {
                continue;  // woken by the failure
            }
            out = accept(ec, std::move(message));
        }
        co_return out;
    }

private:
    /// One item, or the end of its stream (no item).
    struct Message {
        std::size_t index = 0;
        std::optional<Item> item;
    };
    using Channel = boost::asio::experimental::channel<void(boost::system::error_code, Message)>;

    /// The cancellation signal of one reading coroutine; it must outlive that coroutine.
    struct Pump {
        boost::asio::cancellation_signal signal;
        bool finished = false;
    };

    /// What the merge and its reading coroutines share; the last of them releases it.
    struct Shared {
        Shared(const boost::asio::any_io_executor& executor, std::size_t capacity) : channel(executor, capacity) {}
        Channel channel;
        std::list<Pump> pumps;
        /// The first exception a stream failed with; the stream never reports its end, so the reader must learn
        /// of it here.
        std::exception_ptr failure;
    };

    /// Completion of a reading coroutine: keeps its failure for the reader, and lets go of the shared state only
    /// after the coroutine is fully gone.
    struct Release {
        std::shared_ptr<Shared> keep;
        boost::asio::any_io_executor executor;
        void operator()(const std::exception_ptr& failure) {
            if (failure && !keep->failure) {
                keep->failure = failure;
                // Wakes a reader waiting for the next item (and the other streams' pending sends).
                keep->channel.cancel();
            }
            boost::asio::post(executor, [kept = std::move(keep)] { (void)kept; });
        }
    };

    std::optional<std::pair<std::size_t, Item>> accept(const boost::system::error_code& ec, Message message) {
        if (ec) {
            running_ = 0;
            return std::nullopt;
        }
        if (!message.item) {
            --running_;
            return std::nullopt;
        }
        return std::pair<std::size_t, Item>(message.index, std::move(*message.item));
    }

    template <class S>
    static boost::asio::awaitable<void> run(std::shared_ptr<Shared> shared, Pump* pump, std::size_t index, S stream) {
        bool ended = false;
        while (!ended) {
            std::optional<Item> item = co_await stream.next();
            ended = !item.has_value();
            Message message{index, std::move(item)};
            boost::system::error_code ec;
            co_await shared->channel.async_send(boost::system::error_code(), std::move(message),
                                                boost::asio::redirect_error(boost::asio::use_awaitable, ec));
            ended = ended || ec;
        }
        pump->finished = true;
    }

    boost::asio::any_io_executor executor_;
    std::shared_ptr<Shared> shared_;
    std::size_t added_ = 0;
    std::size_t running_ = 0;
};

}  // namespace ostrel::async
