#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <utility>

namespace {

FileAccess AccessAfterFailedOpen(const QByteArray& path, int error)
{
    if (error != ENOENT && error != ENOTDIR)
        return FileAccess::Unusable;
    // A link whose target is gone is still something the user put there.
    struct stat link {};
    return ::lstat(path.constData(), &link) == 0 ? FileAccess::Unusable : FileAccess::Missing;
}

} // namespace

RegularFile::RegularFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is
    // refused below. O_NOCTTY: a terminal named here never becomes ours.
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        access_ = AccessAfterFailedOpen(name, errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        access_ = FileAccess::Unusable;
        return;
    }
    // Reads of an ordinary file block as they normally do.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    size_ = st.st_size;
    access_ = FileAccess::Opened;
}

qint64 RegularFile::read(char* data, qint64 maxBytes)
{
    if (fd_ < 0)
        return -1;
    ssize_t n;
    do {
        n = ::read(fd_, data, static_cast<size_t>(maxBytes));
    } while (n < 0 && errno == EINTR);
    return n;
}

void RegularFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
