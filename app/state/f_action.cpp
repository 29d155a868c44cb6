/*
 * Puts store actions into text for reading and sorts them into their groups. The group tests
 * compare the variant's index with fixed bounds, and static assertions tie those bounds to the
 * order in which FAction lists its types. Compile events also form a narrower variant; two
 * conversions copy an event between it and FAction, so the narrower one needs no text code of its
 * own. The failure action's constructor inspects its cause, so a cancellation cannot be wrapped as
 * a failure through it.
 */
#include "state/f_action.hpp"

#include <sstream>

#include "compile/compile_data.hpp"
#include "errors/failure_text.hpp"
#include "state/overloaded.hpp"

namespace ovicraft::state {

namespace {

// An absent value prints just like the text "null", so the result is for reading and cannot be
// parsed back.
std::string quoted(const std::optional<std::string>& text) { return text ? *text : "null"; }

std::string listText(const std::optional<std::vector<std::string>>& items) {
    return items ? compile::bracketedList(*items) : "null";
}

std::string slotText(const genome::BreedSlot& slot) {
    // std::to_string on the breed character would print its number, 100 for 'd' in ASCII; the
    // one-character string keeps the letter, as in "(1, d)".
    return "(" + std::to_string(slot.genus) + ", " + std::string(1, slot.breed) + ")";
}

std::string genomeText(const std::optional<genome::GenomeFile>& file) {
    if (!file) return "null";
    return "GenomeFile(filename=" + file->filename() + ", filepath=" + file->filepath() + ")";
}

std::string glyphText(const std::optional<glyphs::Glyph>& glyph) {
    if (!glyph) return "null";
    return std::visit(Overloaded{
                          [](const glyphs::SpriteGlyph& g) {
                              return "SpriteGlyph(filename=" + g.filename() + ", sourceSprite=" + g.sourceSprite() +
                                     ", frame=" + std::to_string(g.frame()) +
                                     ", manual=" + (g.manual() ? "true" : "false") + ")";
                          },
                          [](const glyphs::BitmapGlyph& g) {
                              return "BitmapGlyph(filename=" + g.filename() +
                                     ", manual=" + (g.manual() ? "true" : "false") + ")";
                          },
                      },
                      *glyph);
}

std::string failureText(const std::exception_ptr& failure) {
    // std::rethrow_exception must not be given a null pointer, and rethrowing is how the type
    // behind the pointer is reached.
    if (!failure) return "null";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return describeFailure(e);
    } catch (...) {
        return "unknown failure";
    }
}

std::string timeText(double time) {
    std::ostringstream out;
    // The default six significant digits would turn 1700000000123 into "1.7e+12"; fifteen keep all
    // its digits.
    out.precision(15);
    out << time;
    return out.str();
}

}  // namespace

CompileEggFailedAction::CompileEggFailedAction(std::string failureMessage, std::exception_ptr cause)
    : message(std::move(failureMessage)), throwable(std::move(cause)) {
    // The member is tested because the parameter has been moved from by now.
    if (!throwable) return;
    try {
        std::rethrow_exception(throwable);
    } catch (const CancelledException&) {
        // Rethrowing leaves the constructor, so no action comes into being; any other exception is
        // swallowed here and stays held in throwable.
        throw;
    } catch (...) {
    }
}

// The groups are runs of the variant's alternatives.
static_assert(std::is_same_v<std::variant_alternative_t<6, FAction>, SetOutputFileAction>);
// An action inserted into a group shifts the indices after it, so the build stops here until the
// bounds below are adjusted.
static_assert(std::is_same_v<std::variant_alternative_t<10, FAction>, RequestRefresh>);
static_assert(std::is_same_v<std::variant_alternative_t<15, FAction>, ErrorAction>);

bool isAlterAction(const FAction& action) { return action.index() <= 6; }

bool isRequestAction(const FAction& action) { return action.index() >= 7 && action.index() <= 10; }

// NoOp, at index 16, falls past the last bound and belongs to no group.
bool isEventAction(const FAction& action) { return action.index() >= 11 && action.index() <= 15; }

std::optional<CompileEggAction> asCompileEggAction(const FAction& action) {
    return std::visit(
        [](const auto& a) -> std::optional<CompileEggAction> {
            using A = std::decay_t<decltype(a)>;
            // Decided at compile time for each alternative, since building the narrower variant
            // from, say, a SetNameAction would not compile.
            if constexpr (std::is_constructible_v<CompileEggAction, A>) {
                return CompileEggAction(a);
            } else {
                return std::nullopt;
            }
        },
        action);
}

FAction toFAction(const CompileEggAction& action) {
    return std::visit([](const auto& a) { return FAction(a); }, action);
}

std::string toString(const FAction& action) {
    // The visitor must cover every alternative, so a new action without a lambda here fails to
    // compile. All the lambdas must return the same type, which is why bare names are wrapped in
    // std::string.
    return std::visit(
        Overloaded{
            [](const SetProjectRootAction& a) {
                return "SetProjectRootAction(path=" + quoted(a.path) + ", spriteFiles=" + listText(a.spriteFiles) + ")";
            },
            [](const SetNameAction& a) { return "SetNameAction(name=" + a.name + ")"; },
            [](const SetGlyphAction& a) {
                return std::string("SetGlyphAction(male=") + (a.male ? "true" : "false") + ", glyph=" + glyphText(a.glyph) +
                       ")";
            },
            [](const SetBreedSlotAction& a) { return "SetBreedSlotAction(slot=" + slotText(a.slot) + ")"; },
            [](const SetGenomeAction& a) {
                return "SetGenomeAction(gender=" + std::to_string(a.gender) + ", genomeFile=" + genomeText(a.genomeFile) +
                       ")";
            },
            [](const SetGenomeGenus& a) { return "SetGenomeGenus(genus=" + std::to_string(a.genus) + ")"; },
            [](const SetOutputFileAction& a) { return "SetOutputFileAction(path=" + quoted(a.path) + ")"; },
            [](const RequestCompileAction& a) {
                // The last two fields appear only when set, so a plain request reads
                // "RequestCompileAction(outputFile=x.egg, time=0)".
                return "RequestCompileAction(outputFile=" + a.outputFile + ", time=" + timeText(a.time) +
                       (a.allowOutside ? ", allowOutside=true" : "") +
                       (a.asSlot ? ", asSlot=" + slotText(*a.asSlot) : "") + ")";
            },
            [](const RequestCompileWithVerificationAction&) {
                return std::string("RequestCompileWithVerificationAction");
            },
            [](const RequestCompileCancelAction&) { return std::string("RequestCompileCancelAction"); },
            [](const RequestRefresh&) { return std::string("RequestRefresh"); },
            [](const CompileEggStartedAction& a) { return "CompileEggStartedAction(outputFile=" + a.outputFile + ")"; },
            [](const CompileEggCompletedAction& a) {
                return "CompileEggCompletedAction(outputFile=" + a.outputFile + ")";
            },
            [](const CompileEggFailedAction& a) {
                return "CompileEggFailedAction(message=" + a.message + ", throwable=" + failureText(a.throwable) + ")";
            },
            [](const CompileEggCancelledAction&) { return std::string("CompileEggCancelledAction"); },
            [](const ErrorAction& a) {
                return "ErrorAction(title=" + a.title + ", message=" + a.message +
                       ", throwable=" + failureText(a.throwable) + ")";
            },
            [](const NoOp&) { return std::string("NoOp"); },
        },
        action);
}

std::string toString(const CompileEggAction& action) { return toString(toFAction(action)); }

}  // namespace ovicraft::state
