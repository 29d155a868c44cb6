/*
 * Downloads one address into memory with libsoup, sending one request per hop. httpGet checks the
 * current address, opens a fresh session and sends the request; a redirection replaces the address
 * and goes round again, so its target passes the same check as the first address. A Fetch reports
 * the failures of one hop under the address that hop used, and readBody collects the answer piece
 * by piece under the byte limit. A stop request reaches the blocking libsoup calls through one
 * GCancellable shared by the hops.
 */
#include "desktop/update/http_fetch.hpp"

#include <libsoup/soup.h>

#include <array>
#include <memory>
#include <string_view>

#include "desktop/update/update_address.hpp"
#include "desktop/update/update_exception.hpp"
#include "errors/cancellation.hpp"
#include "text/terminal_text.hpp"
#include "version/version.hpp"

namespace ovicraft::desktop::update {

namespace {

constexpr int MAX_REDIRECTIONS = 5;
constexpr std::size_t READ_PIECE = 64 * 1024;

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// Borrows what it holds, so it must not outlive the round of httpGet that built it.
struct Fetch {
    const std::string& address;
    const FetchLimits& limits;
    const std::stop_token& stop;
    GCancellable* cancellable;

    [[noreturn]] void fail(const std::string& reason) const {
        throw UpdateException("Cannot fetch " + text::quotedForTerminal(address) + ": " + reason);
    }

    // Takes ownership of the error first, so that it is freed whichever exception leaves here. The
    // stop is checked next, because a cancelled transfer also arrives as a GError and must surface
    // as CancelledException.
    [[noreturn]] void failWith(GError* raw) const {
        const ErrorPtr error(raw);
        throwIfCancelled(stop);
        fail(error ? text::escapeControlsForTerminal(error->message) : "the transfer failed");
    }

    [[noreturn]] void failTooLarge() const {
        fail("it is larger than " + std::to_string(limits.maxBytes) + " bytes");
    }
};

GPtr<SoupSession> newSession(const std::string& address, const FetchLimits& limits) {
    const std::string userAgent = std::string(APP_NAME) + "/" + std::string(APP_VERSION);
    const auto seconds = static_cast<guint>(limits.timeout.count());
    auto* session = soup_session_new_with_options(SOUP_SESSION_TIMEOUT, seconds, SOUP_SESSION_IDLE_TIMEOUT, seconds,
                                                  SOUP_SESSION_USER_AGENT, userAgent.c_str(), nullptr);
    // A proxy is for reaching other computers; this one is reached directly.
    const std::unique_ptr<SoupURI, void (*)(SoupURI*)> uri(soup_uri_new(address.c_str()), soup_uri_free);
    // libsoup interns scheme names, so comparing pointers is enough. A null resolver turns proxies
    // off for this session.
    if (uri && uri->scheme == SOUP_URI_SCHEME_HTTP) g_object_set(session, SOUP_SESSION_PROXY_RESOLVER, nullptr, nullptr);
    return GPtr<SoupSession>(session);
}

bytes::Bytes readBody(const Fetch& fetch, GInputStream* stream) {
    bytes::Bytes body;
    std::array<std::uint8_t, READ_PIECE> piece{};
    for (;;) {
        GError* error = nullptr;
        const auto n = g_input_stream_read(stream, piece.data(), piece.size(), fetch.cancellable, &error);
        if (n < 0) fetch.failWith(error);
        if (n == 0) return body;
        // body.size() never exceeds maxBytes here, so the subtraction cannot wrap. With a limit of
        // 1024 and 1000 bytes held, a piece of 24 is taken and one of 25 is refused before it is
        // stored.
        if (static_cast<std::size_t>(n) > fetch.limits.maxBytes - body.size()) fetch.failTooLarge();
        body.insert(body.end(), piece.begin(), piece.begin() + n);
    }
}

}  // namespace

bytes::Bytes httpGet(const std::string& address, const FetchLimits& limits, std::stop_token stop) {
    const GPtr<GCancellable> cancellable(g_cancellable_new());
    // Declared after the cancellable and so destroyed before it: the callback cannot run on a
    // freed object.
    const std::stop_callback onStop(stop, [&] { g_cancellable_cancel(cancellable.get()); });
    std::string current = address;
    for (int redirection = 0;; ++redirection) {
        throwIfCancelled(stop);
        const Fetch fetch{current, limits, stop, cancellable.get()};
        checkUpdateAddress(current);
        const auto session = newSession(current, limits);
        const GPtr<SoupMessage> message(soup_message_new("GET", current.c_str()));
        if (!message) fetch.fail("it is not a valid address");
        // Without this flag libsoup would follow redirections itself, and their targets would
        // never reach checkUpdateAddress.
        soup_message_set_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);

        GError* error = nullptr;
        const GPtr<GInputStream> stream(soup_session_send(session.get(), message.get(), cancellable.get(), &error));
        if (!stream) fetch.failWith(error);

        const auto status = message->status_code;
        if (SOUP_STATUS_IS_REDIRECTION(status)) {
            const char* location = soup_message_headers_get_one(message->response_headers, "Location");
            if (location == nullptr) fetch.fail("the server redirects without saying where");
            // The counter starts at 0, so six requests may go out, and a redirection in the sixth
            // answer ends the fetch.
            if (redirection == MAX_REDIRECTIONS) fetch.fail("the server redirects too often");
            // Location may be relative, so it is resolved against the address just asked: "/b"
            // answered for "/a" means "/b" on the same host.
            const std::unique_ptr<SoupURI, void (*)(SoupURI*)> next(
                soup_uri_new_with_base(soup_message_get_uri(message.get()), location), soup_uri_free);
            if (!next) fetch.fail("the server redirects to an invalid address");
            const std::unique_ptr<char, void (*)(gpointer)> nextText(soup_uri_to_string(next.get(), FALSE), g_free);
            current = nextText.get();
            continue;
        }
        if (status != SOUP_STATUS_OK) {
            fetch.fail("the server answered " + std::to_string(status) + " " +
                       text::escapeControlsForTerminal(message->reason_phrase ? message->reason_phrase : ""));
        }
        // An announced length is judged before the body is read. A chunked answer announces none
        // and is left to the count in readBody.
        if (soup_message_headers_get_encoding(message->response_headers) == SOUP_ENCODING_CONTENT_LENGTH &&
            static_cast<std::uint64_t>(soup_message_headers_get_content_length(message->response_headers)) > limits.maxBytes) {
            fetch.failTooLarge();
        }
        auto body = readBody(fetch, stream.get());
        g_input_stream_close(stream.get(), nullptr, nullptr);
        return body;
    }
}

}  // namespace ovicraft::desktop::update
