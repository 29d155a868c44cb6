#pragma once

#include <memory>
#include <string>

#include <openssl/evp.h>

#include "bytes/bytes.hpp"

namespace ovicraft::cli {

// SHA-256 of data handed over piece by piece.
class Sha256 {
public:
    Sha256();

    void add(bytes::ByteSpan piece);
    // The digest as lower-case hex; the object is used up.
    std::string hex();

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
};

// The SHA-256 of `data` as lower-case hex.
std::string sha256Hex(bytes::ByteSpan data);

}  // namespace ovicraft::cli
