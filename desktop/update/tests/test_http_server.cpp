/*
 * Serves prepared HTTP replies to the update tests, one connection at a time on a single thread.
 * The constructor opens the listening socket and a wake pipe before that thread starts; run waits
 * on both and hands each accepted connection to answer, which counts the request and sends the
 * stored reply. The mutex guards replies_ and counts_, shared with the test's thread, while
 * hanging_ belongs to the server thread until the destructor has joined it.
 */
#include "desktop/update/tests/test_http_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace ovicraft::desktop::update::testing {

namespace {

constexpr std::size_t MAX_REQUEST = 16 * 1024;

int boundSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    // Zeroing leaves the port 0, which asks the system for a free one; getsockname then reads back
    // its choice.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    port = ntohs(address.sin_port);
    return fd;
}

void sendAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL makes a write to a client that has gone an error instead of a SIGPIPE that
        // would end the test program; the rest of the data is dropped.
        const auto n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

TestHttpServer::TestHttpServer() {
    listener_ = boundSocket(port_);
    if (::listen(listener_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("listen failed");
    thread_ = std::thread([this] { run(); });
}

TestHttpServer::~TestHttpServer() {
    (void)!::write(wake_[1], "x", 1);
    // The wake is noticed only back in run's poll, so a request in progress is finished first. The
    // descriptors may be closed only after the join, as the thread still uses them.
    thread_.join();
    for (const int fd : hanging_) ::close(fd);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void TestHttpServer::serve(const std::string& path, TestReply reply) {
    const std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

std::string TestHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int TestHttpServer::requests(const std::string& path) const {
    // answer counts a request before it replies, so a client that has its reply is already
    // counted.
    const std::lock_guard lock(mutex_);
    const auto count = counts_.find(path);
    return count == counts_.end() ? 0 : count->second;
}

void TestHttpServer::run() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) answer(connection);
    }
}

void TestHttpServer::answer(int connection) {
    std::string request;
    char piece[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < MAX_REQUEST) {
        pollfd fd{connection, POLLIN, 0};
        if (::poll(&fd, 1, 5000) <= 0) break;
        const auto n = ::recv(connection, piece, sizeof piece, 0);
        if (n <= 0) break;
        request.append(piece, static_cast<std::size_t>(n));
    }
    const auto pathStart = request.find(' ');
    const auto pathEnd = request.find(' ', pathStart + 1);
    // In "GET /manifest.json HTTP/1.1" the spaces are at 3 and 18, so the path is the 14
    // characters from 4 on. With fewer than two spaces the path is empty.
    const auto path = pathStart == std::string::npos || pathEnd == std::string::npos
                          ? std::string()
                          : request.substr(pathStart + 1, pathEnd - pathStart - 1);
    TestReply reply{404, "not found", {}, false};
    {
        const std::lock_guard lock(mutex_);
        ++counts_[path];
        // Copied under the lock, so serve may replace the stored reply while this one is being
        // sent.
        if (const auto found = replies_.find(path); found != replies_.end()) reply = found->second;
    }
    if (reply.hang) {
        // Left open so that the client sees neither data nor an end until the destructor closes
        // it.
        hanging_.push_back(connection);
        return;
    }
    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\nContent-Length: " +
                           std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& header : reply.headers) response += header + "\r\n";
    response += "\r\n" + reply.body;
    sendAll(connection, response);
    ::shutdown(connection, SHUT_WR);
    ::close(connection);
}

std::string closedPortUrl(std::string_view path) {
    int port = 0;
    const int fd = boundSocket(port);
    ::close(fd);  // bound but never listening: nothing answers there
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

}  // namespace ovicraft::desktop::update::testing
