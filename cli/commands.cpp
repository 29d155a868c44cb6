/*
 * Holds the program's command table: for each command the words that select it, its summary, its
 * arguments and options, and the function that runs it. The argument and option arrays are
 * constants that the table's specs refer to without copying, and cliCommands hands out a view of
 * the table. The same rows drive both parsing and help, so a changed row changes what is accepted
 * and what is shown. Rules between options, and the ranges given in help texts, are not expressed
 * by the rows and are left to the commands.
 */
#include <array>

#include "cli/cli_command.hpp"
#include "version/built_in_genomes.hpp"

namespace ovicraft::cli {

// Each command's entry point, defined in its own <name>_command.cpp.
// (Declare it here and add its row below, in the order --help shows them.)
int runCompileCommand(const ParsedArguments& args, CliStreams& io);
// The entry points share one signature, so that each fits the same member of a CliCommand row.
int runScanCommand(const ParsedArguments& args, CliStreams& io);
int runPreviewCommand(const ParsedArguments& args, CliStreams& io);
int runInspectCommand(const ParsedArguments& args, CliStreams& io);
int runGenomeInfoCommand(const ParsedArguments& args, CliStreams& io);
int runGenomeRetargetCommand(const ParsedArguments& args, CliStreams& io);
int runGlyphCommand(const ParsedArguments& args, CliStreams& io);
int runSpriteExportCommand(const ParsedArguments& args, CliStreams& io);
int runBlkBuildCommand(const ParsedArguments& args, CliStreams& io);
int runCaosCheckCommand(const ParsedArguments& args, CliStreams& io);
int runCaosFormatCommand(const ParsedArguments& args, CliStreams& io);
int runAgentBuildCommand(const ParsedArguments& args, CliStreams& io);
int runAgentUnpackCommand(const ParsedArguments& args, CliStreams& io);

namespace {

using enum OptionSpec::Presence;

// The repeat field is left out and so is false: exactly one PROJECT is accepted, and a second
// argument is refused as "more than one PROJECT".
constexpr PositionalSpec COMPILE_ARGS[] = {{"PROJECT", "the breed project folder: its sprites, ATT files and folders"}};
// No row is marked Required, so compile runs with PROJECT alone. Defaults named in the help are
// words to the user: the parser supplies none, and value() gives nullopt for an option left out.
// Rows with an empty value name (--allow-outside, --strict, --json) are flags and take no
// following argument. The genome macros must expand to string literals, since they are joined to
// their neighbours at compile time.
constexpr OptionSpec COMPILE_OPTIONS[] = {
    {"--slot", "GB", "the breed slot, a genus digit 0 to 3 and a breed letter (e.g. 0a); needed when the sprites offer several"},
    {"--as-slot", "GB", "compile the breed into another letter of its genus, e.g. 0c: its files attached under that "
                        "slot's names and the genome retargeted to it; refused when the project has files of that slot"},
    {"--name", "NAME", "the egg's name (the folder's name when not given)"},
    {"--genome", "GENOME", "a built-in genome (" OVICRAFT_BUILT_IN_GENOME_LIST
                             ": templates for trying the tool) or a .gen file; " OVICRAFT_DEFAULT_GENOME " when not given"},
    {"--genus", "GENUS", "the genus the genome declares: norn, grendel, ettin, geat or 0 to 3 (the slot's when not given)"},
    {"--genome-name", "NAME", "the genome's file name in the agent (made from the egg name when not given)"},
    {"--male-glyph", "FILE", "the male egg glyph: a .c16, .s16, .spr or .photo sprite or a .png, .bmp, .jpg or .gif picture "
                             "(frame 9 of the slot's best male head sprite when not given)"},
    {"--male-frame", "N", "the frame of the male glyph's sprite, from 0 (9 when not given)"},
    {"--male-glyph-name", "NAME", "the male glyph's file name in the agent (made from the egg name when not given)"},
    {"--female-glyph", "FILE", "the female egg glyph, as --male-glyph"},
    {"--female-frame", "N", "the frame of the female glyph's sprite, from 0 (9 when not given)"},
    {"--female-glyph-name", "NAME", "the female glyph's file name in the agent"},
    {"-o", "OUT.agents", "where to write the agent (PROJECT/NAME.agents when not given)"},
    {"--allow-outside", "", "attach the project's files that lead outside its folder through a link or a linked "
                            "folder (refused when not given)"},
    {"--strict", "", "refuse to compile when the slot's sprites or body data have warnings (told, not refused, "
                     "when not given)"},
    {"--json", "", "print the result as JSON"},
};

constexpr PositionalSpec SCAN_ARGS[] = {{"PROJECT", "the breed project folder"}};
// Both are optional. --slot takes the next argument as its value, while --json has an empty value
// name and is stored as a flag.
constexpr OptionSpec SCAN_OPTIONS[] = {
    {"--slot", "GB", "the breed slot to check, e.g. 0a (the only one when the sprites offer one)"},
    {"--json", "", "print the report as JSON"},
};

constexpr PositionalSpec PREVIEW_ARGS[] = {{"PROJECT", "the breed project folder"}};
// Only the output picture is required. A pose string has 15 characters: 1 facing, 1 head, 1 body,
// 3 for each leg, 2 for each arm and 2 for the tail. The parser keeps --age, --scale and the like
// as plain strings and accepts --pose together with --facing, so limits and conflicts are not
// settled here.
constexpr OptionSpec PREVIEW_OPTIONS[] = {
    {"--slot", "GB", "the breed slot to draw, e.g. 0a (the only one when the sprites offer one)"},
    {"--age", "N", "the life stage, 0 to 9 (the youngest the slot has when not given); a part the stage lacks is "
                   "drawn from the nearest younger one, as the game does"},
    {"--gender", "GENDER", "male or female (male when the slot has male sprites); a female lacking a part is "
                           "drawn with the male's"},
    {"--pose", "STRING", "a pose string of 15 characters (or a genome's 16, the last let be): the facing (0 away, 1 towards, 2 right, 3 left), then "
                         "an angle 0 to 4 for the head, body, left leg (thigh, shin, foot), right leg, left arm "
                         "(upper, lower), right arm and tail (root, tip)"},
    {"--facing", "FACING", "right, left, towards or away, every part at angle 1 (right when neither this nor "
                           "--pose is given)"},
    {"--expression", "N", "the head's expression, 0 to 5 (0 when not given)"},
    {"--eyes-closed", "", "draw the head with its eyes closed"},
    {"--scale", "N", "draw every pixel as N by N, 1 to 8 (1 when not given)"},
    {"--sheet", "", "draw every age and gender the slot has in the four facings, one row each, labelled by age and "
                    "M or F, the columns by R, L, T and A"},
    {"--json", "", "print where each part landed (picture pixels), from which file and frame, as JSON"},
    {"-o", "PICTURE.png", "where to write the picture", Required},
};

// The positional's name is a label for usage and error messages; the parser does not compare the
// argument's extension with it, so a .cob path is accepted as well.
constexpr PositionalSpec INSPECT_ARGS[] = {
    {"FILE.agents", "the agent file to list: a PRAY agent (.agents), or a C1 COB, RCB or C2 COB, told apart by content"}};
constexpr OptionSpec INSPECT_OPTIONS[] = {{"--json", "", "print the listing as JSON"}};

constexpr PositionalSpec GENOME_INFO_ARGS[] = {{"FILE.gen", "the genome to describe"}};
// A one-row array still has to be an array, because the spec holds a span over its options.
constexpr OptionSpec GENOME_INFO_OPTIONS[] = {{"--json", "", "print the report as JSON"}};

constexpr PositionalSpec GENOME_RETARGET_ARGS[] = {{"IN.gen", "the version-3 genome to rewrite"}};
// With all three required, the usage line shows them without brackets, and a command line that
// lacks them all is told about --genus first, the first row. The slot digit carries the gender too
// and runs from 0 to 7, unlike the genus digit 0 to 3 of compile's --slot.
constexpr OptionSpec GENOME_RETARGET_OPTIONS[] = {
    {"--genus", "GENUS", "the genus the genome declares: 0 to 3, norn, grendel, ettin or geat", Required},
    {"--slot", "SLOT", "the breed slot: a genus-and-gender digit 0 to 7 and a breed letter a to z, e.g. 0a",
     Required},
    {"-o", "OUT.gen", "where to write the genome; a .gno companion beside IN.gen is written beside it", Required},
};

// The accepted formats are named for the reader; the parser passes on whatever path it gets,
// provided it is not empty.
constexpr PositionalSpec GLYPH_ARGS[] = {
    {"SOURCE", "a .c16, .s16, .spr or .photo sprite, or a .png, .bmp, .jpg, .jpeg or .gif picture"}};
// The rows' order is also the order of the usage line and the help. That --frame suits sprites
// alone cannot be told from a row, so the parser takes it with a picture too.
constexpr OptionSpec GLYPH_OPTIONS[] = {
    {"--frame", "N", "the sprite frame to use, from 0 (9 when not given); sprites only"},
    {"-o", "OUT.c16", "where to write the glyph, a one-frame C16 sprite", Required},
    {"--png", "PREVIEW.png", "also write the 60x60 glyph as a PNG picture"},
};

constexpr PositionalSpec SPRITE_EXPORT_ARGS[] = {
    {"FILE", "a .c16, .s16, .spr or .photo sprite (a photo album is read as an S16), or a .blk background"}};
// The meaning of -o depends on the input: a folder for frames or tiles, a single picture for a
// background without --tiles. The parser sees just a required string in both cases.
constexpr OptionSpec SPRITE_EXPORT_OPTIONS[] = {
    {"--frame", "N", "export only this frame, from 0 (sprites only)"},
    {"--tiles", "", "write a background's 128x128 tiles as OUT/0.png, OUT/1.png... in the file's order: a column at "
                    "a time, top to bottom, the left-most column first (.blk only)"},
    {"-o", "OUT", "the folder to write N.png into, made when missing; for a background without --tiles, the PNG "
                  "picture to write",
     Required},
};

constexpr PositionalSpec BLK_BUILD_ARGS[] = {{"PICTURE", "a .png, .bmp, .jpg or .jpeg picture"}};
// The two pixel formats are separate flags to the parser, which refuses a repeat of the same one
// but does not relate one to the other. With neither given, the help promises 5-6-5.
constexpr OptionSpec BLK_BUILD_OPTIONS[] = {
    {"-o", "OUT.blk", "where to write the background", Required},
    {"--565", "", "store the pixels as 5-6-5 (the default)"},
    {"--555", "", "store the pixels as 5-5-5"},
};

// The final true lets the positional repeat: one or more scripts are taken, and none at all is
// reported as a missing FILE.cos. There is no option array, so the table gives this command an
// empty list, and --verbose and help are what remains.
constexpr PositionalSpec CAOS_CHECK_ARGS[] = {{"FILE.cos", "a CAOS script; give as many as you like", true}};

// Repeating is allowed here without condition, so the limit to several files with --in-place is
// beyond what parsing enforces.
constexpr PositionalSpec CAOS_FORMAT_ARGS[] = {{"FILE.cos", "a CAOS script; several only with --in-place", true}};
// Neither option is required, since standard output serves when both are left out.
constexpr OptionSpec CAOS_FORMAT_OPTIONS[] = {
    {"--in-place", "", "rewrite each FILE.cos with its formatted text (all of them or none)"},
    {"-o", "OUT.cos", "write the formatted script to OUT.cos (standard output when neither is given)"},
};

// SOURCE repeats, so "a.txt b.cos" gives two positionals in that order, and the usage line shows
// "SOURCE...".
constexpr PositionalSpec AGENT_BUILD_ARGS[] = {
    {"SOURCE", "a PRAY source (.txt) or a CAOS2PRAY script (.cos), told apart by content; as many as you like",
     true}};
// -o is optional here because a name can be derived from the source. Its limit to one SOURCE is
// not part of the row, so parsing accepts it with several.
constexpr OptionSpec AGENT_BUILD_OPTIONS[] = {
    {"-o", "OUT.agents", "where to write the agent (one SOURCE only; by default the script's Pray-File or the "
                         "source's name with .agents, beside the source)"},
    {"--store", "", "store every block as it is (by default a block is compressed when that makes it smaller)"},
    {"--allow-outside", "", "read files the source names outside its folder (absolute names, '..', links leading "
                            "elsewhere; refused when not given)"},
    {"--json", "", "print the result as JSON"},
};

// One AGENT is taken per run. A C1 COB's RCB is looked for beside it and is not given as a second
// argument, which would be refused.
constexpr PositionalSpec AGENT_UNPACK_ARGS[] = {
    {"AGENT", "the agent file to unpack: a PRAY agent (.agents), or a C1 COB, RCB or C2 COB, told apart by content "
              "(a C1 COB's RCB beside it, of the same name, is unpacked with it)"}};
// The output folder has no default and must be named. --force is a flag, so a word after it is
// read as a positional and not as its value.
constexpr OptionSpec AGENT_UNPACK_OPTIONS[] = {
    {"-o", "DIR", "the folder to write the source and the agent's files into (for a COB: its scripts as .cos files, "
                  "its pictures as PNG and in their own format, its files and cob.json); made when missing",
     Required},
    {"--force", "", "unpack into DIR although it exists"},
    {"--json", "", "print the result as JSON"},
};

}  // namespace

// The table is a function-local static: it is built once, on the first call, and lives until the
// program ends, so the returned span stays valid for callers that keep it.
std::span<const CliCommand> cliCommands() {
    // The size is written out and must follow the number of rows: a row too many does not compile,
    // while a size too large would leave blank entries at the end. In each row the inner braces
    // hold the spec (name, summary, arguments, options) and the function comes after them. Names
    // of two words, such as "genome info", are one string with a single space.
    static const std::array<CliCommand, 13> commands{{
        {{"compile", "compile a breed project folder into an egg agent (.agents)", COMPILE_ARGS, COMPILE_OPTIONS},
         runCompileCommand},
        {{"scan", "list a project's breed slots and the body parts each age and gender lacks", SCAN_ARGS, SCAN_OPTIONS},
         runScanCommand},
        {{"preview", "draw a slot's creature assembled from its sprites and ATT files, or a sheet of every age and "
                     "gender in four facings",
          PREVIEW_ARGS, PREVIEW_OPTIONS},
         runPreviewCommand},
        {{"inspect", "list the blocks and tags of an agent file, or what a COB holds", INSPECT_ARGS, INSPECT_OPTIONS}, runInspectCommand},
        {{"genome info", "show a genome's version, genes by kind, genus and appearance genes and stray bytes",
          GENOME_INFO_ARGS, GENOME_INFO_OPTIONS},
         runGenomeInfoCommand},
        {{"genome retarget", "rewrite a genome for a breed slot and genus", GENOME_RETARGET_ARGS,
          GENOME_RETARGET_OPTIONS},
         runGenomeRetargetCommand},
        {{"glyph", "make the 60x60 egg glyph (C16) of a sprite frame, 9 by default, or of a picture", GLYPH_ARGS,
          GLYPH_OPTIONS},
         runGlyphCommand},
        {{"sprite export", "write a sprite's frames (or frame N) as OUT/0.png, OUT/1.png..., or a background as one "
                           "picture OUT or its tiles", SPRITE_EXPORT_ARGS,
          SPRITE_EXPORT_OPTIONS},
         runSpriteExportCommand},
        {{"blk build", "make a background (.blk) of a picture, padded with black to whole 128x128 tiles",
          BLK_BUILD_ARGS, BLK_BUILD_OPTIONS},
         runBlkBuildCommand},
        {{"caos check", "list every fault of CAOS scripts: lexical errors and unbalanced blocks, with line and column",
          CAOS_CHECK_ARGS, {}},
         runCaosCheckCommand},
        {{"caos format", "indent CAOS scripts by their blocks and tidy their white space", CAOS_FORMAT_ARGS,
          CAOS_FORMAT_OPTIONS},
         runCaosFormatCommand},
        {{"agent build", "build agents (.agents) from PRAY sources and CAOS2PRAY scripts", AGENT_BUILD_ARGS,
          AGENT_BUILD_OPTIONS},
         runAgentBuildCommand},
        {{"agent unpack", "write an agent's PRAY source and files into a folder, to build it again, or a COB's "
                          "scripts, pictures and files",
          AGENT_UNPACK_ARGS,
          AGENT_UNPACK_OPTIONS},
         runAgentUnpackCommand},
    }};
    // The array converts to a span without copying its rows, and the span keeps their order.
    return commands;
}

}  // namespace ovicraft::cli
