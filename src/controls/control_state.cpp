/*
 * Keeps one record per control and reports each caption or enabled change. reset writes a whole
 * record without any signal, while the setters change one field and then emit changed() naming it.
 */
#include "controls/control_state.h"

namespace sonavek {

void ControlState::reset(Control control, const ControlRecord& r) {
    record(control) = r;
}

void ControlState::setCaption(Control control, const QString& caption) {
    record(control).caption = caption;
    emit changed(control, ControlField::Caption);
}

void ControlState::setEnabled(Control control, bool enabled) {
    record(control).enabled = enabled;
    emit changed(control, ControlField::Enabled);
}

void ControlState::setEnabled(std::initializer_list<Control> controls, bool enabled) {
    // Each control is set in list order and sends its own changed() signal.
    for (Control control : controls)
        setEnabled(control, enabled);
}

} // namespace sonavek
