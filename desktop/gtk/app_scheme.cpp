/*
 * Serves the page's files to WebKit from the built-in asset table under the app's own scheme.
 * WebKit calls serveAsset for a request; the address is cut down to a path, looked up,
 * decompressed and sent, and an unknown path or a failed decompression ends in a 404 reply.
 */
#include "desktop/gtk/app_scheme.hpp"

#include <exception>

#include "desktop/asset_table.hpp"
#include "log/log.hpp"

namespace ovicraft::desktop {

namespace {

// The path of an address of the app's origin, without query or fragment; none for other origins.
std::optional<std::string_view> appPath(std::string_view uri) {
    if (!isAppAddress(uri)) return std::nullopt;
    auto path = uri.substr(APP_ORIGIN.size());
    return path.substr(0, path.find_first_of("?#"));
}

// Releases the stream and the response it creates; the caller still owns its reference to the body
// and must drop it.
void respond(WebKitURISchemeRequest* request, GBytes* body, int status, const char* reason, std::string_view mediaType) {
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
    webkit_uri_scheme_response_set_status(response, status, reason);
    const std::string type(mediaType);
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

void notFound(WebKitURISchemeRequest* request) {
    static constexpr char TEXT[] = "not found";
    // The bytes are used in place, not copied, which the static array allows. The terminating zero
    // is left out.
    GBytes* body = g_bytes_new_static(TEXT, sizeof TEXT - 1);
    respond(request, body, 404, "Not Found", "text/plain");
    g_bytes_unref(body);
}

void serveAsset(WebKitURISchemeRequest* request, gpointer) {
    const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    const auto path = appPath(uri);
    const Asset* asset = path ? findAsset(*path) : nullptr;
    if (!asset) {
        log::Log::i2If(log::LOG_DEBUG, [&] { return "No asset for " + std::string(uri); });
        notFound(request);
        return;
    }
    try {
        // The GBytes borrows this buffer, so it lives on the heap and is deleted with the last
        // reference, which may be after this function has returned.
        auto* content = new bytes::Bytes(decompressAsset(*asset));
        GBytes* body = g_bytes_new_with_free_func(content->data(), content->size(),
                                                  [](gpointer data) { delete static_cast<bytes::Bytes*>(data); }, content);
        respond(request, body, 200, "OK", asset->mediaType);
        g_bytes_unref(body);
    } catch (const std::exception& error) {
        log::Log::e(error.what());
        notFound(request);
    }
}

}  // namespace

bool isAppAddress(std::string_view uri) {
    return uri.starts_with(APP_ORIGIN) && uri.size() > APP_ORIGIN.size() && uri[APP_ORIGIN.size()] == '/';
}

void registerAppScheme(WebKitWebContext* context) {
    const std::string scheme(APP_SCHEME);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serveAsset, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace ovicraft::desktop
