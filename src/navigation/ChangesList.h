#pragma once

#include "catalogue/release/ReleaseChanges.h"

#include <QTreeView>

class QStandardItemModel;

namespace skyrell {

// The list of what changed in the open set since an earlier release, one
// entry a change, withdrawn documents included: a document's title and what
// became of it. Choosing an entry (double-click, Enter) asks for the
// document at its first changed page; a withdrawn one says in its entry that
// it cannot be shown, and choosing it does nothing.
class ChangesList : public QTreeView {
    Q_OBJECT
public:
    explicit ChangesList(QWidget *parent = nullptr);

    // Replaces the entries; an empty value leaves none.
    void setChanges(const release::ReleaseChanges &changes);
    const release::ReleaseChanges &changes() const { return m_changes; }

    // What an entry says of its change ("Changed: pages 2, 3").
    static QString whatChanged(const release::DocumentChange &change);
    // The page a change is best shown at, counted from 1.
    static int firstPageOf(const release::DocumentChange &change);

signals:
    void changeChosen(const skyrell::release::DocumentChange &change);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void choose(const QModelIndex &index);

    QStandardItemModel *m_model;
    release::ReleaseChanges m_changes;
};

} // namespace skyrell
