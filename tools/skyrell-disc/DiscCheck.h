#pragma once

#include "catalogue/CatalogueReader.h"

#include <QList>
#include <QString>

namespace skyrell {

struct CheckFinding {
    enum class Kind {
        Note,    // what was found, for the record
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
    explicit DiscCheck(QString disc, CatalogueReader reader = CatalogueReader());

    QList<CheckFinding> run() const;

    static bool isSound(const QList<CheckFinding> &findings);
    // One line per finding, then a summary line.
    static QString report(const QList<CheckFinding> &findings);

private:
    void checkSet(const QString &folder, QList<CheckFinding> &findings) const;
    void checkStandaloneDocuments(QList<CheckFinding> &findings) const;
    void checkRelease(QList<CheckFinding> &findings) const;

    QString m_disc; // ends in '/'
    CatalogueReader m_reader;
};

} // namespace skyrell
