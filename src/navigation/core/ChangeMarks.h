#pragma once

#include "catalogue/release/ReleaseChanges.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace skyrell {

// What a comparison with an earlier release says of each row of the open
// set, ready for the browse tree to look up by ID while it paints, and the
// words that tell the reader.
class ChangeMarks {
public:
    // A row's marks; a row can carry several.
    enum Mark : int {
        None = 0,
        Added = 1,
        Changed = 2,
        Moved = 4,
        Retitled = 8,
        // A row below this one carries a mark.
        Below = 16,
    };

    ChangeMarks() = default;
    explicit ChangeMarks(const release::ReleaseChanges &changes);

    bool isEmpty() const { return m_rows.isEmpty(); }
    // The earlier release, as the reader knows it ("16 MAY 2024").
    QString since() const { return m_since; }

    int marks(qint32 id) const
    {
        const auto row = m_rows.constFind(id);
        return row == m_rows.cend() ? None : row->marks;
    }
    // "Changed since 16 MAY 2024: pages 2, 3", a line for each mark.
    QString note(qint32 id) const { return m_rows.value(id).note; }
    // The note of a row that holds marked rows below it.
    QString noteBelow(int markedRows) const;
    // The IDs that carry a mark of their own.
    QList<qint32> ids() const { return m_rows.keys(); }

    // One line of a change, as the list of changes and the notes say it.
    static QString describe(const release::DocumentChange &change, const QString &since);
    // The pages a change is in: "pages 2, 3; page 5 removed" (a long list
    // ends in "…"); empty when it names none.
    static QString pagesOf(const release::DocumentChange &change);

private:
    struct Row {
        int marks = None;
        QString note;
    };
    QHash<qint32, Row> m_rows;
    QString m_since;
};

} // namespace skyrell
