/*
 * Runs httpGet against servers on this computer and checks the bodies it returns and the text of
 * its failures. The plain http cases use TestHttpServer, which is told what to answer for a path;
 * the https case starts a real openssl server with a self-signed certificate. Failing calls mostly
 * go through failureOf, which gives the exception's type and message as one string. The servers
 * live inside the tests, so the cases share no state.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "desktop/update/http_fetch.hpp"
#include "desktop/update/tests/test_http_server.hpp"
#include "desktop/update/update_exception.hpp"
#include "errors/exception.hpp"
#include "support/failure_of.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::desktop::update {
namespace {

using ovicraft::testing::failureOf;
using testing::TestHttpServer;
using testing::TestReply;

// The size cases below are built around the default cap of 1024 bytes.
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
    // checkUpdateAddress refuses the target before a request goes to it, which is why the message
    // names the target and lacks "Cannot fetch".
    EXPECT_EQ(failureOf([&] { fetched(server.url("/elsewhere")); }),
              "UpdateException: The update address \"http://example.com/manifest.json\" is not allowed: updates "
              "come over https (plain http only from this computer)");
    EXPECT_EQ(failureOf([&] { fetched(server.url("/loop")); }),
              "UpdateException: Cannot fetch \"" + server.url("/loop") + "\": the server redirects too often");
    // The first request and five followed redirections make six; the sixth answer is the one that
    // fails.
    EXPECT_EQ(server.requests("/loop"), 6);
}

TEST(HttpFetch, FailuresNameTheAddress) {
    TestHttpServer server;
    // One byte over the cap here and exactly at it below, so a limit that is off by one shows on
    // one side or the other.
    server.serve("/big", {200, std::string(1025, 'b')});
    server.serve("/exact", {200, std::string(1024, 'e')});
    const auto missing = server.url("/missing");
    EXPECT_EQ(failureOf([&] { fetched(missing); }),
              "UpdateException: Cannot fetch \"" + missing + "\": the server answered 404 Test");
    EXPECT_EQ(failureOf([&] { fetched(server.url("/big")); }),
              "UpdateException: Cannot fetch \"" + server.url("/big") + "\": it is larger than 1024 bytes");
    EXPECT_EQ(fetched(server.url("/exact")).size(), 1024u);

    const auto down = testing::closedPortUrl("/manifest.json");
    // The reason after the address comes from the network layer, so just the start of the message
    // is compared.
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
    // Far more than the timeout of 1 second, so a slow machine passes while a wait that never ends
    // in time does not.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

    std::stop_source stop;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    // The timeout of 60 seconds lies far beyond the 200 milliseconds before the stop, so it must
    // be the stop that ends the blocked call.
    EXPECT_THROW(httpGet(server.url("/hang"), {1024, std::chrono::seconds(60)}, stop.get_token()), CancelledException);
    canceller.join();
    // The token is already stopped here, so httpGet throws before it sends anything.
    EXPECT_THROW(httpGet(server.url("/hang"), {1024, std::chrono::seconds(60)}, stop.get_token()), CancelledException);
}

// openssl's test server on 127.0.0.1 with a certificate of its own making, which no
// authority vouches for.
class UntrustedTlsServer {
public:
    UntrustedTlsServer() {
        const auto key = (folder_.path() / "key.pem").string();
        const auto certificate = (folder_.path() / "certificate.pem").string();
        const auto made = ovicraft::testing::runProcess({OPENSSL, "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                                         "-keyout", key, "-out", certificate, "-days", "1", "-subj",
                                                         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        if (made.exitCode != 0) throw std::runtime_error("openssl req failed: " + made.err);
        const auto closed = testing::closedPortUrl("");
        port_ = closed.substr(closed.rfind(':') + 1);
        std::vector<std::string> args{OPENSSL, "s_server", "-accept", "127.0.0.1:" + port_, "-cert", certificate,
                                      "-key", key, "-www", "-quiet"};
        // posix_spawn wants an array of pointers closed by a null. These point into the strings of
        // `args`, which must stay unchanged until the call returns.
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, OPENSSL, nullptr, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("cannot start openssl");
        }
        // A started process is not yet a listening one; without the wait a fetch could fail with a
        // refused connection instead of a certificate error.
        waitUntilListening();
    }
    // Ends and reaps the server before the members are destroyed, so the folder with its key and
    // certificate outlasts the process.
    ~UntrustedTlsServer() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    std::string url() const { return "https://127.0.0.1:" + port_ + "/"; }

private:
    static constexpr const char* OPENSSL = "/usr/bin/openssl";

    void waitUntilListening() const {
        // 200 tries with pauses of 50 milliseconds give the server about 10 seconds. A try takes a
        // new socket, since one whose connect failed cannot be relied on for another.
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port_)));
            const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            if (connected) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        throw std::runtime_error("openssl s_server does not listen");
    }

    ovicraft::testing::TempDir folder_;
    std::string port_;
    pid_t pid_ = -1;
};

TEST(HttpFetch, HttpsRefusesACertificateNoAuthorityVouchesFor) {
    const UntrustedTlsServer server;
    EXPECT_EQ(failureOf([&] { fetched(server.url()); }),
              "UpdateException: Cannot fetch \"" + server.url() + "\": Unacceptable TLS certificate");
}

}  // namespace
}  // namespace ovicraft::desktop::update
