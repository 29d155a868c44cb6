#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "pray/tag.hpp"

namespace ovicraft::pray {

// Where a block's tags come from: a fixed list, or a supplier that works them out
// when asked (and may fail).
class TagSource {
public:
    using Supplier = std::function<std::vector<Tag>()>;

    static TagSource fixed(std::vector<Tag> tags);
    static TagSource from(Supplier supplier);

    // The tags; a fixed list is shared, not copied.
    std::shared_ptr<const std::vector<Tag>> get() const;

    // Fixed lists compare by content, suppliers by identity.
    bool operator==(const TagSource& other) const;

private:
    std::shared_ptr<const std::vector<Tag>> fixed_;
    std::shared_ptr<const Supplier> supplier_;
};

}  // namespace ovicraft::pray
