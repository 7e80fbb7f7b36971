#pragma once

#include "app/TfrmAIP.h"
#include "support/ScriptedDialogs.h"
#include "support/SharedFiles.h"

namespace testsupport {

// What the main window needs to run on a test disc: its boxes answered by
// `dialogs`, the real reader program (or another), and no layout file or
// cache unless a test names a folder for them.
inline skyrell::TfrmAIP::Environment testWindowEnvironment(ScriptedDialogs &dialogs, const QString &programFolder,
                                                             const QString &reader = readerProgram())
{
    skyrell::TfrmAIP::Environment env;
    env.dialogs = &dialogs;
    env.programFolder = programFolder;
    env.reader = skyrell::CatalogueReader(reader);
    return env;
}

} // namespace testsupport
