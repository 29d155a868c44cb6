/*
 * Computes SHA-256 through OpenSSL's EVP calls and turns a failed call into an Exception. Pieces
 * are added in order, then hex finishes the context, so it comes last and once.
 */
#include "cli/sha256_digest.hpp"

#include "errors/exception.hpp"
#include "text/hex_text.hpp"

namespace ovicraft::cli {

namespace {

[[noreturn]] void unavailable() { throw Exception("SHA-256 is not available"); }

}  // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) unavailable();
}

void Sha256::add(bytes::ByteSpan piece) {
    if (EVP_DigestUpdate(context_.get(), piece.data(), piece.size()) != 1) unavailable();
}

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_.get(), digest, &length) != 1) unavailable();
    // Only the filled part of the buffer: 32 bytes, hence 64 hex digits.
    return text::hexOf(std::span(digest, length));
}

std::string sha256Hex(bytes::ByteSpan data) {
    Sha256 hash;
    hash.add(data);
    return hash.hex();
}

}  // namespace ovicraft::cli
