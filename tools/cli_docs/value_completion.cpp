/*
 * Looks up how the shell completes one argument or option value, using a fixed table in place of
 * logic for each command. A lookup walks the table from the top and returns a copy of the first
 * completion whose value name matches and whose command matches or is empty. A name without a
 * matching rule ends in an exception, while a name with nothing to offer still has a rule, with an
 * empty completion.
 */
#include "cli_docs/value_completion.hpp"

#include <stdexcept>
#include <string>

#include "cli/value_choices.hpp"

namespace ovicraft::cli_docs {

namespace {

const std::vector<std::string_view> SPRITES{"c16", "s16", "spr", "photo", "blk"};
const std::vector<std::string_view> SPRITES_AND_PICTURES{"c16", "s16", "spr", "photo", "png", "bmp", "jpg", "jpeg", "gif"};

struct Rule {
    std::string_view command;  // empty: any command
    std::string_view valueName;
    ValueCompletion completion;
};

// The more particular rule (one naming its command) comes first.
const std::vector<Rule>& rules() {
    // Built on the first call. The entries copy the two extension lists above, so those must be
    // initialised before anyone calls this.
    static const std::vector<Rule> table{
        {"sprite export", "FILE", {{}, SPRITES, true}},
        {"compile", "FILE", {{}, SPRITES_AND_PICTURES, true}},
        {"agent build", "SOURCE", {{}, {"txt", "cos"}, true}},
        {"", "SOURCE", {{}, SPRITES_AND_PICTURES, true}},
        {"", "AGENT", {{}, {"agents", "agent", "cob", "rcb"}, true}},
        {"", "PROJECT", {{}, {}, true}},
        {"", "DIR", {{}, {}, true}},
        {"sprite export", "OUT", {{}, {}, true}},
        {"blk build", "PICTURE", {{}, {"png", "bmp", "jpg", "jpeg"}, true}},
        {"", "OUT.blk", {{}, {"blk"}, true}},
        {"", "FILE.agents", {{}, {"agents", "agent", "cob", "rcb"}, true}},
        {"", "OUT.agents", {{}, {"agents"}, true}},
        {"", "FILE.gen", {{}, {"gen"}, true}},
        {"", "IN.gen", {{}, {"gen"}, true}},
        {"", "OUT.gen", {{}, {"gen"}, true}},
        {"", "OUT.c16", {{}, {"c16"}, true}},
        {"", "PREVIEW.png", {{}, {"png"}, true}},
        {"", "PICTURE.png", {{}, {"png"}, true}},
        {"", "FILE.cos", {{}, {"cos"}, true}},
        {"", "OUT.cos", {{}, {"cos"}, true}},
        {"", "GENOME", {{std::begin(cli::BUILT_IN_GENOMES), std::end(cli::BUILT_IN_GENOMES)}, {"gen"}, true}},
        {"", "GENUS", {{std::begin(cli::GENUS_NAMES), std::end(cli::GENUS_NAMES)}, {}, false}},
        {"", "GENDER", {{std::begin(cli::GENDER_NAMES), std::end(cli::GENDER_NAMES)}, {}, false}},
        {"", "FACING", {{std::begin(cli::FACING_NAMES), std::end(cli::FACING_NAMES)}, {}, false}},
        // Values the user types: nothing to offer.
        {"", "GB", {}},
        {"", "SLOT", {}},
        {"", "NAME", {}},
        {"", "N", {}},
        {"", "STRING", {}},
    };
    return table;
}

}  // namespace

ValueCompletion valueCompletion(std::string_view command, std::string_view valueName) {
    for (const auto& rule : rules()) {
        // The first match wins, so the order of the table decides. SOURCE of "agent build" stops
        // at its own rule and offers txt and cos; SOURCE of another command passes that rule by
        // and reaches the general one with sprites and pictures. FILE has no general rule, so it
        // is known only for "sprite export" and "compile".
        if ((rule.command.empty() || rule.command == command) && rule.valueName == valueName) return rule.completion;
    }
    throw std::invalid_argument("no completion is known for " + std::string(valueName) + " of '" +
                                std::string(command) + "'");
}

}  // namespace ovicraft::cli_docs
