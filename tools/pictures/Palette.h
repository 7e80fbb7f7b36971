#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace skyrell::pictures {

// The program's colours, so that the pictures blend into the window around them.
namespace palette {
inline const QColor Page{0xD9, 0xE8, 0xF0};
inline const QColor Accent{0x40, 0xAD, 0xE1};
inline const QColor Splitter{0xB1, 0xD0, 0xE0};
inline const QColor SplitterLine{0x47, 0x8D, 0xB4};
inline const QColor BrowseHeader{0x70, 0xC1, 0xE9};
inline const QColor SearchHeader{0xAB, 0xCC, 0xDE};

// Derived shades used only by the artwork.
inline const QColor AccentLight{0x7C, 0xCB, 0xF0};
inline const QColor AccentDeep{0x24, 0x7F, 0xB5};
inline const QColor Ink{0x1B, 0x48, 0x66};
inline const QColor Paper{0xF1, 0xF7, 0xFA};
inline const QColor ChartLine{0x5E, 0x9B, 0xBF};
} // namespace palette

inline const QString ProductTitle = QStringLiteral("Skyrell Electronic AIP");
inline const QString Greeting = QStringLiteral("Welcome to");
inline const QString Subtitle = QStringLiteral("Aeronautical Information Publication");

// A font by pixel size; the families are what a stock Debian desktop has.
QFont titleFont(int pixelSize, QFont::Weight weight = QFont::Bold);
QFont textFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// Shrinks `font` until `text` fits into `maxWidth` pixels.
QFont fittedFont(QFont font, const QString &text, qreal maxWidth);

} // namespace skyrell::pictures
