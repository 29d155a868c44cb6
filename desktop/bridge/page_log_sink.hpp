#pragma once

#include <memory>
#include <mutex>

#include "desktop/bridge/page_event.hpp"
#include "log/logger_object.hpp"
#include "tasks/ui_loop.hpp"

namespace ovicraft::desktop {

// The page's log sink: while it lives it is the process-wide logger's sink. Once connected
// to a page, every line goes there as a "log" event {type, text, color, replace}, posted to
// the UI loop whatever thread logged it; until then lines go to the sink it replaced (the
// console), so nothing logged before the page is ready is lost. Its end puts that sink back.
class PageLogSink {
public:
    explicit PageLogSink(tasks::UiLoop& loop);
    ~PageLogSink();
    PageLogSink(const PageLogSink&) = delete;
    PageLogSink& operator=(const PageLogSink&) = delete;

    // UI loop only.
    void connect(EmitEvent emit);

private:
    struct Shared;

    std::shared_ptr<Shared> shared_;
    std::shared_ptr<log::ILoggerObject> sink_;
};

}  // namespace ovicraft::desktop
