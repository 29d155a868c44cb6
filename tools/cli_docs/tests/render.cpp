#include "render.hpp"

#include <string_view>

namespace ovicraft::cli_docs::testing {

Rendered renderManPage(const std::string& file) {
    const auto result =
        ovicraft::testing::runProcess({OVICRAFT_GROFF, "-man", "-Tutf8", "-ww", "-P-cbou", file}, {"MANWIDTH=80"});
    // Some groff set-ups render \- as U+2212; the text a user types is the ASCII hyphen.
    constexpr std::string_view minus = "\xe2\x88\x92";
    std::string text;
    std::size_t from = 0;
    for (auto at = result.out.find(minus); at != std::string::npos; at = result.out.find(minus, from)) {
        text.append(result.out, from, at - from).push_back('-');
        from = at + minus.size();
    }
    text.append(result.out, from);
    return {text, result.err, result.exitCode};
}

}  // namespace ovicraft::cli_docs::testing
