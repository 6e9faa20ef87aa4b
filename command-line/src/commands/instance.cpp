// The `instance` commands: listing the configuration, the host-to-instance lookup and the cache rebuild.

#include "trelm_quorvix/commands/instance.hpp"

#include "ostrel/url.hpp"
#include "ostrel/utf8_text.hpp"
#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/config/connection.hpp"
#include "trelm_quorvix/config/master_cache.hpp"
#include "trelm_quorvix/output/emit.hpp"

#include <fmt/format.h>

#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace trelm_quorvix::commands {
namespace {

namespace json = ostrel::json;
using ostrel::config::instance_file::Icinga2InstanceFileAuth;

// Dispatches on the stored kind of login and builds one line for display. It names the user or the
// certificate file and leaves out the password and the command: user "ops" with a stored password
// becomes "ops (password)".
std::string auth_text(const Icinga2InstanceFileAuth& auth) {
    return std::visit(
        [](const auto& kind) -> std::string {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Icinga2InstanceFileAuth::Password>) {
                return fmt::format("{} (password)", kind.username);
            } else if constexpr (std::is_same_v<K, Icinga2InstanceFileAuth::PasswordCommand>) {
                return fmt::format("{} (password command)", kind.username);
            } else {
                // Makes this last branch hold for client certificates alone. A further alternative
                // in the variant stops the build here instead of being formatted as a certificate.
                static_assert(std::is_same_v<K, Icinga2InstanceFileAuth::ClientCertificate>);
                return fmt::format("client certificate {}", ostrel::utf8::to_lossy(kind.certificate.native()));
            }
        },
        auth.value);
}

}  // namespace

// Builds one object per instance for `instance_list`. Both URLs pass through `without_userinfo`
// and the login through `auth_text`, so a new field that can carry a secret needs the same
// treatment before it is added.
json::Value::Object instance_row(const config::Instance& instance) {
    json::Value::Object row;
    row.emplace("name", instance.name);
    // Credentials written into a URL are never shown.
    row.emplace("url", ostrel::url::without_userinfo(instance.file.url));
    // A missing web URL is stored as null, so the row has the same four keys for every instance.
    row.emplace("web_base_url", instance.file.web_base_url
                                    ? json::Value(ostrel::url::without_userinfo(*instance.file.web_base_url))
                                    : json::Value(nullptr));
    row.emplace("auth", auth_text(instance.file.auth));
    return row;
}

error::Result<void> instance_list(const Context& context) {
    std::vector<json::Value::Object> rows;
    rows.reserve(context.instances().size());
    for (const config::Instance& instance : context.instances()) {
        rows.push_back(instance_row(instance));
    }
    return output::emit_instances(context.format(), rows);
}

// `host` is taken by value because a coroutine can suspend after its caller's arguments are gone;
// `context` is a reference and has to outlive the awaitable.
boost::asio::awaitable<error::Result<void>> instance_master_of(const Context& context, std::string host,
                                                               bool refresh) {
    auto instance = co_await config::master_of(context.instances(), host, context.timeout(), refresh);
    QUORVIX_CO_TRY(void, instance);
    json::Value::Object value;
    value.emplace("host", host);
    value.emplace("instance", instance->name);
    // The bare instance name is the text and the object holds both host and instance; both are
    // handed over along with the format.
    error::Result<void> written = output::emit_message(context.format(), instance->name, json::Value(std::move(value)));
    co_return written;
}

boost::asio::awaitable<error::Result<void>> instance_refresh_cache(const Context& context) {
    // The final `true` is `skip_failures`: an instance that can't be prepared is logged and left
    // out, so the cache is rebuilt from the remaining ones instead of the command failing.
    auto connections = co_await config::connect_all(context.instances(), context.timeout(), true);
    QUORVIX_CO_TRY(void, connections);
    // `rebuild` receives a pointer to this count, which is printed below. It lives in the
    // coroutine frame, so the pointer stays valid across the suspension.
    std::size_t instances = 0;
    auto cache = co_await config::MasterCache::rebuild(std::move(*connections), &instances);
    QUORVIX_CO_TRY(void, cache);
    // Saving comes before the message, so the counts are not reported when the cache could not be
    // written.
    if (auto saved = cache->save(); !saved) {
        co_return saved;
    }
    const std::size_t hosts = cache->hosts.size();
    json::Value::Object value;
    value.emplace("hosts", hosts);
    value.emplace("instances", instances);
    error::Result<void> written = output::emit_message(
        context.format(), fmt::format("{} hosts on {} instances", hosts, instances), json::Value(std::move(value)));
    co_return written;
}

}  // namespace trelm_quorvix::commands
