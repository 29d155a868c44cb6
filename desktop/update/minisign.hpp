#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bytes/bytes.hpp"

namespace ovicraft::desktop::update {

inline constexpr std::size_t MINISIGN_KEY_ID_SIZE = 8;
inline constexpr std::size_t MINISIGN_PUBLIC_KEY_SIZE = 32;
inline constexpr std::size_t MINISIGN_SIGNATURE_SIZE = 64;
// Texts longer than these are refused before anything is decoded.
inline constexpr std::size_t MAX_PUBLIC_KEY_TEXT = 1024;
inline constexpr std::size_t MAX_SIGNATURE_TEXT = 4096;

using MinisignKeyId = std::array<std::uint8_t, MINISIGN_KEY_ID_SIZE>;

struct MinisignPublicKey {
    MinisignKeyId keyId{};
    std::array<std::uint8_t, MINISIGN_PUBLIC_KEY_SIZE> key{};
    bool operator==(const MinisignPublicKey&) const = default;
};

// How the signature was made: "Ed" signs the message itself, "ED" its BLAKE2b-512 hash.
enum class MinisignAlgorithm { Plain, Prehashed };

struct MinisignSignature {
    MinisignAlgorithm algorithm = MinisignAlgorithm::Prehashed;
    MinisignKeyId keyId{};
    std::array<std::uint8_t, MINISIGN_SIGNATURE_SIZE> signature{};
    std::string trustedComment;  // the text after "trusted comment: "
    std::array<std::uint8_t, MINISIGN_SIGNATURE_SIZE> globalSignature{};
    bool operator==(const MinisignSignature&) const = default;
};

// The public key as the update settings give it: the Base64 text of a whole two-line
// public-key file ("untrusted comment: ..." and the Base64 of "Ed", key id, key).
// UpdateException when any part is missing, malformed or of the wrong length.
MinisignPublicKey parseMinisignPublicKeySetting(std::string_view setting);

// The two-line public-key file itself.
MinisignPublicKey parseMinisignPublicKeyFile(std::string_view text);

// The text of a .minisig file: untrusted comment, signature line, trusted comment, global
// signature line. UpdateException when it is not exactly that.
MinisignSignature parseMinisignSignature(std::string_view text);

// Checks that `signature` was made by `key` over `message`, and that its trusted comment
// was signed with it. UpdateException names what does not match.
void verifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature, bytes::ByteSpan message);

}  // namespace ovicraft::desktop::update
