#pragma once

#include "navigation/fulltext/FullTextIndexBuild.h"
#include "process/HelperPrograms.h"

#include <QString>

#include <mutex>

namespace skyrell::fulltext {

// Reads documents' pages with the extraction program, one process per
// document, through the helper runner. A crash, a limit reached, a
// malformed stream or a non-zero exit is a document that cannot be read.
class PageTextExtractor {
public:
    explicit PageTextExtractor(QString program = defaultProgramPath(), HelperLimits limits = HelperPrograms::limits(HelperProgram::PageText));

    // Blocks until the document is read; callable from a worker thread.
    ExtractedText extract(const QString &path);
    // From any thread: stops the running program and refuses later documents.
    void cancel();

    TextExtractor asFunction()
    {
        return [this](const QString &path) { return extract(path); };
    }

    static QString defaultProgramPath();

private:
    QString m_program;
    HelperLimits m_limits;
    std::mutex m_mutex;
    HelperProcess *m_running = nullptr;
    bool m_cancelled = false;
};

} // namespace skyrell::fulltext
