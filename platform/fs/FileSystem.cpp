/*
 * Path helpers: separators normalised for the platform, a relative-path test that accepts both
 * Windows and Unix forms, and the list of mounted volumes read from the Linux mount table.
 */
#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Fs {

QString nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path);
#else
    QString out = path;
    // Backslashes become slashes and the loop collapses runs of slashes, since one pass over "///"
    // still leaves "//".
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (out.contains(QLatin1String("//")))
        out.replace(QLatin1String("//"), QLatin1String("/"));
    return out;
#endif
}

bool isRelative(const QString &path)
{
    // An empty path counts as relative.
    if (path.isEmpty())
        return true;
    if (path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/')))
        return false;
    // A drive letter such as "C:" counts as absolute on every platform.
    return !(path.size() >= 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':'));
}

QStringList mountedVolumes()
{
    QStringList out;
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (mounts.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : mounts.readAll().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            // Only mounts backed by a /dev device are kept, which skips proc, tmpfs and the like.
            if (f.size() < 2 || !f.at(0).startsWith("/dev/"))
                continue;
            QString point = QString::fromLocal8Bit(f.at(1));
            // The mount table writes a space in a mount point as the octal escape \040.
            point.replace(QLatin1String("\\040"), QLatin1String(" "));
            if (point != QLatin1String("/") && !out.contains(point))
                out << point;
        }
    }
    out.sort();
    // The root always comes first, followed by the other mount points sorted, with no duplicates.
    out.prepend(QStringLiteral("/"));
    return out;
}

} // namespace Fs
