/*
 * Holds the minisign parsers and verifyMinisign to keys and signatures made by the minisign tool
 * itself. The suite makes two key pairs and signs one message in both forms once; the tests share
 * these values and change copies of them. One test covers what must be accepted, one alters valid
 * parts to see which check answers, and two tables feed the parsers malformed texts together with
 * the reason they must give. The real samples are also written out as fuzz seeds.
 */
#include <gtest/gtest.h>

#include "desktop/update/minisign.hpp"
#include "desktop/update/tests/minisign_tool.hpp"
#include "support/failure_of.hpp"
#include "support/fuzz_seeds.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::desktop::update {
namespace {

using ovicraft::testing::failureOf;
using testing::base64;

bytes::Bytes asBytes(std::string_view text) { return bytes::Bytes(text.begin(), text.end()); }

// A last line without a break is still kept. For a text that ends in a line break,
// joined(linesOf(text)) gives the same text back.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// One key pair and one signed file for the whole suite: minisign takes a moment per run.
class MinisignTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The folder comes first because the key pairs and signed files are placed inside it.
        folder = new ovicraft::testing::TempDir();
        keys = new testing::MinisignKeyPair(testing::makeMinisignKeyPair(folder->path() / "keys"));
        otherKeys = new testing::MinisignKeyPair(testing::makeMinisignKeyPair(folder->path() / "other"));
        const auto file = folder->write("package", std::string_view(MESSAGE));
        signature = new std::string(testing::minisignSign(*keys, file));
        // `true` asks for the form that signs the message itself, which the tests read back as
        // Plain. The file keeps the name "package" but gets a folder of its own, apart from the
        // first one.
        legacySignature = new std::string(testing::minisignSign(*keys, folder->write("legacy/package", MESSAGE), true));
        ovicraft::testing::writeFuzzSeed("fuzz_update", "signature", asBytes(*signature));
        ovicraft::testing::writeFuzzSeed("fuzz_update", "legacy-signature", asBytes(*legacySignature));
        ovicraft::testing::writeFuzzSeed("fuzz_update", "public-key-setting", asBytes(keys->setting));
    }
    static void TearDownTestSuite() {
        // Released in reverse order of creation, so the folder goes last.
        delete legacySignature;
        delete signature;
        delete otherKeys;
        delete keys;
        delete folder;
    }

    // Sixteen bytes that end in a line break and two control characters, so the message has to be
    // handled as bytes rather than text.
    static constexpr std::string_view MESSAGE = "the new build\n\x01\x02";
    static inline ovicraft::testing::TempDir* folder = nullptr;
    static inline testing::MinisignKeyPair* keys = nullptr;
    static inline testing::MinisignKeyPair* otherKeys = nullptr;
    static inline std::string* signature = nullptr;
    static inline std::string* legacySignature = nullptr;
};

TEST_F(MinisignTest, AcceptsWhatMinisignSignsInBothForms) {
    const auto key = parseMinisignPublicKeySetting(keys->setting);
    // The setting is the Base64 of the whole two-line file: 152 characters carry 112 to 114 bytes,
    // and 56 of those bytes are the Base64 of the 42-byte key blob.
    EXPECT_EQ(keys->setting.size(), 152u);
    EXPECT_EQ(key, parseMinisignPublicKeyFile(keys->publicKeyFile));

    const auto prehashed = parseMinisignSignature(*signature);
    EXPECT_EQ(prehashed.algorithm, MinisignAlgorithm::Prehashed);
    EXPECT_EQ(prehashed.keyId, key.keyId);
    EXPECT_EQ(prehashed.trustedComment.find("release of package"), 0u) << prehashed.trustedComment;
    EXPECT_NO_THROW(verifyMinisign(key, prehashed, asBytes(MESSAGE)));

    const auto legacy = parseMinisignSignature(*legacySignature);
    EXPECT_EQ(legacy.algorithm, MinisignAlgorithm::Plain);
    EXPECT_NO_THROW(verifyMinisign(key, legacy, asBytes(MESSAGE)));

    // Files written on Windows end their lines with a carriage return.
    auto crlf = *signature;
    // The insertion moves the line break to at + 1, so a step of 2 goes past it. A step of 1 would
    // find the same break again and never end.
    for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) crlf.insert(at, "\r");
    // The comparison includes the trusted comment, so a carriage return left at the end of its
    // line would show here.
    EXPECT_EQ(parseMinisignSignature(crlf), prehashed);
}

TEST_F(MinisignTest, RefusesWhatDoesNotMatch) {
    const auto key = parseMinisignPublicKeySetting(keys->setting);
    const auto other = parseMinisignPublicKeySetting(otherKeys->setting);
    const auto prehashed = parseMinisignSignature(*signature);
    const auto legacy = parseMinisignSignature(*legacySignature);
    auto tampered = asBytes(MESSAGE);
    // Changes a single bit, 0x02 to 0x03, and keeps the length.
    tampered.back() ^= 1;

    EXPECT_EQ(failureOf([&] { verifyMinisign(key, prehashed, tampered); }),
              "UpdateException: The update package does not match its signature");
    EXPECT_EQ(failureOf([&] { verifyMinisign(key, legacy, tampered); }),
              "UpdateException: The update package does not match its signature");
    // An empty message is no special case: it is hashed and checked like another and does not
    // match.
    EXPECT_EQ(failureOf([&] { verifyMinisign(key, prehashed, {}); }),
              "UpdateException: The update package does not match its signature");

    // The key id in the comment minisign writes is the one the message names.
    const auto wrongKey = failureOf([&] { verifyMinisign(other, prehashed, asBytes(MESSAGE)); });
    // minisign writes the id in hex without leading zeros.
    const auto idIn = [](const std::string& file) {
        const auto start = file.find("public key ") + 11;
        const auto id = file.substr(start, file.find('\n', start) - start);
        return std::string(16 - std::min<std::size_t>(16, id.size()), '0') + id;
    };
    const auto id = idIn(keys->publicKeyFile);
    const auto otherId = idIn(otherKeys->publicKeyFile);
    EXPECT_EQ(wrongKey, "UpdateException: The update package was signed with the key " + id +
                            ", not with the update public key " + otherId);

    // A key with the signer's id but other bytes fails on the signature itself.
    auto sameIdOtherKey = other;
    // With equal ids the id check passes, so the refusal has to come from the signature check
    // after it.
    sameIdOtherKey.keyId = key.keyId;
    EXPECT_EQ(failureOf([&] { verifyMinisign(sameIdOtherKey, prehashed, asBytes(MESSAGE)); }),
              "UpdateException: The update package does not match its signature");

    // The trusted comment is covered by the global signature.
    auto lines = linesOf(*signature);
    // Index 2 is the trusted comment. The package signature still matches the message, so
    // verifyMinisign gets past it and fails at the global signature.
    lines[2] += " (edited)";
    const auto edited = parseMinisignSignature(joined(lines));
    EXPECT_EQ(failureOf([&] { verifyMinisign(key, edited, asBytes(MESSAGE)); }),
              "UpdateException: The update signature's trusted comment was not signed by the update public key");
}

TEST_F(MinisignTest, MalformedPublicKeySettingsAreRefused) {
    const auto keyLine = linesOf(keys->publicKeyFile)[1];
    auto blob = std::string(keyLine);
    const std::string prefix = "UpdateException: The update public key is not a minisign public key: ";
    // The real key line has 56 characters for 42 bytes. Its first 52 are still proper Base64 but
    // give 39 bytes, and the overlong key decodes to 43, so the decoded length decides. The blob
    // with another algorithm has 2 + 40 = 42 bytes, so it passes the length check and fails on its
    // letters. The 2000 letters are refused for their length before decoding is tried.
    const struct {
        const char* fault;
        std::string setting;
        std::string message;
    } cases[] = {
        {"empty", "", "the setting is not Base64 text"},
        {"not Base64", std::string(152, '*'), "the setting is not Base64 text"},
        {"Base64 with a line break", keys->setting.substr(0, 76) + "\n" + keys->setting.substr(76),
         "the setting is not Base64 text"},
        {"too long", std::string(2000, 'A'), "it is 2000 characters long, more than 1024"},
        {"the file without its comment", base64(keyLine + "\n"), "it has 1 lines, not 2"},
        {"three lines", base64(keys->publicKeyFile + "extra\n"), "it has 3 lines, not 2"},
        {"no untrusted comment", base64("comment\n" + keyLine + "\n"), "its first line is not an untrusted comment"},
        {"key cut short", base64("untrusted comment: x\n" + keyLine.substr(0, 52) + "\n"),
         "its second line is not the Base64 text of 42 bytes"},
        {"key too long", base64("untrusted comment: x\n" + base64(std::string(43, 'E')) + "\n"),
         "its second line is not the Base64 text of 42 bytes"},
        {"another algorithm", base64("untrusted comment: x\n" + base64("ED" + std::string(40, 'k')) + "\n"),
         "its algorithm is not \"Ed\""},
    };
    // The name of the fault is printed with a failed comparison, to tell which row it was.
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { parseMinisignPublicKeySetting(c.setting); }), prefix + c.message) << c.fault;
    }
}

TEST_F(MinisignTest, MalformedSignatureTextsAreRefused) {
    const auto lines = linesOf(*signature);
    // Replaces one line in a copy of a good signature, so the other three lines cannot be the
    // cause of the refusal.
    const auto with = [&](std::size_t index, const std::string& line) {
        auto changed = lines;
        changed[index] = line;
        return joined(changed);
    };
    const std::string prefix = "UpdateException: The update signature is not a minisign signature: ";
    // The good signature lines encode 74 and 64 bytes in 100 and 88 characters. Cut to 96 and 84
    // they stay proper Base64 but give 72 and 63 bytes; 75 bytes also take 100 characters, so the
    // check must look at the decoded length. The NUL case states its length, 17 for the prefix and
    // 3 after it, because the literal would otherwise end at the NUL.
    const struct {
        const char* fault;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty", "", "it has 0 lines, not 4"},
        {"no global signature", joined({lines[0], lines[1], lines[2]}), "it has 3 lines, not 4"},
        {"a blank line between", joined({lines[0], "", lines[1], lines[2], lines[3]}), "it has 5 lines, not 4"},
        {"no untrusted comment", with(0, "signature"), "its first line is not an untrusted comment"},
        {"signature not Base64", with(1, std::string(100, '#')), "its second line is not the Base64 text of 74 bytes"},
        {"signature cut short", with(1, lines[1].substr(0, 96)), "its second line is not the Base64 text of 74 bytes"},
        {"signature too long", with(1, base64(std::string(75, 'E'))),
         "its second line is not the Base64 text of 74 bytes"},
        {"another algorithm", with(1, base64("Ex" + std::string(72, 's'))), "its algorithm is not \"Ed\" or \"ED\""},
        {"no trusted comment", with(2, "untrusted comment: x"), "its third line is not a trusted comment"},
        {"global signature cut short", with(3, lines[3].substr(0, 84)),
         "its fourth line is not the Base64 text of 64 bytes"},
        {"a NUL", with(2, std::string("trusted comment: a\0b", 20)), "it holds a NUL character"},
        {"too long", with(2, "trusted comment: " + std::string(5000, 'c')), "it is longer than 4096 bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { parseMinisignSignature(c.text); }), prefix + c.message) << c.fault;
    }
}

}  // namespace
}  // namespace ovicraft::desktop::update
