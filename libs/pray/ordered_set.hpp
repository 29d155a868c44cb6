#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace ovicraft::pray {

// Names in the order they were first added; adding one again changes nothing.
class OrderedNameSet {
public:
    bool add(const std::string& name) {
        if (!seen_.insert(name).second) return false;
        items_.push_back(name);
        return true;
    }
    const std::vector<std::string>& items() const { return items_; }

private:
    std::vector<std::string> items_;
    std::unordered_set<std::string> seen_;
};

}  // namespace ovicraft::pray
