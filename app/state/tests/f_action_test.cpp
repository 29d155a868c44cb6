/*
 * Checks the action types that travel through the state: their text forms, their sorting into
 * groups, and the rule that a cancellation cannot be wrapped as a failed compile.
 */
#include "state/f_action.hpp"

#include <gtest/gtest.h>

#include "errors/exception.hpp"

namespace ovicraft::state {
namespace {

TEST(FAction, TextFormsNameTheTypeAndItsFields) {
    // An unset list is written as null, while a filled one is put in brackets. The time is held as
    // a double but must appear as a whole number, 1765000000123, with neither exponent nor
    // decimals. Actions without fields are written without parentheses.
    const std::pair<FAction, std::string> cases[] = {
        {SetNameAction{"Spotted Norn"}, "SetNameAction(name=Spotted Norn)"},
        {SetProjectRootAction{"/p", std::vector<std::string>{"/p/a04a.c16", "/p/b04a.c16"}},
         "SetProjectRootAction(path=/p, spriteFiles=[/p/a04a.c16, /p/b04a.c16])"},
        {SetProjectRootAction{"/p", std::nullopt}, "SetProjectRootAction(path=/p, spriteFiles=null)"},
        {SetBreedSlotAction{{0, 'a'}}, "SetBreedSlotAction(slot=(0, a))"},
        {SetGenomeAction{0, genome::GenomeFile(":norn.gen", "resource:genomes/cfe.gen")},
         "SetGenomeAction(gender=0, genomeFile=GenomeFile(filename=:norn.gen, filepath=resource:genomes/cfe.gen))"},
        {SetGenomeGenus{2}, "SetGenomeGenus(genus=2)"},
        {RequestCompileAction{"/p/egg.agents", 1765000000123.0},
         "RequestCompileAction(outputFile=/p/egg.agents, time=1765000000123)"},
        {RequestRefresh{}, "RequestRefresh"},
        {CompileEggFailedAction("disk full", std::make_exception_ptr(Exception("no room"))),
         "CompileEggFailedAction(message=disk full, throwable=Exception: no room)"},
        {NoOp{}, "NoOp"},
    };
    for (const auto& [action, text] : cases) EXPECT_EQ(toString(action), text);
}

TEST(FAction, AFailureCausedByACancellationIsNeverMade) {
    // The constructor throws the cancellation on instead of building the action, so a cancelled
    // compile does not turn into an error report.
    EXPECT_THROW(CompileEggFailedAction("stopped", std::make_exception_ptr(CancelledException())),
                 CancelledException);
    EXPECT_NO_THROW(CompileEggFailedAction("failed", std::make_exception_ptr(Exception("x"))));
}

TEST(FAction, GroupsSortEveryAction) {
    EXPECT_TRUE(isAlterAction(SetOutputFileAction{}));
    EXPECT_FALSE(isAlterAction(RequestRefresh{}));
    EXPECT_TRUE(isRequestAction(RequestCompileCancelAction{}));
    EXPECT_TRUE(isEventAction(ErrorAction{}));
    // NoOp and the request to cancel are the near misses here: the first is no event, and the
    // second asks for a cancellation, whereas CompileEggCancelledAction reports one.
    EXPECT_FALSE(isEventAction(NoOp{}));
    EXPECT_TRUE(asCompileEggAction(CompileEggCancelledAction{}));
    EXPECT_FALSE(asCompileEggAction(ErrorAction{}));
    EXPECT_FALSE(asCompileEggAction(RequestCompileCancelAction{}));
}

}  // namespace
}  // namespace ovicraft::state
