#pragma once

#include <memory>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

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
// Filled by one thread; the genes it hands out are as thread-safe as any other.
class GeneArena {
public:
    GeneArena() : stores_(std::make_shared<StoresOf<GeneVariant>::type>()) {}

    // Checks the member's invariants, as every gene's are, and keeps it.
    template <GeneMember Member>
    Gene keep(Member&& member) {
        if constexpr (requires { member.checkInvariants(); }) member.checkInvariants();
        auto& kept = std::get<StableStore<Member>>(*stores_).add(std::move(member));
        return Gene(std::shared_ptr<Member>(stores_, &kept), Gene::Checked{});
    }

private:
    std::shared_ptr<StoresOf<GeneVariant>::type> stores_;
};

}  // namespace ovicraft::genetics::detail
