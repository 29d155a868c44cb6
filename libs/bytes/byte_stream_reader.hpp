#pragma once

#include <memory>
#include <mutex>

#include "bytes/byte_stream_reader_ex.hpp"
#include "bytes/io_exception.hpp"

namespace ovicraft::bytes {

// A memory reader behind a mutex, so one reader can be shared by several tasks. The
// mutex is not re-entrant: work running under it uses the reader it is handed and must
// not call this object again.
class ByteStreamReader {
public:
    explicit ByteStreamReader(Bytes bytes) : reader_(std::move(bytes)) {}
    static std::shared_ptr<ByteStreamReader> create(Bytes bytes) {
        return std::make_shared<ByteStreamReader>(std::move(bytes));
    }

    // Runs `work` at position 0 of a new locked reader over the bytes.
    template <class Work>
    static auto read(Bytes bytes, Work&& work) {
        ByteStreamReader reader(std::move(bytes));
        return reader.readAtPositionReturning(0, std::forward<Work>(work));
    }

    // On failure of the work the mutex is released and the position is left where the work stopped.
    template <class Work>
    auto readAtPositionReturning(std::int64_t position, Work&& work) -> decltype(work(std::declval<ByteStreamReaderEx&>())) {
        std::lock_guard lock(mutex_);
        checkOpen();
        const auto former = reader_.position();
        reader_.setPosition(position);
        if constexpr (std::is_void_v<decltype(work(reader_))>) {
            work(reader_);
            reader_.setPosition(former);
        } else {
            auto result = work(reader_);
            reader_.setPosition(former);
            return result;
        }
    }

    template <class Work>
    auto readAtCurrentPositionReturning(Work&& work) -> decltype(work(std::declval<ByteStreamReaderEx&>())) {
        std::lock_guard lock(mutex_);
        checkOpen();
        return work(reader_);
    }

    std::shared_ptr<ByteStreamReader> copyOfRange(std::int64_t start, std::int64_t end);
    Bytes copyOfBytes(std::int64_t start, std::int64_t end);
    std::size_t size();
    std::int64_t position();
    void close();

private:
    void checkOpen() const;

    std::mutex mutex_;
    ByteStreamReaderEx reader_;
};

}  // namespace ovicraft::bytes
