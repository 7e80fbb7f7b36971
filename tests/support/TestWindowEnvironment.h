#pragma once

#include "app/ErrorReport.h"
#include "app/TfrmAIP.h"
#include "commands/ActionManager.h"
#include "commands/MenuBarView.h"
#include "commands/SelectorToolBar.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedDialogs.h"
#include "support/SharedFiles.h"
#include "support/TestDiscBuilder.h"
#include "support/WindowParts.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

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

// The real main window on a test disc, as the window tests' fixtures build
// it: boxes answered by `dialogs`, a fake document view, and a per-user
// folder that outlives the window (for a layout file or a text index).
struct WindowOnDisc {
    TestDiscBuilder disc;
    QTemporaryDir userFolder;
    ScriptedDialogs dialogs;
    FakeDocumentViewFactory views;
    std::unique_ptr<skyrell::TfrmAIP> window;

    skyrell::TfrmAIP::Environment environment(const QString &reader = readerProgram())
    {
        return testWindowEnvironment(dialogs, disc.root(), reader);
    }
    // Builds the window; the errors it reports reach `dialogs` as error reports.
    skyrell::TfrmAIP &build(const skyrell::TfrmAIP::Environment &env)
    {
        window = std::make_unique<skyrell::TfrmAIP>(views, env);
        skyrell::ErrorReport::setReporter([this](const QString &m) { dialogs.errorReport(m); });
        return *window;
    }
    // Empty "data.mdb" files: enough for these sets' selectors to be offered
    // (opening one reports the damaged disc).
    void addEmptySets(const QStringList &sets)
    {
        for (const QString &set : sets)
            disc.file(set + "/data.mdb");
    }

    // The window's parts the command bars are shown on.
    skyrell::SelectorToolBar *selectorBar() const
    {
        return part<skyrell::SelectorToolBar>(window.get(), "ActionToolBar1");
    }
    skyrell::MenuBarView *menuBarView() const { return part<skyrell::MenuBarView>(window.get(), "MainMenuBarView"); }
    skyrell::ActionManager &actions() const { return *actionManager(window.get()); }
};

} // namespace testsupport
