#include "platform/file_replace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The new file is hidden beside target: a dot, target's name, a mark no one
// would give a file of their own, and mkostemp's six characters. Only names
// of exactly this form are ever taken for left-overs; a user's own
// "KorvelPop.ini.backup" is never one.
const char TemporaryMark[] = ".korvelpop-save-";
constexpr int RandomLength = 6;

QByteArray TemporaryPrefix(const QByteArray& fileName)
{
    return '.' + fileName + TemporaryMark;
}

} // namespace

bool ReplaceFileContents(const QString& target, const QByteArray& contents)
{
    // QSaveFile is not enough here: it keeps a loose mode of the old file, and
    // a small write that fails only when its buffer is flushed (a full disk) is
    // still renamed over the old file. mkostemp creates with O_CREAT|O_EXCL and
    // mode 0600, because whoever can read the file may read its secrets.
    const QFileInfo info(target);
    QByteArray temp = QFile::encodeName(info.path()) + '/' + TemporaryPrefix(QFile::encodeName(info.fileName()))
        + QByteArray(RandomLength, 'X');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto fail = [&](bool open) {
        if (open)
            ::close(fd);
        ::unlink(temp.constData());
        return false;
    };
    // A umask cannot widen mkostemp's 0600, but one as strict as 0277 would
    // leave the owner unable to write the file next time.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        return fail(true);
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(true);
        data += written;
        left -= written;
    }
    // Some file systems report a full disk only here.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return fail(true);
    if (::close(fd) != 0 && errno != EINTR)
        return fail(false);
    if (::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(false);
    // Make the rename itself durable; a folder that cannot be synced has still
    // been written.
    const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

int RemoveStaleReplacements(const QString& target)
{
    const QFileInfo file(target);
    const QByteArray prefix = TemporaryPrefix(QFile::encodeName(file.fileName()));
    // The prefix and six letters or digits: what a save that was killed
    // half-way leaves. Matched by hand: a pattern here would load the
    // regular-expression engine at every start just for this. Left-overs of
    // versions that named them otherwise are left alone: their names are ones
    // a user may have chosen.
    const auto isTemporary = [&](const QByteArray& name) {
        if (name.size() != prefix.size() + RandomLength || !name.startsWith(prefix))
            return false;
        for (qsizetype i = prefix.size(); i < name.size(); ++i) {
            const char c = name[i];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                return false;
        }
        return true;
    };
    int removed = 0;
    QDirIterator entries(file.absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QFileInfo candidate(entries.next());
        if (!isTemporary(QFile::encodeName(candidate.fileName())) || candidate.isSymLink()
            || candidate.ownerId() != ::geteuid())
            continue;
        if (QFile::remove(candidate.absoluteFilePath()))
            ++removed;
    }
    return removed;
}
