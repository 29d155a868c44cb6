#include "compile/make_pray_file.hpp"

#include <unordered_map>

#include "compile/agent_name_check.hpp"
#include "compile/agent_names.hpp"
#include "compile/attachment_check.hpp"
#include "compile/files_outside_project.hpp"
#include "compile/slot_renaming.hpp"
#include "errors/failure_text.hpp"
#include "log/log.hpp"
#include "paths/path_util.hpp"
#include "pray/pray_data_builder.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::compile {

namespace {

using log::Log;
namespace PathUtil = paths::PathUtil;

constexpr std::string_view GEN = ".gen";
constexpr std::string_view C16 = ".c16";

bool hasControlCharacter(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return true;
    }
    return false;
}

// Every FILE block is named by a bare file name: a name typed with folders ("../x", "a\b")
// keeps only its last part, and a name that leaves nothing to name a file is refused.
std::string safeFileStem(const std::string& stem, const std::string& typed, std::string_view what) {
    auto name = stem;
    if (const auto separator = name.find_last_of("/\\"); separator != std::string::npos) {
        name = text::trim(name.substr(separator + 1), " :");
    }
    if (name.empty() || name == "." || name == ".." || hasControlCharacter(name)) {
        throw MakePrayFileException(std::string(what) + " file name \"" + text::escapeNameForTerminal(typed) +
                                    "\" cannot name a file in the agent");
    }
    return name;
}

// The name a generated file gets in the agent, refused when the game's platform cannot hold it.
std::string checkedFileName(std::string name, const std::string& typed, std::string_view what) {
    if (const auto problem = agentFileNameProblem(name)) {
        throw MakePrayFileException(std::string(what) + " file name \"" + text::escapeNameForTerminal(typed) +
                                    "\" cannot name a file in the agent: " + *problem);
    }
    return name;
}

std::string withoutSuffix(const std::string& text, std::string_view suffix) {
    return text.ends_with(suffix) ? text.substr(0, text.size() - suffix.size()) : text;
}

std::vector<std::string> attFilesOf(const CompileData& data) {
    std::optional<std::vector<std::string>> atts;
    if (data.attFiles) atts = data.attFiles->getData();
    return atts.value_or(std::vector<std::string>{});
}

// Adds the genome (and its companion) to the generated files; the genome's file name, or
// nothing when the genome is absent or cannot be had (logged).
// A genome the compile converted, or why it could not.
struct AddedGenome {
    std::optional<std::string> fileName;
    std::string failure;
};

// Why a genome could not be converted, in words for whoever chose it.
std::string genomeFailureText(const std::exception& failure) {
    auto reason = rootCauseMessage(failure);
    return text::isBlank(reason) ? "it could not be read or converted" : reason;
}

AddedGenome addGenome(const CompileData& data, const std::optional<genome::GenomeFile>& input, std::string_view what,
                      project::ProjectFileSystemHolder& projectFiles, vfs::FileSystem& fs,
                      std::vector<AgentEntry>& generated) {
    if (!input) return {};
    if (text::isBlank(input->filename())) {
        Log::e("Missing genome output filename");
        return {.fileName = std::nullopt, .failure = "it has no output file name"};
    }
    if (text::isBlank(input->filepath())) {
        Log::e("Missing path to original genome file");
        return {.fileName = std::nullopt, .failure = "no genome file was chosen"};
    }
    // The name is checked before the genome is converted: a name that cannot be stored
    // fails the compile whichever genome it belongs to.
    const auto name = genomeNameInAgent(input->filename());
    auto genomeFile = *input;
    bytes::Bytes bytes;
    try {
        bytes = genomeFile.getGenomeForSlot(fs, data.genomeGenus, data.targetSlot());
    } catch (const CancelledException&) {
        throw;
    } catch (const std::exception& failure) {
        Log::e("Failed to get genome bytes: " + exceptionTypeName(failure) + ":" + failure.what() + "\n" +
               causeTrace(failure));
        return {.fileName = std::nullopt, .failure = genomeFailureText(failure)};
    }
    const auto fileName = name + std::string(GEN);
    projectFiles.addFile(fileName, std::move(bytes));
    generated.push_back(generatedFileEntry(fileName, what, input->filepath()));
    if (auto companion = genomeFile.gnoFile(fs, projectFiles)) {
        const auto companionName = name + ".gno";
        projectFiles.addFile(companionName, std::move(*companion));
        generated.push_back(generatedFileEntry(companionName, std::string(what) + " companion", input->filepath()));
    }
    return {.fileName = fileName, .failure = {}};
}

// The base genome's failure, naming the file the user chose and why it failed.
[[noreturn]] void failBaseGenome(const std::optional<genome::GenomeFile>& input, const std::string& why) {
    std::string message = "Failed to convert and compile base genome";
    if (input && !text::isBlank(input->filepath())) {
        message += " \"" + text::escapeNameForTerminal(input->filepath()) + "\"";
    }
    throw MakePrayFileException(why.empty() ? message : message + ": " + why);
}

std::string addGlyph(const glyphs::Glyph& glyph, std::string_view gender,
                     project::ProjectFileSystemHolder& projectFiles, std::vector<AgentEntry>& generated) {
    const auto fileName = glyphFileNameInAgent(glyphs::filename(glyph), gender);
    auto bytes = glyphs::getGlyphData(glyph);
    if (!bytes) throw MakePrayFileException("Glyph data could not be compiled for " + std::string(gender) + " glyph");
    projectFiles.addFile(fileName, std::move(*bytes));
    // Both glyphs under one name are one file: the one written last.
    generated.push_back(generatedFileEntry(fileName, std::string(gender) + " glyph", "glyph"));
    return fileName;
}

// Nothing leaves the machine inside an egg that the user did not see coming: a file that
// leads outside the project is attached only when allowed, and every file must be what its
// name says before it is attached.
void refuseUnfitAttachments(vfs::FileSystem& fs, const CompileData& data, const std::vector<std::string>& sprites,
                            const std::vector<std::string>& atts) {
    auto files = sprites;
    files.insert(files.end(), atts.begin(), atts.end());
    const auto outside = linksLeavingProject(fs, data.projectFolder, files);
    if (!outside.empty() && !data.allowOutside) {
        std::string listed;
        for (const auto& link : outside) {
            listed += (listed.empty() ? "\"" : ", \"") + text::escapeNameForTerminal(link.path) + "\" (to \"" +
                      text::escapeNameForTerminal(link.realPath) + "\")";
        }
        throw MakePrayFileException("Refusing to attach files that lead outside the project folder: " + listed +
                                    "; to attach them, tick \"Attach these files\" in the window's compile dialog "
                                    "or give --allow-outside");
    }
    for (const auto& link : outside) {
        Log::w("Attaching \"" + text::escapeNameForTerminal(link.path) +
               "\", a link that leads outside the project folder to \"" + text::escapeNameForTerminal(link.realPath) +
               "\"");
    }
    const auto problems = attachmentProblems(fs, files);
    if (!problems.empty()) {
        std::string text;
        for (const auto& problem : problems) text += (text.empty() ? "" : "; ") + problemText(problem);
        throw MakePrayFileException(text);
    }
}

std::vector<std::string> attachedNames(const std::vector<SlotAttachment>& attachments) {
    std::vector<std::string> names;
    names.reserve(attachments.size());
    for (const auto& attachment : attachments) names.push_back(attachment.attachedAs);
    return names;
}

// The builder names each file block and dependency after the path it is given; a file renamed
// into another slot is read from where it is.
void readFromOwnFiles(pray::PrayData& prayData, const std::vector<SlotAttachment>& sprites,
                      const std::vector<SlotAttachment>& atts) {
    std::unordered_map<std::string, std::string> sources;
    for (const auto* list : {&sprites, &atts}) {
        for (const auto& attachment : *list) sources.emplace(attachment.attachedAs, attachment.path);
    }
    for (auto& file : prayData.inlineFiles) {
        if (const auto source = sources.find(file.inputFileName.text); source != sources.end()) {
            file.inputFileName = pray::TextValue(source->second);
        }
    }
}

void report(const CompileProgressListener& progress, CompileProgress::Phase phase) {
    if (progress) progress(CompileProgress{.phase = phase});
}

}  // namespace

std::string genomeNameInAgent(const std::string& filename) {
    const auto stem = filename.ends_with(GEN) ? PathUtil::getFileNameWithoutExtension(filename).value_or("") : filename;
    const auto name = safeFileStem(text::trim(stem, " :"), filename, "Genome");
    checkedFileName(name + std::string(GEN), filename, "Genome");
    return name;
}

std::string glyphFileNameInAgent(const std::string& filename, std::string_view gender) {
    auto name = text::trim(PathUtil::getFileNameWithoutExtension(filename).value_or(filename), " :");
    std::erase(name, ':');
    if (!name.ends_with(C16)) name += C16;
    const auto what = gender == "male" ? "Male glyph" : "Female glyph";
    return checkedFileName(safeFileStem(withoutSuffix(name, C16), filename, what) + std::string(C16), filename, what);
}

pray::PrayData makePrayFile(const CompileData& data, project::ProjectFileSystemHolder& projectFiles,
                            const CompileProgressListener& progress) {
    const auto fs = projectFiles.vfs();
    if (!fs) throw MakePrayFileException("Virtual file system not initialized");
    refuseUnfitEggName(data.name);

    // The slot's sprites: every age, both genders and every part.
    const auto sprites = filesOfSlot(data.spriteFiles, data.breedSlot);
    Log::iIf(log::LOG_DEBUG, [&] { return "Adding " + std::to_string(sprites.size()) + " sprites"; });
    const auto atts = attFilesOf(data);
    if (atts.empty()) {
        Log::wWith(log::LOG_STATUS, "No ATTs");
    } else {
        Log::iIf(log::LOG_DEBUG, [&] { return "Adding " + std::to_string(atts.size()) + " ATTs"; });
    }

    // The project's own files first: nothing else is worth making for files that cannot go.
    refuseUnfitAttachments(*fs, data, sprites, atts);

    std::vector<AgentEntry> generated;
    report(progress, CompileProgress::Phase::Genome);
    const auto base = addGenome(data, data.defaultGenomeFile, "genome", projectFiles, *fs, generated);
    if (!base.fileName) failBaseGenome(data.defaultGenomeFile, base.failure);
    const auto& genome = base.fileName;
    const auto mother = addGenome(data, data.motherGenomeFile, "mother genome", projectFiles, *fs, generated).fileName;
    const auto father = addGenome(data, data.fatherGenomeFile, "father genome", projectFiles, *fs, generated).fileName;

    report(progress, CompileProgress::Phase::Glyphs);
    if (!data.maleGlyph) throw MakePrayFileException("Cannot compile without male glyph");
    const auto maleGlyph = addGlyph(*data.maleGlyph, "male", projectFiles, generated);
    if (!data.femaleGlyph) throw MakePrayFileException("Cannot compile without female glyph");
    const auto femaleGlyph = addGlyph(*data.femaleGlyph, "female", projectFiles, generated);
    const auto intoSlot = data.isReslotted() ? std::optional(data.targetSlot()) : std::nullopt;
    refuseAgentNameProblems(eggEntries(data.projectFolder, data.name, sprites, atts, generated, intoSlot));

    pray::PrayDataBuilder builder;
    builder.withLanguage("en-GB");
    auto block = builder.tagBlock("EGGS", data.name);
    block.withIntTag("Agent Type", 0)
        .withStringTag("Egg Animation String", "0")
        .withStringTag("Egg Glyph File", maleGlyph)
        .withStringTag("Egg Glyph File 2", femaleGlyph)
        .withStringTag("Egg Gallery male", withoutSuffix(maleGlyph, C16))
        .withStringTag("Egg Gallery female", withoutSuffix(femaleGlyph, C16))
        .withStringTag("Genetics File", withoutSuffix(*genome, GEN));
    if (mother) block.withStringTag("Mother Genetic File", *mother);
    if (father) block.withStringTag("Father Genetic File", *father);
    std::vector<std::string> generatedNames;
    for (const auto& entry : generated) generatedNames.push_back(entry.name);
    if (!intoSlot) {
        block.withAttachments(sprites).withAttachments(atts).withAttachments(generatedNames).build();
        return builder.build();
    }
    const auto spritesInSlot = attachmentsInSlot(sprites, *intoSlot);
    const auto attsInSlot = attachmentsInSlot(atts, *intoSlot);
    block.withAttachments(attachedNames(spritesInSlot))
        .withAttachments(attachedNames(attsInSlot))
        .withAttachments(generatedNames)
        .build();
    auto prayData = builder.build();
    readFromOwnFiles(prayData, spritesInSlot, attsInSlot);
    return prayData;
}

}  // namespace ovicraft::compile
