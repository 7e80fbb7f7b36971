#pragma once

#include "catalogue/release/ReleaseChanges.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace skyrell {

// Compares the sets of two discs as the viewer compares releases: rows by
// ID, then by file name; a document's pages are read (through the page text
// helper) only where its two files differ in bytes.
class ReleaseDiff {
public:
    ReleaseDiff(QString olderDisc, QString newerDisc) : m_older(std::move(olderDisc)), m_newer(std::move(newerDisc)) {}

    // The set's changes; false with the reason when a catalogue or a
    // document whose file changed cannot be read.
    bool compare(const QString &set, release::ReleaseChanges &changes, QString *error);
    // The sets on either disc.
    QStringList sets() const;

    // [{"set","id","title","pdfFileName","change","pages":[…]}], one entry per change.
    static QByteArray json(const QList<release::ReleaseChanges> &sets);
    // One change a line: set, change, ID, file, title and pages, separated by tabs.
    static QByteArray text(const QList<release::ReleaseChanges> &sets);

private:
    QString m_older;
    QString m_newer;
};

} // namespace skyrell
