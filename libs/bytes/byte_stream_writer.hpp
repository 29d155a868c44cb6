#pragma once

#include <functional>
#include <future>
#include <mutex>

#include "bytes/byte_stream_writer_ex.hpp"

namespace ovicraft::bytes {

namespace ByteStreamWriter {

// Runs `work` on a new memory writer in the calling thread and returns what it wrote.
// A failure of the work propagates.
template <class Work>
Bytes writeBytes(std::size_t initialSize, Work&& work) {
    ByteStreamWriterEx writer(initialSize);
    work(writer);
    return writer.bytes();
}

template <class Work>
Bytes writeBytes(Work&& work) {
    return writeBytes(1000, std::forward<Work>(work));
}

}  // namespace ByteStreamWriter

// A memory writer behind a mutex. The initial work starts at once on its own thread and
// holds the mutex while it runs; bytes() waits for it and re-raises its failure instead
// of handing out partly written bytes.
class MemoryByteStreamWriter {
public:
    using Work = std::function<void(ByteStreamWriterEx&)>;

    explicit MemoryByteStreamWriter(std::size_t initialSize = 1000, std::size_t buffer = 500, Work work = {});
    ~MemoryByteStreamWriter();
    MemoryByteStreamWriter(const MemoryByteStreamWriter&) = delete;
    MemoryByteStreamWriter& operator=(const MemoryByteStreamWriter&) = delete;

    Bytes bytes();
    void write(const Work& work);
    std::size_t size();

private:
    void waitForInitialWork() const;

    std::mutex mutex_;
    ByteStreamWriterEx writer_;
    std::shared_future<void> initialWork_;
};

}  // namespace ovicraft::bytes
