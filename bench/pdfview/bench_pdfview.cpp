// The PDF view against its two goals, over the corpus documents:
//  1. the user-interface thread never stands still long while scrolling and
//     zooming: a probe thread posts an event every 2 ms and the lateness of
//     each is recorded (longest and 90th percentile, per action);
//  2. the first page is on screen about as soon as a command-line renderer
//     has drawn it: the time from the load call to the first page painted,
//     beside `pdftoppm -r 96 -f 1 -l 1` and `mutool draw -r 96 ... 1` on the
//     same file (each a fresh process, so theirs includes starting up). The
//     view's time is taken twice: in this process, warm, and in a fresh one
//     (this program again, with --first-once), as a user opening the first
//     document after starting meets it: the engine, its fonts and the render
//     thread all start cold there. The goal is judged on the fresh process.
// Needs poppler-utils and mupdf-tools for the yardsticks (see README.md here).
// Run: QT_QPA_PLATFORM=offscreen bench_pdfview [corpus-folder] [rounds] [stalls|first]

#include "viewer/pdfview/OutlineModel.h"
#include "viewer/pdfview/ViewerToolBar.h"
#include "viewer/pdfview/PdfCanvas.h"
#include "viewer/pdfview/PdfViewer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPdfDocument>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

QElapsedTimer clock_;

// Posts a stamped event to the user-interface thread every 2 ms from a thread
// of its own; how late each arrives is how long that thread was busy.
class LatenessProbe : public QObject {
public:
    static constexpr QEvent::Type Tick = QEvent::Type(QEvent::User + 77);
    struct TickEvent : QEvent {
        explicit TickEvent(qint64 sent) : QEvent(Tick), sent(sent) {}
        qint64 sent;
    };

    LatenessProbe()
    {
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                QCoreApplication::postEvent(this, new TickEvent(clock_.nsecsElapsed()));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~LatenessProbe() override
    {
        m_stop = true;
        m_thread.join();
        QCoreApplication::removePostedEvents(this);
    }
    void record(bool on)
    {
        m_recording = on;
        if (on)
            m_samples.clear();
    }
    QList<double> samples() const { return m_samples; }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != Tick)
            return QObject::event(event);
        if (m_recording)
            m_samples.append((clock_.nsecsElapsed() - static_cast<TickEvent *>(event)->sent) / 1e6);
        return true;
    }

private:
    std::thread m_thread;
    std::atomic_bool m_stop = false;
    bool m_recording = false;
    QList<double> m_samples;
};

double percentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(fraction * values.size())));
}

double median(const QList<double> &values)
{
    return percentile(values, 0.5);
}

// Sleeps in the event loop as the program's own loop does. (processEvents with
// a time limit never sleeps: a user-interface thread spinning beside the
// render thread made every page the engine gives back to the system cost a
// round of interrupts to the other processor, and the first page 2-4x slower.)
void waitFor(const std::function<bool()> &done, int timeoutMs = 30000)
{
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.start(timeoutMs);
    while (!done() && timeout.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void showAndWait(QWidget &widget)
{
    widget.show();
    waitFor([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); }, 5000);
}

// Runs `step` every `intervalMs` for `count` times with the event loop turning in between.
void drive(int count, int intervalMs, const std::function<void(int)> &step)
{
    int done = 0;
    QTimer timer;
    timer.setInterval(intervalMs);
    QObject::connect(&timer, &QTimer::timeout, [&] { step(done++); });
    timer.start();
    waitFor([&] { return done >= count; }, 120000);
    timer.stop();
}

void sendWheel(QWidget *target, QPoint at, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

struct Stalls {
    double p90 = -1;
    double longest = -1;
};

Stalls stallsOf(const QList<double> &samples)
{
    return {percentile(samples, 0.9), percentile(samples, 1.0)};
}

// Loads a document and waits for the view's report; true when it loaded.
bool loadAndWait(skyrell::PdfViewer &viewer, const QString &path)
{
    std::optional<bool> loaded;
    viewer.setLoadReports(
        {[&](const QString &) { loaded = true; }, [&](const QString &, const QString &) { loaded = false; }, {}, {}});
    viewer.load(path);
    waitFor([&] { return loaded.has_value(); }, 60000);
    viewer.setLoadReports({});
    return loaded.value_or(false);
}

struct Actions {
    Stalls scroll, zoom, night;
};

// Scrolls down a document with the wheel and Page Down, zooms in and out with
// Ctrl+wheel, then switches night mode on with the cache full from all that.
Actions measureStalls(LatenessProbe &probe, const QString &path)
{
    skyrell::PdfViewer viewer;
    viewer.resize(900, 1000);
    showAndWait(viewer);
    if (!loadAndWait(viewer, path))
        return {};
    skyrell::PdfCanvas *canvas = viewer.canvas();
    viewer.findChild<skyrell::ViewerToolBar *>()->fitWidth->trigger();
    waitFor([&] { return canvas->pageShown(0) && !canvas->isRendering(); });
    QWidget *target = canvas->viewport();
    const QPoint centre = target->rect().center();

    probe.record(true);
    drive(150, 16, [&](int step) {
        if (step % 15 == 14)
            QApplication::postEvent(canvas, new QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier));
        else
            sendWheel(target, centre, -120, Qt::NoModifier);
    });
    const Stalls scroll = stallsOf(probe.samples());

    probe.record(true);
    drive(24, 80, [&](int step) { sendWheel(target, centre, step < 12 ? 120 : -120, Qt::ControlModifier); });
    waitFor([&] { return !canvas->isRendering(); }, 10000);
    const Stalls zoom = stallsOf(probe.samples());

    probe.record(true);
    viewer.findChild<skyrell::ViewerToolBar *>()->nightMode->trigger();
    waitFor([&] { return !canvas->isRendering(); }, 10000);
    waitFor([] { return false; }, 50); // the probe's ticks late behind the switch arrive
    const Stalls night = stallsOf(probe.samples());
    probe.record(false);
    viewer.findChild<skyrell::ViewerToolBar *>()->nightMode->trigger();
    return {scroll, zoom, night};
}

double timeFirstPage(const QString &path)
{
    skyrell::PdfViewer viewer;
    viewer.resize(900, 1000);
    showAndWait(viewer);
    QElapsedTimer timer;
    timer.start();
    if (!loadAndWait(viewer, path))
        return -1;
    skyrell::PdfCanvas *canvas = viewer.canvas();
    canvas->viewport()->repaint(); // asks for the visible tiles
    waitFor([&] { return canvas->pageShown(0); });
    canvas->viewport()->repaint(); // the page on screen
    return timer.nsecsElapsed() / 1e6;
}

// The view's first page in a process of its own: this program with --first-once.
double timeFirstPageFresh(const QString &path)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-once"), path});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = process.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

double timeProcess(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

QString cell(double ms)
{
    return ms < 0 ? QStringLiteral("-") : QString::number(ms, 'f', 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    clock_.start();
    skyrell::OutlineModel::setHelperPath(QStringLiteral(SKYRELL_BIN_DIR "/skyrell-pdfoutline"));
    if (argc == 3 && std::strcmp(argv[1], "--first-once") == 0) {
        const double ms = timeFirstPage(QString::fromLocal8Bit(argv[2]));
        std::printf("%.3f\n", ms);
        std::fflush(stdout);
        // What the view leaves behind is no part of its first page.
        std::_Exit(ms < 0 ? 1 : 0);
    }
    const QString corpus = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral(SKYRELL_SHARED_DIR "/corpus/pdf");
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QStringList documents;
    for (const QString &folder : {QStringLiteral("aip"), QStringLiteral("real")}) {
        const QDir dir(QDir(corpus).filePath(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            documents.append(dir.filePath(name));
    }
    if (documents.isEmpty()) {
        std::fprintf(stderr, "no documents under %s\n", qPrintable(corpus));
        return 1;
    }
    QTemporaryDir scratch;
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));

    // The three longest documents of the corpus for scrolling and zooming.
    QList<std::pair<int, QString>> bySize;
    for (const QString &path : documents) {
        QPdfDocument document;
        if (document.load(path) == QPdfDocument::Error::None)
            bySize.append({document.pageCount(), path});
    }
    std::sort(bySize.begin(), bySize.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    // Only while stalls are measured: its ticks would keep the thread awake while first pages are timed.
    auto probe = std::make_unique<LatenessProbe>();
    std::printf("User-interface thread stalls (ms): scroll = 150 wheel steps / Page Down at 60 Hz, zoom = 24 Ctrl+wheel steps, night = night mode switched on after them\n");
    std::printf("%-44s %6s %10s %10s %10s %10s %10s\n", "document", "pages", "scroll p90", "scroll max", "zoom p90",
                "zoom max", "night max");
    double worstScroll = 0, worstZoom = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(only == QLatin1String("first") ? 0 : 3, bySize.size()); ++i) {
        const auto [scroll, zoom, night] = measureStalls(*probe, bySize.at(i).second);
        worstScroll = std::max(worstScroll, scroll.longest);
        worstZoom = std::max(worstZoom, zoom.longest);
        std::printf("%-44s %6d %10s %10s %10s %10s %10s\n", qPrintable(QFileInfo(bySize.at(i).second).fileName()),
                    bySize.at(i).first, qPrintable(cell(scroll.p90)), qPrintable(cell(scroll.longest)),
                    qPrintable(cell(zoom.p90)), qPrintable(cell(zoom.longest)), qPrintable(cell(night.longest)));
    }
    probe.reset();

    std::printf("\nFirst page visible (ms, median of %d); fresh = the view in a process of its own\n", rounds);
    std::printf("%-44s %8s %8s %9s %8s %9s %9s\n", "document", "view", "fresh", "pdftoppm", "mutool", "/pdftoppm",
                "/mutool");
    QList<double> toMutool, aipToMutool;
    double worstToPoppler = 0;
    QString worstDocument;
    for (const QString &path : only == QLatin1String("stalls") ? QStringList() : documents) {
        timeFirstPage(path); // file cache and fonts warm, for us and the others alike
        QList<double> view, fresh, poppler, mupdf;
        for (int round = 0; round < rounds; ++round) {
            view.append(timeFirstPage(path));
            fresh.append(timeFirstPageFresh(path));
            if (!pdftoppm.isEmpty())
                poppler.append(timeProcess(pdftoppm, {"-r", "96", "-f", "1", "-l", "1", path, scratch.filePath("p")}));
            if (!mutool.isEmpty())
                mupdf.append(timeProcess(mutool, {"draw", "-q", "-r", "96", "-o", scratch.filePath("m.ppm"), path, "1"}));
        }
        const double warm = median(view), ours = median(fresh), theirs = median(poppler), mu = median(mupdf);
        const double ratioPoppler = ours > 0 && theirs > 0 ? ours / theirs : -1;
        const double ratioMutool = ours > 0 && mu > 0 ? ours / mu : -1;
        if (ratioMutool > 0) {
            toMutool.append(ratioMutool);
            if (path.contains(QLatin1String("/aip/")))
                aipToMutool.append(ratioMutool);
        }
        if (ratioPoppler > worstToPoppler) {
            worstToPoppler = ratioPoppler;
            worstDocument = QFileInfo(path).fileName();
        }
        std::printf("%-44s %8s %8s %9s %8s %9s %9s\n", qPrintable(QFileInfo(path).fileName()), qPrintable(cell(warm)),
                    qPrintable(cell(ours)), qPrintable(cell(theirs)), qPrintable(cell(mu)),
                    ratioPoppler < 0 ? "-" : qPrintable(QString::number(ratioPoppler, 'f', 2)),
                    ratioMutool < 0 ? "-" : qPrintable(QString::number(ratioMutool, 'f', 2)));
        std::fflush(stdout);
    }
    std::printf("\nLongest stall: scroll %.1f ms, zoom %.1f ms (goal: 16)\n", worstScroll, worstZoom);
    std::printf("First page (fresh process): median %.2fx mutool draw over the AIP documents, %.2fx over all (goal: 0.9), "
                "worst %.2fx pdftoppm on %s (goal: 1.5)\n",
                median(aipToMutool), median(toMutool), worstToPoppler, qPrintable(worstDocument));
    return 0;
}
