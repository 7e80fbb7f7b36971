#pragma once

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

inline QString textProperty(const QObject *window, const char *name) { return window->property(name).toString(); }
inline bool flagProperty(const QObject *window, const char *name) { return window->property(name).toBool(); }

// Waits, with events running, until a chosen set is shown or has failed.
[[nodiscard]] inline bool waitForSet(const QObject *window, int timeoutMs = 20000)
{
    return QTest::qWaitFor([window] { return !window->property("SetOpening").toBool(); }, timeoutMs);
}

} // namespace testsupport
