/*
 * Turns the exception in flight, or a plain message, into one call of the installed reporter, or
 * into a logged warning while none is set.
 */
#include "app/ErrorReport.h"

#include <QDebug>

namespace skyrell::ErrorReport {

namespace {
std::function<void(const QString &)> &reporter()
{
    static std::function<void(const QString &)> instance;
    return instance;
}
} // namespace

void setReporter(std::function<void(const QString &message)> r)
{
    reporter() = std::move(r);
}

void reportCurrentException()
{
    QString message;
    try {
        // A bare rethrow needs an exception in flight, so this may be called only while one is
        // being handled.
        throw;
    } catch (const SilentAbort &) {
        return;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("An unexpected error occurred");
    }
    report(message);
}

void report(const QString &message)
{
    if (reporter())
        reporter()(message);
    else
        qWarning().noquote() << message;
}

} // namespace skyrell::ErrorReport
