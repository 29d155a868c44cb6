#include "genetics/gene.hpp"

namespace ovicraft::genetics {

const GeneBase& Gene::base() const {
    return visit([](const auto& member) -> const GeneBase& { return member; });
}

std::uint8_t Gene::geneType() const {
    return visit([](const auto& member) -> std::uint8_t { return member.geneType; });
}

std::uint8_t Gene::geneSubType() const {
    return visit([](const auto& member) -> std::uint8_t { return member.geneSubType; });
}

std::string_view Gene::typeName() const {
    return visit([](const auto& member) { return member.typeName(); });
}

std::string_view Gene::subtypeName() const {
    return visit([](const auto& member) { return member.subtypeName(); });
}

void Gene::writeData(bytes::ByteStreamWriterEx& writer) const {
    visit([&writer](const auto& member) { member.writeData(writer); });
}

// The lambdas name no return type: clang 14 then leaves the shared members' virtual functions
// uninstantiated and the link fails.
Gene Gene::withGeneHeader(const GeneHeader& header) const {
    return visit([&header](const auto& member) {
        auto copy = editedCopy(member);
        copy.geneHeader = header;
        return Gene(std::move(copy));
    });
}

Gene Gene::withNote(std::optional<GeneNote> note) const {
    return visit([&note](const auto& member) {
        auto copy = editedCopy(member);
        copy.note = note;
        return Gene(std::move(copy));
    });
}

bool Gene::operator==(const Gene& other) const {
    if (value_.index() != other.value_.index()) return false;
    return std::visit(
        [&other](const auto& mine) {
            const auto& theirs = std::get<std::decay_t<decltype(mine)>>(other.value_);
            return mine == theirs || *mine == *theirs;
        },
        value_);
}

// Copies share their member, so a shared one is copied before it is changed.
void Gene::appendUnexpectedTrailingData(bytes::ByteSpan data) {
    std::visit(
        [data](auto& shared) {
            if (shared.use_count() > 1) shared = std::make_shared<typename std::decay_t<decltype(shared)>::element_type>(*shared);
            auto& trailing = shared->unexpectedInvalidTrailingData;
            if (!trailing) trailing.emplace();
            trailing->emplace_back(data.begin(), data.end());
        },
        value_);
}

}  // namespace ovicraft::genetics
