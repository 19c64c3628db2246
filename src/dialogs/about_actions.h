#pragma once

#include <functional>

namespace sonavek {

// What the About dialog's links and buttons do. They come from the main window, so the
// dialog itself holds no logic; an empty action does nothing.
struct AboutActions {
    std::function<void()> openWeb;
    std::function<void()> openMail;
    std::function<void()> startSystemInfo;
};

} // namespace sonavek
