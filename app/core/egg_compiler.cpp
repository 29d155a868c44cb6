#include "core/egg_compiler.hpp"

#include <optional>

#include "compile/make_pray_file.hpp"
#include "compile/pray_compiler.hpp"
#include "compile/reading_progress_file_system.hpp"
#include "compile/validation_failure_text.hpp"
#include "errors/cancellation.hpp"
#include "errors/failure_text.hpp"
#include "log/log.hpp"
#include "paths/normalised_path.hpp"
#include "paths/path_util.hpp"
#include "pray/pray_exception.hpp"
#include "state/target_slot_check.hpp"
#include "text/string_util.hpp"
#include "vfs/resource_path.hpp"

namespace ovicraft::core {

namespace {

using log::Log;
using namespace state;
using namespace compile;

// The failure's message, or what stands for it when it has none.
std::string messageOf(const std::exception& failure) {
    if (!text::isBlank(failure.what())) return failure.what();
    return "Uncaught " + exceptionTypeName(failure) + " occurred";
}

PrayCompilerTaskImpl eggCompileOptions(const std::string& outputFile) {
    return PrayCompilerTaskImpl{.mergeScripts = false,
                                .validate = true,
                                .inputFile = "/dummy.cos",
                                .outputDirectory = outputFile,
                                .printStats = false,
                                .mergeRscr = false,
                                .generateScriptRemovers = false,
                                .generateAgentRemovers = false,
                                .logProgress = false,
                                .joins = {},
                                .isJoin = false,
                                .compressionLevel = std::nullopt};
}

// The task's one way to the store: a dispatch queued on the UI loop.
struct Reporter {
    tasks::UiLoop& loop;
    Dispatch dispatch;

    void operator()(FAction action) const {
        loop.post([dispatch = dispatch, action = std::move(action)] { dispatch(action); });
    }
};

// The files on disk an egg is made from, as they were named: its attachments, its genomes
// and their companions, and the files its glyphs were made from. Generated files (named
// bare, held in memory) are not among them; another relative path is the working folder's,
// as the host reads it.
std::vector<std::string> sourceFiles(const CompileData& data, const pray::PrayData& prayData) {
    std::vector<std::string> sources;
    const auto add = [&](const std::string& path) {
        if (path.empty()) return;
        const bool named = paths::PathUtil::isAbsolute(path) || vfs::isResourcePath(path);
        sources.push_back(named ? path : paths::normalisedAbsolutePath(path));
    };
    for (const auto& file : prayData.inlineFiles) {
        if (paths::PathUtil::isAbsolute(file.inputFileName.text)) sources.push_back(file.inputFileName.text);
    }
    for (const auto& genome : {std::optional(data.defaultGenomeFile), data.motherGenomeFile, data.fatherGenomeFile}) {
        if (!genome) continue;
        add(genome->filepath());
        if (const auto companion = genome->gnoPath()) add(*companion);
    }
    for (const auto& glyph : {data.maleGlyph, data.femaleGlyph}) {
        if (!glyph) continue;
        if (const auto* sprite = std::get_if<glyphs::SpriteGlyph>(&*glyph)) add(sprite->sourceSprite());
        if (const auto* picture = std::get_if<glyphs::BitmapGlyph>(&*glyph)) add(picture->sourceFile());
    }
    return sources;
}

// Replacing a file the egg is made from (a sprite, the genome, a glyph's picture) would
// destroy the breed's own file: such an output is refused before anything is written. Files
// are compared by where they really are, so no spelling of the same file slips through.
void refuseOverwritingASource(vfs::FileSystem& fs, const std::string& outputPath, const CompileData& data,
                              const pray::PrayData& prayData) {
    const auto output = fs.canonicalPath(outputPath);
    if (!output) return;  // nothing there yet
    for (const auto& source : sourceFiles(data, prayData)) {
        if (fs.canonicalPath(source) != output) continue;
        const auto what = source == outputPath ? std::string("is one of the files")
                                               : "is \"" + source + "\", one of the files";
        throw Exception("Output egg file \"" + outputPath + "\" " + what +
                        " the egg is made from; choose another file");
    }
}

// The background part of a compile: the PRAY data, its bytes and the write.
void compileAndWrite(const std::shared_ptr<project::ProjectFileSystemHolder>& projectFiles,
                     std::atomic<bool>& isCompiling, CompileJob& job, const CompileData& data,
                     const CompileProgressListener& progress, const Reporter& report) {
    const auto fail = [&](const std::string& message) {
        // A compile that was cancelled or replaced has nothing more to say.
        throwIfCancelled(job.token());
        isCompiling = false;
        report(CompileEggFailedAction(message));
    };
    if (!projectFiles || !projectFiles->vfs()) {
        fail("Failed to get root project in file system");
        return;
    }
    const auto options = eggCompileOptions(data.outputFile);
    refuseOccupiedTargetSlot(*projectFiles->vfs(), data);
    const auto prayData = makePrayFile(data, *projectFiles, progress);

    // Taken after the generated files were added: a file system made current since holds them too.
    const auto fs = projectFiles->vfs();
    refuseOverwritingASource(*fs, data.outputFile, data, prayData);
    const auto& outputPath = data.outputFile;
    // The agent is made as it is written into the staged file beside the output: no whole copy
    // of it is ever held. Only what went wrong in the making fails as the compile's fault; the
    // write's own failures (the file system's messages) go on as they are.
    std::exception_ptr makingFailure;
    bool writing = false;
    const auto write = [&](const bytes::ByteProducer& produce) {
        writing = true;
        Log::iWith(log::LOG_STATUS, "Writing to file...");
        Log::iWith(log::LOG_CONSOLE, [&] { return "Writing to: " + outputPath; });
        const auto made = [&](const bytes::ByteSink& sink) {
            try {
                produce(sink);
            } catch (const CancelledException&) {
                throw;
            } catch (...) {
                makingFailure = std::current_exception();
                throw;
            }
            if (progress) progress(CompileProgress{.phase = CompileProgress::Phase::Writing});
        };
        // A cancel that came while the agent was made and written beside the file still keeps
        // the file as it was; only one after the rename is too late.
        fs->writeStreamUnlessStopped(outputPath, made, job.token());
    };
    try {
        ReadingProgressFileSystem reading(*fs, prayData.inlineFiles.size(), progress);
        if (progress) {
            progress(CompileProgress{.phase = CompileProgress::Phase::Attaching, .total = prayData.inlineFiles.size()});
        }
        compilePrayFileStreamed(job.token(), reading, options, false, prayData, write);
    } catch (const CancelledException&) {
        throw;
    } catch (const pray::PrayParseValidationFailException& failure) {
        // The validator's own report names its error classes: for whoever debugs, not the user.
        Log::iWith(log::LOG_DEBUG, [&] { return "PRAY validation failed: " + failure.formatted(); });
        fail("Failed to compile egg: " + validationFailureText(failure));
        return;
    } catch (const std::exception& failure) {
        if (writing && !makingFailure) throw;
        fail(text::trim("Failed to compile egg " + std::string(failure.what())));
        return;
    }
    job.noteWritten();
    isCompiling = false;
    report(CompileEggCompletedAction{outputPath});
    Log::iWith(log::LOG_STATUS, [&] {
        return "Wrote egg file to " + paths::PathUtil::getLastPathComponent(outputPath).value_or(outputPath);
    });
}

}  // namespace

void CompileJob::cancel(const std::string& reason) {
    {
        std::lock_guard lock(mutex_);
        if (reason_.empty()) reason_ = reason;
    }
    source_.request_stop();
}

std::string CompileJob::cancelReason() const {
    std::lock_guard lock(mutex_);
    return reason_;
}

EggCompiler::EggCompiler(tasks::UiLoop& loop, tasks::TaskRunner& tasks,
                         std::shared_ptr<project::ProjectFileSystemHolder> projectFiles)
    : loop_(loop), tasks_(tasks), projectFiles_(std::move(projectFiles)) {}

std::shared_ptr<CompileJob> EggCompiler::currentJob() const {
    std::lock_guard lock(mutex_);
    return job_;
}

void EggCompiler::setProgressListener(CompileProgressListener listener) {
    std::lock_guard lock(mutex_);
    progress_ = std::move(listener);
}

FAction EggCompiler::compileMiddleware(const StatePtr& state, FAction action, const Dispatch& dispatch,
                                       const Next& next) {
    if (const auto compileAction = asCompileEggAction(action)) {
        if (!std::holds_alternative<CompileEggStartedAction>(*compileAction)) *isCompiling_ = false;
        return next(state, std::move(action), dispatch);
    }
    if (std::holds_alternative<RequestCompileCancelAction>(action)) {
        *isCompiling_ = false;
        std::shared_ptr<CompileJob> job;
        {
            std::lock_guard lock(mutex_);
            job = std::move(job_);
        }
        if (job) job->cancel("Cancelled");
        return CompileEggCancelledAction{};
    }
    if (const auto* request = std::get_if<RequestCompileAction>(&action)) {
        startCompile(state, *request, dispatch);
        return NoOp{};
    }
    return next(state, std::move(action), dispatch);
}

// The first steps run here, on the UI loop, so that the job exists (and a cancel request
// finds it) before the background task starts.
void EggCompiler::startCompile(const StatePtr& state, const RequestCompileAction& request, const Dispatch& dispatch) {
    const auto& outputFile = request.outputFile;
    const Reporter report{loop_, dispatch};
    *isCompiling_ = true;
    report(CompileEggStartedAction{outputFile});

    std::optional<CompileData> data;
    try {
        data = state->toCompileData(false, outputFile);
        data->allowOutside = request.allowOutside;
        data->asSlot = request.asSlot;
    } catch (const std::exception& failure) {
        *isCompiling_ = false;
        report(CompileEggFailedAction(messageOf(failure), std::current_exception()));
        return;
    }

    auto job = std::make_shared<CompileJob>();
    CompileProgressListener progress;
    {
        std::lock_guard lock(mutex_);
        if (job_) job_->cancel("Starting over");
        job_ = job;
        progress = progress_;
    }
    tasks_.start([projectFiles = projectFiles_, isCompiling = isCompiling_, report, job,
                  progress = std::move(progress), data = std::move(*data)] {
        try {
            compileAndWrite(projectFiles, *isCompiling, *job, data, progress, report);
        } catch (const CancelledException&) {
            // A cancelled compile ends without a word.
        } catch (const std::exception& failure) {
            // So does one that failed after it was cancelled or replaced.
            if (!job->token().stop_requested()) {
                *isCompiling = false;
                report(CompileEggFailedAction(messageOf(failure), std::current_exception()));
            }
        }
        job->noteFinished();
    });
}

}  // namespace ovicraft::core
