#pragma once

#include <string>

namespace ovicraft::desktop {

// The window itself, as the page may change it. UI loop only.
class WindowService {
public:
    virtual ~WindowService() = default;

    virtual void setTitle(const std::string& title) = 0;
    // Ends the program with that exit status.
    virtual void requestExit(int code) = 0;
};

}  // namespace ovicraft::desktop
