/*
 * Gives tests a running main window to drive: construction builds and shows it on a disc, and the
 * accessors then reach its action bars, menus and customize dialog. They read the window's own
 * objects, so a test sees the effect of each change it makes. Drops are handed straight to the
 * drop handler, without mouse events.
 */
#pragma once

#include "commands/ActionBarLayout.h"
#include "commands/ActionManager.h"
#include "commands/ActionMenu.h"
#include "commands/BarDrag.h"
#include "commands/CustomizeDialog.h"
#include "app/ErrorReport.h"
#include "commands/MenuBarView.h"
#include "commands/SelectorToolBar.h"
#include "app/TfrmAIP.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWindowEnvironment.h"
#include "support/SharedFiles.h"
#include "support/TestDiscBuilder.h"
#include "support/WindowParts.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

namespace testsupport {

using namespace skyrell;

// The main window on a disc of the given sets, its layout file in a folder of its own.
struct Window : WindowOnDisc {
    explicit Window(const QStringList &sets = {})
    {
        addEmptySets(sets);
        TfrmAIP::Environment env = environment();
        // Set before build(), so that the window already starts with its layout file in this
        // folder; file() gives that file's path.
        env.configFolder = userFolder.path();
        build(env).show();
    }
    QString file() const { return userFolder.path() + "/SkyrellConf.cfg"; }
    ActionBarLayout &layout() const { return *actions().layout(); }
    ActionBar *menuBar() const { return layout().bar("MainMenuBar"); }
    ActionBar *toolBar() const { return layout().bar("ActionToolBar1"); }
    CustomizeDialog *dialog() const { return window->customizeDialog(); }
    QStringList toolbarButtons() const
    {
        QStringList out;
        const SelectorToolBar *bar = selectorBar();
        for (int i = 0; i < bar->entryCount(); ++i) {
            QToolButton *b = bar->button(i);
            // isHidden() asks about the button itself, so the answer does not depend on whether
            // its parents are on screen.
            if (!b->isHidden())
                out << b->text() + (b->isEnabled() ? "" : " (disabled)");
        }
        return out;
    }
    QStringList captions(const ActionBarItem *parent) const
    {
        QStringList out;
        for (const auto &e : parent->items)
            out << actions().captionOf(*e);
        return out;
    }
    ActionMenu *selectorMenu() const
    {
        ActionMenu *skyrell = menuBarView()->menu("&Skyrell");
        // Found by position: the selector has to stay the first entry of this menu.
        return skyrell->submenuOf(skyrell->item()->item(0));
    }
    bool drop(QMimeData *data, ActionBarItem *parent, int row)
    {
        // Takes the data over and frees it on return, so the caller must not use it again.
        std::unique_ptr<QMimeData> owned(data);
        return BarDrag::drop(actions(), owned.get(), parent, row);
    }
};

} // namespace testsupport
