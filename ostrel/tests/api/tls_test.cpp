// Server certificate checks with the extra CA, client-certificate authentication, and proxies from the
// environment, against the local HTTPS server.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <boost/asio/io_context.hpp>

#include "ostrel/api/async_client.hpp"
#include "ostrel/api/detail/http_client.hpp"
#include "ostrel/config/proxy.hpp"
#include "ostrel/url.hpp"
#include "support/pki.hpp"
#include "support/run.hpp"
#include "support/status_probe.hpp"
#include "support/test_server.hpp"

namespace {

namespace asio = boost::asio;
using ostrel::api::async_client::Icinga2Async;
using ostrel::config::Icinga2Auth;
using ostrel::test::pki;
using ostrel::test::TestServer;

using Environment = std::map<std::string, std::string, std::less<>>;

// Turns a map into the lookup function the configuration takes. A missing name gives nullopt and a
// name set to "" gives an empty string, a difference the proxy cases depend on. The lambda owns
// the map, so it may outlive the caller's copy, and std::less<> lets find() take a string_view
// directly.
ostrel::config::Environment from(Environment env) {
    return [env = std::move(env)](std::string_view name) -> std::optional<std::string> {
        if (auto it = env.find(name); it != env.end()) {
            return it->second;
        }
        return std::nullopt;
    };
}

using ostrel::test::Probe;
using ostrel::test::Text;

// Builds a client, sends one request and reduces the outcome to text: empty for success, the
// error's message otherwise. The "build failed: " prefix tells a client that could not be made
// from a request that failed. With env left out, the client sees no proxy variables.
std::string probe(const std::string& url, std::optional<std::filesystem::path> ca, Icinga2Auth auth,
                  Environment env = {}) {
    auto client = Icinga2Async::from_parts_with_timeouts(url, std::move(ca), std::move(auth), {}, from(std::move(env)));
    if (!client) {
        return "build failed: " + client.error().message();
    }
    asio::io_context ctx;
    auto result = ostrel::test::run(ctx, client->rest(Probe{}, Text{}));
    return result ? std::string() : result.error().message();
}

// These credentials encode to "Basic dTpw", the header value expected by the tests that look at
// Authorization.
Icinga2Auth basic() { return Icinga2Auth::Basic{"u", "p"}; }

/// A TLS server presenting this certificate.
TestServer::Options serving(const std::filesystem::path& certificate, const std::filesystem::path& key) {
    TestServer::Options options;
    options.certificate = certificate;
    options.key = key;
    return options;
}

TEST(Tls, ServerCertificateChecks) {
    const auto& p = pki();
    TestServer trusted;
    TestServer untrusted(serving(p.other_ca_server_cert, p.other_ca_server_key));
    TestServer wrong_name(serving(p.wrong_host_cert, p.wrong_host_key));

    EXPECT_EQ(probe(trusted.url(), p.ca_cert, basic()), "");
    EXPECT_EQ(probe(trusted.url("127.0.0.1"), p.ca_cert, basic()), "");  // the certificate names the address too
    // Each row breaks one condition: no extra CA, the wrong extra CA, a server certificate from
    // the other CA, or a certificate for another name.
    const struct {
        std::string name;
        std::string url;
        std::optional<std::filesystem::path> ca;
    } refused[] = {
        {"system roots only", trusted.url(), std::nullopt},
        {"extra CA of another issuer", trusted.url(), p.other_ca_cert},
        {"server from another CA", untrusted.url(), p.ca_cert},
        {"wrong host name", wrong_name.url(), p.ca_cert},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string error = probe(c.url, c.ca, basic());
        // The prefix also rules out "build failed: ", so the refusal must come from the connection
        // and not from loading the CA file.
        EXPECT_TRUE(error.starts_with("HTTP client error: ")) << error;
    }
    // The trusted server was contacted four times but saw only the two accepted requests. A
    // refused client gives up during the handshake, before it sends any HTTP.
    EXPECT_EQ(trusted.requests().size(), 2U);
    EXPECT_TRUE(untrusted.requests().empty());
    EXPECT_TRUE(wrong_name.requests().empty());
}

// Clients alive at the same time share trust stores by CA set; what one CA file trusts stays with the clients
// built from it, whichever client connected first, and a refusal keeps its text.
TEST(Tls, EachClientTrustsExactlyItsOwnCaSet) {
    const auto& p = pki();
    TestServer ours;
    TestServer theirs(serving(p.other_ca_server_cert, p.other_ca_server_key));

    auto make = [](const std::string& url, std::optional<std::filesystem::path> ca) {
        auto client = Icinga2Async::from_parts_with_timeouts(url, std::move(ca), basic(), {});
        EXPECT_TRUE(client.has_value());
        return std::move(client).value();
    };
    // The whole text is compared, not just its prefix, so a refusal must read the same for a first
    // connection and a repeated one.
    const std::string unknown_issuer =
        "HTTP client error: SSL peer certificate or SSH remote key was not OK: SSL certificate problem: unable to get "
        "local issuer certificate";
    // All seven clients are built before the first request, so they are alive together. Accepting
    // and refusing clients alternate, so trust leaking from one CA set into another would change
    // an expected result.
    const struct {
        std::string name;
        Icinga2Async client;
        std::string expected;
    } probes[] = {
        {"our CA, our server", make(ours.url(), p.ca_cert), ""},
        {"system roots only, our server", make(ours.url(), std::nullopt), unknown_issuer},
        {"their CA, our server", make(ours.url(), p.other_ca_cert), unknown_issuer},
        {"their CA, their server", make(theirs.url(), p.other_ca_cert), ""},
        {"our CA again, their server", make(theirs.url(), p.ca_cert), unknown_issuer},
        {"system roots only, their server", make(theirs.url(), std::nullopt), unknown_issuer},
        {"our CA again, our server", make(ours.url(), p.ca_cert), ""},
    };
    asio::io_context ctx;
    // The second round uses the same clients after both servers have already been reached
    // successfully; nothing kept from the first round may turn a refusal into a success.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : probes) {
            SCOPED_TRACE(c.name);
            auto result = ostrel::test::run(ctx, c.client.rest(Probe{}, Text{}));
            EXPECT_EQ(result ? std::string() : result.error().message(), c.expected);
        }
    }
    // Two rows succeed against this server and one against the other, and each runs twice: 2 * 2 =
    // 4 and 1 * 2 = 2. Refused clients add nothing.
    EXPECT_EQ(ours.requests().size(), 4U);
    EXPECT_EQ(theirs.requests().size(), 2U);
}

// Loading the system roots costs milliseconds of CPU: the store of one CA set is built once and serves every
// connection of every client that trusts that set.
TEST(Tls, OneTrustStoreServesEveryClientOfACaSet) {
    const auto& p = pki();
    // A CA set of its own, so that no store of another test is found.
    const std::filesystem::path both = p.dir / "both-cas.pem";
    {
        // The inner scope closes the stream, so the file is complete on disk before the first
        // client reads it. Two PEM texts one after the other form one file with both certificates.
        std::ofstream out(both, std::ios::binary);
        out << ostrel::test::read_text(p.other_ca_cert) << ostrel::test::read_text(p.ca_cert);
    }
    TestServer server;
    // Other tests in the same process may have built stores already, so only the difference
    // counts.
    const std::size_t before = ostrel::api::detail::trust_stores_built();
    // Holding the clients here keeps all fifty alive, and with them the use of this one CA set,
    // until the counts are checked.
    std::vector<Icinga2Async> clients;
    asio::io_context ctx;
    for (int i = 0; i < 50; ++i) {
        auto client = Icinga2Async::from_parts_with_timeouts(server.url(), both, basic(), {});
        ASSERT_TRUE(client.has_value()) << client.error().message();
        clients.push_back(std::move(*client));
        auto result = ostrel::test::run(ctx, clients.back().rest(Probe{}, Text{}));
        EXPECT_TRUE(result.has_value()) << result.error().message();
    }
    EXPECT_EQ(server.connections(), 50U);  // one connection, one handshake a client
    // The first client causes the build and the other 49 find the store ready.
    EXPECT_EQ(ostrel::api::detail::trust_stores_built() - before, 1U);
}

TEST(Tls, ClientCertificateIsTheLogin) {
    const auto& p = pki();
    TestServer::Options options;
    options.certificate = p.server_cert;
    options.key = p.server_key;
    // Client certificates are checked against this CA. Presenting one stays optional, since the
    // password login below succeeds on the same server.
    options.client_ca = p.ca_cert;
    TestServer server(options);

    // The first two rows pair one certificate with two encodings of its key, PKCS#8 and SEC1; the
    // third is an RSA key in PKCS#1. All three must load and log in.
    const struct {
        std::filesystem::path cert;
        std::filesystem::path key;
        std::string cn;
    } identities[] = {
        {p.client_cert, p.client_key_pkcs8, "quorvix-client"},
        {p.client_cert, p.client_key_sec1, "quorvix-client"},
        {p.rsa_client_cert, p.rsa_client_key_pkcs1, "quorvix-rsa-client"},
    };
    for (const auto& id : identities) {
        auto auth = Icinga2Auth::client_certificate_from_files(id.cert, id.key);
        ASSERT_TRUE(auth.has_value());
        EXPECT_EQ(probe(server.url(), p.ca_cert, std::move(*auth)), "");
    }
    EXPECT_EQ(probe(server.url(), p.ca_cert, basic()), "");

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 4U);
    // The probes ran in the order of the table, so request i belongs to identity i. The
    // certificate takes the place of the password: no Authorization header is sent with it.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].client_cn, identities[i].cn);
        EXPECT_FALSE(seen[i].header("Authorization").has_value());
    }
    // The fourth request is the reverse: a password header and no client certificate.
    EXPECT_FALSE(seen[3].client_cn.has_value());
    EXPECT_EQ(seen[3].header("Authorization"), "Basic dTpw");
}

TEST(Proxy, ResolvedFromTheEnvironment) {
    // The expected pair is the proxy followed by the list of exceptions. The lower-case name wins
    // over the upper-case one, an empty value counts as unset, and the variable of the scheme wins
    // over ALL_PROXY. HTTP_PROXY does not apply to https.
    const struct {
        std::string scheme;
        Environment env;
        ostrel::config::ProxySettings expected;
    } cases[] = {
        {"https", {}, {"", ""}},
        {"https", {{"HTTPS_PROXY", "http://up:1"}}, {"http://up:1", ""}},
        {"https", {{"https_proxy", "http://low:1"}, {"HTTPS_PROXY", "http://up:1"}}, {"http://low:1", ""}},
        {"https", {{"https_proxy", ""}, {"HTTPS_PROXY", "http://up:1"}}, {"http://up:1", ""}},
        {"https", {{"HTTP_PROXY", "http://plain:1"}}, {"", ""}},
        {"https", {{"ALL_PROXY", "socks5://all:1"}}, {"socks5://all:1", ""}},
        {"https", {{"all_proxy", "http://a:1"}, {"HTTPS_PROXY", "http://s:1"}}, {"http://s:1", ""}},
        {"http", {{"HTTP_PROXY", "http://plain:1"}, {"HTTPS_PROXY", "http://s:1"}}, {"http://plain:1", ""}},
        {"http", {{"http_proxy", "http://low:1"}}, {"http://low:1", ""}},
        {"icinga.example.com", {{"HTTPS_PROXY", "http://s:1"}, {"ALL_PROXY", "http://a:1"}}, {"http://a:1", ""}},
        {"https", {{"HTTPS_PROXY", "http://s:1"}, {"NO_PROXY", "localhost,.example.com"}},
         {"http://s:1", "localhost,.example.com"}},
        {"https", {{"no_proxy", "*"}, {"NO_PROXY", "other"}}, {"", "*"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ostrel::config::resolve_proxy(c.scheme, from(c.env)), c.expected) << c.scheme;
    }
}

TEST(Proxy, RequestsGoThroughTheConfiguredProxy) {
    TestServer server;
    ostrel::test::TestProxy proxy;
    // The form in which the proxy records a tunnel request: host and port, without scheme or path.
    const std::string target = "localhost:" + std::to_string(server.port());

    EXPECT_EQ(probe(server.url(), pki().ca_cert, basic(), {{"HTTPS_PROXY", proxy.url()}}), "");
    EXPECT_EQ(proxy.targets(), std::vector<std::string>{target});

    // The exception for localhost sends this request directly, although a proxy is set.
    EXPECT_EQ(probe(server.url(), pki().ca_cert, basic(), {{"HTTPS_PROXY", proxy.url()}, {"NO_PROXY", "localhost"}}), "");
    EXPECT_EQ(probe(server.url(), pki().ca_cert, basic(), {{"HTTP_PROXY", proxy.url()}}), "");
    // Still the single tunnel from the first probe: neither the excepted host nor the HTTP_PROXY
    // setting sent anything more through the proxy.
    EXPECT_EQ(proxy.targets().size(), 1U);

    const auto seen = server.requests();
    // All three requests arrived, so the two that bypassed the proxy really connected directly.
    ASSERT_EQ(seen.size(), 3U);
    EXPECT_EQ(seen[0].header("Authorization"), "Basic dTpw");  // credentials went to the server, inside the tunnel
}

}  // namespace
