#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

// The readers under test read files: each input is written to one scratch
// file per fuzzing process, in memory where the system offers it.
inline QString fuzzFile(const char *name, const QByteArray &bytes)
{
    static const QString dir = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                         : QDir::tempPath();
    const QString path = QStringLiteral("%1/fitonex-fuzz-%2-%3")
                             .arg(dir)
                             .arg(getpid())
                             .arg(QLatin1String(name));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}
