#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ovicraft::host {

// What the page asks of the window's file choosers.
struct DialogFilter {
    std::string name;
    std::vector<std::string> extensions;  // without dots
};

struct OpenDialogOptions {
    std::string title;
    std::optional<std::string> defaultPath;
    bool directory = false;
    bool multiple = false;
    bool recursive = false;  // a picked folder grants everything below it
    std::vector<DialogFilter> filters;
};

struct SaveDialogOptions {
    std::string title;
    std::optional<std::string> defaultPath;
    std::vector<DialogFilter> filters;
};

}  // namespace ovicraft::host
