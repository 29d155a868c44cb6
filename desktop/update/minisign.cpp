/*
 * Reads minisign public keys and signatures from text and checks a message against them with
 * libsodium. Both parsers work alike: they cap the length, split the text into lines, check the
 * comment prefix, decode a Base64 line of fixed size and cut it into algorithm, key id and key or
 * signature. A key setting has one more Base64 layer around it and then goes through the file
 * parser. verifyMinisign takes the parsed values and checks key id, package signature and trusted
 * comment in that order; parsing alone proves nothing about who signed.
 */
#include "desktop/update/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "bytes/base64.hpp"
#include "desktop/update/update_exception.hpp"

namespace ovicraft::desktop::update {

namespace {

constexpr std::string_view UNTRUSTED_PREFIX = "untrusted comment: ";
constexpr std::string_view TRUSTED_PREFIX = "trusted comment: ";
constexpr std::size_t ALGORITHM_SIZE = 2;
// Decoded lines hold the algorithm, the key id and then the payload: 2 + 8 + 32 = 42 bytes for a
// key, 2 + 8 + 64 = 74 for a signature.
constexpr std::size_t PUBLIC_KEY_BLOB = ALGORITHM_SIZE + MINISIGN_KEY_ID_SIZE + MINISIGN_PUBLIC_KEY_SIZE;
constexpr std::size_t SIGNATURE_BLOB = ALGORITHM_SIZE + MINISIGN_KEY_ID_SIZE + MINISIGN_SIGNATURE_SIZE;

void initSodium() {
    // sodium_init answers 1 when the library is already running, so repeated calls are fine and
    // just a negative result is an error.
    if (sodium_init() < 0) throw UpdateException("The signature library cannot be started");
}

// The bytes of the whole of `text` as Base64 with padding; absent when it is not that. The
// texts read here are capped before they get here, the longest at MAX_SIGNATURE_TEXT.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return bytes::decodeBase64(text, MAX_SIGNATURE_TEXT);
}

// The Base64 `text` when it decodes to exactly `size` bytes.
bool decodeBase64(std::string_view text, std::size_t size, std::vector<std::uint8_t>& out) {
    auto decoded = decodeBase64(text);
    // Callers index and copy fixed ranges of `out` without further checks, relying on this exact
    // length. On failure `out` stays as it was.
    if (!decoded || decoded->size() != size) return false;
    out = std::move(*decoded);
    return true;
}

// The lines of a small text file; a final line break and a carriage return before each
// break are allowed, an empty line anywhere else is not.
std::vector<std::string_view> linesOf(std::string_view text) {
    // The views point into `text`, which must outlive them. "a\r\n\nb\n" gives "a", "" and "b":
    // the blank line is kept, so callers refuse it through their line count, while the final break
    // adds no line.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string keyIdText(const MinisignKeyId& id) {
    // As minisign prints it in a key file's comment: the id read as a little-endian number,
    // in upper-case hex without leading zeros.
    std::uint64_t number = 0;
    // Goes from the last byte to the first, so that the first ends up lowest: 01 02 followed by
    // six zero bytes becomes 0x201 and prints as "201".
    for (auto byte = id.rbegin(); byte != id.rend(); ++byte) number = (number << 8) | *byte;
    // Room for the 16 hex digits of 64 bits and the closing NUL.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(number));
    return digits;
}

[[noreturn]] void refuseKey(const std::string& reason) {
    throw UpdateException("The update public key is not a minisign public key: " + reason);
}

[[noreturn]] void refuseSignature(const std::string& reason) {
    throw UpdateException("The update signature is not a minisign signature: " + reason);
}

}  // namespace

MinisignPublicKey parseMinisignPublicKeySetting(std::string_view setting) {
    if (setting.size() > MAX_PUBLIC_KEY_TEXT) {
        refuseKey("it is " + std::to_string(setting.size()) + " characters long, more than " +
                  std::to_string(MAX_PUBLIC_KEY_TEXT));
    }
    const auto file = decodeBase64(setting);
    if (!file) refuseKey("the setting is not Base64 text");
    // The file parser works on views into `file`, which lives until the key has been copied out.
    return parseMinisignPublicKeyFile(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
}

MinisignPublicKey parseMinisignPublicKeyFile(std::string_view text) {
    if (text.size() > MAX_PUBLIC_KEY_TEXT) refuseKey("it is longer than " + std::to_string(MAX_PUBLIC_KEY_TEXT) + " bytes");
    const auto lines = linesOf(text);
    if (lines.size() != 2) refuseKey("it has " + std::to_string(lines.size()) + " lines, not 2");
    if (!startsWith(lines[0], UNTRUSTED_PREFIX)) refuseKey("its first line is not an untrusted comment");
    std::vector<std::uint8_t> blob;
    if (!decodeBase64(lines[1], PUBLIC_KEY_BLOB, blob)) {
        refuseKey("its second line is not the Base64 text of " + std::to_string(PUBLIC_KEY_BLOB) + " bytes");
    }
    // The "ED" that parseMinisignSignature accepts is refused here: a key carries "Ed" whichever
    // way its signatures are made.
    if (blob[0] != 'E' || blob[1] != 'd') refuseKey("its algorithm is not \"Ed\"");
    MinisignPublicKey key;
    std::copy_n(blob.begin() + ALGORITHM_SIZE, MINISIGN_KEY_ID_SIZE, key.keyId.begin());
    std::copy_n(blob.begin() + ALGORITHM_SIZE + MINISIGN_KEY_ID_SIZE, MINISIGN_PUBLIC_KEY_SIZE, key.key.begin());
    return key;
}

MinisignSignature parseMinisignSignature(std::string_view text) {
    if (text.size() > MAX_SIGNATURE_TEXT) {
        refuseSignature("it is longer than " + std::to_string(MAX_SIGNATURE_TEXT) + " bytes");
    }
    if (text.find('\0') != std::string_view::npos) refuseSignature("it holds a NUL character");
    const auto lines = linesOf(text);
    if (lines.size() != 4) refuseSignature("it has " + std::to_string(lines.size()) + " lines, not 4");
    if (!startsWith(lines[0], UNTRUSTED_PREFIX)) refuseSignature("its first line is not an untrusted comment");
    std::vector<std::uint8_t> blob;
    if (!decodeBase64(lines[1], SIGNATURE_BLOB, blob)) {
        refuseSignature("its second line is not the Base64 text of " + std::to_string(SIGNATURE_BLOB) + " bytes");
    }
    MinisignSignature signature;
    if (blob[0] == 'E' && blob[1] == 'd') {
        signature.algorithm = MinisignAlgorithm::Plain;
    } else if (blob[0] == 'E' && blob[1] == 'D') {
        signature.algorithm = MinisignAlgorithm::Prehashed;
    } else {
        refuseSignature("its algorithm is not \"Ed\" or \"ED\"");
    }
    std::copy_n(blob.begin() + ALGORITHM_SIZE, MINISIGN_KEY_ID_SIZE, signature.keyId.begin());
    std::copy_n(blob.begin() + ALGORITHM_SIZE + MINISIGN_KEY_ID_SIZE, MINISIGN_SIGNATURE_SIZE,
                signature.signature.begin());
    if (!startsWith(lines[2], TRUSTED_PREFIX)) refuseSignature("its third line is not a trusted comment");
    // Kept without prefix and line ending, because these are the bytes that the global signature
    // covers.
    signature.trustedComment = std::string(lines[2].substr(TRUSTED_PREFIX.size()));
    if (!decodeBase64(lines[3], MINISIGN_SIGNATURE_SIZE, blob)) {
        refuseSignature("its fourth line is not the Base64 text of " + std::to_string(MINISIGN_SIGNATURE_SIZE) +
                        " bytes");
    }
    std::copy(blob.begin(), blob.end(), signature.globalSignature.begin());
    return signature;
}

void verifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature, bytes::ByteSpan message) {
    initSodium();
    // The id is a label, not proof. Comparing it first lets a wrong key be named in the message,
    // where the signature check could just report a mismatch.
    if (signature.keyId != key.keyId) {
        throw UpdateException("The update package was signed with the key " + keyIdText(signature.keyId) +
                              ", not with the update public key " + keyIdText(key.keyId));
    }
    int status = 0;
    if (signature.algorithm == MinisignAlgorithm::Prehashed) {
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
        // No key and the full 64 bytes of output give plain BLAKE2b-512, the value the signer
        // signed. Another output length would give a different hash and refuse good packages.
        crypto_generichash(hash.data(), hash.size(), message.data(), message.size(), nullptr, 0);
        status = crypto_sign_verify_detached(signature.signature.data(), hash.data(), hash.size(), key.key.data());
    } else {
        status = crypto_sign_verify_detached(signature.signature.data(), message.data(), message.size(),
                                             key.key.data());
    }
    if (status != 0) throw UpdateException("The update package does not match its signature");

    // The global signature is made over the 64 signature bytes followed by the comment, which ties
    // the comment to this one package signature. A comment of 20 bytes makes 84 bytes to verify.
    std::vector<std::uint8_t> signedComment(signature.signature.begin(), signature.signature.end());
    signedComment.insert(signedComment.end(), signature.trustedComment.begin(), signature.trustedComment.end());
    if (crypto_sign_verify_detached(signature.globalSignature.data(), signedComment.data(), signedComment.size(),
                                    key.key.data()) != 0) {
        throw UpdateException("The update signature's trusted comment was not signed by the update public key");
    }
}

}  // namespace ovicraft::desktop::update
