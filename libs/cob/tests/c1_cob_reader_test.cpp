/*
 * Pins down what readC1Cob returns, warns about and refuses. The files are joined from the
 * fixture's byte pieces: header(), SCRIPTS and PICTURE go into BALL, which the damage and
 * cut-short tests then spoil. The offsets in the expected messages add up from the sizes of those
 * pieces, so a change to one piece moves them. The last test starts from a C1Cob instead and sends
 * it through the fixture's writer and back.
 */
#include <gtest/gtest.h>

#include "cob/c1_cob_reader.hpp"
#include "cob/cob_exception.hpp"
#include "cob/tests/cob_fixture.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::cob {
namespace {

using namespace fixtures;

// Catches only CobException, so another kind of exception still fails the calling test.
std::string c1ReadFailure(const Bytes& file) {
    try {
        readC1Cob(file);
    } catch (const CobException& failure) {
        return failure.what();
    }
    return "(no failure)";
}

// The header up to the scripts: quantity 7, expiry 12/31/1999, one object and one install
// script, quantity used 3 and the given sprinkle flag.
Bytes header(std::uint16_t sprinkle = 1, std::uint16_t objectScripts = 1, std::uint16_t installScripts = 1) {
    // These fields take 24 bytes, with the object-script count at byte 16 and the sprinkle flag at
    // byte 22. The scripts, or the picture when there are none, start at byte 24.
    return u16(1) + u16(7) + u32(12) + u32(31) + u32(1999) + u16(objectScripts) + u16(installScripts) + u16(3) +
           u16(sprinkle);
}

// One object script and then one install script, to match the default counts of header().
const Bytes SCRIPTS = c1String("scrp 2 5 1 9,endm") + c1String("new: simp 2 5 1 \"ball\" 1 0 0,endm");
// A 2 by 2 picture whose stored bytes 01 02 03 04 hold the bottom row first.
const Bytes PICTURE = u32(2) + u32(2) + u16(2) + Bytes{1, 2, 3, 4};
const Bytes BALL = header() + SCRIPTS + PICTURE + c1String("Ball") + c1String("A red ball");

TEST(C1CobReader, ReadsEveryFieldAndTurnsThePictureTopSideUp) {
    const auto cob = readC1Cob(BALL);
    EXPECT_EQ(cob.quantityAvailable, 7);
    EXPECT_EQ(cob.expiryMonth, 12u);
    EXPECT_EQ(cob.expiryDay, 31u);
    EXPECT_EQ(cob.expiryYear, 1999u);
    EXPECT_EQ(cob.quantityUsed, 3);
    EXPECT_EQ(cob.sprinkle, 1);
    EXPECT_EQ(cob.objectScripts, std::vector<std::string>{"scrp 2 5 1 9,endm"});
    EXPECT_EQ(cob.installScripts, std::vector<std::string>{"new: simp 2 5 1 \"ball\" 1 0 0,endm"});
    EXPECT_EQ(cob.picture.width, 2u);
    EXPECT_EQ(cob.picture.height, 2u);
    // The stored rows 01 02 and 03 04 change places, while the order within a row stays.
    EXPECT_EQ(cob.picture.pixels, (Bytes{3, 4, 1, 2}));
    EXPECT_EQ(cob.name, "Ball");
    EXPECT_EQ(cob.description, "A red ball");
    EXPECT_TRUE(cob.warnings.empty());
    ovicraft::testing::writeFuzzSeed("fuzz_cob", "c1-ball", BALL);
}

TEST(C1CobReader, StringsTakeTheirLongerLengthForms) {
    // 254 bytes fit the one-byte length; 255 needs the 16-bit form, 65535 the 32-bit one.
    for (const std::size_t length : {0u, 254u, 255u, 256u, 65534u, 65535u, 70000u}) {
        const std::string name(length, 'n');
        // The description after the name comes out right only if the name's length was read in the
        // right form and exactly that many bytes were taken.
        const auto file = header(0, 0, 0) + u32(0) + u32(0) + u16(0) + c1String(name) + c1String("\xE9t\xE9");
        const auto cob = readC1Cob(file);
        EXPECT_EQ(cob.name, name) << length;
        EXPECT_EQ(cob.description, "\xE9t\xE9") << length;
    }
    // One marker byte, two length bytes and 255 bytes of text make 258.
    EXPECT_EQ(c1String(std::string(255, 'n')).size(), 258u);
}

// The checks after the loop pick cases by index, so a new case belongs at the end of the table.
TEST(C1CobReader, OddButReadableFieldsAreKept) {
    const auto noPicture = u32(0) + u32(0) + u16(0);
    const struct {
        const char* what;
        Bytes file;
        std::vector<std::string> warnings;
    } cases[] = {
        {"a second width of 0", header() + SCRIPTS + u32(2) + u32(2) + u16(0) + Bytes{1, 2, 3, 4} + c1String("Ball"), {}},
        {"sprinkle 2", header(2) + SCRIPTS + PICTURE + c1String("Ball") + c1String("d"),
         {"the sprinkle flag at byte 22 is 2, not 0 or 1"}},
        {"no description", header() + SCRIPTS + PICTURE + c1String("Ball"), {}},
        {"a NUL inside the name", header() + SCRIPTS + PICTURE + c1String(std::string("Ba\0ll", 5)), {}},
        {"bytes after the description", header(0, 0, 0) + noPicture + c1String("n") + c1String("d") + Bytes{9, 9},
         {"2 bytes at byte 38 follow the description"}},
        {"a zero-height picture", header(0, 0, 0) + u32(5) + u32(0) + u16(5) + c1String("n"), {}},
    };
    for (const auto& [what, file, warnings] : cases) {
        const auto cob = readC1Cob(file);
        EXPECT_EQ(cob.warnings, warnings) << what;
    }
    EXPECT_EQ(readC1Cob(cases[0].file).picture.pixels, (Bytes{3, 4, 1, 2}));
    EXPECT_EQ(readC1Cob(cases[1].file).quantityUsed, 3);
    // A description that is not there reads as nullopt, unlike one stored with length 0.
    EXPECT_EQ(readC1Cob(cases[2].file).description, std::nullopt);
    EXPECT_EQ(readC1Cob(cases[3].file).name, std::string("Ba\0ll", 5));
    EXPECT_TRUE(readC1Cob(cases[5].file).picture.pixels.empty());
}

// Without scripts the picture starts at byte 24, its second width at 24 + 4 + 4 = 32 and its
// pixels at 34. The 8192 by 8192 picture has exactly 67108864 pixels, so it passes the limit and
// fails only for want of bytes. In the last case the name's length takes 1 + 2 + 4 bytes from byte
// 34, which puts its text at byte 41.
TEST(C1CobReader, DamagedFilesFailNamingTheFieldAndItsOffset) {
    const struct {
        Bytes file;
        std::string failure;
    } cases[] = {
        {u16(2) + BALL, "not a C1 COB: its version is 2, not 1"},
        {header(0, 20, 0) + Bytes{0, 0, 0}, "the object-script count 20 at byte 16 cannot fit in the 9 bytes left of the file"},
        {header() + u8(40) + text("scrp"), "object script 1 at byte 25 runs past the end of the file: it needs 40 bytes, 4 are left"},
        {header(0, 0, 0) + u32(2) + u32(2) + u16(3) + Bytes{1, 2, 3, 4},
         "the second picture width at byte 32 is 3, neither 0 nor the width 2"},
        {header(0, 0, 0) + u32(70000) + u32(1) + u16(0), "the picture at byte 24 is 70000 by 1 pixels; a C1 picture has sides of at most 65535 and at most 67108864 pixels"},
        {header(0, 0, 0) + u32(60000) + u32(60000) + u16(60000),
         "the picture at byte 24 is 60000 by 60000 pixels; a C1 picture has sides of at most 65535 and at most 67108864 pixels"},
        {header(0, 0, 0) + u32(8192) + u32(8192) + u16(8192),
         "the picture's pixels at byte 34 runs past the end of the file: it needs 67108864 bytes, 0 are left"},
        {header(0, 0, 0) + u32(0) + u32(0) + u16(0) + u8(0xFF) + u16(0xFFFF) + u32(0xFFFFFFFF),
         "the name at byte 41 runs past the end of the file: it needs 4294967295 bytes, 0 are left"},
    };
    for (const auto& [file, failure] : cases) EXPECT_EQ(c1ReadFailure(file), failure);
}

TEST(C1CobReader, EveryCutShortFileFails) {
    // Cut at any byte, the file fails with a message, except right after the name, where it
    // reads as a COB without a description.
    const auto withoutDescription = BALL.size() - c1String("A red ball").size();
    for (std::size_t size = 0; size < BALL.size(); ++size) {
        const Bytes prefix(BALL.begin(), BALL.begin() + static_cast<std::ptrdiff_t>(size));
        if (size == withoutDescription) {
            EXPECT_EQ(readC1Cob(prefix).description, std::nullopt);
            continue;
        }
        EXPECT_NE(c1ReadFailure(prefix), "(no failure)") << size;
    }
}

TEST(C1CobReader, TheFixtureWritesWhatTheReaderReads) {
    C1Cob cob;
    cob.quantityAvailable = 2;
    cob.expiryYear = 2001;
    cob.quantityUsed = 65535;
    // The 300 characters need the 16-bit length form.
    cob.objectScripts = {"scrp 1 2 3 4,endm", std::string(300, 'x')};
    cob.picture = {3, 1, 3, {5, 6, 7}};
    cob.name = "Toy";
    // An empty description is still written, as a single zero length byte, and must come back as
    // present.
    cob.description = "";
    EXPECT_EQ(readC1Cob(c1CobBytes(cob)), cob);
}

}  // namespace
}  // namespace ovicraft::cob
