#pragma once

#include <QObject>

namespace sonavek {

// Range and position of the volume slider. The window's slider mirrors it both ways; every
// change of position, by the user or by the program, is reported by valueChanged(), the
// slider's change event.
class SliderModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int value() const { return value_; }

    void setRange(int minimum, int maximum);
    // Clamped to the range; reports a change only when the position really changes.
    void setValue(int value);

signals:
    void rangeChanged(int minimum, int maximum);
    void valueChanged(int value);

private:
    int minimum_ = 0;
    int maximum_ = 10;
    int value_ = 0;
};

} // namespace sonavek
