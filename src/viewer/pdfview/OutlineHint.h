#pragma once

#include <QByteArrayView>
#include <QString>

namespace skyrell {

// Whether a document file probably has an outline, told from its bytes alone
// in a moment, long before the outline helper has read it: the pane can then
// take its place before the first page is fitted and drawn, and the page need
// not be drawn again when the outline arrives. A catalogue inside a compressed
// object stream reads as none, an outline root without entries as none;
// the outline's arrival corrects either guess.
class OutlineHint {
public:
    static bool likely(const QString &path);
    // The same over a file's bytes.
    static bool likelyIn(QByteArrayView bytes);
};

} // namespace skyrell
