// The titles the window manager really shows, read back from the X server.
// The offscreen tests compare windowTitle(), which cannot see what the
// platform adds to it; this one runs under xvfb-run with the xcb platform.

#include "app/DialogService.h"
#include "app/SkyrellApplication.h"
#include "app/TfrmAIP.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDiscBuilder.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace skyrell;
using namespace testsupport;

namespace {

// The quoted values of one property as xprop prints it: NAME(TYPE) = "a", "b".
QStringList xprop(WId window, const char *property)
{
    QProcess process;
    process.start(QStringLiteral(SKYRELL_XPROP),
                  {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(property)});
    if (!process.waitForFinished(10000))
        return {};
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QStringList values;
    QString value;
    bool quoted = false;
    for (qsizetype i = out.indexOf(QLatin1Char('=')) + 1; i > 0 && i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (quoted && c == u'\\' && i + 1 < out.size()) {
            value += out.at(++i);
        } else if (c == u'"') {
            if (quoted)
                values << value;
            value.clear();
            quoted = !quoted;
        } else if (quoted) {
            value += c;
        }
    }
    return values;
}

// Waits for the next modal dialog, reads its title from the X server once
// the dialog is on screen, then closes it. Gives up after a few seconds so
// that no test can hang on a dialog.
class DialogTitleReader : public QObject {
public:
    QString title;
    bool seen = false;

    DialogTitleReader()
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogTitleReader::poll);
        m_timer.start(20);
    }

private:
    void poll()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        const QWindow *window = dialog->windowHandle();
        const bool shown = window && window->isExposed();
        if (!shown && !m_deadline.hasExpired())
            return;
        if (shown) {
            seen = true;
            title = xprop(dialog->winId(), "_NET_WM_NAME").value(0);
        }
        m_timer.stop();
        if (auto *box = qobject_cast<QDialog *>(dialog))
            box->reject();
        else
            dialog->close();
    }

    QTimer m_timer;
    QDeadlineTimer m_deadline{10000};
};

} // namespace

class TestPlatformTitles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    }

    void mainWindowCaptionIsExact()
    {
        TestDiscBuilder disc;
        disc.file("autorun.inf", "[Release]\r\nDate=16 MAY 2024 (AIRAC 05/2024)\r\n");
        ScriptedDialogs dialogs;
        FakeDocumentViewFactory views;
        TfrmAIP::Environment env;
        env.dialogs = &dialogs;
        env.programFolder = disc.root();
        TfrmAIP window(views, env);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(xprop(window.winId(), "_NET_WM_NAME"),
                 QStringList{"Skyrell Electronic AIP - 16 MAY 2024 (AIRAC 05/2024)"});
        // The desktop still knows the program: its class matches the desktop entry.
        QCOMPARE(xprop(window.winId(), "WM_CLASS").value(1), QStringLiteral("skyrell-viewer"));
        dialogs.answers = {true};
        window.close();
    }

    void dialogTitlesAreExact_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("error") << "error" << "Error";
        QTest::newRow("confirm") << "confirm" << "Confirm";
        QTest::newRow("information") << "information" << "Information";
        QTest::newRow("plain") << "plain" << "Skyrell CD Viewer";
        QTest::newRow("error report") << "report" << "Skyrell CD Viewer";
        QTest::newRow("start-up failure") << "startup" << "Error";
        QTest::newRow("password") << "password" << "Skyrell CD Viewer";
    }

    void dialogTitlesAreExact()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        MessageBoxDialogs dialogs;
        DialogTitleReader reader;
        const QString text = QStringLiteral("Some text");
        if (kind == u"error")
            dialogs.error(text);
        else if (kind == u"confirm")
            dialogs.confirm(text);
        else if (kind == u"information")
            dialogs.information(text);
        else if (kind == u"plain")
            dialogs.plain(text);
        else if (kind == u"report")
            dialogs.errorReport(text);
        else if (kind == u"startup")
            dialogs.startupFailure(text);
        else
            dialogs.password(QStringLiteral("AD_2.pdf"), false);
        QVERIFY(reader.seen);
        QCOMPARE(reader.title, title);
    }
};

int main(int argc, char **argv)
{
    // The program's own application object: it decides what the platform adds to titles.
    SkyrellApplication app(argc, argv);
    TestPlatformTitles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform_titles.moc"
