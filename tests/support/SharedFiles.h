/*
 * Joins fixed subpaths to two folders compiled in as macros, one for shared material and one for
 * the built programs. The path functions do not look at the disk; only haveShared() does, by
 * asking for the fixtures folder.
 */
#pragma once

#include <QDir>
#include <QString>

// Test material that lives beside the repository. Tests that use it skip
// when it is absent.
namespace testsupport {

inline QString sharedDir() { return QStringLiteral(SKYRELL_SHARED_DIR); }
inline QString fixture(const QString &name) { return sharedDir() + QStringLiteral("/fixtures/") + name; }
inline QString corpus(const QString &name) { return sharedDir() + QStringLiteral("/corpus/") + name; }
inline bool haveShared() { return QDir(sharedDir() + QStringLiteral("/fixtures")).exists(); }
inline QString binDir() { return QStringLiteral(SKYRELL_BIN_DIR); }
inline QString readerProgram() { return binDir() + QStringLiteral("/skyrell-catalogue-reader"); }

} // namespace testsupport

// QSKIP leaves the function it is written in, so this is a macro to be used in the test function
// itself; inside a helper it would end only the helper.
#define REQUIRE_SHARED()                                                                           \
    do {                                                                                           \
        if (!testsupport::haveShared())                                                            \
            QSKIP("shared test material is not present");                                          \
    } while (false)
