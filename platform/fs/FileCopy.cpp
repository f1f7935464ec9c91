#include "FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Blocks big enough that the system call cost disappears, small enough that
// the progress bar moves and a cancel is felt at once: about a sixteenth of
// the file, between 1 and 32 MB.
constexpr qint64 kMinBlock = 1024 * 1024;
constexpr qint64 kMaxBlock = 32 * 1024 * 1024;

int g_faultCode = 0;
qint64 g_faultAfter = 0;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

FileCopy::Result failed(const QString &what, int code)
{
    return {FileCopy::Result::Status::Failed, what + QStringLiteral(": ") + systemError(code)};
}

class Fd
{
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    // Closes now and reports the error of the close (delayed write errors
    // of some file systems appear here).
    int closeNow()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Copies up to `count` bytes, in the kernel when it can; the bytes copied,
// or -1 with errno set.
ssize_t copyBlock(int in, int out, qint64 count, bool *kernelCopy, QByteArray *buffer)
{
    if (*kernelCopy) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(count), 0);
        if (n >= 0)
            return n;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP
            && errno != EPERM)
            return -1;
        *kernelCopy = false;
    }
    if (buffer->isEmpty())
        buffer->resize(int(kMinBlock));
    const ssize_t got = ::read(in, buffer->data(), size_t(qMin<qint64>(count, buffer->size())));
    if (got <= 0)
        return got;
    ssize_t done = 0;
    while (done < got) {
        const ssize_t w = ::write(out, buffer->constData() + done, size_t(got - done));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += w;
    }
    return got;
}

} // namespace

void FileCopy::injectWriteError(int errorCode, qint64 afterBytes)
{
    g_faultCode = afterBytes > 0 ? errorCode : 0;
    g_faultAfter = afterBytes;
}

FileCopy::Result FileCopy::copyToTemp(const QString &source,
                                      const QString &folder,
                                      const QString &baseName,
                                      const QString &likeFile,
                                      QString *tempPath,
                                      const Progress &progress)
{
    tempPath->clear();
    const QByteArray from = QFile::encodeName(source);
    Fd in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return failed(source, errno);
    struct stat st = {};
    if (::fstat(in.get(), &st) != 0)
        return failed(source, errno);
    if (!S_ISREG(st.st_mode))
        return failed(source, EISDIR);

    QByteArray pattern = QFile::encodeName(
        QDir(folder).filePath(QStringLiteral(".") + baseName + QStringLiteral(".part-XXXXXX")));
    const int outFd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (outFd < 0)
        return failed(folder, errno);
    Fd out(outFd);
    const QString temp = QFile::decodeName(pattern);
    const auto drop = [&temp]() { QFile::remove(temp); };

    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const qint64 total = st.st_size;
    const qint64 block = qBound(kMinBlock, total / 16, kMaxBlock);
    qint64 copied = 0;
    bool kernelCopy = true;
    QByteArray buffer;
    if (progress && !progress(0, total)) {
        drop();
        return {Result::Status::Cancelled, QString()};
    }
    for (;;) {
        if (g_faultCode != 0 && copied >= g_faultAfter) {
            drop();
            return failed(folder, g_faultCode);
        }
        const ssize_t n = copyBlock(in.get(), out.get(), block, &kernelCopy, &buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            drop();
            return failed(folder, code);
        }
        if (n == 0)
            break;
        // Start writing this block to the disk now, while the next one is
        // copied: the flush before the rename then has little left to do.
        ::sync_file_range(out.get(), copied, n, SYNC_FILE_RANGE_WRITE);
        copied += n;
        if (progress && !progress(copied, qMax(total, copied))) {
            drop();
            return {Result::Status::Cancelled, QString()};
        }
    }

    struct stat like = {};
    const bool hasLike
        = !likeFile.isEmpty() && ::stat(QFile::encodeName(likeFile).constData(), &like) == 0;
    const struct stat &model = hasLike ? like : st;
    ::fchmod(out.get(), model.st_mode & 07777);
    if (::fchown(out.get(), model.st_uid, model.st_gid) != 0) {
        // Only root may give a file away; the mode above is what matters.
    }
    // On the disk before it takes the real name: a crash right after the
    // rename must not find an empty database.
    if (::fsync(out.get()) != 0) {
        const int code = errno;
        drop();
        return failed(folder, code);
    }
    if (const int code = out.closeNow()) {
        drop();
        return failed(folder, code);
    }
    *tempPath = temp;
    return {};
}

FileCopy::Result FileCopy::renameOver(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return failed(to, errno);
    // The new name itself is on the disk once the folder is.
    Fd dir(::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return {};
}

FileCopy::Result FileCopy::replace(const QString &source,
                                   const QString &destination,
                                   const Progress &progress)
{
    const QFileInfo dest(destination);
    QString temp;
    Result r
        = copyToTemp(source, dest.absolutePath(), dest.fileName(), destination, &temp, progress);
    if (!r.ok())
        return r;
    r = renameOver(temp, destination);
    if (!r.ok())
        QFile::remove(temp);
    return r;
}

FileCopy::Result FileCopy::keepCopy(const QString &file, const QString &backup)
{
    const QString second = backup + QStringLiteral(".new");
    QFile::remove(second);
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()) == 0) {
        const Result r = renameOver(second, backup);
        if (!r.ok())
            QFile::remove(second);
        return r;
    }
    return replace(file, backup);
}
