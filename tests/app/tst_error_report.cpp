/*
 * Feeds failing handlers to the error reporting and checks that the error text arrives while the
 * program keeps running. Exceptions are thrown from a widget's mouse handler and from a guarded
 * callable; a reporter installed before the tests collects the messages in one list, which the
 * tests compare. A separate table of messages checks the punctuation the error box adds.
 */
#include "app/DialogService.h"
#include "app/ErrorReport.h"
#include "app/SkyrellApplication.h"

#include <QStringList>
#include <QTest>
#include <QWidget>

#include <stdexcept>

using namespace skyrell;

namespace {
// A control whose click handler fails.
class Failing : public QWidget {
public:
    bool silent = false;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        // Counted before the throw, so a press that fails still shows that the handler ran.
        ++presses;
        if (silent)
            throw SilentAbort();
        throw std::runtime_error("The operation failed");
    }
};
} // namespace

class TestErrorReport : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, so the messages of one test never count in the
    // next.
    void init()
    {
        reports.clear();
        ErrorReport::setReporter([this](const QString &m) { reports << m; });
    }

    // An error escaping an event handler is reported and the loop goes on.
    void reportsAndKeepsRunning()
    {
        Failing w;
        w.resize(50, 50);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(&w, Qt::LeftButton);
        QTest::mouseClick(&w, Qt::LeftButton);
        QCOMPARE(reports, (QStringList{"The operation failed", "The operation failed"}));
        QCOMPARE(w.presses, 2);
        // SilentAbort ends the handler without a message: the third click leaves the list at two.
        w.silent = true;
        QTest::mouseClick(&w, Qt::LeftButton);
        QCOMPARE(reports.size(), 2);
    }

    void guardReportsWhatAHandlerThrows()
    {
        bool after = false;
        ErrorReport::guard([] { throw std::runtime_error("No catalogue"); });
        // Runs only if the guard above kept its exception from leaving the test function.
        ErrorReport::guard([&] { after = true; });
        QCOMPARE(reports, QStringList{"No catalogue"});
        QVERIFY(after);
    }

    // The error box ends what it reports with a full stop when it has none.
    void reportTextAddsFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Disk full" << "Disk full.";
        QTest::newRow("digit") << "Error 5" << "Error 5.";
        QTest::newRow("full stop") << "Done." << "Done.";
        QTest::newRow("exclamation") << "Stop!" << "Stop!";
        QTest::newRow("closing parenthesis") << "(see log)" << "(see log)";
        QTest::newRow("empty") << "" << "";
    }

    void reportTextAddsFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(DialogService::reportText(message), shown);
    }

private:
    QStringList reports;
};

int main(int argc, char **argv)
{
    // Written out because QTEST_MAIN would create a plain QApplication instead of this class.
    SkyrellApplication app(argc, argv);
    TestErrorReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_report.moc"
