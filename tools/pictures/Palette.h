#pragma once

#include "resources/Colors.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace skyrell::pictures {

// The program's colours, so that the pictures blend into the window around them.
namespace palette {
inline const QColor &Page = Colors::PageColor;
inline const QColor &Accent = Colors::AccentColor;
inline const QColor &Splitter = Colors::SplitterColor;
inline const QColor &SplitterLine = Colors::SplitterLineColor;
inline const QColor &BrowseHeader = Colors::BrowseHeaderColor;
inline const QColor &SearchHeader = Colors::SearchHeaderColor;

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
