#pragma once

#include <QObject>
#include <memory>

namespace sonavek {

// Which trays this desktop runs for the icon, and news when one comes or goes. Each system has
// its own (tray_host_watch_<system>.cpp).
class TrayHostWatch : public QObject {
    Q_OBJECT
public:
    explicit TrayHostWatch(QObject* parent = nullptr);
    ~TrayHostWatch() override;

    // Whether Qt, making the icon now, would make it a StatusNotifierItem (Linux, where a
    // StatusNotifier tray runs).
    bool prefersStatusNotifierItem() const;
    // Whether a tray is there that shows an icon of that kind.
    bool isPresent(bool statusNotifierItem) const;

signals:
    void changed();

private:
    struct Watches;
    std::unique_ptr<Watches> watches_;
};

} // namespace sonavek
