#pragma once

#include "viewer/DocumentView.h"

#include <QStringList>
#include <QTest>

// Records what a document view reports of its loads, in order, so a test can
// wait for the report it expects rather than for a while. The view reports
// to this record while it lives.
class ReportedLoads {
public:
    explicit ReportedLoads(skyrell::DocumentView *view) : m_view(view)
    {
        view->setLoadReports({[this](const QString &path) { reports << QStringLiteral("loaded ") + path; },
                              [this](const QString &path, const QString &error) {
                                  reports << QStringLiteral("failed ") + path;
                                  lastError = error;
                              },
                              [this](const QString &path) { reports << QStringLiteral("followed ") + path; }});
    }
    ~ReportedLoads() { m_view->setLoadReports({}); }
    ReportedLoads(const ReportedLoads &) = delete;
    ReportedLoads &operator=(const ReportedLoads &) = delete;

    // "loaded PATH", "failed PATH" or "followed PATH" (the view's own), oldest first.
    QStringList reports;
    QString lastError;

private:
    skyrell::DocumentView *m_view;
};

// Loads a document and waits for its report: true when it loaded, else false
// with the view's message in `error`. A view that reports nothing in 30 s
// counts as failed.
inline bool loadAndWait(skyrell::DocumentView *view, const QString &path, QString *error = nullptr)
{
    ReportedLoads log(view);
    view->load(path);
    if (!QTest::qWaitFor([&] { return !log.reports.isEmpty(); }, 30000)) {
        if (error)
            *error = QStringLiteral("no report");
        return false;
    }
    const bool loaded = log.reports.first().startsWith(QStringLiteral("loaded "));
    if (error)
        *error = loaded ? QString() : log.lastError;
    return loaded;
}
