#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace Fs {

QString nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path);
#else
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (out.contains(QLatin1String("//")))
        out.replace(QLatin1String("//"), QLatin1String("/"));
    return out;
#endif
}

bool isRelative(const QString &path)
{
    if (path.isEmpty())
        return true;
    if (path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/')))
        return false;
    return !(path.size() >= 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':'));
}

QStringList mountedVolumes()
{
    QStringList out;
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (mounts.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : mounts.readAll().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() < 2 || !f.at(0).startsWith("/dev/"))
                continue;
            QString point = QString::fromLocal8Bit(f.at(1));
            point.replace(QLatin1String("\\040"), QLatin1String(" "));
            if (point != QLatin1String("/") && !out.contains(point))
                out << point;
        }
    }
    out.sort();
    out.prepend(QStringLiteral("/"));
    return out;
}

bool renameOver(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_WIN
    const bool ok = MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                                reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok && error)
        *error = QStringLiteral("Cannot rename %1 to %2").arg(from, to);
    return ok;
#else
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QStringLiteral("Cannot rename %1 to %2: %3")
                     .arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
#endif
}

bool replaceFile(const QString &source, const QString &destination, QString *error,
                 const Progress &progress)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read %1").arg(source));
    QTemporaryFile temp(QFileInfo(destination).absolutePath() + QStringLiteral("/.copy-XXXXXX"));
    if (!temp.open())
        return fail(QStringLiteral("Cannot write in %1").arg(QFileInfo(destination).absolutePath()));
    // Named from the start, so the rename below is a plain rename.
    const QString tempName = temp.fileName();
    const qint64 total = in.size();
    qint64 done = 0;
    char buffer[1 << 16];
    qint64 n = 0;
    while ((n = in.read(buffer, sizeof buffer)) > 0) {
        if (temp.write(buffer, n) != n)
            return fail(QStringLiteral("Cannot write %1").arg(tempName));
        done += n;
        if (progress && !progress(done, total))
            return fail(QStringLiteral("Copy of %1 abandoned").arg(source));
    }
    if (n < 0)
        return fail(QStringLiteral("Cannot read %1").arg(source));
    if (!temp.flush())
        return fail(QStringLiteral("Cannot write %1").arg(tempName));
    temp.setPermissions(QFile::permissions(source));
    temp.close();
    // One rename over the old file: there is no moment without a destination.
    if (!renameOver(tempName, destination, error)) {
        QFile::remove(tempName);
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}

} // namespace Fs
