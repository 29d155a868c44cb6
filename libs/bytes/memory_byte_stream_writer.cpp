#include "bytes/byte_stream_writer.hpp"

namespace ovicraft::bytes {

MemoryByteStreamWriter::MemoryByteStreamWriter(std::size_t initialSize, std::size_t buffer, Work work)
    : writer_(initialSize, buffer) {
    if (work) {
        initialWork_ = std::async(std::launch::async, [this, work = std::move(work)] {
                           std::lock_guard lock(mutex_);
                           work(writer_);
                       }).share();
    }
}

MemoryByteStreamWriter::~MemoryByteStreamWriter() {
    if (initialWork_.valid()) initialWork_.wait();
}

// initialWork_ is set once, before any other thread can see this object, and only read after:
// every caller waits on it at once without a lock, and each sees the work's failure again.
void MemoryByteStreamWriter::waitForInitialWork() const {
    if (initialWork_.valid()) initialWork_.get();
}

Bytes MemoryByteStreamWriter::bytes() {
    waitForInitialWork();
    std::lock_guard lock(mutex_);
    return writer_.bytes();
}

void MemoryByteStreamWriter::write(const Work& work) {
    waitForInitialWork();
    std::lock_guard lock(mutex_);
    work(writer_);
}

std::size_t MemoryByteStreamWriter::size() {
    waitForInitialWork();
    std::lock_guard lock(mutex_);
    return writer_.size();
}

}  // namespace ovicraft::bytes
