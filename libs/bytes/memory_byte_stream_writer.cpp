#include "bytes/byte_stream_writer.hpp"

namespace ovicraft::bytes {

MemoryByteStreamWriter::MemoryByteStreamWriter(std::size_t initialSize, std::size_t buffer, Work work)
    : writer_(initialSize, buffer) {
    if (work) {
        initialWork_ = std::async(std::launch::async, [this, work = std::move(work)] {
            std::lock_guard lock(mutex_);
            work(writer_);
        });
    }
}

MemoryByteStreamWriter::~MemoryByteStreamWriter() {
    if (initialWork_.valid()) initialWork_.wait();
}

void MemoryByteStreamWriter::waitForInitialWork() {
    if (initialWork_.valid()) {
        // get() re-raises the work's failure; keep the shared state so later calls see it too.
        auto shared = initialWork_.share();
        initialWork_ = {};
        failure_ = shared;
    }
    if (failure_.valid()) failure_.get();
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
