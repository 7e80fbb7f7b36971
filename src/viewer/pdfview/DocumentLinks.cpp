#include "DocumentLinks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <dlfcn.h>

namespace skyrell {

namespace {

// A listing of links is small; more than this is a runaway helper.
constexpr qint64 MaxOutputBytes = 32 * 1024 * 1024;

QString &configuredHelperPath()
{
    static QString path;
    return path;
}

// The folder of the binary this code lives in (the module, when loaded as one).
QString ownFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&ownFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return {};
}

} // namespace

DocumentLinks::DocumentLinks(QObject *parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(10000);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        stop();
        emit ready(0);
    });
}

DocumentLinks::~DocumentLinks()
{
    stop();
}

void DocumentLinks::setHelperPath(const QString &path)
{
    configuredHelperPath() = path;
}

QString DocumentLinks::helperPath()
{
    if (!configuredHelperPath().isEmpty())
        return configuredHelperPath();
    const QString name = QStringLiteral("skyrell-pdflinks");
    for (const QString &folder : {ownFolder(), QCoreApplication::applicationDirPath()}) {
        const QFileInfo candidate(QDir(folder).filePath(name));
        if (!folder.isEmpty() && candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

void DocumentLinks::clear()
{
    stop();
    m_byPage.clear();
    m_pageCount = 0;
    m_count = 0;
}

void DocumentLinks::stop()
{
    m_timeout.stop();
    if (m_process) {
        QProcess *process = m_process;
        m_process = nullptr;
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
        process->deleteLater();
    }
}

void DocumentLinks::read(const QString &path, const QString &password, int pageCount)
{
    clear();
    m_pageCount = pageCount;
    const QString helper = helperPath();
    if (helper.isEmpty()) {
        emit ready(0);
        return;
    }
    auto *process = new QProcess(this);
    m_process = process;
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (process->bytesAvailable() > MaxOutputBytes) {
            stop();
            emit ready(0);
        }
    });
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        const QByteArray output = process->readAllStandardOutput();
        stop();
        if (status == QProcess::NormalExit && exitCode == 0)
            setLinks(parseLinks(output, MaxLinks), m_pageCount);
        emit ready(m_count);
    });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            stop();
            emit ready(0);
        }
    });
    // The password goes through a pipe, never on the command line where other users could read it.
    process->start(helper, {path});
    process->write(password.toUtf8());
    process->closeWriteChannel();
    m_timeout.start();
}

void DocumentLinks::setLinks(const QList<PdfLink> &links, int pageCount)
{
    m_byPage.clear();
    m_pageCount = pageCount;
    m_count = 0;
    for (const PdfLink &link : links) {
        if (link.page < 0 || link.page >= pageCount)
            continue;
        if (link.kind == PdfLink::Kind::Page && (link.targetPage < 0 || link.targetPage >= pageCount))
            continue;
        m_byPage[link.page].append(link);
        ++m_count;
    }
}

PdfLink DocumentLinks::scaled(PdfLink link) const
{
    const auto sizeOf = [this](int page) { return m_pageSize ? m_pageSize(page) : QSizeF(1, 1); };
    const QSizeF size = sizeOf(link.page);
    link.area = QRectF(link.area.x() * size.width(), link.area.y() * size.height(), link.area.width() * size.width(),
                       link.area.height() * size.height());
    if (link.targetLocation && link.kind == PdfLink::Kind::Page) {
        const QSizeF target = sizeOf(link.targetPage);
        link.targetLocation = QPointF(link.targetLocation->x() * target.width(), link.targetLocation->y() * target.height());
    } else {
        // Another document's page sizes are not known here; its top is near enough.
        link.targetLocation.reset();
    }
    return link;
}

std::optional<PdfLink> DocumentLinks::linkAt(int page, QPointF point) const
{
    const auto found = m_byPage.constFind(page);
    if (found == m_byPage.constEnd() || !m_pageSize)
        return std::nullopt;
    const QSizeF size = m_pageSize(page);
    if (size.isEmpty())
        return std::nullopt;
    const QPointF normalized(point.x() / size.width(), point.y() / size.height());
    // The last one drawn lies on top.
    for (auto link = found->crbegin(); link != found->crend(); ++link) {
        if (link->area.contains(normalized))
            return scaled(*link);
    }
    return std::nullopt;
}

QList<PdfLink> DocumentLinks::linksOnPage(int page) const
{
    QList<PdfLink> links;
    for (const PdfLink &link : m_byPage.value(page))
        links.append(scaled(link));
    return links;
}

} // namespace skyrell
