#pragma once

#include <QObject>

namespace sonavek {

// What the user did on the tray icon.
enum class TrayActivation {
    Context,     // asked for the icon's menu (the right button went down)
    DoubleClick, // a double-click with the left button
    // A left click on a tray that sends no double-clicks (a StatusNotifierItem host): its
    // one way to say "open the program".
    Activate,
    Click, // a single click with the left button, on a tray that also sends double-clicks
    Other, // anything else: the middle button, the pointer passing over
};

// The program's one icon in the notification area, with the tip "Brumo Sonavek".
// Contract: add() while the icon is shown, and remove() while it is not, change nothing.
// activated() is emitted on the UI thread, queued: never from inside add() or remove().
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the desktop has a notification area to put the icon in, now.
    virtual bool isAvailable() const = 0;
    virtual void add() = 0;
    virtual void remove() = 0;
    // Between add() and remove(), whether or not a tray holds it.
    virtual bool isShown() const = 0;

signals:
    void activated(sonavek::TrayActivation activation);
    // A tray host came or went: isAvailable() may answer differently. Queued.
    void availabilityChanged();
};

} // namespace sonavek
