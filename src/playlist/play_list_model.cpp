/*
 * Holds the paths in a vector that views read through rowCount and data. Selection and focus live
 * in the selection model this object owns, which views share. Single inserts and removals use
 * begin/end row calls, so the selection model shifts its rows to match. Bulk removal and clear
 * reset the model instead. MaxEntries caps both insert paths: a full list refuses single inserts
 * and cuts batch appends short.
 */
#include "playlist/play_list_model.h"

#include <algorithm>

namespace sonavek {

PlayListModel::PlayListModel(QObject* parent) : QAbstractListModel(parent), selection_(this) {}

QString PlayListModel::text(int i) const {
    // An index outside the list gives the empty text, so a -1 from listIndex can be passed
    // straight in.
    return i >= 0 && i < count() ? entries_[static_cast<size_t>(i)] : QString();
}

bool PlayListModel::isSelected(int i) const {
    return i >= 0 && i < count() && selection_.isRowSelected(i, {});
}

int PlayListModel::listIndex() const {
    const QModelIndex current = selection_.currentIndex();
    return current.isValid() ? current.row() : -1;
}

void PlayListModel::setListIndex(int i) {
    if (i < 0 || i >= count())
        return;
    // NoUpdate moves the focus without touching which rows are selected.
    selection_.setCurrentIndex(index(i), QItemSelectionModel::NoUpdate);
}

bool PlayListModel::append(const QString& entry) {
    return insert(entry, count());
}

int PlayListModel::append(const QStringList& texts) {
    // Example: with 32760 entries and 10 texts, room is 7, so the first 7 are appended and 7 is
    // returned.
    const int room = MaxEntries - count();
    const int n = std::min(room, static_cast<int>(texts.size()));
    if (n <= 0)
        return 0;
    // One insertion for the lot: a view redraws once instead of once per entry.
    beginInsertRows({}, count(), count() + n - 1);
    entries_.insert(entries_.end(), texts.begin(), texts.begin() + n);
    endInsertRows();
    return n;
}

bool PlayListModel::insert(const QString& entry, int i) {
    // An index equal to count() appends.
    if (count() >= MaxEntries || i < 0 || i > count())
        return false;
    beginInsertRows({}, i, i);
    entries_.insert(entries_.begin() + i, entry);
    endInsertRows();
    return true;
}

bool PlayListModel::remove(int i) {
    if (i < 0 || i >= count())
        return false;
    beginRemoveRows({}, i, i);
    entries_.erase(entries_.begin() + i);
    endRemoveRows();
    return true;
}

int PlayListModel::removeSelected() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return 0;
    const int focus = listIndex();
    // selectedRows returns ascending, duplicate-free rows, which binary_search and lower_bound
    // need.
    const bool focusRemoved = focus >= 0 && std::binary_search(rows.begin(), rows.end(), focus);
    // The number of selected rows above the focus is how far it moves up. Example: rows {1,3,8}
    // with focus 5 give 2, so the focus goes to 3.
    const int removedBeforeFocus =
        focus < 0
            ? 0
            : static_cast<int>(std::lower_bound(rows.begin(), rows.end(), focus) - rows.begin());

    // Compact in one pass and reset the model: removing thousands of scattered rows one by one
    // costs the selection model quadratic time. The survivors were all unselected anyway.
    beginResetModel();
    std::vector<QString> kept;
    kept.reserve(entries_.size() - static_cast<size_t>(rows.size()));
    auto next = rows.begin();
    // next walks rows in step with i, since both ascend, skipping each selected index once.
    for (int i = 0; i < count(); ++i) {
        if (next != rows.end() && *next == i)
            ++next;
        else
            kept.push_back(std::move(entries_[static_cast<size_t>(i)]));
    }
    entries_ = std::move(kept);
    // The reset clears the selection model's current index, so the surviving focus is set again
    // below.
    endResetModel();

    if (focus >= 0 && !focusRemoved)
        setListIndex(focus - removedBeforeFocus);
    return static_cast<int>(rows.size());
}

void PlayListModel::clear() {
    beginResetModel();
    entries_.clear();
    endResetModel();
    selection_.clear();
}

QList<int> PlayListModel::selectedRows() const {
    // Ranges from separate select calls may overlap, hence the sort and unique below.
    QList<int> rows;
    for (const QItemSelectionRange& range : selection_.selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void PlayListModel::select(const QList<int>& rows) {
    QItemSelection wanted;
    for (int r : rows)
        if (r >= 0 && r < count())
            wanted.select(index(r), index(r));
    // ClearAndSelect drops the earlier selection; the focus entry is left as it was, and
    // out-of-range rows were skipped above.
    selection_.select(wanted, QItemSelectionModel::ClearAndSelect);
}

int PlayListModel::rowCount(const QModelIndex& parent) const {
    // Only the root has rows, as a flat list needs.
    return parent.isValid() ? 0 : count();
}

QVariant PlayListModel::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || i.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return entries_[static_cast<size_t>(i.row())];
    return {};
}

} // namespace sonavek
