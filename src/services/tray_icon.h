#pragma once

#include <QObject>

namespace sonavek {

// Mouse message codes the tray icon reports, in the classic window-message numbering.
namespace TrayMouse {
inline constexpr int Move = 0x0200;
inline constexpr int LeftButtonDown = 0x0201;
inline constexpr int LeftButtonUp = 0x0202;
inline constexpr int LeftButtonDoubleClick = 0x0203;
inline constexpr int RightButtonDown = 0x0204;
inline constexpr int RightButtonUp = 0x0205;
inline constexpr int RightButtonDoubleClick = 0x0206;
} // namespace TrayMouse

// The program's one icon in the notification area, with the tip "Brumo Sonavek".
// Contract: add() while the icon is shown, and remove() while it is not, change nothing.
// mouseMessage() is emitted on the UI thread for what happened on the icon.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the desktop has a notification area to put the icon in.
    virtual bool isAvailable() const = 0;
    virtual void add() = 0;
    virtual void remove() = 0;

signals:
    void mouseMessage(int code);
};

} // namespace sonavek
