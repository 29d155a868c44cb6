#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ovicraft::desktop::update::testing {

struct TestReply {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra "Name: value" lines
    bool hang = false;                 // accept the request and never answer
};

// An HTTP server on 127.0.0.1 (a port the system picks) on a thread of its own, answering
// each GET with the reply set for its path, 404 otherwise, and counting the requests.
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    void serve(const std::string& path, TestReply reply);
    std::string url(std::string_view path) const;
    int requests(const std::string& path) const;

private:
    void run();
    void answer(int connection);

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, TestReply> replies_;
    std::map<std::string, int> counts_;
    std::vector<int> hanging_;
    std::thread thread_;
};

// An address on 127.0.0.1 where nothing listens.
std::string closedPortUrl(std::string_view path);

}  // namespace ovicraft::desktop::update::testing
