#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace skyrell {

class DocumentRowSource;

// A document the user pinned: which set, its catalogue row as it was then,
// and the page the reader was on.
struct Pin {
    QString set;
    qint32 id = 0;
    QString pdfFileName;
    QString title;
    int page = 1;
};

// The pins in the order made, kept in "pins.json" in the per-user data
// folder. A file that cannot be read as pins is ignored and left as it is
// until the user pins or unpins again; nothing about it is ever fatal.
class PinList {
public:
    static constexpr const char *FileName = "pins.json";
    // More than anyone keeps at hand; refusing more keeps the file and the drop-down small.
    static constexpr int MaxPins = 200;
    // Far above MaxPins pins; a larger file is not ours.
    static constexpr qint64 MaxFileSize = 512 * 1024;

    // `folder` empty: nothing is read or written.
    explicit PinList(QString folder = QString());

    // Reads the file; false (the list empty) when there is one that is damaged.
    bool load();
    // Replaces the file atomically; false when it cannot be written.
    bool save() const;
    QString path() const;

    const std::vector<Pin> &pins() const { return m_pins; }
    int count() const { return int(m_pins.size()); }
    // The pin of a document of a set, or -1.
    int indexOf(const QString &set, qint32 id, const QString &pdfFileName) const;
    // A document pinned again keeps its place in the order and takes the new
    // page. False when the list is full.
    bool pin(const Pin &pin);
    void remove(int index);

    // Where a pinned document is in a release's catalogue: the row of its ID,
    // else of its file name (letter case aside); -1 when the release withdrew it.
    static int match(const Pin &pin, const DocumentRowSource &rows);

private:
    QString m_folder;
    std::vector<Pin> m_pins;
};

} // namespace skyrell
