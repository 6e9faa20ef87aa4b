// Ending a coroutine with an error: every form the sources use hands the caller the error or value intact, and
// destroys what it built exactly once, with locals live and after a suspension (run under the sanitizers in CI).
#include "trelm_quorvix/commands/coroutine_error.hpp"

#include "support/run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace {

namespace asio = boost::asio;
namespace error = trelm_quorvix::error;

/// A value that counts its living copies, so that a copy destroyed twice or never shows.
struct Counted {
    static inline int alive = 0;
    std::string text;
    explicit Counted(std::string t) : text(std::move(t)) { ++alive; }
    Counted(const Counted& other) : text(other.text) { ++alive; }
    Counted(Counted&& other) noexcept : text(std::move(other.text)) { ++alive; }
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) = default;
    ~Counted() { --alive; }
};

enum class Form { ConvertedError, ErrorOfAnotherResult, ConvertedValue, NamedLocalThroughTheMacro };

// Texts long enough to live on the heap, so a double free or a use after free reaches the allocator.
const std::string host = "web-01.an-example-domain-long-enough-for-the-heap.example";
const std::string value = "a value long enough to be allocated on the heap, not in the string";

asio::awaitable<error::Result<int>> failing() {
    error::Result<int> out = tl::unexpected(error::Error::UnknownHost{host});
    co_return out;
}

asio::awaitable<error::Result<Counted>> ended(Form form) {
    const Counted live_local("a local with a destructor, live at the co_return, long enough for the heap");
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
    std::string name = host;
    switch (form) {
        case Form::ConvertedError:
            co_return tl::unexpected(error::Error::UnknownHost{std::move(name)});
        case Form::ErrorOfAnotherResult: {
            error::Result<int> inner = co_await failing();
            if (!inner) {
                co_return tl::unexpected(std::move(inner).error());
            }
            break;
        }
        case Form::ConvertedValue:
            co_return Counted(value);
        case Form::NamedLocalThroughTheMacro:
            QUORVIX_CO_RETURN_ERROR(Counted, error::Error::UnknownHost{std::move(name)});
    }
    co_return Counted(live_local.text);
}

asio::awaitable<std::string> outcome(Form form) {
    error::Result<Counted> result = co_await ended(form);
    co_return result ? "value: " + result->text : "error: " + result.error().message();
}

TEST(CoroutineError, EveryFormOfEndingHandsOverItsResultIntact) {
    const std::string unknown_host = "error: " + error::Error(error::Error::UnknownHost{host}).message();
    const std::vector<std::pair<Form, std::string>> cases{
        {Form::ConvertedError, unknown_host},
        {Form::ErrorOfAnotherResult, unknown_host},
        {Form::ConvertedValue, "value: " + value},
        {Form::NamedLocalThroughTheMacro, unknown_host},
    };
    for (const auto& [form, expected] : cases) {
        EXPECT_EQ(ostrel::test::run(outcome(form)), expected) << static_cast<int>(form);
        EXPECT_EQ(Counted::alive, 0) << static_cast<int>(form);
    }
}

}  // namespace
