// The host query of a cache rebuild: every host of one instance, of which only the names are read.

#include <string>
#include <vector>

#include "ostrel/json/json.hpp"
#include "ostrel/url.hpp"
#include "trelm_quorvix/config/master_cache.hpp"

namespace trelm_quorvix::config {
namespace {

// One element of "results" of a hosts query: its "name" is the host's name.
struct HostResult {
    std::string name;
    static constexpr auto json_record() {
        using R = HostResult;
        return ostrel::json::record("QueryResultObject", ostrel::json::field<&R::name>("name"));
    }
};

struct HostResults {
    std::vector<HostResult> results;
    static constexpr auto json_record() {
        using R = HostResults;
        return ostrel::json::record("ResultsWrapper", ostrel::json::field<&R::results>("results"));
    }
};

boost::asio::awaitable<error::Result<std::vector<std::string>>> host_names(const Connection& connection) {
    const auto icinga = [](ostrel::error::Error e) { return tl::unexpected(error::Error::Icinga{std::move(e)}); };
    auto url = ostrel::url::join(connection.client.url(), "v1/objects/hosts");
    if (!url) {
        co_return icinga(std::move(url).error());
    }
    auto body = co_await connection.client.exchange(ostrel::types::rest::HttpMethod::Get, *url, std::nullopt);
    if (!body) {
        co_return icinga(std::move(body).error());
    }
    auto reply = ostrel::json::read_from_text<HostResults>(*body);
    if (!reply) {
        co_return icinga(ostrel::error::Error::JsonError{std::move(reply).error()});
    }
    std::vector<std::string> names;
    names.reserve(reply->results.size());
    for (auto& result : reply->results) {
        names.push_back(std::move(result.name));
    }
    co_return names;
}

}  // namespace

HostLister query_hosts() { return host_names; }

}  // namespace trelm_quorvix::config
