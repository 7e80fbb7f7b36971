#pragma once

#include "viewer/DocumentView.h"

#include <QStringList>
#include <QTest>

// Records what a document view (the window's, or one tab's PdfViewer)
// reports of its loads, in order, so a test can wait for the report it
// expects rather than for a while. The view reports to this record while it lives.
template <class View>
class ReportedLoads {
public:
    explicit ReportedLoads(View *view) : m_view(view)
    {
        view->setLoadReports({[this](const QString &path) { reports << QStringLiteral("loaded ") + path; },
                              [this](const QString &path, const QString &error) {
                                  reports << QStringLiteral("failed ") + path;
                                  lastError = error;
                              },
                              [this](const QString &path, const skyrell::DocumentOrigin &origin) {
                                  reports << QStringLiteral("followed ") + path;
                                  followed << origin;
                              },
                              [this](const QString &path, const skyrell::DocumentOrigin &origin) {
                                  reports << QStringLiteral("in view ") + path;
                                  inView << origin;
                              }});
    }
    ~ReportedLoads() { m_view->setLoadReports({}); }
    ReportedLoads(const ReportedLoads &) = delete;
    ReportedLoads &operator=(const ReportedLoads &) = delete;

    // "loaded PATH", "failed PATH", "followed PATH" (the view's own) or "in view PATH"
    // (another tab), oldest first.
    QStringList reports;
    QString lastError;
    // The origins the "in view" and "followed" reports gave.
    QList<skyrell::DocumentOrigin> inView;
    QList<skyrell::DocumentOrigin> followed;

private:
    View *m_view;
};

// Loads a document and waits for its report: true when it loaded, else false
// with the view's message in `error`. A view that reports nothing in 30 s
// counts as failed.
template <class View>
bool loadAndWait(View *view, const QString &path, QString *error = nullptr)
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
