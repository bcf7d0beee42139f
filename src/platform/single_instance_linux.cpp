/*
 * Implements the single-instance guard on Linux with flock on a lock file, and picks the folders
 * and names for those files. tryAcquire opens or creates the file without following links and
 * checks that it is a regular file of the effective user. It then takes a non-blocking exclusive
 * lock that lasts as long as the kept descriptor. An untrusted file is removed and the open
 * retried once. UserLockPath finds a private folder through PrivateLockFolder and IsPrivateFolder,
 * and LockPathBesideFile resolves real paths so that different spellings of one file meet at one
 * lock.
 */
#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compares with the effective user id, the same id that owns files this process creates.
bool OwnPlainFile(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Removes what stands at the lock's name when it is not a plain file of ours.
// A file of ours found there now was made by an agent starting beside us: it
// stays, and the caller opens it again.
bool RemoveUntrusted(const QByteArray& file)
{
    struct stat st {};
    // lstat, not stat, so a symbolic link is judged as itself; nothing at the name (ENOENT) counts
    // as already removed.
    if (::lstat(file.constData(), &st) != 0)
        return errno == ENOENT;
    if (OwnPlainFile(st))
        return true;
    // A file that someone else removed in the meantime also counts as gone.
    return ::unlink(file.constData()) == 0 || errno == ENOENT;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(QString lockFilePath) :
    path_(std::move(lockFilePath))
{}

SingleInstanceLock::~SingleInstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock; the file stays for the next start
}

SingleInstanceLock::Result SingleInstanceLock::tryAcquire()
{
    if (fd_ >= 0)
        return Result::Acquired;
    if (path_.isEmpty())
        return Result::Unavailable;
    const QByteArray file = QFile::encodeName(path_);
    // At most two attempts: the first may meet an untrusted file, which is removed so that the
    // second creates a fresh one; when both fail the result is Unavailable.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_NOFOLLOW makes the open fail on a link; the 0600 mode applies only when the file is
        // created here.
        const int fd = ::open(file.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && OwnPlainFile(st)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                fd_ = fd;
                return Result::Acquired;
            }
            const int error = errno;
            ::close(fd);
            // EWOULDBLOCK means another descriptor holds the lock; any other flock error leaves us
            // unsure whether we are alone.
            return error == EWOULDBLOCK ? Result::HeldByAnother : Result::Unavailable;
        }
        if (fd >= 0)
            ::close(fd);
        // When the untrusted entry cannot be removed, a second open would meet it again, so the
        // loop stops.
        if (!RemoveUntrusted(file))
            break;
    }
    return Result::Unavailable;
}

bool IsPrivateFolder(const QString& folder)
{
    struct stat st {};
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    // Group- or other-writable folders are rejected even when we own them, since others could
    // place a lock file there first.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString PrivateLockFolder(const QString& runtimeDir, const QString& cacheHome, const QString& name)
{
    if (IsPrivateFolder(runtimeDir))
        return runtimeDir;
    if (cacheHome.isEmpty())
        return {};
    const QString folder = QDir(cacheHome).filePath(name);
    QDir().mkpath(cacheHome);
    // mkdir creates only the last level; when the folder already exists it fails, no chmod
    // happens, and the existing folder is judged as it stands below.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
        ::chmod(QFile::encodeName(folder).constData(), 0700); // whatever the umask
    return IsPrivateFolder(folder) ? folder : QString();
}

QString UserLockPath(const QString& name)
{
    const QString folder = PrivateLockFolder(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")),
                                             QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                                             name);
    // For example, a private runtime folder /run/user/1000 and the name "app" give
    // /run/user/1000/app.lock.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name + QStringLiteral(".lock"));
}

QString LockPathBesideFile(const QString& filePath)
{
    const QFileInfo file(filePath);
    QString real = file.canonicalFilePath(); // empty while the file does not exist
    // For a file that does not exist yet, the folder is resolved and the file name appended, so
    // the file gets the same lock before and after it is created; a missing folder leaves the
    // absolute path as it is.
    if (real.isEmpty()) {
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        real = (folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName();
    }
    return real + QStringLiteral(".lock");
}
