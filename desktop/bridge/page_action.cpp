/*
 * Turns a page message into a typed action, or refuses it by throwing MalformedMessage. The
 * action's type name picks a reader from a fixed table, and that reader builds the action from the
 * message's fields; the glyph action alone takes another way because it also needs the glyph
 * sources. Nested objects get field readers of their own, whose command text names the place, so a
 * refusal tells where in the message the bad field was.
 */
#include "desktop/bridge/page_action.hpp"

#include <functional>
#include <map>
#include <string>

#include "desktop/bridge/message_fields.hpp"

namespace ovicraft::desktop {

namespace {

using nlohmann::json;
using state::FAction;

constexpr std::int64_t MAX_GENUS = 3;

genome::BreedSlot slotFrom(const json& slot, std::string_view command) {
    const MessageFields fields(slot, command);
    const auto genus = fields.integer("genus", 0, MAX_GENUS);
    const auto breed = fields.string("breed");
    // size() counts bytes, so an accented letter, two bytes in UTF-8, is refused just like "" and
    // "ab". The length test comes first so that breed[0] is looked at only in a one-byte string.
    if (breed.size() != 1 || !((breed[0] >= 'a' && breed[0] <= 'z') || (breed[0] >= 'A' && breed[0] <= 'Z'))) {
        fields.refuse("breed", "one letter");
    }
    return genome::BreedSlot{static_cast<std::int32_t>(genus), breed[0]};
}

std::optional<genome::GenomeFile> genomeFileFrom(const MessageFields& fields) {
    // optionalObject() gives the same null pointer for a missing field and for null, so the
    // missing one has to be refused before it; null then means no genome file.
    if (!fields.given("genomeFile")) fields.refuse("genomeFile", "an object or null");
    const auto* file = fields.optionalObject("genomeFile");
    if (file == nullptr) return std::nullopt;
    const MessageFields inner(*file, "app.dispatch SetGenomeAction genomeFile");
    return genome::GenomeFile(inner.string("filename"), inner.path("filepath"));
}

// The glyph is made from the sources of the moment (see glyphFromJson).
state::SetGlyphAction glyphActionFrom(const MessageFields& fields, const GlyphSources& glyphs) {
    const auto male = fields.boolean("male");
    if (!fields.given("glyph")) fields.refuse("glyph", "an object or null");
    const auto* glyph = fields.optionalObject("glyph");
    if (glyph == nullptr) return state::SetGlyphAction{male, std::nullopt};
    return state::SetGlyphAction{male, glyphFromJson(*glyph, fields.command(), glyphs)};
}

using Reader = std::function<FAction(const MessageFields&)>;

// Built on the first call and shared afterwards. A type name that is not a key here is refused by
// pageActionFromJson, apart from the glyph action, so adding an entry is what opens an action to
// the page.
const std::map<std::string, Reader, std::less<>>& readers() {
    static const std::map<std::string, Reader, std::less<>> table{
        {"SetProjectRootAction",
         [](const MessageFields& f) -> FAction { return state::SetProjectRootAction{f.nullablePath("path"), std::nullopt}; }},
        {"SetNameAction", [](const MessageFields& f) -> FAction { return state::SetNameAction{f.string("name")}; }},
        {"SetBreedSlotAction",
         [](const MessageFields& f) -> FAction { return state::SetBreedSlotAction{slotFrom(f.object("slot"), "app.dispatch SetBreedSlotAction slot")}; }},
        {"SetGenomeAction",
         [](const MessageFields& f) -> FAction {
             const auto gender = static_cast<std::int32_t>(f.integer("gender", 0, 2));
             return state::SetGenomeAction{gender, genomeFileFrom(f)};
         }},
        {"SetGenomeGenus",
         [](const MessageFields& f) -> FAction {
             return state::SetGenomeGenus{static_cast<std::int32_t>(f.integer("genus", 0, MAX_GENUS))};
         }},
        {"SetOutputFileAction",
         [](const MessageFields& f) -> FAction { return state::SetOutputFileAction{f.nullablePath("path")}; }},
        {"RequestCompileAction",
         [](const MessageFields& f) -> FAction {
             // Fields in a braced list are read from left to right, so when several are bad the
             // refusal names outputFile first. The asSlot starts empty and is filled below only
             // from a given object.
             state::RequestCompileAction request{f.path("outputFile"), f.number("time"),
                                                 f.optionalBool("allowOutside", false), std::nullopt};
             // Absent or null: the breed's own slot.
             if (const auto* slot = f.optionalObject("asSlot")) {
                 request.asSlot = slotFrom(*slot, "app.dispatch RequestCompileAction asSlot");
             }
             return request;
         }},
        {"RequestCompileWithVerificationAction",
         [](const MessageFields&) -> FAction { return state::RequestCompileWithVerificationAction{}; }},
        {"RequestCompileCancelAction", [](const MessageFields&) -> FAction { return state::RequestCompileCancelAction{}; }},
        {"RequestRefresh", [](const MessageFields&) -> FAction { return state::RequestRefresh{}; }},
        {"CompileEggCancelledAction", [](const MessageFields&) -> FAction { return state::CompileEggCancelledAction{}; }},
    };
    return table;
}

}  // namespace

FAction pageActionFromJson(const json& action, const GlyphSources& glyphs) {
    if (!action.is_object()) throw MalformedMessage("app.dispatch: the argument \"action\" must be an object");
    const auto type = [&] {
        const auto found = action.find("type");
        if (found == action.end() || !found->is_string()) {
            throw MalformedMessage("app.dispatch: the action's \"type\" must be a string");
        }
        return found->get<std::string>();
    }();
    // Handled ahead of the table, whose readers receive the fields only and have no way to the
    // glyph sources.
    if (type == "SetGlyphAction") return glyphActionFrom(MessageFields(action, "app.dispatch " + type), glyphs);
    const auto reader = readers().find(type);
    if (reader == readers().end()) {
        throw MalformedMessage("app.dispatch: the page may not dispatch the action type \"" + type + "\"");
    }
    return reader->second(MessageFields(action, "app.dispatch " + type));
}

}  // namespace ovicraft::desktop
