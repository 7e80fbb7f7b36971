#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace skyrell {

// A link of a page, as the link helper reads it.
struct PdfLink {
    enum class Kind {
        Page,    // a place in the same document
        Web,     // an address for the desktop: http, https or mailto
        File,    // another document, named relative to this one
        Refused, // anything else (a program to run, a script): shown, never followed
    };

    int page = 0;
    QRectF area; // points, top-left origin, on `page`
    Kind kind = Kind::Refused;
    int targetPage = -1; // Page and File: the page to show, -1 for the first
    std::optional<QPointF> targetLocation; // points, top-left origin
    QString target; // Web: the address; File: the file as written; Refused: what it asked for

    friend bool operator==(const PdfLink &, const PdfLink &) = default;
};

// The line format between the link helper and the view: page, the area's
// x, y, width and height, kind, target page, target x and y ("-" for none)
// and the target text, separated by tabs.
QByteArray formatLink(const PdfLink &link);
// Reads the helper's lines; malformed lines are skipped, at most `maxLinks` kept.
QList<PdfLink> parseLinks(const QByteArray &text, int maxLinks);

// The kind of an address found in a URI action: only the schemes the desktop
// may open are web links; a relative or file: address naming a PDF is a file link.
PdfLink::Kind classifyAddress(const QString &address);

} // namespace skyrell
