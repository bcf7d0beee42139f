#include "platform/file_replace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

namespace {

// The same names as on Linux: a dot, target's name, a mark no one would give a
// file of their own, and six letters or digits. Only names of exactly this form
// are ever taken for left-overs.
const char TemporaryMark[] = ".korvelpop-save-";
constexpr int RandomLength = 6;

QString TemporaryPrefix(const QString& fileName)
{
    return QLatin1Char('.') + fileName + QLatin1String(TemporaryMark);
}

const wchar_t* native(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

} // namespace

bool ReplaceFileContents(const QString& target, const QByteArray& contents)
{
    const QFileInfo info(target);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // CREATE_NEW fails on a name that exists, so a name is tried until a free
    // one is found (a few tries at most in practice).
    QString temp;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        QString random;
        for (int i = 0; i < RandomLength; ++i)
            random += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
        temp = folder + QLatin1Char('\\') + TemporaryPrefix(info.fileName()) + random;
        // Not shared with anyone while it is written. Its access list is the
        // folder's: the per-user folder's is the user's own.
        handle = CreateFileW(native(temp), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const auto fail = [&](bool open) {
        if (open)
            CloseHandle(handle);
        DeleteFileW(native(temp));
        return false;
    };
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(qMin<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0)
            return fail(true);
        data += written;
        left -= written;
    }
    // A full disk or a network share may report the failure only here.
    if (!FlushFileBuffers(handle))
        return fail(true);
    if (!CloseHandle(handle))
        return fail(false);
    // The hidden mark was for the temporary name only.
    SetFileAttributesW(native(temp), FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExW(native(temp), native(QDir::toNativeSeparators(info.absoluteFilePath())),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(false);
    return true;
}

int RemoveStaleReplacements(const QString& target)
{
    const QFileInfo file(target);
    const QString prefix = TemporaryPrefix(file.fileName());
    const auto isTemporary = [&](const QString& name) {
        if (name.size() != prefix.size() + RandomLength || !name.startsWith(prefix, Qt::CaseInsensitive))
            return false;
        for (qsizetype i = prefix.size(); i < name.size(); ++i) {
            const QChar c = name[i];
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
                return false;
        }
        return true;
    };
    int removed = 0;
    QDirIterator entries(file.absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QFileInfo candidate(entries.next());
        // A link (a reparse point) is never followed to remove its target.
        if (!isTemporary(candidate.fileName()) || candidate.isSymLink() || candidate.isJunction())
            continue;
        if (QFile::remove(candidate.absoluteFilePath()))
            ++removed;
    }
    return removed;
}
