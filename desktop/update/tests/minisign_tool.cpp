/*
 * Drives the installed minisign program to make keys and signatures for the update tests, and uses
 * libsodium for Base64. Key making and signing each build an argument list, hand it to run, which
 * throws on a failed exit, and read back the file minisign wrote. A key pair has to come first,
 * because signing reads the secret key from its file.
 */
#include "desktop/update/tests/minisign_tool.hpp"

#include <sodium.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/process.hpp"

namespace ovicraft::desktop::update::testing {

namespace {

const std::string MINISIGN = "/usr/bin/minisign";

// A missing file fails in at opening and throws below; an empty one fails only the output stream,
// so it gives an empty text.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return text.str();
}

void run(const std::vector<std::string>& argv) {
    const auto result = ovicraft::testing::runProcess(argv);
    if (result.exitCode != 0) throw std::runtime_error(argv[0] + " failed: " + result.err + result.out);
}

}  // namespace

MinisignKeyPair makeMinisignKeyPair(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    MinisignKeyPair keys;
    keys.secretKey = folder / "minisign.key";
    const auto publicKey = folder / "minisign.pub";
    // The key has no password, so signing later does not stop to ask for one.
    run({MINISIGN, "-G", "-W", "-p", publicKey.string(), "-s", keys.secretKey.string()});
    keys.publicKeyFile = readText(publicKey);
    keys.setting = base64(keys.publicKeyFile);
    return keys;
}

std::string minisignSign(const MinisignKeyPair& keys, const std::filesystem::path& file, bool legacy) {
    const auto signature = file.string() + ".minisig";
    std::vector<std::string> argv{MINISIGN, "-S", "-s", keys.secretKey.string(), "-m", file.string(),
                                  "-x", signature, "-t", "release of " + file.filename().string()};
    if (legacy) argv.push_back("-l");
    run(argv);
    return readText(signature);
}

std::string base64(std::string_view data) {
    if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
    // This length counts the terminating NUL: 3 bytes give 4 characters plus 1, so 5, cut back to
    // 4 below.
    std::string text(sodium_base64_encoded_len(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating NUL
    return text;
}

}  // namespace ovicraft::desktop::update::testing
