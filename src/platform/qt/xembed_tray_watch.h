#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

struct xcb_connection_t;

namespace sonavek {

// Whether an XEmbed tray (the system tray protocol of X11) is running on this display, and
// news when one starts or goes away: the X server tells of every change of the tray's
// selection owner.
class XEmbedTrayWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit XEmbedTrayWatch(QObject* parent = nullptr);
    ~XEmbedTrayWatch() override;

    bool isPresent() const;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

signals:
    void changed();

private:
    // Null without an X11 display.
    xcb_connection_t* connection_ = nullptr;
    quint32 selection_ = 0;
    quint8 selectionNotifyEvent_ = 0;
};

} // namespace sonavek
