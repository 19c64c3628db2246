#pragma once

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QStringList>
#include <vector>

namespace sonavek {

// The play list: the ordered file paths the list control shows, with a selected flag per
// entry and the focus entry. The list view displays this model directly, so these entries
// are the only copy there is. Selection and focus live in selection(): a view shares it.
class PlayListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Indexes and counts are 16-bit on disk and in the original control; the list holds at most
    // this many entries.
    static constexpr int MaxEntries = 32767;

    explicit PlayListModel(QObject* parent = nullptr);

    int count() const { return static_cast<int>(entries_.size()); }
    // The entry's text; an index outside the list gives the empty text.
    QString text(int index) const;
    bool isSelected(int index) const;
    // The focus entry, -1 when none has the focus.
    int listIndex() const;
    void setListIndex(int index);

    // Appends one unselected entry. False, adding nothing, when the list is full.
    bool append(const QString& text);
    // Appends as many of texts as fit, in order; returns how many were appended.
    int append(const QStringList& texts);
    // Inserts an unselected entry at index 0..count(). False when full or out of range.
    bool insert(const QString& text, int index);
    // Removes the entry at index 0..count()-1. False for an index outside the list.
    bool remove(int index);
    // Removes every selected entry in one pass; returns how many went. The focus stays on its
    // entry if that one remains.
    int removeSelected();
    void clear();

    // The selected entries' indexes, ascending.
    QList<int> selectedRows() const;
    // Selects exactly the given rows (for tests and the window's key handling).
    void select(const QList<int>& rows);

    QItemSelectionModel* selection() { return &selection_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<QString> entries_;
    QItemSelectionModel selection_;
};

} // namespace sonavek
