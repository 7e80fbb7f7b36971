/*
 * Turns outline entries into tab-separated lines and such lines back into entries. The two
 * functions share the field order, so a change to one needs the same change in the other. The
 * parser skips lines it cannot use instead of giving up.
 */
#include "viewer/pdfview/OutlineEntry.h"

namespace skyrell {

QByteArray formatOutlineEntry(const OutlineEntry &entry)
{
    QString title = entry.title;
    for (QChar &c : title) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return QByteArray::number(entry.level) + '\t' + QByteArray::number(entry.page) + '\t'
           + QByteArray::number(entry.location.x()) + '\t' + QByteArray::number(entry.location.y()) + '\t'
           + title.toUtf8() + '\n';
}

QList<OutlineEntry> parseOutline(const QByteArray &text, int maxEntries)
{
    QList<OutlineEntry> entries;
    int previousLevel = -1;
    for (const QByteArray &line : text.split('\n')) {
        if (entries.size() >= maxEntries)
            break;
        const QList<QByteArray> fields = line.split('\t');
        // This also drops the empty piece that split() yields after the last line break.
        if (fields.size() < 5)
            continue;
        bool ok[4];
        OutlineEntry entry;
        entry.level = fields[0].toInt(&ok[0]);
        entry.page = fields[1].toInt(&ok[1]);
        entry.location = QPointF(fields[2].toDouble(&ok[2]), fields[3].toDouble(&ok[3]));
        if (!(ok[0] && ok[1] && ok[2] && ok[3]) || entry.level < 0)
            continue;
        // A level may only go one deeper than the entry before it.
        entry.level = std::min(entry.level, previousLevel + 1);
        // Starting from -1, the first entry lands on level 0; levels 0, 3, 3 become 0, 1, 2.
        previousLevel = entry.level;
        // Tabs past the fourth belong to the title.
        entry.title = QString::fromUtf8(fields.mid(4).join('\t'));
        entries.append(entry);
    }
    return entries;
}

} // namespace skyrell
