#pragma once

#include <QColor>

// The window's colours, shared by the program and its picture generator.
namespace skyrell::Colors {

inline const QColor PageColor{0xD9, 0xE8, 0xF0};
inline const QColor AccentColor{0x40, 0xAD, 0xE1};
inline const QColor SplitterColor{0xB1, 0xD0, 0xE0};
inline const QColor SplitterLineColor{0x47, 0x8D, 0xB4};
inline const QColor BrowseHeaderColor{0x70, 0xC1, 0xE9};
inline const QColor SearchHeaderColor{0xAB, 0xCC, 0xDE};
inline const QColor HideSelectionColor{0x8E, 0xAA, 0xF4};
// Marks of what changed since an earlier release: a new document, changed
// pages, a document moved or retitled.
inline const QColor AddedMarkColor{0x2E, 0x9D, 0x47};
inline const QColor ChangedMarkColor{0xE0, 0x7B, 0x00};
inline const QColor MovedMarkColor{0x7A, 0x4F, 0xC8};

} // namespace skyrell::Colors
