#pragma once

#include "controls/control.h"

#include <QObject>
#include <QString>
#include <array>

namespace sonavek {

enum class ControlField { Caption, Enabled };

struct ControlRecord {
    QString caption;
    bool enabled = true;
    // Shown where its place allows. Fixed for the life of the window: the never-seen buttons
    // are visible below the client area, the tray menu is not (it only pops up).
    bool visible = true;
};

// The caption, enabled flag and visible flag of every control and menu entry of the main
// window, and of the window itself. The logic reads and sets them; the window mirrors every
// change on screen as it happens (changed()). A read returns exactly what was last set, key
// hints after a TAB included.
class ControlState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The record a control starts with.
    void reset(Control control, const ControlRecord& record);

    QString caption(Control control) const { return record(control).caption; }
    bool isEnabled(Control control) const { return record(control).enabled; }
    bool isVisible(Control control) const { return record(control).visible; }

    // Every set is reported, even one that repeats the current value: the logic's tables
    // state the order of their changes, and observers may rely on seeing each one.
    void setCaption(Control control, const QString& caption);
    void setEnabled(Control control, bool enabled);
    void setEnabled(std::initializer_list<Control> controls, bool enabled);

signals:
    void changed(sonavek::Control control, sonavek::ControlField field);

private:
    const ControlRecord& record(Control c) const { return records_[std::size_t(c)]; }
    ControlRecord& record(Control c) { return records_[std::size_t(c)]; }

    std::array<ControlRecord, ControlCount> records_;
};

} // namespace sonavek
