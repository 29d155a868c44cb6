/*
 * Builds the JSON description of a parsed COB. The two public builders, one for each format,
 * assemble the top-level object from small helpers that each turn one kind of record into an
 * object. Names, scripts and other stored texts pass through cobText on the way, and the contents
 * of embedded files are given only as a size and a digest. Absent pictures and descriptions appear
 * as null, so their keys are present in any case.
 */
#include "cli/cob_json.hpp"

#include "bytes/windows_1252.hpp"
#include "cli/sha256_digest.hpp"
#include "text/hex_text.hpp"

namespace ovicraft::cli {

namespace {

// A view into the stored string, used only while that string is alive.
bytes::ByteSpan bytesOf(const std::string& stored) {
    return {reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()};
}

// The size counts the bytes as stored, before decoding, so it can differ from the length of the
// text beside it.
nlohmann::json scriptJson(const std::string& script) {
    return {{"size", script.size()}, {"text", cobText(script)}};
}

nlohmann::json scriptsJson(const std::vector<std::string>& scripts) {
    // Made an array explicitly: a default json value is null, so without this an agent with no
    // scripts would show null instead of [].
    auto list = nlohmann::json::array();
    for (const auto& script : scripts) list.push_back(scriptJson(script));
    return list;
}

// The numbers are passed on as stored, without a calendar check; a month of 0 stays 0.
nlohmann::json dateJson(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
    return {{"year", year}, {"month", month}, {"day", day}};
}

nlohmann::json agentJson(const cob::C2Agent& agent) {
    auto dependencies = nlohmann::json::array();
    for (const auto& dependency : agent.dependencies) {
        dependencies.push_back(
            {{"type", dependency.type}, {"kind", c2FileKind(dependency.type)}, {"name", cobText(dependency.name)}});
    }
    // Stays null unless both sides are above zero, so a 0 by 40 thumbnail is shown as none. Only
    // the dimensions are given, not the pixels.
    nlohmann::json thumbnail;
    if (agent.thumbnail.width > 0 && agent.thumbnail.height > 0) {
        thumbnail = {{"width", agent.thumbnail.width}, {"height", agent.thumbnail.height}};
    }
    // nlohmann::json makes an object of a braced list when each element is a pair that starts with
    // a string. An entry added here must keep that shape, or the whole list turns into an array.
    return {{"offset", agent.offset},
            {"name", cobText(agent.name)},
            {"description", cobText(agent.description)},
            {"quantityRemaining", agent.quantityRemaining},
            {"lastUsed", agent.lastUsed},
            {"reuseInterval", agent.reuseInterval},
            {"expiry", dateJson(agent.expiryYear, agent.expiryMonth, agent.expiryDay)},
            {"reserved", text::hexOf(agent.reserved)},
            {"installScript", scriptJson(agent.installScript)},
            {"removeScript", scriptJson(agent.removeScript)},
            {"eventScripts", scriptsJson(agent.eventScripts)},
            {"dependencies", std::move(dependencies)},
            {"thumbnail", std::move(thumbnail)}};
}

// The digest lets two embedded files be compared without their data in the output.
nlohmann::json fileJson(const cob::C2File& file) {
    return {{"offset", file.offset},
            {"name", cobText(file.name)},
            {"type", file.type},
            {"kind", c2FileKind(file.type)},
            {"reserved", file.reserved},
            {"size", file.data.size()},
            {"sha256", sha256Hex(file.data)}};
}

nlohmann::json authorJson(const cob::C2Author& author) {
    return {{"offset", author.offset},
            {"creation", dateJson(author.creationYear, author.creationMonth, author.creationDay)},
            {"version", author.version},
            {"revision", author.revision},
            {"name", cobText(author.name)},
            {"email", cobText(author.email)},
            {"url", cobText(author.url)},
            {"comments", cobText(author.comments)}};
}

}  // namespace

// nlohmann::json throws by default when it dumps a string that is not valid UTF-8, so stored bytes
// are decoded here and not put into the JSON raw.
std::string cobText(const std::string& stored) { return bytes::decodeToWindowsCP1252(bytesOf(stored)); }

// Types other than the two known ones give "unknown"; the callers here put the number beside the
// word, so it is not lost.
std::string c2FileKind(std::uint16_t type) {
    if (type == cob::C2_FILE_TYPE_IMAGE) return "image";
    if (type == cob::C2_FILE_TYPE_SOUND) return "sound";
    return "unknown";
}

nlohmann::json c1CobJson(const cob::C1Cob& cob, bool removal) {
    // Whether there is a picture is judged by its pixels, not by its width and height; without any
    // the value stays null.
    nlohmann::json picture;
    if (!cob.picture.pixels.empty()) {
        picture = {{"width", cob.picture.width}, {"height", cob.picture.height}, {"widthField", cob.picture.widthField}};
    }
    // A missing description becomes null, which keeps it apart from an empty one, given as "". For
    // an RCB the scripts come from the same `installScripts` field but go under the key
    // "removalScripts", so a reader must look at the format first.
    return {{"format", removal ? "RCB" : "C1 COB"},
            {"name", cobText(cob.name)},
            {"description", cob.description ? nlohmann::json(cobText(*cob.description)) : nlohmann::json()},
            {"quantityAvailable", cob.quantityAvailable},
            {"quantityUsed", cob.quantityUsed},
            {"sprinkle", cob.sprinkle},
            {"expiry", dateJson(cob.expiryYear, cob.expiryMonth, cob.expiryDay)},
            {"objectScripts", scriptsJson(cob.objectScripts)},
            {removal ? "removalScripts" : "installScripts", scriptsJson(cob.installScripts)},
            {"picture", std::move(picture)},
            {"warnings", cob.warnings}};
}

// The three lists keep the order of the parsed COB, and one without entries is written as [].
nlohmann::json c2CobJson(const cob::C2Cob& cob) {
    auto agents = nlohmann::json::array();
    for (const auto& agent : cob.agents) agents.push_back(agentJson(agent));
    auto files = nlohmann::json::array();
    for (const auto& file : cob.files) files.push_back(fileJson(file));
    auto authors = nlohmann::json::array();
    for (const auto& author : cob.authors) authors.push_back(authorJson(author));
    return {{"format", "C2 COB"},
            {"agents", std::move(agents)},
            {"files", std::move(files)},
            {"authors", std::move(authors)},
            {"warnings", cob.warnings}};
}

}  // namespace ovicraft::cli
