/*
 * Clears the current row the base view picks on gaining focus, but only when none was current
 * before.
 */
#include "app/play_list_view.h"

namespace sonavek {

void PlayListView::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QListView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

} // namespace sonavek
