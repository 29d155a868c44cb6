#include "genetics/gene.hpp"

namespace ovicraft::genetics {

Gene::Gene(std::shared_ptr<detail::KeptRecord> record, Checked) : record_(std::move(record)) {}

const detail::Shared<GeneVariant>::type& Gene::shared() const { return record_ ? record_->member() : value_; }

bytes::ByteSpan Gene::recordAsRead() const { return record_ ? record_->record() : bytes::ByteSpan(); }

const Boxed<std::vector<bytes::Bytes>>& Gene::unexpectedInvalidTrailingData() const {
    return record_ ? record_->unexpectedInvalidTrailingData() : base().unexpectedInvalidTrailingData;
}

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
    if (memberIndex() != other.memberIndex()) return false;
    if (record_ && record_ == other.record_) return true;
    const auto& theirShared = other.shared();
    return std::visit(
        [&theirShared](const auto& mine) {
            const auto& theirs = std::get<std::decay_t<decltype(mine)>>(theirShared);
            return mine == theirs || *mine == *theirs;
        },
        shared());
}

// Copies share their member, so a shared one is copied before it is changed. A kept record is
// still the parser's alone when it is given its stray bytes, and is decoded only later.
void Gene::appendUnexpectedTrailingData(bytes::ByteSpan data) {
    if (record_) {
        record_->appendUnexpectedTrailingData(data);
        return;
    }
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
