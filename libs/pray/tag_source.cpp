/*
 * Wraps a fixed tag list or a supplier behind one get(); a default-made source has neither and
 * yields an empty list.
 */
#include "pray/tag_source.hpp"

namespace ovicraft::pray {

TagSource TagSource::fixed(std::vector<Tag> tags) {
    TagSource source;
    source.fixed_ = std::make_shared<const std::vector<Tag>>(std::move(tags));
    return source;
}

TagSource TagSource::from(Supplier supplier) {
    TagSource source;
    source.supplier_ = std::make_shared<const Supplier>(std::move(supplier));
    return source;
}

std::shared_ptr<const std::vector<Tag>> TagSource::get() const {
    if (fixed_) return fixed_;
    // The supplier runs again on each call and its exceptions reach the caller.
    if (supplier_ && *supplier_) return std::make_shared<const std::vector<Tag>>((*supplier_)());
    return std::make_shared<const std::vector<Tag>>();
}

bool TagSource::operator==(const TagSource& other) const {
    if (fixed_ && other.fixed_) return *fixed_ == *other.fixed_;
    // Copies of a supplier source share one pointer and are equal.
    return fixed_ == other.fixed_ && supplier_ == other.supplier_;
}

}  // namespace ovicraft::pray
