/*
 * Builds the roff source of the page by joining fixed text with sections made from the command
 * table. manPage() sets the order: head() ends with the COMMANDS heading, so the command sections
 * must follow it directly, then come the common options and tail(). Texts from the table and the
 * program's constants go through roffText(), while the raw strings are escaped by hand. Each piece
 * ends with a newline, because roff knows a request only at the start of a line.
 */
#include "cli_docs/man_page.hpp"

#include "cli/command_line.hpp"
#include "cli/value_choices.hpp"
#include "cli_docs/roff_text.hpp"
#include "version/version.hpp"

namespace ovicraft::cli_docs {

namespace {

// The head, up to the list of commands. Paths and exit statuses follow the program:
// settings under the configuration folder named by the application id, resources found
// from the executable's own folder.
std::string head() {
    const std::string version = roffText(APP_VERSION);
    const std::string appId = roffText(APP_IDENTIFIER);
    return ".TH OVICRAFT 1 \"\" \"Ovicraft " + version + "\" \"User Commands\"\n" +
           // Option names are not to be split at their hyphens.
           R"(.nh
.SH NAME
ovicraft \- compile a Creatures 3 breed folder into an egg agent
.SH SYNOPSIS
.B ovicraft
.br
.B ovicraft
.RB [ \-\-help " | " \-\-version ]
.br
.B ovicraft
.I command
.RI [ arguments ]
.SH DESCRIPTION
A breed for the game Creatures 3 lives in a project folder of C16 body\-part sprites,
ATT body\-data files and a genome.
.B ovicraft
turns that folder into one
.I .agents
egg agent that players install: it rewrites the genome for the chosen breed slot and genus,
renders the male and female egg glyphs as C16 sprites, and writes a PRAY file whose EGGS block
names them, with every file attached.
.PP
Without arguments,
.B ovicraft
opens the Ovicraft window, where an egg is built from top to bottom: the project folder,
the breed slot, the egg's name, the base genome and the glyphs, then
.BR "Compile Egg" .
.PP
With a command, it is the command line below.
Each command reads its options the same way: options may come before, between or after the
arguments,
.B \-\-
ends them, and
.B ovicraft
.I command
.B \-\-help
(or
.B ovicraft help
.IR command )
shows them.
.SH OPTIONS
.TP
.B \-\-help
Show the list of commands and exit.
.TP
.B \-\-version
Show the version and exit.
.SH COMMANDS
)";
}

std::string everyCommandOptions() {
    std::string text = ".SS \"Options of every command\"\n";
    for (const auto& option : cli::commonOptions()) {
        // .TP takes the next input line as the tag and what follows as the indented body, so the
        // name and the help must stand on lines of their own.
        text += ".TP\n.B " + roffText(option.name) + "\n" + roffText(option.help) + "\n";
    }
    // \(aq is the straight apostrophe; roff may render a plain one as a curly quote.
    text += ".TP\n.B \\-\\-\nend of options: what follows is a file name even if it begins with \\(aq\\-\\(aq\n";
    return text;
}

// ".RI ( genomes/ex47.gen ", " genomes/cfe.gen ).": alternating italic names and upright commas.
std::string builtInGenomeFiles() {
    // .RI sets its arguments in upright and italic by turns and joins them without spaces. The
    // bracket is the first upright one, so the names fall on the italic turns. Between names the
    // separator has to be one quoted argument, or the fonts would swap from there on; before the
    // first name it is a mere space.
    std::string text = ".RI (";
    const char* separator = " ";
    for (const auto name : cli::BUILT_IN_GENOMES) {
        text += separator + std::string("genomes/") + roffText(name) + ".gen";
        separator = " \", \" ";
    }
    return text + " ).";
}

// builtInGenomeFiles() returns a whole request without a newline, so the raw string before it ends
// with one and the string after it begins with one. Text on the same line would become further
// arguments of .RI.
std::string tail() {
    return R"(.SH "EXIT STATUS"
.TP
.B 0
Done.
.TP
.B 1
Bad input or output: a file that cannot be read or written, a damaged file, a failed compile.
.TP
.B 2
Bad usage: an unknown command or option, a missing argument.
.TP
.B 130
Stopped by Ctrl\-C before it was done; an existing output file is left as it was.
.SH FILES
.TP
.I ~/.config/)" + roffText(APP_IDENTIFIER) +
           R"(/ovicraft.config.json
The window's settings: the folders last used in each chooser.
The folder follows
.B XDG_CONFIG_HOME
when it is set.
.TP
.I /usr/share/ovicraft/resources/
The files the program reads at run time, among them the built\-in genomes
)" + builtInGenomeFiles() +
           R"(
The program finds them from its own executable, in
.I ../share/ovicraft/resources
from the folder that holds it: so
.I /usr/bin/ovicraft
reads
.IR /usr/share/ovicraft/resources/ .
.SH "SEE ALSO"
.B ovicraft
.I command
.B \-\-help
for the help of one command.
)";
}

// "ovicraft compile PROJECT [--slot GB] ...", bold words and italic values.
std::string synopsis(const cli::CommandSpec& spec) {
    // Fonts are switched with inline escapes, since many bold and italic runs share this one input
    // line. It begins with a backslash, so roff cannot take it for a request.
    std::string line = "\\fBovicraft " + roffText(spec.name) + "\\fR";
    for (const auto& positional : spec.positionals) {
        line += " \\fI" + roffText(positional.name) + "\\fR" + (positional.repeats ? "..." : "");
    }
    for (const auto& option : spec.options) {
        std::string text = "\\fB" + roffText(option.name) + "\\fR";
        // "\ ": an option and its value stay on one line.
        if (!option.valueName.empty()) text += "\\ \\fI" + roffText(option.valueName) + "\\fR";
        // Brackets mark what may be left out: an optional "--dry-run" gives " [--dry-run]", a
        // required "-x" with the value FILE gives " -x FILE".
        line += option.presence == cli::OptionSpec::Required ? " " + text : " [" + text + "]";
    }
    return line;
}

std::string commandSection(const cli::CommandSpec& spec) {
    std::string text = ".SS \"ovicraft " + roffText(spec.name) + "\"\n";
    // .ad l aligns the synopsis to the left, so that justifying does not stretch its spaces; the
    // bare .ad brings back the former adjustment.
    text += ".ad l\n" + synopsis(spec) + "\n.ad\n.PP\n" + roffText(spec.summary) + "\n";
    for (const auto& positional : spec.positionals) {
        text += ".TP\n.I " + roffText(positional.name) + "\n" + roffText(positional.help) + "\n";
    }
    for (const auto& option : spec.options) {
        text += ".TP\n";
        // .BI joins its arguments without a space, so the space between option and value sits
        // inside the quoted second one, as in .BI \-\-slot " GB". roffText() turns double quotes
        // into \(dq, so a value name cannot end that argument early. The option name is unquoted
        // and must hold no space.
        text += option.valueName.empty() ? ".B " + roffText(option.name)
                                         : ".BI " + roffText(option.name) + " \" " + roffText(option.valueName) + "\"";
        text += "\n" + roffText(option.help);
        if (option.presence == cli::OptionSpec::Required) text += " (required)";
        text += "\n";
    }
    return text;
}

}  // namespace

std::string manPage(std::span<const cli::CliCommand> commands) {
    std::string page = head();
    for (const auto& command : commands) page += commandSection(command.spec);
    page += everyCommandOptions();
    page += tail();
    return page;
}

}  // namespace ovicraft::cli_docs
