#pragma once

#include <string>

#include "support/process.hpp"

namespace ovicraft::cli_docs::testing {

struct Rendered {
    std::string text;      // plain text: no bold, underline or colour; a minus sign rendered as "-"
    std::string warnings;  // what groff said on standard error
    int exitCode = -1;
};

// Renders a manual page file with groff's man macros, every warning on.
Rendered renderManPage(const std::string& file);

}  // namespace ovicraft::cli_docs::testing
