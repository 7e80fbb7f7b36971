#pragma once

#include "navigation/fulltext/FullTextIndexBuild.h"
#include "process/HelperPrograms.h"

#include <QString>

#include <mutex>
#include <vector>

namespace skyrell::fulltext {

// Reads documents' pages with the extraction program through the helper
// runner, many documents to a process (starting one costs more than reading
// a short document). The limits hold for each document: the no-progress
// limit as it is, processor time and output in proportion. A document that
// crashes the program, stalls it, passes a limit or gets a malformed answer
// cannot be read; it costs only itself, as the rest go to a new process.
class PageTextExtractor {
public:
    explicit PageTextExtractor(QString program = defaultProgramPath(), HelperLimits limits = HelperPrograms::limits(HelperProgram::PageText));

    // What the program reads of each page: the text is what a search waits
    // for, the drawing (several times the cost) only the release records.
    enum class Reading { TextAndDrawings, Text, Drawings };
    void setReading(Reading reading) { m_reading = reading; }

    // Block until the documents are read; callable from several worker
    // threads at once. The texts come in the order of the paths.
    ExtractedText extract(const QString &path);
    std::vector<ExtractedText> extractMany(const QStringList &paths);
    // From any thread: stops the running programs and refuses later documents.
    void cancel();

    TextExtractor asFunction()
    {
        return [this](const QString &path) { return extract(path); };
    }
    // Batches of up to BatchSize documents, one program per processor core.
    DocumentReading reading();

    // Documents one process reads before it makes way for a new one, so
    // that what the PDF engine keeps from document to document stays small.
    static constexpr int BatchSize = 16;

    static QString defaultProgramPath();

private:
    // Reads from the first of `paths` on in one process; appends at least one text.
    void readInOneProcess(const QStringList &paths, std::vector<ExtractedText> &texts);

    QString m_program;
    HelperLimits m_limits;
    Reading m_reading = Reading::TextAndDrawings;
    std::mutex m_mutex;
    std::vector<HelperProcess *> m_running;
    bool m_cancelled = false;
};

} // namespace skyrell::fulltext
