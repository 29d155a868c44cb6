// ovicraft preview PROJECT [--slot GB] [--age N] [--gender male|female] [--pose STRING |
// --facing F] [--expression N] [--eyes-closed] [--scale N] [--sheet] [--json] -o PICTURE.png:
// the creature a slot's sprites and ATT files make, assembled as the game draws it, or with
// --sheet every age and gender the slot has in the four facings.
#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>
#include <utility>

#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "cli/cli_session.hpp"
#include "cli/project_report.hpp"
#include "compile/compile_data.hpp"
#include "creature/contact_sheet.hpp"
#include "creature/creature_files.hpp"
#include "creature/sheet_rows.hpp"
#include "image/image_codec.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

using creature::AssembledCreature;
using creature::CreatureKey;
using creature::Facing;

// Given to the single creature and to the sheet alike, and applied before scaling, so the margin
// grows with --scale.
constexpr std::int32_t MARGIN = 2;
constexpr std::int32_t MAX_SCALE = 8;
// What a written picture may hold: 256 MiB of pixels.
constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t{64} * 1024 * 1024;

// What the command line asked for, already checked. An empty age or gender means the user left it
// open, which defaultCreature settles from the sprites the slot has.
struct PreviewOptions {
    std::string project;
    std::optional<std::string> slot;
    std::optional<std::int32_t> age;
    std::optional<bool> female;
    creature::Pose pose;
    std::int32_t scale = 1;
    bool sheet = false;
    bool json = false;
    std::string output;
};

// Reads a whole number, with both bounds allowed. The entire text must be used up: "7x" stops
// before the end and is refused, as are "+7", which from_chars does not accept, and a number too
// large for 32 bits. All of these end in the same usage error.
std::int32_t numberIn(const std::string& text, std::string_view option, std::int32_t low, std::int32_t high) {
    std::int32_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        throw UsageError(std::string(option) + " needs a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + text + "'");
    }
    return value;
}

// Turns the arguments into options and refuses contradictory ones before any project is opened.
// The pose is built in layers, so the order matters: --pose or --facing replaces it whole, then
// the expression and the eyes are set on top.
PreviewOptions readOptions(const ParsedArguments& args) {
    PreviewOptions options{.project = args.positionals.at(0), .output = *args.value("-o")};
    options.slot = args.value("--slot");
    // The result is dropped: the call is there for the error it can raise. The text itself is kept
    // for openProjectSlot.
    if (options.slot) parseSlot(*options.slot);
    options.sheet = args.has("--sheet");
    options.json = args.has("--json");
    // --slot, --expression and --eyes-closed are not in this list because a sheet uses them too.
    for (const auto* option : {"--age", "--gender", "--pose", "--facing"}) {
        if (options.sheet && args.has(option)) {
            throw UsageError(std::string(option) +
                             " chooses one creature; --sheet shows every age and gender in "
                             "every facing");
        }
    }
    if (args.has("--pose") && args.has("--facing")) throw UsageError("give --pose or --facing, not both");
    // An age is a single digit in a part sprite's file name, hence 0 to 9.
    if (const auto age = args.value("--age")) options.age = numberIn(*age, "--age", 0, 9);
    if (const auto gender = args.value("--gender")) {
        if (*gender != "male" && *gender != "female") {
            throw UsageError("--gender needs male or female, not '" + *gender + "'");
        }
        options.female = *gender == "female";
    }
    if (const auto pose = args.value("--pose")) {
        try {
            options.pose = creature::parsePoseString(*pose);
        } catch (const Exception& e) {
            throw UsageError(std::string("--pose: ") + e.what());
        }
    } else if (const auto facing = args.value("--facing")) {
        const auto parsed = creature::facingOfName(*facing);
        if (!parsed) throw UsageError("--facing needs right, left, towards or away, not '" + *facing + "'");
        options.pose = creature::standingPose(*parsed);
    }
    // This has to come after the pose is chosen, since assigning a pose would wipe the expression.
    // Without the option, the expression from the pose stays.
    if (const auto expression = args.value("--expression")) {
        options.pose.expression = numberIn(*expression, "--expression", 0, creature::EXPRESSION_COUNT - 1);
    }
    // Assigned whether or not the option was given, so the option alone decides this field,
    // whatever the pose held.
    options.pose.eyesClosed = args.has("--eyes-closed");
    if (const auto scale = args.value("--scale")) options.scale = numberIn(*scale, "--scale", 1, MAX_SCALE);
    return options;
}

// One drawn creature and its place in the whole picture. Positions are in unscaled pixels, and
// those of its parts are relative to its own picture. A creature drawn alone keeps 0, 0.
struct Creature {
    CreatureKey key;
    AssembledCreature picture;
    Facing facing;
    std::int32_t x = 0;  // of its picture in the written one
    std::int32_t y = 0;
};

// Everything needed to write and describe the result. The row labels stay empty unless a sheet was
// asked for.
struct Preview {
    genome::BreedSlot slot;
    image::RgbaImage picture;
    std::vector<Creature> creatures;
    std::vector<std::string> rows;  // the sheet's row labels
};

// The (age, female) pairs of the slot's part sprites, youngest first, male before female.
std::vector<std::pair<std::int32_t, bool>> agesAndGenders(const std::vector<std::string>& slotSprites,
                                                          std::int32_t genus) {
    // Many part files share one age and gender; the set folds them into one pair and gives the
    // order, as false sorts before true.
    std::set<std::pair<std::int32_t, bool>> found;
    for (const auto& [stem, path] : creature::indexPartFiles(slotSprites)) {
        // The stem is read by position: a part letter from a to n, a digit for genus and gender,
        // then the age digit. Stems that do not fit are skipped.
        if (stem[0] < 'a' || stem[0] > 'n' || stem[2] < '0' || stem[2] > '9') continue;
        const auto digit = stem[1] - '0';
        // The digit is the genus for a male and the genus plus 4 for a female. With genus 1, a
        // stem starting "a52" has digit 5, so it adds age 2, female; "a12" adds age 2, male.
        if (digit != genus && digit != genus + 4) continue;
        found.emplace(stem[2] - '0', digit == genus + 4);
    }
    return {found.begin(), found.end()};
}

std::string genderName(bool female) { return female ? "female" : "male"; }

// Picks the creature to draw when no sheet is asked for. An age or gender the user gave is taken
// as it is, even if the slot has no sprite for it; only the open choices look at what is present.
CreatureKey defaultCreature(const PreviewOptions& options, const genome::BreedSlot& slot,
                            const std::vector<std::pair<std::int32_t, bool>>& present) {
    CreatureKey key{.genus = slot.genus, .breed = text::toLowerAscii(slot.breed)};
    // Male unless asked otherwise or the slot draws only females; the youngest age it has.
    const auto hasGender = [&](bool female) {
        return std::ranges::any_of(present, [&](const auto& pair) { return pair.second == female; });
    };
    // With no part sprites at all both checks are false, so the result is male.
    key.female = options.female.value_or(!hasGender(false) && hasGender(true));
    if (options.age) {
        key.age = *options.age;
    } else {
        // The pairs are sorted by age, so the first of the right gender is the youngest. From (0,
        // male), (1, female), (4, female), a female gets age 1. If none matches, the age falls
        // back to 0.
        const auto first = std::ranges::find(present, key.female, &std::pair<std::int32_t, bool>::second);
        key.age = first == present.end() ? 0 : first->first;
    }
    return key;
}

// Opens the project, settles the slot and draws either one creature or the sheet. Both ways fill
// the same Preview, so the code that writes and reports it need not know how it was drawn, apart
// from the sheet's labels.
Preview makePreview(const PreviewOptions& options) {
    CliSession session;
    const auto slot = openProjectSlot(session, options.project, options.slot);
    const auto held = session.state();
    // An empty slot is taken to mean that the choice is open, so the message lists the candidates.
    if (!slot) {
        throw UsageError(options.project + ": the sprites offer several breed slots (" +
                         slotList(held->getAvailableSlots()) + "); choose one with --slot");
    }
    const auto slotSprites = compile::filesOfSlot(held->spriteFiles.value_or(std::vector<std::string>{}), *slot);
    const auto atts = held->attFiles()->getData().value_or(std::vector<std::string>{});
    const auto present = agesAndGenders(slotSprites, slot->genus);

    Preview preview{.slot = *slot};
    if (!options.sheet) {
        creature::CreatureFiles files(session.projectFiles().vfs(), slotSprites, atts);
        const auto key = defaultCreature(options, *slot, present);
        auto picture = files.assemble(key, options.pose, MARGIN);
        preview.picture = picture.image;  // kept in the creature too, for --json
        preview.creatures.push_back({key, std::move(picture), options.pose.facing});
        return preview;
    }
    // One key for each row of the sheet. The cells later use their row number to index both keys
    // and rows, so the two must stay in the same order.
    std::vector<CreatureKey> keys;
    for (const auto& [age, female] : present) {
        keys.push_back({.genus = slot->genus, .breed = text::toLowerAscii(slot->breed), .age = age, .female = female});
    }
    const creature::SheetSources sources{.fs = session.projectFiles().vfs(),
                                         .spritePaths = slotSprites,
                                         .attPaths = atts,
                                         .expression = options.pose.expression,
                                         .eyesClosed = options.pose.eyesClosed,
                                         .margin = MARGIN};
    // A sheet draws a few hundred frames: each core takes a share of the rows.
    auto rows = creature::assembleSheetRows(sources, keys, std::min(std::thread::hardware_concurrency(), 4u));
    // The sheet must be laid out before the loop below, which moves the pictures out of the rows.
    auto sheet = creature::layOutSheet(rows);
    preview.picture = std::move(sheet.image);
    for (const auto& cell : sheet.cells) {
        // Each cell is one creature of one row, drawn on the sheet: the preview keeps it.
        auto& drawn = rows[cell.row].facings[static_cast<std::size_t>(cell.facing)];
        preview.creatures.push_back({keys[cell.row], std::move(drawn), cell.facing, cell.x, cell.y});
    }
    // Only the drawn facings were moved out above, so the labels are still intact.
    for (const auto& row : rows) preview.rows.push_back(row.label);
    return preview;
}

// Describes the picture as written. Drawing positions are unscaled and get multiplied here, while
// the size of the written image already includes the scale. A part at x 5 of a creature at x 10 is
// reported at 45 with scale 3.
nlohmann::json jsonOf(const Preview& preview, const PreviewOptions& options, const image::RgbaImage& written) {
    const auto s = options.scale;
    nlohmann::json json{{"picture", options.output},
                        {"slot", slotText(preview.slot)},
                        {"width", written.width},
                        {"height", written.height},
                        {"scale", s}};
    if (options.sheet) {
        // The labels are drawn in the picture; the layout they show is told here too.
        json["sheet"] = {{"columns", {"right", "left", "towards", "away"}}, {"rowLabels", preview.rows}};
    }
    json["creatures"] = nlohmann::json::array();
    for (const auto& c : preview.creatures) {
        nlohmann::json parts = nlohmann::json::array();
        for (const auto& part : c.picture.parts) {
            // Made a string because the JSON library would store a plain char as a number.
            parts.push_back({{"part", std::string(1, part.part)},
                             {"name", creature::bodyPart(part.part).name},
                             {"sprite", part.sprite},
                             {"frame", part.frame},
                             {"att", part.att},
                             // The base frame: which line of the ATT file's points placed the part.
                             {"baseFrame", part.attLine},
                             {"x", (c.x + part.x) * s},
                             {"y", (c.y + part.y) * s},
                             {"width", part.width * s},
                             {"height", part.height * s}});
        }
        json["creatures"].push_back({{"age", c.key.age},
                                     {"gender", genderName(c.key.female)},
                                     {"facing", creature::facingName(c.facing)},
                                     {"x", c.x * s},
                                     {"y", c.y * s},
                                     {"width", c.picture.image.width * s},
                                     {"height", c.picture.image.height * s},
                                     {"parts", parts}});
    }
    return json;
}

}  // namespace

// Runs the command in an order that puts the checks first: options, then the output path, then
// drawing, then the size limit. The file is written only once the PNG is complete, and the report
// follows the write, so a success message means the picture was written.
int runPreviewCommand(const ParsedArguments& args, CliStreams& io) {
    const auto options = readOptions(args);
    refuseFolderAsOutputFile(options.output);
    auto preview = makePreview(options);
    // The first factor is widened to 64 bits, so the whole product is computed that way. A 4000 by
    // 3000 sheet is 48,000,000 pixels at scale 2 and passes; at scale 3 it is 108,000,000, above
    // the limit of 67,108,864. The test comes before scaledImage has to build the enlarged copy.
    const auto pixels = std::int64_t{preview.picture.width} * preview.picture.height * options.scale * options.scale;
    if (pixels > MAX_PICTURE_PIXELS) {
        throw Exception("the picture would be " + std::to_string(preview.picture.width * options.scale) + " by " +
                        std::to_string(preview.picture.height * options.scale) + " pixels; choose a smaller --scale");
    }
    // At scale 1 the picture is moved, not copied, so from here on its size must be read from the
    // written image and not from the preview.
    const auto written =
        options.scale == 1 ? std::move(preview.picture) : creature::scaledImage(preview.picture, options.scale);
    // A sheet is megapixels of flat ground: the default squeeze would take most of the run.
    const auto png = image::encodePng(written, image::PngCompression::Fast);

    // Gathers the sprite and ATT files the drawn parts came from, so that the output can be
    // compared with them.
    std::vector<std::string> inputs;
    for (const auto& c : preview.creatures) {
        for (const auto& part : c.picture.parts) {
            inputs.push_back(part.sprite);
            inputs.push_back(part.att);
        }
    }
    const std::vector<host::OutputFile> outputs{{options.output, png}};
    // This has to precede the write, or a source file named as the output would already be gone.
    refuseOverwritingAnInput(outputs, inputs);
    writeOutputFiles(outputs);
    if (options.json) {
        // File names may hold bytes that are not UTF-8; replacing them keeps the dump from
        // throwing after the picture is already written.
        io.out << jsonOf(preview, options, written).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
               << '\n';
    } else {
        io.out << "Wrote " << text::escapeNameForTerminal(options.output) << " (" << written.width << " by "
               << written.height << " pixels";
        if (options.sheet) {
            io.out << "; rows " << preview.rows.size()
                   << ", labelled by age and M or F; columns R, L, T, A: right, "
                      "left, towards, away";
        }
        io.out << ")\n";
    }
    return EXIT_OK;
}

}  // namespace ovicraft::cli
