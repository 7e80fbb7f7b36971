#pragma once

#include "process/HelperProcess.h"

#include <QString>

namespace skyrell {

// Our helper programs: each reads what a disc holds with a library that a
// damaged file can crash, hang or make grow without end.
enum class HelperProgram {
    CatalogueReader, // a set's catalogue, with libmdb
    PdfOutline,      // a document's bookmarks
    PdfLinks,        // a document's links, with poppler
    PageText,        // a document's page texts, for the text index
};

namespace HelperPrograms {

// The program's file name.
QString name(HelperProgram program);

// The program installed beside the binary this code lives in (the PDF view
// module, when loaded as one) or beside the running program; empty when it
// is in neither place.
QString find(HelperProgram program);

// The limits the program runs under.
HelperLimits limits(HelperProgram program);

} // namespace HelperPrograms

} // namespace skyrell
