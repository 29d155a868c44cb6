#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "bytes/bytes.hpp"
#include "genetics/boxed.hpp"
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

// A gene record a parse kept as it read it: its type, subtype, number and header (already
// checked) and a body whose every byte was there and which its member writes back unchanged.
// The member is decoded from those bytes the first time anyone asks for it, once, whichever
// thread asks; until then the record costs no decoding, and a gene nobody changed is written
// back from its bytes.
struct KeptRecord {
    KeptRecord(bytes::ByteSpan bytes, std::size_t head, std::int32_t layout, std::int32_t index, std::size_t kind)
        : record(bytes), headLength(head), version(layout), geneIndex(index), memberIndex(kind) {}
    // Only the parser moves a record, into its arena's blocks, before anyone can decode it.
    KeptRecord(KeptRecord&& other) noexcept
        : record(other.record),
          headLength(other.headLength),
          version(other.version),
          geneIndex(other.geneIndex),
          memberIndex(other.memberIndex),
          unexpectedInvalidTrailingData(std::move(other.unexpectedInvalidTrailingData)) {}
    KeptRecord(const KeptRecord&) = delete;
    KeptRecord& operator=(const KeptRecord&) = delete;
    KeptRecord& operator=(KeptRecord&&) = delete;
    ~KeptRecord() = default;

    // From the type byte to the end of the body, in the arena's copy of the file.
    bytes::ByteSpan record;
    std::size_t headLength;
    std::int32_t version;
    std::int32_t geneIndex;
    std::size_t memberIndex;
    // Stray bytes a lenient parse found after the record; the decoded member carries a copy.
    Boxed<std::vector<bytes::Bytes>> unexpectedInvalidTrailingData;

    // The member, decoded on the first call (defined beside the record reader).
    const Shared<GeneVariant>::type& member() const;

private:
    mutable std::atomic<bool> decoded_ = false;
    mutable Shared<GeneVariant>::type member_;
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

    // Keeps the record found at `offset` of the file, `headLength + bodyLength` bytes long,
    // undecoded.
    Gene keepRecord(std::size_t offset, std::size_t headLength, std::size_t bodyLength, std::int32_t version,
                    std::int32_t geneIndex, std::size_t memberIndex) {
        const auto record = bytes::ByteSpan(stores_->file).subspan(offset, headLength + bodyLength);
        auto& kept = stores_->records.add(KeptRecord(record, headLength, version, geneIndex, memberIndex));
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
