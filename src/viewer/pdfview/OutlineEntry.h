#pragma once

#include <QList>
#include <QPointF>
#include <QString>

namespace skyrell {

// One bookmark of a document's outline, in reading order; `level` 0 is the top.
struct OutlineEntry {
    int level = 0;
    int page = 0;
    QPointF location; // points, top-left origin
    QString title;

    friend bool operator==(const OutlineEntry &, const OutlineEntry &) = default;
};

// The line format between the outline helper and the view: level, page, x, y
// and title, separated by tabs.
QByteArray formatOutlineEntry(const OutlineEntry &entry);
QList<OutlineEntry> parseOutline(const QByteArray &text, int maxEntries);

} // namespace skyrell
