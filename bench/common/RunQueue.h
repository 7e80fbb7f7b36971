#pragma once

#include <QFile>
#include <QList>

// Nanoseconds the calling thread has waited, runnable, for a processor: the
// kernel's run-queue delay, which other programs cause. -1 where the kernel
// does not say. A time measured on one thread less the growth of this is
// what the thread itself spent, working or waiting on something of ours.
inline qint64 runQueueWaitNs()
{
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
    bool ok = false;
    const qint64 wait = fields.size() >= 2 ? fields[1].toLongLong(&ok) : -1;
    return ok ? wait : -1;
}
