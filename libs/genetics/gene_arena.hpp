#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "bytes/bytes.hpp"
#include "genetics/gene.hpp"

namespace ovicraft::genetics::detail {

// Values that keep their address: a value is moved into the last block while it has room,
// else into a new block twice as large, and a block never grows past the room it was made with.
template <class T>
class StableStore {
public:
    T& add(T&& value) {
        if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
            std::vector<T> block;
            block.reserve(blocks_.empty() ? 8 : blocks_.back().capacity() * 2);
            // Moving a block keeps its storage, so the values already handed out stay put.
            blocks_.push_back(std::move(block));
        }
        return blocks_.back().emplace_back(std::move(value));
    }

private:
    std::vector<std::vector<T>> blocks_;
};

template <class Variant>
struct StoresOf;
template <class... Members>
struct StoresOf<std::variant<Members...>> {
    using type = std::tuple<StableStore<Members>...>;
};

// The genes of one parse, kept in a few blocks per member kind instead of one allocation
// each: every gene handed out shares the ownership of the whole arena, so the arena lives
// as long as any of its genes (a gene kept alone keeps its genome's blocks alive with it).
// The arena holds a copy of the file, which its kept records point into.
// Filled by one thread; the genes it hands out are as thread-safe as any other.
class GeneArena {
public:
    explicit GeneArena(bytes::Bytes file) : stores_(std::make_shared<Stores>()) { stores_->file = std::move(file); }

    // Checks the member's invariants, as every gene's are, and keeps it.
    template <GeneMember Member>
    Gene keep(Member&& member) {
        if constexpr (requires { member.checkInvariants(); }) member.checkInvariants();
        auto& kept = std::get<StableStore<Member>>(stores_->members).add(std::move(member));
        return Gene(std::shared_ptr<Member>(stores_, &kept), Gene::Checked{});
    }

    // The copy of the file the parse reads.
    bytes::ByteSpan file() const { return stores_->file; }

    // Keeps the record found at `offset` of the file, `length` bytes long, undecoded.
    Gene keepRecord(std::size_t offset, std::size_t length, std::int32_t version, std::int32_t geneIndex,
                    std::size_t memberIndex) {
        const auto record = bytes::ByteSpan(stores_->file).subspan(offset, length);
        auto& kept = stores_->records.add(KeptRecord(record, version, geneIndex, memberIndex));
        return Gene(std::shared_ptr<KeptRecord>(stores_, &kept), Gene::Checked{});
    }

private:
    struct Stores {
        bytes::Bytes file;
        StoresOf<GeneVariant>::type members;
        StableStore<KeptRecord> records;
    };
    std::shared_ptr<Stores> stores_;
};

}  // namespace ovicraft::genetics::detail
