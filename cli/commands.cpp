#include <array>

#include "cli/cli_command.hpp"

namespace ovicraft::cli {

// Each subcommand's entry point, defined in its own <name>_command.cpp.
// (Declare it here and add its row below, in the order --help shows them.)
int runInspectCommand(std::span<const std::string> args, CliStreams& io);
int runGlyphCommand(std::span<const std::string> args, CliStreams& io);
int runSpriteCommand(std::span<const std::string> args, CliStreams& io);
int runGenomeCommand(std::span<const std::string> args, CliStreams& io);

std::span<const CliCommand> cliCommands() {
    static const std::array<CliCommand, 4> commands{{
        {"inspect", "inspect FILE.agents [--json]", "list the blocks and tags of an agent file", runInspectCommand},
        {"genome", "genome (info FILE.gen [--json] | retarget IN.gen --genus 0-3|norn|grendel|ettin|geat --slot GB -o OUT.gen)",
         "show a genome's genes, or rewrite it for a breed slot (slot: genus digit and breed letter, e.g. 0a)",
         runGenomeCommand},
        {"glyph", "glyph SOURCE [--frame N] -o OUT.c16 [--png PREVIEW.png]",
         "make the 60x60 egg glyph (C16) of a sprite frame, 9 by default, or of a picture; --frame is for sprites only",
         runGlyphCommand},
        {"sprite", "sprite export FILE [--frame N] -o DIR",
         "write a C16, S16 or SPR file's frames (or frame N) as DIR/0.png, DIR/1.png...; makes DIR if missing",
         runSpriteCommand},
    }};
    return commands;
}

}  // namespace ovicraft::cli
