#pragma once

#include "commands/ActionManager.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/core/CatalogueTreeModel.h"

#include <QAction>
#include <QObject>
#include <QTest>
#include <QVariant>

#include <cstdio>
#include <cstdlib>

// Tests reach a window's parts as its users' tools do: by their object names,
// and its shared state by property. A part that is missing ends the test
// program with its name, not with a null pointer somewhere later.
namespace testsupport {

template <typename T = QObject>
T *part(const QObject *root, const char *name)
{
    if (root) {
        if (root->objectName() == QLatin1String(name))
            if (auto *self = qobject_cast<T *>(const_cast<QObject *>(root)))
                return self;
        if (T *found = root->findChild<T *>(QLatin1String(name)))
            return found;
    }
    std::fprintf(stderr, "FAIL: no part named \"%s\" of the expected kind under %s\n", name,
                 root ? qPrintable(root->objectName()) : "(null)");
    std::abort();
}

inline skyrell::CatalogueTreeView *tree(const QObject *window, const char *name)
{
    return part<skyrell::CatalogueTreeView>(window, name);
}
// The rows a tree of the window shows.
inline skyrell::CatalogueTreeModel *treeModel(const QObject *window, const char *treeName)
{
    return tree(window, treeName)->catalogueModel();
}
inline QAction *action(const QObject *window, const char *name) { return part<QAction>(window, name); }
// The window's one path to the document view: its signals shown(path) and
// failed(document, message) tell how each choice of a document ended.
inline QObject *documentShower(const QObject *window) { return part<QObject>(window, "DocumentShower"); }
inline skyrell::ActionManager *actionManager(const QObject *window)
{
    return part<skyrell::ActionManager>(window, "ActionManager");
}

// A left click in the middle of a part, as on a tab: it acts on the release.
inline void clickPart(const QObject *window, const char *name)
{
    QWidget *widget = part<QWidget>(window, name);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

inline QString textProperty(const QObject *window, const char *name) { return window->property(name).toString(); }
inline bool flagProperty(const QObject *window, const char *name) { return window->property(name).toBool(); }

// Waits, with events running, until a chosen set is shown or has failed.
[[nodiscard]] inline bool waitForSet(const QObject *window, int timeoutMs = 20000)
{
    return QTest::qWaitFor([window] { return !window->property("SetOpening").toBool(); }, timeoutMs);
}

} // namespace testsupport
