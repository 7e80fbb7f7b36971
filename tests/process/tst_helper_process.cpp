/*
 * Runs small programs through HelperProcess and checks the status, exit code, output and failure
 * reason that come back. A run goes one of two ways: runToEnd() blocks and returns the
 * HelperResult, while start() leaves the result to the finished signal, which needs a turning
 * event loop. A table of shell scripts covers the blocking way under different limits; the other
 * tests cover signals, cancelling, standard input, the environment and output taken in chunks.
 */
#include "process/HelperProcess.h"

#include <QSignalSpy>
#include <QTest>

using skyrell::HelperLimits;
using skyrell::HelperProcess;
using skyrell::HelperResult;
using Status = HelperResult::Status;

Q_DECLARE_METATYPE(HelperLimits)

// The helpers here are shell one-liners; the empty environment has no PATH,
// so every program is named by its full path.
class TestHelperProcess : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with runsToItsEnd() by name and runs that test once per row; rename both
    // or neither.
    void runsToItsEnd_data();
    void runsToItsEnd();
    void startedRunReportsOnceBySignal();
    void cancelStopsAStartedRun();
    void cancelFromAnotherThreadStopsABlockingRun();
    void standardInputReachesTheHelper();
    void environmentIsEmptyUnlessGiven();
    void chunksCanBeConsumedWithoutCollecting();
};

void TestHelperProcess::runsToItsEnd_data()
{
    QTest::addColumn<QString>("script");
    // The four limits are, in order, address space, processor time, silence in milliseconds and
    // output size; 0 leaves a limit off.
    QTest::addColumn<HelperLimits>("limits");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("clean exit") << "printf 'abc'" << HelperLimits{} << int(Status::Finished) << 0 << QByteArray("abc");
    QTest::newRow("failure status") << "printf x; exit 3" << HelperLimits{} << int(Status::Finished) << 3
                                    << QByteArray("x");
    // Output all along is progress, however long the whole run.
    QTest::newRow("slow but writing") << "for i in 1 2 3 4 5; do printf $i; /bin/sleep 0.1; done"
                                      << HelperLimits{0, 0, 400, 0} << int(Status::Finished) << 0
                                      << QByteArray("12345");
    // exec puts sleep in the shell's own process, so no child is left holding the output pipe when
    // the helper is stopped. The 300 ms run out long before the 10 seconds; the row above takes
    // 0.5 seconds in all but pauses about 0.1 at a time, under its 400.
    QTest::newRow("silent too long") << "printf a; exec /bin/sleep 10" << HelperLimits{0, 0, 300, 0}
                                     << int(Status::Idle) << -1 << QByteArray("a");
    // End of output must not be taken for end of run: status 4 comes 0.3 seconds after the output
    // is closed. There is no exec before sleep, since the shell has to survive to exit with 4.
    QTest::newRow("output closed, then lingering") << "printf b; exec >&-; /bin/sleep 0.3; exit 4"
                                                   << HelperLimits{0, 0, 2000, 0} << int(Status::Finished) << 4
                                                   << QByteArray("b");
    // The silence limit must keep working once the output is closed, or this run would last the
    // full 10 seconds.
    QTest::newRow("output closed, then stalled") << "printf c; exec >&-; exec /bin/sleep 10"
                                                 << HelperLimits{0, 0, 300, 0} << int(Status::Idle) << -1
                                                 << QByteArray("c");
    // The loop has no end of its own. Running over the processor limit is reported as Crashed, not
    // as a status of its own.
    QTest::newRow("processor time") << "while :; do :; done" << HelperLimits{0, 1, 0, 0} << int(Status::Crashed)
                                    << -1 << QByteArray();
    QTest::newRow("output cap") << "exec /usr/bin/yes" << HelperLimits{0, 0, 0, 100'000}
                                << int(Status::OutputTooLarge) << -1 << QByteArray();
    // The shell dies of it one way or another; -1 stands for any failure.
    QTest::newRow("address space") << "x=$(/usr/bin/head -c 100000000 /dev/zero | /usr/bin/tr '\\0' a); printf ok"
                                   << HelperLimits{64 << 20, 0, 0, 0} << -1 << -1 << QByteArray();
}

void TestHelperProcess::runsToItsEnd()
{
    QFETCH(QString, script);
    QFETCH(HelperLimits, limits);
    QFETCH(int, status);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);

    HelperProcess helper;
    helper.setProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    helper.setLimits(limits);
    const HelperResult result = helper.runToEnd();
    QVERIFY(!helper.isRunning());
    // Taken by the address space row: 64 << 20 is 67,108,864 bytes, less than the 100,000,000
    // characters the shell is asked to hold.
    if (status == -1) {
        QVERIFY(!result.ok());
        QVERIFY(!result.failureReason().isEmpty());
        return;
    }
    QCOMPARE(int(result.status), status);
    if (status == int(Status::Finished))
        QCOMPARE(result.exitCode, exitCode);
    if (status != int(Status::OutputTooLarge))
        QCOMPARE(result.output, output);
    else
        QVERIFY(result.output.size() <= 100'000);
    // Finished alone is not success: the script ending in exit 3 is Finished, yet must not be ok
    // and must give a reason.
    QCOMPARE(result.ok(), status == int(Status::Finished) && exitCode == 0);
    QCOMPARE(result.failureReason().isEmpty(), result.ok());
    QVERIFY(!helper.isRunning());
}

void TestHelperProcess::startedRunReportsOnceBySignal()
{
    HelperProcess helper;
    // Connected before the first start() and kept for all three runs, hence the expected sizes 1,
    // 2 and 3.
    QSignalSpy finished(&helper, &HelperProcess::finished);
    helper.setProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf hello")});
    helper.start();
    QVERIFY(helper.isRunning());
    QVERIFY(finished.wait(5000));
    // Keeps the event loop turning a little longer, so that a second signal for the same run would
    // be counted.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    const auto result = finished.at(0).at(0).value<HelperResult>();
    QVERIFY(result.ok());
    QCOMPARE(result.output, QByteArray("hello"));

    helper.setProgram(QStringLiteral("/no/such/helper"));
    helper.start();
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(int(finished.at(1).at(0).value<HelperResult>().status), int(Status::FailedToStart));

    helper.setProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec /bin/sleep 10")});
    helper.setLimits(HelperLimits{0, 0, 200, 0});
    helper.start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 5000);
    QCOMPARE(int(finished.at(2).at(0).value<HelperResult>().status), int(Status::Idle));
}

void TestHelperProcess::cancelStopsAStartedRun()
{
    HelperProcess helper;
    QSignalSpy finished(&helper, &HelperProcess::finished);
    helper.setProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec /bin/sleep 10")});
    helper.start();
    // No event loop has run since start(), so cancelling must work this early; otherwise the sleep
    // outlasts the 5000 ms wait.
    helper.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
    QCOMPARE(int(finished.at(0).at(0).value<HelperResult>().status), int(Status::Cancelled));
}

void TestHelperProcess::cancelFromAnotherThreadStopsABlockingRun()
{
    HelperProcess helper;
    helper.setProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec /bin/sleep 10")});
    QThread *canceller = QThread::create([&helper] {
        // Gives runToEnd() time to be blocking before cancel() arrives.
        QThread::msleep(200);
        helper.cancel();
    });
    canceller->start();
    QElapsedTimer clock;
    clock.start();
    const HelperResult result = helper.runToEnd();
    // The thread holds helper by reference, so it must end before helper goes out of scope. The
    // checks come after the delete because a failed one returns from the test at once.
    canceller->wait();
    delete canceller;
    QCOMPARE(int(result.status), int(Status::Cancelled));
    QVERIFY(clock.elapsed() < 5000);
}

void TestHelperProcess::standardInputReachesTheHelper()
{
    // More than a pipe holds, so writing and reading must interleave.
    QByteArray input;
    // By number of digits this makes 20 + 270 + 3,600 + 45,000 + 240,000 = 288,890 bytes.
    for (int i = 0; i < 50'000; ++i)
        input += QByteArray::number(i) + '\n';
    HelperProcess helper;
    // cat ends when its input does, so the run finishes only if standard input is closed after the
    // last byte.
    helper.setProgram(QStringLiteral("/bin/cat"));
    helper.setStandardInput(input);
    const HelperResult result = helper.runToEnd();
    QVERIFY(result.ok());
    QCOMPARE(result.output, input);
}

void TestHelperProcess::environmentIsEmptyUnlessGiven()
{
    // Set in the test's own process; env prints what it was given, so an inherited variable would
    // show in the output.
    qputenv("SKYRELL_TEST_SECRET", "leaked");
    HelperProcess helper;
    helper.setProgram(QStringLiteral("/usr/bin/env"));
    HelperResult result = helper.runToEnd();
    QVERIFY(result.ok());
    QCOMPARE(result.output, QByteArray());

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    helper.setEnvironment(environment);
    result = helper.runToEnd();
    QCOMPARE(result.output, QByteArray("LANG=C\n"));
}

void TestHelperProcess::chunksCanBeConsumedWithoutCollecting()
{
    HelperProcess helper;
    helper.setProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("/usr/bin/head -c 1000000 /dev/zero")});
    helper.setCollectOutput(false);
    qint64 received = 0;
    // The chunks have to arrive while runToEnd() is still blocking, as the total is compared
    // straight after it returns.
    connect(&helper, &HelperProcess::outputChunk, this, [&](const QByteArray &chunk) { received += chunk.size(); });
    const HelperResult result = helper.runToEnd();
    QVERIFY(result.ok());
    QCOMPARE(received, 1'000'000);
    QCOMPARE(result.outputBytes, 1'000'000);
    QVERIFY(result.output.isEmpty());
}

QTEST_GUILESS_MAIN(TestHelperProcess)
#include "tst_helper_process.moc"
