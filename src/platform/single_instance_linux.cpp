#include "platform/single_instance.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString lockFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QString::fromLocal8Bit(runtime);
    return QDir::tempPath();
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString& name)
    // In the shared temp folder the uid keeps two users' agents apart.
    : path_(lockFolder() + QStringLiteral("/%1-%2.lock").arg(name).arg(getuid()))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock; the file stays for the next start
}

bool SingleInstanceLock::tryAcquire()
{
    if (fd_ >= 0)
        return true;
    const QByteArray file = QFile::encodeName(path_);
    int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}
