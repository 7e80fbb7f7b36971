#pragma once

#include "process/HelperProcess.h"

#include <QString>

namespace skyrell {

// The view's helper programs lie beside the module (or the program that
// links the view in); this finds one by name, or returns an empty path.
QString helperProgramBeside(const QString &name);

// The limits every document-reading helper runs under: a damaged document
// may make a PDF library loop or grow without end.
HelperLimits documentHelperLimits(int idleMilliseconds, qint64 outputBytes);

} // namespace skyrell
