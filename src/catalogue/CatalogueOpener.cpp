/*
 * Runs one catalogue read at a time as the current one, on a pool of its own, and reports back
 * through queued calls. start() retires the run before it and makes a new one, whose session the
 * worker fills. Whether a report still counts is decided when it arrives, by comparing its run
 * with m_current, which the worker itself never touches.
 */
#include "catalogue/CatalogueOpener.h"

#include <QtConcurrent/QtConcurrentRun>

namespace skyrell {

CatalogueOpener::CatalogueOpener(CatalogueReader reader, QObject *parent)
    : QObject(parent), m_reader(std::move(reader))
{
    qRegisterMetaType<std::shared_ptr<const skyrell::CatalogueSession>>();
    // One read runs, and a cancelled one may still be ending.
    m_pool.setMaxThreadCount(4);
}

CatalogueOpener::~CatalogueOpener()
{
    cancel();
    for (const auto &run : m_retired)
        run->future.waitForFinished();
}

void CatalogueOpener::start(const QString &file, const QStringList &tables)
{
    cancel();
    auto run = std::make_shared<Run>();
    run->session = std::make_shared<CatalogueSession>();
    m_current = run;
    const CatalogueReader reader = m_reader;
    // The raw pointer holds because the Run owns the session and stays in m_current or m_retired
    // until the worker's read has returned.
    CatalogueSession *session = run->session.get();
    // The worker reaches the opener only through queued calls, which the
    // destructor's wait keeps valid; a call for a run no longer current is dropped.
    const std::weak_ptr<Run> weak = run;
    run->future = QtConcurrent::run(&m_pool, [this, weak, session, reader, file, tables] {
        session->read(reader, file, tables, [this, weak](int percent) {
            QMetaObject::invokeMethod(this, [this, weak, percent] {
                const auto run = weak.lock();
                if (run && run == m_current)
                    emit progress(percent);
            }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(this, [this, weak] {
            if (const auto run = weak.lock(); run && run == m_current)
                deliver(run);
        }, Qt::QueuedConnection);
    });
}

void CatalogueOpener::cancel()
{
    if (m_current) {
        m_current->session->cancel();
        m_retired.push_back(std::move(m_current));
        m_current.reset();
    }
    forgetFinished();
}

void CatalogueOpener::waitForFinished()
{
    if (!m_current)
        return;
    const auto run = m_current;
    run->future.waitForFinished();
    // The worker's own end call is still queued at this point; when it arrives, its run is no
    // longer current and it is dropped.
    deliver(run);
}

void CatalogueOpener::deliver(const std::shared_ptr<Run> &run)
{
    if (run != m_current)
        return;
    // Cleared before the signal, so a slot sees busy() as false and may start another read.
    m_current.reset();
    forgetFinished();
    emit finished(run->session);
}

void CatalogueOpener::forgetFinished()
{
    std::erase_if(m_retired, [](const std::shared_ptr<Run> &run) { return run->future.isFinished(); });
}

} // namespace skyrell
