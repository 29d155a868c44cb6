/*
 * Works out in memory which files an unpack of a COB produces. Each planner starts from the COB's
 * JSON description and hands scripts, pictures and attached files to one Plan, which settles a
 * name, keeps the bytes and returns the name to be entered in the description. Description entries
 * are matched to the COB's items by index, so both must run in the same order. The description is
 * serialised last, once the names are in it.
 */
#include "cli/cob_unpack_plan.hpp"

#include <nlohmann/json.hpp>

#include "agent/unpack_names.hpp"
#include "cli/cob_json.hpp"
#include "image/image_codec.hpp"
#include "sprites/color_encoding.hpp"
#include "sprites/color_palette.hpp"
#include "sprites/one_frame_sprite_writer.hpp"

namespace ovicraft::cli {

namespace {

// Copies the characters as they are, with no change of encoding, so a script's file holds the
// bytes stored in the COB.
bytes::Bytes bytesOf(const std::string& text) { return bytes::Bytes(text.begin(), text.end()); }

// Files are collected as they are named; the description, named first so that no file of the
// COB takes its name, is added last.
class Plan {
public:
    Plan() { names_.claim(COB_DESCRIPTION_NAME); }

    // The returned name may differ from the wanted one, so callers must record what comes back and
    // not what they asked for.
    std::string add(const std::string& wanted, bytes::Bytes data) {
        auto name = names_.claim(wanted);
        files_.push_back({name, std::move(data)});
        return name;
    }

    // Ends the plan: the collected files are moved out, so it must be called once, after the last
    // add.
    std::vector<CobOutputFile> finish(const nlohmann::json& description) {
        files_.push_back({COB_DESCRIPTION_NAME,
                          bytesOf(description.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")});
        return std::move(files_);
    }

private:
    agent::UnpackNames names_;
    std::vector<CobOutputFile> files_;
};

// Each script of `scripts` to a file, its text in the description replaced by that file's name.
void addScripts(Plan& plan, const std::vector<std::string>& scripts, const std::string& kind, nlohmann::json& entries) {
    for (std::size_t k = 0; k < scripts.size(); ++k) {
        // The entry must already be the JSON object of script k. Its text goes because the file
        // now holds it: with kind "install script" and k = 0, the wanted name is "install script
        // 1.cos".
        entries[k].erase("text");
        entries[k]["file"] = plan.add(kind + " " + std::to_string(k + 1) + ".cos", bytesOf(scripts[k]));
    }
}

// An empty script still gets its file, of zero bytes, so the description names a file for it too.
void addScript(Plan& plan, const std::string& script, const std::string& name, nlohmann::json& entry) {
    entry.erase("text");
    entry["file"] = plan.add(name, bytesOf(script));
}

void addC1Picture(Plan& plan, const cob::C1Picture& picture, nlohmann::json& entry) {
    // Without pixels the entry stays as the description made it, with neither a "png" nor an "spr"
    // key.
    if (picture.pixels.empty()) return;
    const auto& palette = sprites::ColorPalette::C1OpaqueBlack();
    image::RgbaImage image(static_cast<std::int32_t>(picture.width), static_cast<std::int32_t>(picture.height));
    // The stored pixels are palette indexes. They are matched to the image by position, so their
    // count must agree with width times height.
    for (std::size_t k = 0; k < picture.pixels.size(); ++k) image.pixels[k] = palette.color(picture.pixels[k]);
    entry["png"] = plan.add("picture.png", image::encodePng(image));
    // The SPR takes the palette indexes themselves, while the PNG holds the colours looked up from
    // them.
    entry["spr"] = plan.add("picture.spr", sprites::writeOneFrameSpr(static_cast<std::uint16_t>(picture.width),
                                                                     static_cast<std::uint16_t>(picture.height),
                                                                     picture.pixels));
}

void addThumbnail(Plan& plan, const cob::C2Thumbnail& thumbnail, const std::string& prefix, nlohmann::json& entry) {
    if (thumbnail.pixels.empty()) return;
    image::RgbaImage image(thumbnail.width, thumbnail.height);
    for (std::size_t k = 0; k < thumbnail.pixels.size(); ++k) {
        // The PNG needs each 16-bit value decoded to a colour; the S16 below takes the stored
        // values undecoded.
        image.pixels[k] = sprites::decodeColor(sprites::ColorEncoding::X_565, thumbnail.pixels[k]);
    }
    entry["png"] = plan.add(prefix + "thumbnail.png", image::encodePng(image));
    entry["s16"] = plan.add(prefix + "thumbnail.s16",
                            sprites::writeOneFrameS16(thumbnail.width, thumbnail.height, thumbnail.pixels));
}

}  // namespace

std::vector<CobOutputFile> planC1CobUnpack(const cob::C1Cob& cob, bool removal, const std::optional<RcbBeside>& rcb) {
    Plan plan;
    auto description = c1CobJson(cob, removal);
    addScripts(plan, cob.objectScripts, "object script", description["objectScripts"]);
    // This key must be the one c1CobJson uses for the same flag, because indexing a JSON object
    // with an unknown key would add a new entry instead of failing.
    const auto installKind = removal ? "removalScripts" : "installScripts";
    addScripts(plan, cob.installScripts, removal ? "removal script" : "install script", description[installKind]);
    addC1Picture(plan, cob.picture, description["picture"]);
    if (rcb) {
        // The RCB is described as a removal, which puts its install scripts under
        // "removalScripts". It shares the COB's Plan, so both pictures ask for "picture.png" and
        // the COB's own asks first.
        auto removalDescription = c1CobJson(rcb->cob, true);
        removalDescription["file"] = cobText(rcb->fileName);
        addScripts(plan, rcb->cob.objectScripts, "removal object script", removalDescription["objectScripts"]);
        addScripts(plan, rcb->cob.installScripts, "removal script", removalDescription["removalScripts"]);
        addC1Picture(plan, rcb->cob.picture, removalDescription["picture"]);
        description["rcb"] = std::move(removalDescription);
    }
    return plan.finish(description);
}

std::vector<CobOutputFile> planC2CobUnpack(const cob::C2Cob& cob) {
    Plan plan;
    auto description = c2CobJson(cob);
    // The attached files keep their own names where they can, so they are named first.
    for (std::size_t k = 0; k < cob.files.size(); ++k) {
        description["files"][k]["file"] = plan.add(cob.files[k].name.empty() ? "file" : cobText(cob.files[k].name),
                                                   cob.files[k].data);
    }
    for (std::size_t k = 0; k < cob.agents.size(); ++k) {
        const auto& agent = cob.agents[k];
        auto& entry = description["agents"][k];
        // A single agent needs no prefix and gives "install script.cos"; with two agents the first
        // gives "agent 1 - install script.cos".
        const auto prefix = cob.agents.size() == 1 ? std::string() : "agent " + std::to_string(k + 1) + " - ";
        addScript(plan, agent.installScript, prefix + "install script.cos", entry["installScript"]);
        addScript(plan, agent.removeScript, prefix + "remove script.cos", entry["removeScript"]);
        addScripts(plan, agent.eventScripts, prefix + "event script", entry["eventScripts"]);
        addThumbnail(plan, agent.thumbnail, prefix, entry["thumbnail"]);
    }
    return plan.finish(description);
}

}  // namespace ovicraft::cli
