#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/dialog_options.hpp"
#include "host/window_port.hpp"

namespace ovicraft::desktop {

// The window's choosers and message boxes. Called on the UI loop; `done` runs later on the
// UI loop, exactly once (also when the dialog cannot be shown: then as a cancel).
class DialogService {
public:
    virtual ~DialogService() = default;

    virtual void open(const host::OpenDialogOptions& options,
                      std::function<void(std::optional<std::vector<std::string>>)> done) = 0;
    virtual void save(const host::SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) = 0;
    virtual void message(const std::string& text, const host::MessageOptions& options, std::function<void()> done) = 0;
};

}  // namespace ovicraft::desktop
