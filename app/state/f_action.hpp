#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "genome/breed_slot.hpp"
#include "genome/genome_file.hpp"
#include "glyphs/glyph.hpp"

namespace ovicraft::state {

// AlterAction: what the user changed.

// A chosen folder (no sprite list: the folder still has to be scanned) or a scan's result.
struct SetProjectRootAction {
    std::optional<std::string> path;
    std::optional<std::vector<std::string>> spriteFiles;
};
struct SetNameAction {
    std::string name;
};
struct SetGlyphAction {
    bool male = true;
    std::optional<glyphs::Glyph> glyph;
};
struct SetBreedSlotAction {
    genome::BreedSlot slot;
};
// `gender`: 0 the base genome, 1 the father's, 2 the mother's.
struct SetGenomeAction {
    std::int32_t gender = 0;
    std::optional<genome::GenomeFile> genomeFile;
};
struct SetGenomeGenus {
    std::int32_t genus = 0;
};
struct SetOutputFileAction {
    std::optional<std::string> path;
};

// RequestAction: what the user asked for.

struct RequestCompileAction {
    std::string outputFile;
    double time = 0;  // milliseconds since the Unix epoch
    // The user agreed to attach the project's files that lead outside its folder.
    bool allowOutside = false;
    // The slot to compile the breed into, when not the one its files were drawn in.
    std::optional<genome::BreedSlot> asSlot;
};
struct RequestCompileWithVerificationAction {};
struct RequestCompileCancelAction {};
struct RequestRefresh {};

// EventAction: what happened. The four compile events are the CompileEggAction group.

struct CompileEggStartedAction {
    std::string outputFile;
};
struct CompileEggCompletedAction {
    std::string outputFile;
};
// A compile that failed. A cancelled compile is no failure: given a cancellation as its
// cause, the constructor throws that cancellation on instead of making the action.
struct CompileEggFailedAction {
    CompileEggFailedAction(std::string failureMessage, std::exception_ptr cause = nullptr);

    std::string message;
    std::exception_ptr throwable;
};
struct CompileEggCancelledAction {};
struct ErrorAction {
    std::string title;
    std::string message;
    std::exception_ptr throwable;
};

// What a middleware answers for an action it consumed.
struct NoOp {};

// FAction: the closed family of every action the store takes (see docs/glossary.md).
using FAction = std::variant<SetProjectRootAction, SetNameAction, SetGlyphAction, SetBreedSlotAction, SetGenomeAction,
                             SetGenomeGenus, SetOutputFileAction, RequestCompileAction,
                             RequestCompileWithVerificationAction, RequestCompileCancelAction, RequestRefresh,
                             CompileEggStartedAction, CompileEggCompletedAction, CompileEggFailedAction,
                             CompileEggCancelledAction, ErrorAction, NoOp>;

using CompileEggAction = std::variant<CompileEggStartedAction, CompileEggCompletedAction, CompileEggFailedAction,
                                      CompileEggCancelledAction>;

bool isAlterAction(const FAction& action);
bool isRequestAction(const FAction& action);
bool isEventAction(const FAction& action);
std::optional<CompileEggAction> asCompileEggAction(const FAction& action);
FAction toFAction(const CompileEggAction& action);

// The action's type name, then its fields in parentheses: "SetNameAction(name=Spotted)".
std::string toString(const FAction& action);
std::string toString(const CompileEggAction& action);

}  // namespace ovicraft::state
