/*
 * Checks one table of statements against both the splitter, which returns an optional namespace
 * and the remaining text, and the stripper, which returns text alone. Running both on each row
 * pins that they agree on where a prefix ends.
 */
#include <gtest/gtest.h>

#include "log/log_components.hpp"

namespace ovicraft::log {
namespace {

TEST(NamespaceLogComponents, SplitsOnlyWellFormedSingleLinePrefixes) {
    struct Case {
        std::string statement;
        std::optional<std::string> ns;
        std::string text;
    };
    // The name runs to the first closing percent sign, so "%a b%c%d" gives "a b" and leaves "c%d".
    // An empty name, or a line break after the prefix, leaves the statement whole.
    const Case cases[] = {
        {"%@STATUS%Writing to file...", "@STATUS", "Writing to file..."},
        {"%progress%", "progress", ""},
        {"%a b%c%d", "a b", "c%d"},
        {"%@STATUS%two\nlines", std::nullopt, "%@STATUS%two\nlines"},
        {"%@STATUS%cr\rhere", std::nullopt, "%@STATUS%cr\rhere"},
        {"%%empty name", std::nullopt, "%%empty name"},
        {"no prefix", std::nullopt, "no prefix"},
        {"%unterminated", std::nullopt, "%unterminated"},
        {"", std::nullopt, ""},
        {"K::%@STATUS%tagged", std::nullopt, "K::%@STATUS%tagged"},
    };
    for (const auto& c : cases) {
        const auto parts = namespaceLogComponents(c.statement);
        EXPECT_EQ(parts.ns, c.ns) << c.statement;
        EXPECT_EQ(parts.text, c.text) << c.statement;
        EXPECT_EQ(stripLogNamespace(c.statement), c.text) << c.statement;
    }
}

}  // namespace
}  // namespace ovicraft::log
