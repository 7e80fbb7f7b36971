/*
 * Runs the helper program over batches of documents and turns its output into one ExtractedText
 * per path, in order. extractMany() starts a process for the paths still unanswered;
 * readInOneProcess() sends it all of them at once and takes each answer from the output chunks.
 * The number of texts appended tells which document is being read, so a failure is charged to that
 * one. The list of running helpers and the cancelled flag are shared between threads under
 * m_mutex.
 */
#include "navigation/fulltext/PageTextExtractor.h"

#include "navigation/fulltext/PageTextStream.h"

#include <QThread>

#include <algorithm>

namespace skyrell::fulltext {

PageTextExtractor::PageTextExtractor(QString program, HelperLimits limits)
    : m_program(std::move(program)), m_limits(limits)
{
}

QString PageTextExtractor::defaultProgramPath()
{
    return HelperPrograms::find(HelperProgram::PageText);
}

DocumentReading PageTextExtractor::reading()
{
    return {[this](const QStringList &paths) { return extractMany(paths); }, BatchSize,
            std::max(1, QThread::idealThreadCount())};
}

ExtractedText PageTextExtractor::extract(const QString &path)
{
    return extractMany({path}).front();
}

std::vector<ExtractedText> PageTextExtractor::extractMany(const QStringList &paths)
{
    std::vector<ExtractedText> texts;
    texts.reserve(size_t(paths.size()));
    // Each round appends at least one text, so the loop ends. If the sixth of 16 documents crashes
    // the process, six texts are there and the next process starts at the seventh.
    while (qsizetype(texts.size()) < paths.size())
        readInOneProcess(paths.mid(qsizetype(texts.size())), texts);
    return texts;
}

void PageTextExtractor::readInOneProcess(const QStringList &paths, std::vector<ExtractedText> &texts)
{
    const size_t first = texts.size();
    const auto answered = [&] { return qsizetype(texts.size() - first); };
    const auto failRest = [&](const QString &reason) {
        while (answered() < paths.size())
            texts.push_back({std::nullopt, reason});
    };

    HelperProcess helper;
    QStringList arguments;
    if (m_reading == Reading::Text)
        arguments.append(QStringLiteral("--text"));
    else if (m_reading == Reading::Drawings)
        arguments.append(QStringLiteral("--drawings"));
    helper.setProgram(m_program, arguments);
    HelperLimits limits = m_limits;
    limits.cpuSeconds *= int(paths.size());
    // Output is bounded per answer below; the whole run only by that times the documents.
    limits.outputBytes *= paths.size();
    helper.setLimits(limits);
    QByteArray requests;
    for (const QString &path : paths)
        requests += PageTextStream::request(path);
    helper.setStandardInput(requests);
    helper.setCollectOutput(false);

    // Each answer is taken as soon as it is whole.
    QByteArray pending;
    QString stopReason;
    QObject::connect(&helper, &HelperProcess::outputChunk, [&](const QByteArray &chunk) {
        pending += chunk;
        // One chunk may complete several answers or none, so whole answers are taken until only a
        // beginning is left. Once stopReason is set, later chunks add no texts.
        while (stopReason.isEmpty() && answered() < paths.size()) {
            const qsizetype size = PageTextStream::answerSize(pending);
            if (size < 0) {
                // A helper of another build of the viewer is told as such.
                const bool otherVersion = pending.startsWith(PageTextStream::MagicStem)
                                          && !pending.startsWith(PageTextStream::Magic);
                stopReason = otherVersion ? QStringLiteral("the page text is of another format version")
                                          : QStringLiteral("the page text is malformed");
            } else if (size == 0) {
                // The answer is incomplete: wait for more, unless what has gathered already
                // exceeds the limit for one document. A limit of 0 means none here.
                if (m_limits.outputBytes == 0 || pending.size() <= m_limits.outputBytes)
                    return;
                HelperResult tooLarge;
                tooLarge.status = HelperResult::Status::OutputTooLarge;
                stopReason = tooLarge.failureReason();
            } else {
                const QByteArray answer = pending.left(size);
                pending.remove(0, size);
                if (answer == PageTextStream::Unreadable) {
                    texts.push_back({std::nullopt, QStringLiteral("not a readable PDF document")});
                } else {
                    QString error;
                    std::vector<release::PageHashes> hashes;
                    auto pages = PageTextStream::parse(answer, &error, &hashes);
                    texts.push_back({std::move(pages), error, std::move(hashes)});
                }
                continue;
            }
            helper.cancel();
        }
    });

    {
        // Flag and list are handled under one lock: a cancel() before this point is seen here, a
        // later one finds the helper in the list.
        const std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return failRest(QStringLiteral("cancelled"));
        m_running.push_back(&helper);
    }
    const HelperResult run = helper.runToEnd();
    bool cancelled;
    {
        const std::lock_guard lock(m_mutex);
        m_running.erase(std::find(m_running.begin(), m_running.end(), &helper));
        cancelled = m_cancelled;
    }
    // A full set of answers counts even when the run ended badly or was cancelled meanwhile.
    if (answered() == paths.size())
        return;
    // The document being read when the program stopped is the one that stopped it.
    if (cancelled)
        return failRest(QStringLiteral("cancelled"));
    // No single document is to blame here, so all the remaining ones get the reason at once
    // instead of a new attempt each.
    if (run.status == HelperResult::Status::FailedToStart)
        return failRest(run.failureReason());
    // stopReason comes first because the run was then stopped from here, and it holds the cause.
    // Only one text is appended; the documents after it go to a new process.
    if (!stopReason.isEmpty())
        texts.push_back({std::nullopt, stopReason});
    else if (run.ok())
        texts.push_back({std::nullopt, QStringLiteral("the extraction wrote no page text")});
    else
        texts.push_back({std::nullopt, run.failureReason()});
}

void PageTextExtractor::cancel()
{
    const std::lock_guard lock(m_mutex);
    // The flag is not cleared again, so documents asked for later are answered with "cancelled".
    m_cancelled = true;
    for (HelperProcess *helper : m_running)
        helper->cancel();
}

} // namespace skyrell::fulltext
