#pragma once

#include "catalogue/CatalogueReader.h"

#include <QDate>
#include <QList>
#include <QString>

namespace skyrell {

struct CheckFinding {
    enum class Kind {
        Note,    // what was found, for the record
        Notice,  // worth the reader's attention, but nothing to fix on the disc
        Warning, // works in the viewer, but should be fixed
        Problem, // the viewer fails or shows something wrong
    };
    Kind kind;
    QString scope; // a set's folder, or "disc"
    QString text;

    bool operator==(const CheckFinding &) const = default;
};

// Checks a disc the way the viewer will use it: the sets it offers, whether
// their catalogues open and can be searched, the documents the catalogue
// rows name, the tree structure, the stand-alone documents and the release
// information.
class DiscCheck {
public:
    // `today` (UTC) tells whether the release's AIRAC cycle is still in
    // force; an invalid date stands for the clock's.
    explicit DiscCheck(QString disc, CatalogueReader reader = CatalogueReader(), QDate today = {});

    QList<CheckFinding> run() const;

    static bool isSound(const QList<CheckFinding> &findings);
    // One line per finding, then a summary line.
    static QString report(const QList<CheckFinding> &findings);

private:
    void checkSet(const QString &folder, QList<CheckFinding> &findings) const;
    void checkStandaloneDocuments(QList<CheckFinding> &findings) const;
    void checkRelease(QList<CheckFinding> &findings) const;
    void checkCycle(const QString &releaseDate, QList<CheckFinding> &findings) const;

    QString m_disc; // ends in '/'
    CatalogueReader m_reader;
    QDate m_today;
};

} // namespace skyrell
