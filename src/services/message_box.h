#pragma once

#include <QString>

namespace sonavek {

// Message box styles, as bit flags. The values are the classic message-box flag values,
// so a style reads the same wherever it is written down.
namespace MessageStyle {
inline constexpr unsigned Ok = 0x0;
inline constexpr unsigned YesNoCancel = 0x3;
inline constexpr unsigned YesNo = 0x4;
inline constexpr unsigned IconError = 0x10;
inline constexpr unsigned IconQuestion = 0x20;
inline constexpr unsigned IconWarning = 0x30;
inline constexpr unsigned IconInformation = 0x40;
inline constexpr unsigned SetForeground = 0x10000;

inline constexpr unsigned ButtonsMask = 0xF;
inline constexpr unsigned IconMask = 0xF0;
} // namespace MessageStyle

enum class MessageAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// A modal message box owned by the application.
// Contract: show() blocks the caller but runs a nested event loop, so queued events (the
// player's end of track, for one) may be handled before it returns. An empty title means
// the application's title. Returns the button the user pressed; closing the box counts as
// Cancel where there is one, else as the only button.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual MessageAnswer show(const QString& text, unsigned style, const QString& title = {}) = 0;
};

} // namespace sonavek
