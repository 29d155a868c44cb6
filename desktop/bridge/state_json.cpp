/*
 * Turns the core's records into the JSON the page works with, and that JSON into text. The
 * converters for states, compile events, statistics and log lines only build values; a string with
 * bytes that are not UTF-8 passes through them unchanged. Those bytes are replaced when asciiJson
 * writes the text, which eventText does after wrapping a value with its event name. Picture ids
 * come from the GlyphImages the caller passes in, so nothing is kept here between calls.
 */
#include "desktop/bridge/state_json.hpp"

#include "compile/output_file_name.hpp"
#include "desktop/bridge/page_glyph.hpp"
#include "text/string_util.hpp"
#include "state/overloaded.hpp"

namespace ovicraft::desktop {

namespace {

using nlohmann::json;

// `convert` runs only on a present value, so converters need no case for an absent one.
template <class T, class F>
json orNull(const std::optional<T>& value, F&& convert) {
    return value ? convert(*value) : json(nullptr);
}

json slotToJson(const genome::BreedSlot& slot) {
    // A bare char would be stored by nlohmann as a number: 'a' would reach the page as 97 instead
    // of "a".
    return json{{"genus", slot.genus}, {"breed", std::string(1, slot.breed)}};
}

json genomeFileToJson(const genome::GenomeFile& file) {
    return json{{"filename", file.filename()}, {"filepath", file.filepath()}};
}

json letters(const std::vector<char>& parts) {
    json list = json::array();
    for (const char part : parts) list.push_back(std::string(1, part));
    return list;
}

const char* colorName(log::LoggerColor color) {
    switch (color) {
        case log::LoggerColor::BLACK: return "BLACK";
        case log::LoggerColor::RED: return "RED";
        case log::LoggerColor::GREEN: return "GREEN";
        case log::LoggerColor::YELLOW: return "YELLOW";
        case log::LoggerColor::BLUE: return "BLUE";
        case log::LoggerColor::MAGENTA: return "MAGENTA";
        case log::LoggerColor::CYAN: return "CYAN";
        case log::LoggerColor::WHITE: return "WHITE";
    }
    // Reached only by a value that matches none of the cases; it keeps the function from ending
    // without a result.
    return "WHITE";
}

// Where the save chooser opens, with the file name it proposes: the command line's default output.
json defaultOutputFile(const state::DedurState& state) {
    // A blank folder counts as no folder and gives null. A missing name does not: it is passed on
    // as an empty string.
    if (!state.projectFolder || text::isBlank(*state.projectFolder)) return nullptr;
    return compile::defaultAgentFile(*state.projectFolder, state.name.value_or(""));
}

}  // namespace

json stateToJson(const state::DedurState& state, bool compiling, GlyphImages& images) {
    json slots = json::array();
    for (const auto& slot : state.getAvailableSlots()) slots.push_back(slotToJson(slot));
    const auto text = [](const std::string& value) { return json(value); };
    // Captures `images` by reference, so both glyphs take their picture ids from the caller's
    // table and not from a copy.
    const auto glyph = [&images](const glyphs::Glyph& value) { return glyphToJson(value, images); };
    return json{
        {"projectFolder", orNull(state.projectFolder, text)},
        {"name", orNull(state.name, text)},
        {"breedSlot", orNull(state.breedSlot, slotToJson)},
        {"defaultGenomeFile", orNull(state.defaultGenomeFile, genomeFileToJson)},
        {"motherGenomeFile", orNull(state.motherGenomeFile, genomeFileToJson)},
        {"fatherGenomeFile", orNull(state.fatherGenomeFile, genomeFileToJson)},
        {"genomeGenus", state.genomeGenus},
        {"maleGlyph", orNull(state.maleGlyph, glyph)},
        {"femaleGlyph", orNull(state.femaleGlyph, glyph)},
        {"outputFile", orNull(state.outputFile, text)},
        {"defaultOutputFile", defaultOutputFile(state)},
        {"spriteFileCount", state.spriteFiles ? json(state.spriteFiles->size()) : json(nullptr)},
        {"availableSlots", std::move(slots)},
        {"missing", state.getMissing(true)},
        {"compiling", compiling},
    };
}

json compileEventToJson(const state::CompileEggAction& action) {
    // There is no catch-all handler, so an alternative added to the action's variant stops this
    // from compiling until it gets its own JSON form.
    return std::visit(state::Overloaded{
                          [](const state::CompileEggStartedAction& a) {
                              return json{{"type", "CompileEggStartedAction"}, {"outputFile", a.outputFile}};
                          },
                          [](const state::CompileEggCompletedAction& a) {
                              return json{{"type", "CompileEggCompletedAction"}, {"outputFile", a.outputFile}};
                          },
                          [](const state::CompileEggFailedAction& a) {
                              return json{{"type", "CompileEggFailedAction"}, {"message", a.message}};
                          },
                          [](const state::CompileEggCancelledAction&) {
                              return json{{"type", "CompileEggCancelledAction"}};
                          },
                      },
                      action);
}

json statsToJson(const std::vector<compile::AgeGenderStats>& stats) {
    json list = json::array();
    for (const auto& entry : stats) {
        // For `shared`, null and [] differ: null means the optional is absent, [] that it is
        // present without letters.
        list.push_back(json{
            {"age", entry.age},
            {"gender", entry.gender},
            {"sprites", letters(entry.sprites)},
            {"atts", letters(entry.atts)},
            {"shared", entry.shared ? letters(*entry.shared) : json(nullptr)},
            {"missingSprites", letters(entry.missingSprites())},
            {"missingAtts", letters(entry.missingAtts())},
        });
    }
    return list;
}

json logLineToJson(std::string_view type, const std::string& text, std::optional<log::LoggerColor> color,
                   bool replace) {
    return json{{"type", type}, {"text", text}, {"color", color ? json(colorName(*color)) : json(nullptr)},
                {"replace", replace}};
}

std::string asciiJson(const json& value) {
    // The arguments ask for no indentation, escapes for everything beyond ASCII, and replacement
    // of invalid bytes. With nlohmann's default handler, one bad byte in a file name would throw
    // here.
    return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

std::string eventText(std::string_view name, const json& data) {
    // The name "log" with null data gives {"data":null,"event":"log"}: nlohmann's default object
    // sorts its keys, so the order written here is not the order in the text.
    return asciiJson(json{{"event", name}, {"data", data}});
}

}  // namespace ovicraft::desktop
