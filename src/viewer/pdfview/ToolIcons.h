#pragma once

#include <QIcon>

namespace skyrell {

// The view's toolbar icons, drawn as simple line art so they stay sharp at any
// size and scale, in the palette's text colour.
namespace ToolIcons {

enum Kind {
    Outline,
    FirstPage,
    PreviousPage,
    NextPage,
    LastPage,
    ZoomIn,
    ZoomOut,
    FitWidth,
    FitPage,
    RotateClockwise,
    Find,
    FindNext,
    FindPrevious,
    Close,
    NightMode,
    Print,
    RotateCounterClockwise,
    Back,
    Forward,
    HandTool,
    NextChange,
};

QIcon icon(Kind kind);

} // namespace ToolIcons
} // namespace skyrell
