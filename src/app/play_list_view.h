#pragma once

#include <QListView>

namespace sonavek {

// The list control. A list view makes its first row current whenever it gains the focus
// without a current row (the window coming back from the tray, a dialog closing); here the
// focus entry changes only when the user picks one.
class PlayListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace sonavek
