/*
 * Decides whether an address may be fetched, by parsing it with libsoup and judging the parsed
 * scheme and host rather than the text. Returning normally means allowed; each refusal is an
 * exception that quotes the address.
 */
#include "desktop/update/update_address.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "desktop/update/update_exception.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::desktop::update {

namespace {

bool isLoopback(const char* host) {
    return g_ascii_strcasecmp(host, "localhost") == 0 || std::string_view(host) == "127.0.0.1" ||
           std::string_view(host) == "::1";
}

}  // namespace

void checkUpdateAddress(std::string_view address) {
    // At most 200 bytes are quoted, so a huge address cannot flood the dialog or log.
    const auto shown = text::quotedForTerminal(address.substr(0, 200));
    if (address.size() > MAX_ADDRESS_LENGTH) throw UpdateException("The update address " + shown + "... is too long");
    // Must come before the parse: libsoup takes a C string and would judge only the part before
    // the NUL.
    if (address.find('\0') != std::string_view::npos) {
        throw UpdateException("The update address " + shown + " holds a NUL character");
    }
    const std::string text(address);
    const std::unique_ptr<SoupURI, void (*)(SoupURI*)> uri(soup_uri_new(text.c_str()), soup_uri_free);
    if (!uri || !SOUP_URI_VALID_FOR_HTTP(uri.get()) || uri->host[0] == '\0') {
        throw UpdateException("The update address " + shown + " is not an http or https address");
    }
    // libsoup interns its scheme names, so comparing pointers is enough here.
    if (uri->scheme == SOUP_URI_SCHEME_HTTPS) return;
    if (uri->scheme == SOUP_URI_SCHEME_HTTP && isLoopback(uri->host)) return;
    throw UpdateException("The update address " + shown +
                          " is not allowed: updates come over https (plain http only from this computer)");
}

}  // namespace ovicraft::desktop::update
