#include "platform/regular_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <utility>

namespace {

FileAccess AccessAfterFailedOpen(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
        ? FileAccess::Missing
        : FileAccess::Unusable;
}

} // namespace

RegularFile::RegularFile(const QString& path)
{
    if (path.isEmpty())
        return;
    // CreateFileW opens no folder without FILE_FLAG_BACKUP_SEMANTICS; a pipe,
    // a console or a device opens, so the handle's type is asked. Others may
    // go on reading and writing the file while it is read here.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        access_ = AccessAfterFailedOpen(GetLastError());
        return;
    }
    LARGE_INTEGER size{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
        CloseHandle(handle);
        access_ = FileAccess::Unusable;
        return;
    }
    // A C runtime descriptor, so the class keeps one kind of member on both
    // systems; it owns the handle from here on.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        access_ = FileAccess::Unusable;
        return;
    }
    fd_ = fd;
    size_ = size.QuadPart;
    access_ = FileAccess::Opened;
}

qint64 RegularFile::read(char* data, qint64 maxBytes)
{
    if (fd_ < 0)
        return -1;
    // _read takes an unsigned int count; larger reads come in pieces.
    const unsigned int count = static_cast<unsigned int>(qMin<qint64>(maxBytes, 1 << 30));
    return _read(fd_, data, count);
}

void RegularFile::close()
{
    if (fd_ >= 0)
        _close(fd_);
    fd_ = -1;
}
