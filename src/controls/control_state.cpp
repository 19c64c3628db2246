#include "controls/control_state.h"

#include <QtDebug>

namespace sonavek {

void ControlState::add(const QString& name, const ControlRecord& record) {
    if (!records_.contains(name))
        order_ << name;
    records_.insert(name, record);
}

const ControlRecord& ControlState::record(const QString& name) const {
    static const ControlRecord missing{{}, false, false};
    auto it = records_.constFind(name);
    if (it == records_.constEnd()) {
        qWarning("ControlState: no control named %s", qPrintable(name));
        return missing;
    }
    return *it;
}

ControlRecord* ControlState::find(const QString& name) {
    auto it = records_.find(name);
    if (it == records_.end()) {
        qWarning("ControlState: no control named %s", qPrintable(name));
        return nullptr;
    }
    return &*it;
}

void ControlState::setCaption(const QString& name, const QString& caption) {
    if (ControlRecord* r = find(name)) {
        r->caption = caption;
        emit changed(name, ControlField::Caption);
    }
}

void ControlState::setEnabled(const QString& name, bool enabled) {
    if (ControlRecord* r = find(name)) {
        r->enabled = enabled;
        emit changed(name, ControlField::Enabled);
    }
}

void ControlState::setVisible(const QString& name, bool visible) {
    if (ControlRecord* r = find(name)) {
        r->visible = visible;
        emit changed(name, ControlField::Visible);
    }
}

} // namespace sonavek
