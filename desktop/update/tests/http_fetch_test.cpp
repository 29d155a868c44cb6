#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desktop/update/http_fetch.hpp"
#include "desktop/update/tests/test_http_server.hpp"
#include "desktop/update/update_exception.hpp"
#include "errors/exception.hpp"
#include "support/failure_of.hpp"

namespace ovicraft::desktop::update {
namespace {

using ovicraft::testing::failureOf;
using testing::TestHttpServer;
using testing::TestReply;

std::string fetched(const std::string& url, std::size_t cap = 1024) {
    const auto body = httpGet(url, {cap, std::chrono::seconds(10)}, {});
    return std::string(body.begin(), body.end());
}

TEST(HttpFetch, AnswersTheBodyFollowingRedirectionsThatObeyTheRule) {
    TestHttpServer server;
    server.serve("/manifest.json", {200, "{\"version\": \"1.0.0\"}"});
    server.serve("/latest", {302, "", {"Location: /manifest.json"}});
    server.serve("/elsewhere", {301, "", {"Location: http://example.com/manifest.json"}});
    server.serve("/loop", {307, "", {"Location: /loop"}});
    server.serve("/empty", {200, ""});

    EXPECT_EQ(fetched(server.url("/manifest.json")), "{\"version\": \"1.0.0\"}");
    EXPECT_EQ(fetched(server.url("/latest")), "{\"version\": \"1.0.0\"}");
    EXPECT_EQ(fetched(server.url("/empty")), "");
    EXPECT_EQ(failureOf([&] { fetched(server.url("/elsewhere")); }),
              "UpdateException: The update address \"http://example.com/manifest.json\" is not allowed: updates "
              "come over https (plain http only from this computer)");
    EXPECT_EQ(failureOf([&] { fetched(server.url("/loop")); }),
              "UpdateException: Cannot fetch \"" + server.url("/loop") + "\": the server redirects too often");
    EXPECT_EQ(server.requests("/loop"), 6);
}

TEST(HttpFetch, FailuresNameTheAddress) {
    TestHttpServer server;
    server.serve("/big", {200, std::string(1025, 'b')});
    server.serve("/exact", {200, std::string(1024, 'e')});
    const auto missing = server.url("/missing");
    EXPECT_EQ(failureOf([&] { fetched(missing); }),
              "UpdateException: Cannot fetch \"" + missing + "\": the server answered 404 Test");
    EXPECT_EQ(failureOf([&] { fetched(server.url("/big")); }),
              "UpdateException: Cannot fetch \"" + server.url("/big") + "\": it is larger than 1024 bytes");
    EXPECT_EQ(fetched(server.url("/exact")).size(), 1024u);

    const auto down = testing::closedPortUrl("/manifest.json");
    const auto refused = failureOf([&] { fetched(down); });
    EXPECT_EQ(refused.rfind("UpdateException: Cannot fetch \"" + down + "\": ", 0), 0u) << refused;
    EXPECT_EQ(failureOf([&] { fetched("http://example.com/x"); }).rfind("UpdateException: The update address", 0), 0u);
}

TEST(HttpFetch, AServerThatNeverAnswersTimesOutOrIsCancelled) {
    TestHttpServer server;
    server.serve("/hang", {.hang = true});
    const auto started = std::chrono::steady_clock::now();
    const auto timedOut = failureOf([&] { httpGet(server.url("/hang"), {1024, std::chrono::seconds(1)}, {}); });
    EXPECT_EQ(timedOut.rfind("UpdateException: Cannot fetch", 0), 0u) << timedOut;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

    std::stop_source stop;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    EXPECT_THROW(httpGet(server.url("/hang"), {1024, std::chrono::seconds(60)}, stop.get_token()), CancelledException);
    canceller.join();
    EXPECT_THROW(httpGet(server.url("/hang"), {1024, std::chrono::seconds(60)}, stop.get_token()), CancelledException);
}

}  // namespace
}  // namespace ovicraft::desktop::update
