/*
 * Finds the mount point that holds a path by reading the mount table and keeping the longest mount
 * point that equals the path or prefixes it at a '/' boundary, or "/" if none does.
 */
#include "Volumes.h"

#include <QFile>
#include <QFileInfo>

QString Volumes::mountPointOf(const QString &path)
{
    QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        target = QFileInfo(path).absoluteFilePath();
    QString best = QStringLiteral("/");
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return best;
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 2)
            continue;
        QString point = QString::fromLocal8Bit(f.at(1));
        // The mount table writes a space in a mount point as \040.
        point.replace(QLatin1String("\\040"), QLatin1String(" "));
        // "/media/usb" is tested as "/media/usb/", so it does not claim "/media/usb2/x".
        const bool inside
            = target == point
              || target.startsWith(point.endsWith(QLatin1Char('/')) ? point
                                                                    : point + QLatin1Char('/'));
        if (inside && point.size() > best.size())
            best = point;
    }
    return best;
}
