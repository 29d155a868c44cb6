/*
 * Inspects the session's chosen genome, head glyphs and body data before a compile is requested,
 * so that a fault ends the command early with an Exception that explains it. The checks read what
 * earlier dispatches put in the session, so slot, genus, genome and glyphs must be set first.
 * Without a breed slot the genome and glyph checks return at once.
 */
#include "cli/compile_checks.hpp"

#include "cli/cli_files.hpp"
#include "cli/failure_prefix.hpp"
#include "cli/project_report.hpp"
#include "cli/sprite_frames.hpp"
#include "genetics/genome_parser.hpp"
#include "genome/genome_retarget.hpp"
#include "log/log.hpp"
#include "vfs/resource_path.hpp"

namespace ovicraft::cli {

namespace {

std::string glyphOption(bool male) { return male ? "--male-glyph" : "--female-glyph"; }

std::string frameOption(bool male) { return male ? "--male-frame" : "--female-frame"; }

}  // namespace

void checkBaseGenome(CliSession& session) {
    // Holds the state for the whole check, since the references below point into it.
    const auto held = session.state();
    const auto& state = *held;
    if (!state.defaultGenomeFile || !state.breedSlot) return;
    const auto& path = state.defaultGenomeFile->filepath();
    if (vfs::isResourcePath(path)) return;
    const auto bytes = readInputFile(path);
    try {
        const auto parsed = genetics::GenomeParser::parseGenomeWithNotes(bytes, genetics::ParseMode::Lenient);
        // The retargeted bytes are dropped: the call is made only for the exception it throws when
        // the genome cannot be retargeted.
        genome::retargetGenome(parsed.genome, state.genomeGenus, *state.breedSlot);
    } catch (const Exception&) {
        rethrowWithPrefix(path + ": ");
    }
}

void checkHeadGlyph(CliSession& session, const std::string& project, bool male) {
    const auto held = session.state();
    const auto& state = *held;
    if (!state.breedSlot) return;
    const auto& glyph = male ? state.maleGlyph : state.femaleGlyph;
    const auto gender = std::string(male ? "male" : "female");
    if (!glyph) {
        // Males use the genus digit itself and females that digit plus 4: genus 2 gives '2' for a
        // male and '6' for a female.
        const auto digit = static_cast<char>('0' + state.breedSlot->genus + (male ? 0 : 4));
        throw Exception(project + ": no " + gender + " head sprite of slot " + slotText(*state.breedSlot) + " (a" +
                        digit + "?" + state.breedSlot->breed + ".c16, ? an age from 0 to 7) to make the " + gender +
                        " glyph of; give the glyph with " + glyphOption(male) + " FILE");
    }
    const auto* sprite = std::get_if<glyphs::SpriteGlyph>(&*glyph);
    // Only a sprite glyph that is not manual is checked further.
    if (sprite == nullptr || sprite->manual()) return;
    const auto frames = sprite->frames()->getData();
    const auto& path = sprite->sourceSprite();
    const auto advice = "; give the " + gender + " glyph with " + glyphOption(male) + " (and " + frameOption(male) + ")";
    try {
        // A head sprite that could not be read says why when it is read again.
        if (!frames) readSpriteFrames(path, readSpriteInputFile(path));
        checkFrameNumber(path, sprite->frame(), frames ? frames->size() : 0);
    } catch (const Exception& failure) {
        // The advice is added to the message and the caught failure is passed on as the cause.
        throw Exception(std::string(failure.what()) + advice, std::current_exception());
    }
    if (!frames) throw Exception(path + ": not a readable sprite file" + advice);
}

void warnOfBodyData(CliSession& session, bool strict) {
    const auto warnings = slotBodyDataWarnings(session);
    for (const auto& warning : warnings) log::Log::w(bodyDataWarningText(warning));
    // Thrown after the loop, so that every warning is logged even when strict stops the compile.
    if (strict && !warnings.empty()) {
        const auto count = std::to_string(warnings.size());
        throw Exception(count + (warnings.size() == 1 ? " body-data warning" : " body-data warnings") +
                        " and --strict: no file was written");
    }
}

}  // namespace ovicraft::cli
