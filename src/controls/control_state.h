#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace sonavek {

enum class ControlField { Caption, Enabled, Visible };

struct ControlRecord {
    QString caption;
    bool enabled = true;
    bool visible = true;
};

// The caption, enabled flag and visible flag of every named control and menu entry of the
// main window, and of the window itself ("PlayListForm"). The logic reads and sets them by
// name; the window mirrors every change on screen as it happens (changed()).
// A read returns exactly what was last set, key hints after a TAB included.
class ControlState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void add(const QString& name, const ControlRecord& record);
    bool contains(const QString& name) const { return records_.contains(name); }
    QStringList names() const { return order_; }

    QString caption(const QString& name) const { return record(name).caption; }
    bool isEnabled(const QString& name) const { return record(name).enabled; }
    bool isVisible(const QString& name) const { return record(name).visible; }

    // Every set is reported, even one that repeats the current value: the logic's tables
    // state the order of their changes, and observers may rely on seeing each one.
    void setCaption(const QString& name, const QString& caption);
    void setEnabled(const QString& name, bool enabled);
    void setVisible(const QString& name, bool visible);

signals:
    void changed(const QString& name, sonavek::ControlField field);

private:
    const ControlRecord& record(const QString& name) const;
    ControlRecord* find(const QString& name);

    QHash<QString, ControlRecord> records_;
    QStringList order_;
};

} // namespace sonavek
