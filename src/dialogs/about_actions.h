#pragma once

#include <functional>

namespace sonavek {

// What the About dialog's links and buttons do. They come from the main window, so the
// dialog itself holds no logic; an empty action does nothing.
struct AboutActions {
    std::function<void()> webLinkClicked;
    std::function<void()> mailLinkClicked;
    std::function<void()> logoClicked;
    std::function<void()> systemInfoClicked;
};

} // namespace sonavek
