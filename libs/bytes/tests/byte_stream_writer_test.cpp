/*
 * Tests the growing writer on its own, then the two wrappers that run work on it:
 * ByteStreamWriter::writeBytes, and MemoryByteStreamWriter, whose initial work runs on another
 * thread. The plain tests compare exact bytes and capacities. The threaded ones check that later
 * calls wait for the initial work and see its failure.
 */
#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bytes/byte_stream_reader_ex.hpp"
#include "bytes/byte_stream_writer.hpp"
#include "bytes/byte_stream_writer_ex.hpp"

namespace ovicraft::bytes {
namespace {

TEST(ByteStreamWriterEx, WritesLowBitsInTheRightOrder) {
    ByteStreamWriterEx w;
    w.writeUInt16BE(200);
    w.writeUInt16BE(384);
    w.writeUInt16(-1);
    // 65536 is 0x10000, so its low sixteen bits are zero; likewise 0x1FF below is cut to 0xFF.
    w.writeUInt16(65536);
    w.writeUInt32(-1);
    w.writeUInt32BE(0x01020304);
    w.writeUInt32(0x01020304);
    w.writeUInt8(0x1FF);
    w.writeUInt8Bool(true);
    w.writeUInt8Bool(false);
    w.writeUInt16s({0x0102, 0xFFFF});
    EXPECT_EQ(w.bytes(), (Bytes{0x00, 0xC8, 0x01, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4,
                                4, 3, 2, 1, 0xFF, 1, 0, 0x02, 0x01, 0xFF, 0xFF}));
    EXPECT_EQ(w.size(), 27u);
    EXPECT_EQ(w.position(), 27u);
}

TEST(ByteStreamWriterEx, ValuesReadBackThroughTheReader) {
    // One byte of room and a step of one make the writes outgrow the buffer, so the values must
    // survive the growth.
    ByteStreamWriterEx w(1, 1);
    w.writeUInt16BE(384);
    w.writeUInt32(-1);
    w.writeUInt16(0xBEEF);
    ByteStreamReaderEx r(w.bytes());
    EXPECT_EQ(r.uInt16BE(), 384);
    EXPECT_EQ(r.int32(), -1);
    EXPECT_EQ(r.uInt16(), 0xBEEF);
}

TEST(ByteStreamWriterEx, SingleByteWritesAcrossManyGrowthsKeepTheLastByte) {
    ByteStreamWriterEx w(1, 1);
    Bytes expected;
    // The counter passes 255 many times, and only its low byte is expected: the last value, 3000,
    // is written as 0xB8.
    for (int k = 0; k < 3001; ++k) {
        w.writeUInt8(k);
        expected.push_back(static_cast<std::uint8_t>(k));
    }
    EXPECT_EQ(w.bytes(), expected);
    EXPECT_EQ(ByteStreamWriterEx().bytes(), Bytes{});
}

TEST(ByteStreamWriterEx, GrowsInWholeStepsForALargeWrite) {
    ByteStreamWriterEx w(10, 1000);
    w.write(Bytes(2500, 7));
    // The needed size is rounded up to whole steps: 2500 gives 3000, not the initial 10 plus three
    // steps.
    EXPECT_EQ(w.capacity(), 3000u);
    EXPECT_EQ(w.size(), 2500u);
    w.write(Bytes{});
    EXPECT_EQ(w.size(), 2500u);
}

TEST(ByteStreamWriterEx, TakenBytesAreWhatWasWrittenAndLeaveTheWriterEmpty) {
    ByteStreamWriterEx w(100, 10);
    w.write(Bytes{1, 2, 3});
    EXPECT_EQ(w.takeBytes(), (Bytes{1, 2, 3}));
    EXPECT_EQ(w.size(), 0u);
    EXPECT_EQ(w.bytes(), Bytes{});
    // The writer has no room left after the take, so this write must allocate again.
    w.writeUInt16(0x0504);
    EXPECT_EQ(w.takeBytes(), (Bytes{4, 5}));
}

TEST(ByteStreamWriterEx, CreaturesEncodingWritesOneBytePerCodeUnit) {
    ByteStreamWriterEx w;
    w.writeStringWithCreaturesEncoding("\u00e9\u20ac|\u0100|\u00ff|\U0001F600");
    // U+0100 has no Windows-1252 byte and becomes 0xFD. The emoji is two UTF-16 code units, so it
    // gives 0xFD twice.
    EXPECT_EQ(w.bytes(), (Bytes{0xE9, 0x80, '|', 0xFD, '|', 0xFF, '|', 0xFD, 0xFD}));
}

TEST(ByteStreamWriter, WriteBytesPropagatesFailure) {
    EXPECT_EQ(ByteStreamWriter::writeBytes([](ByteStreamWriterEx& w) { w.writeUInt8(9); }), Bytes{9});
    EXPECT_THROW(ByteStreamWriter::writeBytes([](ByteStreamWriterEx&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

TEST(MemoryByteStreamWriter, BytesWaitForTheInitialWork) {
    MemoryByteStreamWriter writer(4, 4, [](ByteStreamWriterEx& w) {
        for (int k = 0; k < 10000; ++k) w.writeUInt16(k);
    });
    // This write must land after all of the initial work, which is why 0xAB is expected as the
    // last byte of 2 * 10000 + 1.
    writer.write([](ByteStreamWriterEx& w) { w.writeUInt8(0xAB); });
    const auto bytes = writer.bytes();
    ASSERT_EQ(bytes.size(), 20001u);
    // The last number of the initial work is 9999, or 0x270F, low byte first.
    EXPECT_EQ(bytes[19998], 0x0F);
    EXPECT_EQ(bytes[19999], 0x27);
    EXPECT_EQ(bytes.back(), 0xAB);
    EXPECT_EQ(writer.size(), 20001u);
}

TEST(MemoryByteStreamWriter, FailedInitialWorkIsReRaisedAndHandsOutNoBytes) {
    MemoryByteStreamWriter writer(1000, 500, [](ByteStreamWriterEx& w) {
        w.writeUInt8(1);
        throw std::runtime_error("half written");
    });
    EXPECT_THROW(writer.bytes(), std::runtime_error);
    // The failure must be raised again on a second call, not used up by the first; the one byte
    // already written is never returned.
    EXPECT_THROW(writer.bytes(), std::runtime_error);
}

// Both callers wait for the same initial work and see its outcome, bytes or failure. The
// work is held until both have started, so that they wait for it at the same time.
TEST(MemoryByteStreamWriter, ConcurrentBytesCallsBothWaitForTheInitialWork) {
    for (const bool fails : {false, true}) {
        for (int round = 0; round < 20; ++round) {
            std::latch started(2);
            std::latch release(1);
            // The work refers to the latch and to fails, which outlive it: the writer is declared
            // after them, and its destructor waits for the work.
            MemoryByteStreamWriter writer(4, 4, [&](ByteStreamWriterEx& w) {
                release.wait();
                w.writeUInt8(7);
                if (fails) throw std::runtime_error("half written");
            });
            std::vector<std::string> results(2);
            std::vector<std::thread> callers;
            for (auto& result : results) {
                // Each thread writes only its own element, and the vector is not resized while
                // they run. Failures are kept as text so that the comparison happens on the test's
                // thread.
                callers.emplace_back([&] {
                    started.count_down();
                    try {
                        result = writer.bytes() == Bytes{7} ? "bytes" : "other bytes";
                    } catch (const std::runtime_error& e) {
                        result = e.what();
                    }
                });
            }
            started.wait();
            release.count_down();
            for (auto& caller : callers) caller.join();
            const std::string expected = fails ? "half written" : "bytes";
            EXPECT_EQ(results, std::vector<std::string>(2, expected));
        }
    }
}

}  // namespace
}  // namespace ovicraft::bytes
