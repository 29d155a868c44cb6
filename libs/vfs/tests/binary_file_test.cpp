/*
 * Checks how BinaryFile shares, hashes, disposes and compares its data, with each test building
 * its own files.
 */
#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "vfs/file.hpp"
#include "vfs/vfs_exceptions.hpp"

namespace ovicraft::vfs {
namespace {

TEST(BinaryFile, ReadHandsOutTheHeldArray) {
    auto bytes = std::make_shared<const bytes::Bytes>(bytes::Bytes{1, 2, 3});
    BinaryFile file("Glyph.C16", bytes);
    // Compares addresses, so a copy with equal bytes would fail.
    EXPECT_EQ(file.read().get(), bytes.get());
    EXPECT_EQ(file.extension(), "C16");
    EXPECT_EQ(file.mimeType(), std::nullopt);
}

TEST(BinaryFile, Md5IsLowerCaseHex) {
    // An empty file still has a digest; hashing it must not fail.
    EXPECT_EQ(BinaryFile("a", bytes::Bytes{}).md5(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(BinaryFile("a", bytes::Bytes{'a', 'b', 'c'}).md5(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(BinaryFile, DisposeIsIdempotentAndLaterReadsFail) {
    ovicraft::testing::LogCapture log({log::LOG_VERBOSE});
    BinaryFile file("norn.gen", bytes::Bytes{9});
    file.dispose();
    file.dispose();
    // Two calls to dispose() leave one message, which shows that the second does not repeat the
    // logged work.
    EXPECT_EQ(log.messages("info"), std::vector<std::string>{"Disposing BinaryFile[norn.gen]"});
    EXPECT_TRUE(file.disposed());
    try {
        file.read();
        // FAIL() returns from the test and does not throw, so the catch below cannot swallow it.
        FAIL() << "read after dispose";
    } catch (const FileDisposedException& e) {
        EXPECT_STREQ(e.what(), "File norn.gen was already disposed");
    }
    EXPECT_THROW(file.md5(), FileDisposedException);
}

TEST(BinaryFile, EqualityAndMissingData) {
    EXPECT_EQ(BinaryFile("a", bytes::Bytes{1}), BinaryFile("a", bytes::Bytes{1}));
    EXPECT_FALSE(BinaryFile("a", bytes::Bytes{1}) == BinaryFile("a", bytes::Bytes{2}));
    EXPECT_FALSE(BinaryFile("a", bytes::Bytes{1}) == BinaryFile("b", bytes::Bytes{1}));
    // Name and bytes agree here, so the third argument alone has to make the files differ.
    EXPECT_FALSE(BinaryFile("a", bytes::Bytes{1}, "x/y") == BinaryFile("a", bytes::Bytes{1}));
    try {
        // A null pointer is refused at construction, unlike the empty array that the MD5 test
        // accepts.
        BinaryFile("a", std::shared_ptr<const bytes::Bytes>());
        FAIL() << "no failure";
    } catch (const IOException& e) {
        EXPECT_STREQ(e.what(), "In memory binary file cannot be created with null data");
    }
}

}  // namespace
}  // namespace ovicraft::vfs
