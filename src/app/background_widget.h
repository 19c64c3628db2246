#pragma once

#include <QPixmap>
#include <QWidget>

namespace sonavek {

// The main window's client area: the background picture, tiled under the controls.
class BackgroundWidget : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundWidget(QWidget* parent = nullptr);
    // Takes the picture once; every paint copies tiles from this one pixmap.
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override; // Form_Paint

private:
    QPixmap picture_;
};

} // namespace sonavek
