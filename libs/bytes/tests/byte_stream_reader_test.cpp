/*
 * Tests the plain reader, ByteStreamReaderEx, and the locked ByteStreamReader that lends one to a
 * piece of work. The plain tests fix the exact failure messages, the position after each step and
 * what survives a close or a copy. The locked ones check that the position is put back after a
 * successful read at a given place, that a failing work releases the lock, and that threads
 * sharing a reader do not disturb each other.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

#include "bytes/byte_stream_reader.hpp"
#include "bytes/byte_stream_reader_ex.hpp"
#include "bytes/io_exception.hpp"
#include "support/failure_of.hpp"

namespace ovicraft::bytes {
namespace {

using ovicraft::testing::failureOf;

TEST(ByteStreamReaderEx, IntegersLittleAndBigEndian) {
    // The sixteen bytes are used up exactly by the reads below, in order: 00 C8 is 200 and 01 80
    // is 384 big-endian, while 34 12 is 0x1234 little-endian. The two runs of FF show the same
    // four bits patterns read unsigned and signed.
    ByteStreamReaderEx r(Bytes{0x00, 0xC8, 0x01, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0x02, 0x00});
    EXPECT_EQ(r.uInt16BE(), 200);
    EXPECT_EQ(r.uInt16BE(), 384);
    EXPECT_EQ(r.uInt32(), 4294967295u);
    EXPECT_EQ(r.int32(), -1);
    EXPECT_EQ(r.uInt16(), 0x1234);
    EXPECT_EQ(r.uInt8(), 2);
    EXPECT_FALSE(r.uInt8Bool());
    EXPECT_EQ(r.position(), 16);
}

TEST(ByteStreamReaderEx, ReadsPastTheEndFailWithoutMovingOutOfBounds) {
    ByteStreamReaderEx r(Bytes{1, 2, 3});
    // A failed read must leave the position alone, so that the caller can still read what is
    // there: after the failures at 2, the last byte is read as 3.
    EXPECT_EQ(failureOf([&] { r.bytes(4); }), "NotEnoughBytesException: Not enough bytes. Expected 4; Found: 3 at 0");
    EXPECT_EQ(r.position(), 0);
    r.skip(2);
    EXPECT_EQ(failureOf([&] { r.uInt16(); }), "NotEnoughBytesException: Not enough bytes. Expected 2; Found: 1 at 2");
    EXPECT_EQ(failureOf([&] { r.uInt32(); }), "NotEnoughBytesException: Not enough bytes. Expected 4; Found: 1 at 2");
    EXPECT_EQ(r.uInt8(), 3);
    EXPECT_EQ(failureOf([&] { r.uInt8(); }),
              "NotEnoughBytesException: Cannot read past end of stream; Requested index: 3");
    // skip does not check against the size. From 3 it goes to 13, ten past the end of three bytes,
    // which is why the message reports -10 found.
    r.skip(10);
    EXPECT_EQ(failureOf([&] { r.bytes(1); }),
              "NotEnoughBytesException: Not enough bytes. Expected 1; Found: -10 at 13");
    // A negative position is accepted as well, and it is the next read that refuses it.
    r.setPosition(-1);
    EXPECT_EQ(failureOf([&] { r.uInt8(); }),
              "NotEnoughBytesException: Cannot read past end of stream; Requested index: -1");
    EXPECT_THROW(r.string(1), NotEnoughBytesException);
    EXPECT_THROW(r.uInt16BE(), NotEnoughBytesException);
}

TEST(ByteStreamReaderEx, PositionIsLimitedToSigned32Bits) {
    ByteStreamReaderEx r(Bytes{1});
    // The largest allowed position is accepted although the reader holds a single byte; one more
    // is refused, whether set directly or reached by skip.
    r.setPosition(0x7FFFFFFF);
    EXPECT_EQ(r.position(), 0x7FFFFFFF);
    EXPECT_EQ(failureOf([&] { r.setPosition(0x80000000LL); }),
              "NotEnoughBytesException: Memory buffer position cannot be larger than a signed int32");
    EXPECT_THROW(r.skip(1), NotEnoughBytesException);
    // Zero bytes are not available either when the position lies beyond the end.
    EXPECT_FALSE(r.hasBytes(0));
}

TEST(ByteStreamReaderEx, PeekingAndMatching) {
    ByteStreamReaderEx r(Bytes{'g', 'e', 'n', 'e', 'g', 'e', 'n', 'd'});
    r.skip(4);
    // Offsets count from the current position, 4: offset 3 is the last byte, 4 is past the end and
    // answers nullopt, and -1 looks back at the 'e' of the first word.
    EXPECT_EQ(r.peakUInt8(), 'g');
    EXPECT_EQ(r.peakUInt8(3), 'd');
    EXPECT_EQ(r.peakUInt8(4), std::nullopt);
    EXPECT_EQ(r.peakUInt8(-1), 'e');
    // A token is four bytes with the first one highest, so "gend" is 0x67656E64. From offset 1
    // only three bytes remain, hence no token.
    EXPECT_EQ(r.peakToken(), 0x67656E64u);
    EXPECT_EQ(r.peakToken(1), std::nullopt);
    EXPECT_TRUE(r.isNext({'g', 'e', 'n', 'd'}));
    // Matching needs the whole sequence to fit: the fifth byte would lie past the end, so this is
    // false and not a failure.
    EXPECT_FALSE(r.isNext({'g', 'e', 'n', 'd', 0}));
    EXPECT_FALSE(r.isNext({'g', 'e', 'n', 'e'}));
    EXPECT_TRUE(r.hasBytes(4));
    EXPECT_FALSE(r.hasBytes(5));
    EXPECT_EQ(r.position(), 4);
}

TEST(ByteStreamReaderEx, TokenSearch) {
    constexpr std::uint32_t GENE = 0x67656E65;  // "gene"
    constexpr std::uint32_t GEND = 0x67656E64;  // "gend"
    ByteStreamReaderEx r(Bytes{'x', 'g', 'e', 'n', 'e', 'y', 'g', 'e', 'n', 'd'});
    EXPECT_EQ(r.offsetToNextTokenOrNull({GEND}), 6);  // ends at the last byte
    // The nearest match wins, whatever the order of the tokens in the list.
    EXPECT_EQ(r.offsetToNextTokenOrNull({GEND, GENE}), 1);
    // The search starts at the position, so the "gene" that begins at 1 is now behind it, and a
    // search that finds nothing does not move the reader.
    r.skip(2);
    EXPECT_EQ(r.offsetToNextTokenOrNull({GENE}), std::nullopt);
    EXPECT_EQ(r.position(), 2);
    r.setPosition(7);
    EXPECT_EQ(r.offsetToNextTokenOrNull({GEND}), std::nullopt);  // three bytes left

    std::stop_source stop;
    stop.request_stop();
    r.setPosition(0);
    // "gend" is there to be found, but a stop requested beforehand takes precedence over a result.
    EXPECT_THROW(r.offsetToNextTokenOrNull({GEND}, stop.get_token()), CancelledException);
}

// A stop requested while a read runs (here by the work itself, after its second marker) ends
// the read at its next search with the cancellation, not with a result; the locked reader
// comes out of it unlocked and usable.
TEST(ByteStreamReader, AStopRequestedMidReadEndsItAtTheNextSearch) {
    constexpr std::uint32_t GENE = 0x67656E65;  // "gene"
    Bytes data;
    for (int k = 0; k < 100; ++k) data.insert(data.end(), {'g', 'e', 'n', 'e', 1, 2, 3});
    ByteStreamReader reader(data);
    std::stop_source stop;
    int found = 0;
    EXPECT_THROW(reader.readAtPositionReturning(0,
                                                [&](ByteStreamReaderEx& r) {
                                                    while (const auto offset = r.offsetToNextTokenOrNull(
                                                               {GENE}, stop.get_token())) {
                                                        // The offset is relative to the position. The first
                                                        // marker is at 0, so the skip goes to 4; the next
                                                        // starts at 7, offset 3, and the skip of 7 goes to
                                                        // 11.
                                                        r.skip(*offset + 4);
                                                        if (++found == 2) stop.request_stop();
                                                    }
                                                }),
                 CancelledException);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(reader.position(), 11);  // where the work stopped, just after its second marker
    EXPECT_EQ(reader.readAtPositionReturning(7, [](ByteStreamReaderEx& r) { return r.peakToken(); }), GENE);
}

TEST(ByteStreamReaderEx, TextDecoding) {
    ByteStreamReaderEx r(Bytes{0xE9, 0xC3, 0xA9, 0x80, 0xFF, 0x61});
    // The byte E9 alone is not valid UTF-8 and is read as Windows-1252, while the pair C3 A9 is
    // valid UTF-8; both give the same letter.
    EXPECT_EQ(r.string(1), "\u00e9");
    EXPECT_EQ(r.string(2), "\u00e9");
    // stringUTF8 has no such fallback: the stray byte 80 becomes the replacement character.
    EXPECT_EQ(r.stringUTF8(1), "\ufffd");
    r.setPosition(0);
    // One invalid sequence makes the whole text fall back, so C3 A9 now gives two characters and
    // 80 gives the euro sign.
    EXPECT_EQ(r.string(6), "\u00e9\u00c3\u00a9\u20ac\u00ff" "a");
}

TEST(ByteStreamReaderEx, CopiesAndRanges) {
    ByteStreamReaderEx r(Bytes{0, 1, 2, 3, 4, 5});
    EXPECT_EQ(r.copyOfBytes(1, 4), (Bytes{1, 2, 3}));
    // The end is exclusive, so an empty range at the very end is valid.
    EXPECT_EQ(r.copyOfBytes(6, 6), Bytes{});
    EXPECT_EQ(failureOf([&] { r.copyOfBytes(-1, 2); }),
              "IOException: ByteBuffer copy of range is invalid. Start index cannot be less than zero");
    EXPECT_EQ(failureOf([&] { r.copyOfBytes(0, 7); }),
              "NotEnoughBytesException: ByteBuffer copy of range is invalid. EndOffset 7 > 6");
    EXPECT_THROW(r.copyOfBytes(0, 7), NotEnoughBytesException);
    EXPECT_THROW(r.copyOfBytes(4, 2), IOException);

    auto sub = r.copyOfRange(2, 5);
    EXPECT_EQ(sub.position(), 0);
    EXPECT_EQ(sub.toByteArray(), (Bytes{2, 3, 4}));
    r.skip(3);
    // A duplicate keeps the position, 3, while copyOfRange starts again at 0. Both must outlive
    // the close of the reader they came from.
    auto dup = r.duplicate();
    r.close();
    EXPECT_EQ(dup.position(), 3);
    EXPECT_EQ(dup.uInt8(), 3);
    EXPECT_EQ(sub.uInt8(), 2);
}

TEST(ByteStreamReaderEx, CopyOfAnOwningReaderOwnsItsBytes) {
    auto original = std::make_unique<ByteStreamReaderEx>(Bytes{9, 8, 7});
    original->skip(1);
    // The copy is taken before the move and the original is destroyed before either is read, so a
    // copy that still pointed into the original's bytes would show up here.
    ByteStreamReaderEx copy = *original;
    ByteStreamReaderEx moved = std::move(*original);
    original.reset();
    EXPECT_EQ(copy.uInt8(), 8);
    EXPECT_EQ(moved.uInt8(), 8);
}

TEST(ByteStreamReaderEx, ReadAtReturnsToTheFormerPosition) {
    ByteStreamReaderEx r(Bytes{10, 20, 30, 40});
    r.skip(1);
    EXPECT_EQ(r.readAt(3, [](ByteStreamReaderEx& in) { return in.uInt8(); }), 40);
    EXPECT_EQ(r.position(), 1);
    // The former position comes back even though the work itself moved the reader.
    r.readAt(0, [](ByteStreamReaderEx& in) { in.skip(2); });
    EXPECT_EQ(r.position(), 1);
}

TEST(ByteStreamReaderEx, ClosedReaderRefusesEveryOperation) {
    ByteStreamReaderEx r(Bytes{1, 2});
    r.close();
    // Closing twice is allowed.
    r.close();
    EXPECT_TRUE(r.closed());
    const std::function<void()> operations[] = {
        [&] { r.uInt8(); }, [&] { r.bytes(1); }, [&] { r.position(); }, [&] { r.size(); },
        [&] { r.peakUInt8(); }, [&] { r.copyOfBytes(0, 1); }, [&] { r.setPosition(0); },
    };
    for (const auto& op : operations) EXPECT_EQ(failureOf(op), "IOException: Byte stream already closed");
}

TEST(ByteStreamReader, LockedOperationsAndClosing) {
    auto reader = ByteStreamReader::create(Bytes{1, 2, 3, 4});
    EXPECT_EQ(reader->readAtPositionReturning(2, [](ByteStreamReaderEx& in) { return in.uInt16(); }), 0x0403);
    // The read at 2 left the position at 0, whereas the read at the current position below moves
    // it on.
    EXPECT_EQ(reader->position(), 0);
    EXPECT_EQ(reader->readAtCurrentPositionReturning([](ByteStreamReaderEx& in) { return in.uInt8(); }), 1);
    EXPECT_EQ(reader->position(), 1);
    EXPECT_EQ(reader->size(), 4u);
    EXPECT_EQ(reader->copyOfRange(1, 3)->copyOfBytes(0, 2), (Bytes{2, 3}));
    EXPECT_EQ(ByteStreamReader::read(Bytes{5, 6}, [](ByteStreamReaderEx& in) { return in.uInt8(); }), 5);

    // A failing work releases the mutex; the position stays where the work stopped.
    EXPECT_THROW(reader->readAtPositionReturning(3, [](ByteStreamReaderEx& in) { in.uInt8(); return in.uInt8(); }),
                 NotEnoughBytesException);
    // The first read took the byte at 3 and the second failed at 4. Unlike after a success, the
    // position is not put back.
    EXPECT_EQ(reader->position(), 4);

    reader->close();
    EXPECT_EQ(failureOf([&] { reader->size(); }), "IOReadException: Cannot get size to already closed stream");
    EXPECT_EQ(failureOf([&] { reader->position(); }), "IOReadException: Stream already closed in ByteStreamReader");
    EXPECT_THROW(reader->readAtCurrentPositionReturning([](ByteStreamReaderEx& in) { return in.uInt8(); }),
                 IOReadException);
}

TEST(ByteStreamReader, SharedBetweenThreadsEachReadSeesItsOwnPosition) {
    Bytes data(4096);
    // Each of the 256 blocks of 16 bytes is filled with its own number, so a block read from a
    // wrong place, or torn between two, is recognised by its content.
    for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<std::uint8_t>(k / 16);
    auto reader = ByteStreamReader::create(data);
    std::atomic<int> mismatches = 0;
    auto hammer = [&](int offset) {
        for (int k = 0; k < 2000; ++k) {
            // The different starting offsets keep the threads on different blocks: for k = 200 and
            // offset 77, 277 % 256 is 21 and the read starts at 336.
            const auto at = ((k + offset) % 256) * 16;
            const auto block = reader->readAtPositionReturning(at, [](ByteStreamReaderEx& in) { return in.bytes(16); });
            if (block != Bytes(16, static_cast<std::uint8_t>(at / 16))) ++mismatches;
        }
    };
    {
        // The scope joins both threads before the count is read.
        std::jthread a(hammer, 0);
        std::jthread b(hammer, 77);
    }
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace ovicraft::bytes
