/*
 * Decides whether a usage failure is owed a JSON answer, and writes such answers.
 */
#include "cli/json_failure.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace ovicraft::cli {

namespace {

constexpr std::string_view JSON_OPTION = "--json";

}  // namespace

bool asksForJson(const CommandSpec& spec, std::span<const std::string> args) {
    const bool offered = std::ranges::any_of(spec.options, [](const OptionSpec& o) { return o.name == JSON_OPTION; });
    if (!offered) return false;
    const auto end = std::ranges::find(args, "--");
    // Without a "--" the search covers the whole list; with one, a later "--json" is an operand.
    return std::find(args.begin(), end, JSON_OPTION) != end;
}

void printJsonFailure(std::ostream& out, std::string_view command, const std::string& message, int exitStatus) {
    const nlohmann::json failure{
        {"error", {{"command", std::string(command)}, {"message", message}, {"exitStatus", exitStatus}}}};
    // Invalid UTF-8 in the message is replaced, as the default handler would throw here.
    out << failure.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace ovicraft::cli
