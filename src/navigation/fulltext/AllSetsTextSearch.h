#pragma once

#include "navigation/fulltext/FullTextSearch.h"
#include "navigation/fulltext/FullTextQuery.h"

#include <QAbstractItemModel>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace skyrell::fulltext {

// One set's text index, as a search over the text of every set asks it.
struct SetText {
    QString set;     // the set's folder
    QString caption; // its caption on the selector
    QString indexPath;
    QString key;
    // The set's rows with their file names, to tell the hits by.
    std::shared_ptr<const DocumentRowSource> rows;
};

// What one set's index gave.
struct SetTextFound {
    enum class Status { Found, NoIndex, Damaged };
    QString set;
    QString caption;
    Status status = Status::Found;
    bool complete = false; // every document of the set had been read
    int total = 0;         // pages that hold the words, shown or not
    std::vector<FullTextResult> results;

    // Whether the set's documents are still to be read (or read again) before it is searched in full.
    bool needsReading() const { return status != Status::Found || !complete; }
};

class IndexConnections;

// Asks one set's index, on the caller's thread (never the window's). A set
// without an index, or with a damaged one, gives its status and no hits.
// The connection comes from `connections` and goes back to it, when given.
SetTextFound searchSetText(const SetText &set, const FullTextQuery &query, int limit,
                           IndexConnections *connections = nullptr);

// The pages found over every set, under their sets' captions: a set is a row
// at the top, its pages below it, best first. A set with no page found is
// left out unless it has a note (its documents not read yet, say).
class AllSetsTextModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The roles of a page are those of FullTextResultModel; these follow them.
    enum Role {
        SetRole = Qt::UserRole + 32, // the set's folder, on both kinds of row
    };

    using QAbstractItemModel::QAbstractItemModel;

    void setSets(std::vector<SetTextFound> sets);
    // Replaces the set of the same folder, keeping its place.
    void replaceSet(SetTextFound found);
    // A word after the set's caption; empty for none.
    void setNote(const QString &set, const QString &note);
    void clear() { setSets({}); }
    const std::vector<SetTextFound> &sets() const { return m_sets; }
    int resultCount() const;

    const FullTextResult *result(const QModelIndex &index) const;
    QString setOf(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // The sets shown, as indices into m_sets.
    void listShown();
    bool shown(size_t set) const;

    std::vector<SetTextFound> m_sets;
    std::vector<QString> m_notes;
    std::vector<int> m_shown;
};

} // namespace skyrell::fulltext
