/*
 * Pins down which update manifests, version texts and addresses the updater accepts, and the exact
 * message for each refusal. The manifest tests start from one valid manifest and change a single
 * member at a time, so a failure points at one rule. The parser gets its versions and addresses
 * checked by the same functions that the later tests call directly, which is why address messages
 * also turn up among the manifest cases. The one manifest that reads cleanly is also saved as a
 * fuzz seed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desktop/update/release_version.hpp"
#include "desktop/update/tests/minisign_tool.hpp"
#include "desktop/update/update_address.hpp"
#include "desktop/update/update_exception.hpp"
#include "desktop/update/update_manifest.hpp"
#include "support/failure_of.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::desktop::update {
namespace {

using nlohmann::json;
using ovicraft::testing::failureOf;
using testing::base64;

// A signature in the right shape; whether it verifies is not the manifest's business.
const std::string SIGNATURE = "untrusted comment: signature from minisign secret key\n" +
                              base64("ED" + std::string(72, '\x07')) + "\ntrusted comment: timestamp:1\n" +
                              base64(std::string(64, '\x09')) + "\n";

// Builds a fresh object on each call, so a test can change its copy freely. "published" is a
// member the parser does not read; it is here to show that unknown members do no harm.
json validManifest() {
    return {{"version", "0.10.0"},
            {"notes", "Faster compiles\n- and more"},
            {"url", "https://example.com/ovicraft"},
            {"signature", SIGNATURE},
            {"window", {{"url", "https://example.com/ovicraft-window"}, {"signature", SIGNATURE}}},
            {"published", "2026-12-01"}};
}

TEST(UpdateManifest, ReadsBothPartsAndIgnoresOtherMembers) {
    const auto text = validManifest().dump();
    const auto read = parseUpdateManifest(text);
    EXPECT_EQ(read.version.text(), "0.10.0");
    EXPECT_EQ(read.notes, "Faster compiles\n- and more");
    EXPECT_EQ(read.url, "https://example.com/ovicraft");
    // The two letters "ED" at the start of the decoded signature select the prehashed algorithm;
    // the bytes after them are filler, since parsing does not verify.
    EXPECT_EQ(read.signature.algorithm, MinisignAlgorithm::Prehashed);
    EXPECT_EQ(read.signature.trustedComment, "timestamp:1");
    EXPECT_EQ(read.window.url, "https://example.com/ovicraft-window");
    EXPECT_EQ(read.window.signature, read.signature);
    ovicraft::testing::writeFuzzSeed("fuzz_update", "manifest", bytes::Bytes(text.begin(), text.end()));
}

TEST(UpdateManifest, MalformedManifestsAreRefused) {
    // Replaces one member or adds it; the value may be of any JSON type, which is how the
    // wrong-type cases are made.
    const auto with = [](const char* member, json value) {
        auto manifest = validManifest();
        manifest[member] = std::move(value);
        return manifest.dump();
    };
    const auto without = [](const char* member) {
        auto manifest = validManifest();
        manifest.erase(member);
        return manifest.dump();
    };
    const std::string prefix = "UpdateException: The update manifest is not valid: ";
    // Expected messages follow the parser's order of checks. The text of 262145 spaces is one byte
    // over 256 * 1024 = 262144 and must be refused for its size; were it parsed first, it would be
    // reported as not JSON. The NUL case passes length 3, because a plain literal would end at
    // "a".
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", prefix + "it is not JSON text"},
        {"{\"version\": \"1.0.0\"", prefix + "it is not JSON text"},
        {"{\"notes\": \"\xff\"}", prefix + "it is not JSON text"},
        {"[]", prefix + "it is not a JSON object"},
        {"\"1.0.0\"", prefix + "it is not a JSON object"},
        {without("version"), prefix + "it has no \"version\""},
        {without("url"), prefix + "it has no \"url\""},
        {without("signature"), prefix + "it has no \"signature\""},
        {with("version", 1), prefix + "its \"version\" is not a string"},
        {with("notes", nullptr), prefix + "its \"notes\" is not a string"},
        {with("url", json::array()), prefix + "its \"url\" is not a string"},
        {with("notes", std::string("a\0b", 3)), prefix + "its \"notes\" holds a NUL character"},
        {with("version", "1.2"), prefix + "its \"version\" is not of the form major.minor.patch"},
        {with("url", "ftp://example.com/ovicraft"),
         "UpdateException: The update address \"ftp://example.com/ovicraft\" is not an http or https address"},
        {with("url", "http://example.com/ovicraft"),
         "UpdateException: The update address \"http://example.com/ovicraft\" is not allowed: updates come over "
         "https (plain http only from this computer)"},
        {with("signature", "RWQ"),
         "UpdateException: The update signature is not a minisign signature: it has 1 lines, not 4"},
        {std::string(MAX_MANIFEST_BYTES + 1, ' '), prefix + "it is 262145 bytes long, more than 262144"},
        // A release replaces both programs or neither.
        {without("window"), prefix + "it has no \"window\""},
        {with("window", "https://example.com/ovicraft-window"), prefix + "its \"window\" is not an object"},
        {with("window", json{{"url", "https://example.com/w"}}), prefix + "it has no \"signature\""},
        {with("window", json{{"url", "http://example.com/w"}, {"signature", SIGNATURE}}),
         "UpdateException: The update address \"http://example.com/w\" is not allowed: updates come over "
         "https (plain http only from this computer)"},
    };
    // The whole message is compared, not just the exception type, so a case cannot pass by being
    // refused for another reason. The text is printed on failure to tell the cases apart.
    for (const auto& c : cases) EXPECT_EQ(failureOf([&] { parseUpdateManifest(c.text); }), c.message) << c.text;
}

TEST(UpdateManifest, VersionsCompareAsNumbersPerComponent) {
    // Pairs such as 0.9.9 and 0.10.0 fail under text comparison, where "9" sorts after "1". The
    // last pair shows that leading zeros do not count: 000.002.003 is 0.2.3, newer than 0.2.2.
    const struct {
        const char* older;
        const char* newer;
    } ordered[] = {{"0.2.2", "0.2.3"}, {"0.9.9", "0.10.0"}, {"0.2.9", "0.2.10"}, {"0.99.99", "1.0.0"},
                   {"1.2.3", "2.0.0"}, {"0.2.2", "000.002.003"}};
    for (const auto& o : ordered) {
        EXPECT_LT(*parseReleaseVersion(o.older), *parseReleaseVersion(o.newer)) << o.older << " < " << o.newer;
    }
    EXPECT_EQ(*parseReleaseVersion("0.2.2"), *parseReleaseVersion("0.02.2"));
    EXPECT_EQ(parseReleaseVersion("999999999.0.1")->text(), "999999999.0.1");

    // Exactly three components of digits are accepted, with no prefix, suffix or spaces. A
    // component may reach 999999999, as checked above; 1000000000, one more, is refused.
    for (const char* bad : {"", "1", "1.2", "1.2.3.4", "v1.2.3", "1.2.3 ", " 1.2.3", "1..3", "1.2.-3", "1.2.3-beta",
                            "1000000000.0.0", "1.2.x"}) {
        EXPECT_FALSE(parseReleaseVersion(bad).has_value()) << bad;
    }
}

TEST(UpdateAddress, HttpsAnywhereButPlainHttpOnlyToThisComputer) {
    // The port plays no part in the rule, and the name localhost matches in any letter case. The
    // IPv6 address is written in brackets, as URLs require.
    for (const char* allowed : {"https://example.com/manifest.json", "https://example.com:8443/a?b=c",
                                "http://127.0.0.1:8080/manifest.json", "http://localhost/manifest.json",
                                "http://LOCALHOST:1/x", "http://[::1]:8080/manifest.json"}) {
        EXPECT_NO_THROW(checkUpdateAddress(allowed)) << allowed;
    }
    for (const char* refused :
         {"http://example.com/manifest.json", "http://127.0.0.1.example.com/x", "http://127.0.0.1@example.com/x",
          "http://localhost.example.com/x", "http://10.0.0.1/x", "http://127.0.0.2/x", "ftp://example.com/x",
          "file:///etc/passwd", "https://", "example.com/manifest.json", "", "javascript:alert(1)"}) {
        EXPECT_THROW(checkUpdateAddress(refused), UpdateException) << refused;
    }
    // The length 22 is 20 characters of address, the NUL and the x; without it the string would
    // end before the NUL and pass as a valid address.
    EXPECT_EQ(failureOf([] { checkUpdateAddress(std::string("https://example.com/\0x", 22)); }),
              "UpdateException: The update address \"https://example.com/\\x00x\" holds a NUL character");
}

}  // namespace
}  // namespace ovicraft::desktop::update
