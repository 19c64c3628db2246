#include "platform/qt/status_notifier_watch.h"
#include "platform/qt/tray_host_watch.h"
#include "platform/qt/xembed_tray_watch.h"

namespace sonavek {

// StatusNotifier trays on the session bus, XEmbed trays on the X11 display.
struct TrayHostWatch::Watches {
    StatusNotifierWatch statusNotifier;
    XEmbedTrayWatch xembed;
};

TrayHostWatch::TrayHostWatch(QObject* parent)
    : QObject(parent), watches_(std::make_unique<Watches>()) {
    connect(&watches_->statusNotifier, &StatusNotifierWatch::changed, this,
            &TrayHostWatch::changed);
    connect(&watches_->xembed, &XEmbedTrayWatch::changed, this, &TrayHostWatch::changed);
}

TrayHostWatch::~TrayHostWatch() = default;

bool TrayHostWatch::prefersStatusNotifierItem() const {
    // Qt makes the same test as it makes the icon.
    return watches_->statusNotifier.isPresent();
}

bool TrayHostWatch::isPresent(bool statusNotifierItem) const {
    return statusNotifierItem ? watches_->statusNotifier.isPresent() : watches_->xembed.isPresent();
}

} // namespace sonavek
