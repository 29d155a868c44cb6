#include "desktop/bridge/page_log_sink.hpp"

#include "desktop/bridge/state_json.hpp"
#include "log/callback_logger.hpp"
#include "log/log.hpp"

namespace ovicraft::desktop {

struct PageLogSink::Shared {
    std::mutex mutex;
    tasks::UiLoop* loop = nullptr;  // none once the sink has ended
    std::shared_ptr<log::ILoggerObject> previous;
    // Read and written on the UI loop only.
    EmitEvent emit;
    bool connected = false;  // under `mutex`

    // Whether the line went towards the page; false: the caller hands it to `previous`.
    bool toPage(std::string_view type, const std::string& text, std::optional<log::LoggerColor> color, bool replace) {
        std::lock_guard lock(mutex);
        if (loop == nullptr || !connected) return false;
        std::weak_ptr<Shared> weak = self;
        loop->post([weak, line = logLineToJson(type, text, color, replace)] {
            const auto shared = weak.lock();
            if (shared && shared->emit) shared->emit("log", line);
        });
        return true;
    }

    std::weak_ptr<Shared> self;
};

PageLogSink::PageLogSink(tasks::UiLoop& loop) : shared_(std::make_shared<Shared>()) {
    shared_->self = shared_;
    shared_->loop = &loop;
    shared_->previous = log::Log::logger();
    const std::weak_ptr<Shared> weak = shared_;
    const auto previous = shared_->previous;
    const auto infoKind = [weak, previous](std::string_view type, bool forLog) {
        return [weak, previous, type, forLog](bool replace, const std::string& text, std::optional<log::LoggerColor> color) {
            const auto shared = weak.lock();
            if (shared && shared->toPage(type, text, color, replace)) return;
            if (forLog) {
                previous->log(replace, text, color);
            } else {
                previous->info(replace, text, color);
            }
        };
    };
    sink_ = log::LoggerBuilder()
                .withLog(infoKind("log", true))
                .info(infoKind("info", false))
                .warning([weak, previous](const std::string& text, std::optional<log::LoggerColor> color) {
                    const auto shared = weak.lock();
                    if (!shared || !shared->toPage("warning", text, color, false)) previous->warning(text, color);
                })
                .error([weak, previous](const std::string& text, std::optional<log::LoggerColor> color) {
                    const auto shared = weak.lock();
                    if (!shared || !shared->toPage("error", text, color, false)) previous->error(text, color);
                })
                .logMemory([previous] { previous->logMemory(); })
                // The page colours lines itself: no terminal escapes in its texts.
                .getColor([](std::optional<log::LoggerColor>) { return std::optional<std::string>(); })
                .build();
    log::Log::setLogger(sink_);
}

PageLogSink::~PageLogSink() {
    if (log::Log::logger() == sink_) log::Log::setLogger(shared_->previous);
    // A line already on its way into this sink goes to the console from now on.
    std::lock_guard lock(shared_->mutex);
    shared_->loop = nullptr;
}

void PageLogSink::connect(EmitEvent emit) {
    shared_->emit = std::move(emit);
    std::lock_guard lock(shared_->mutex);
    shared_->connected = true;
}

}  // namespace ovicraft::desktop
