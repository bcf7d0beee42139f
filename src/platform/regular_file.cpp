#include "platform/regular_file.h"

#include <utility>

FileContents ReadRegularFile(const QString& path, qint64 maxBytes)
{
    FileContents contents;
    RegularFile file(path);
    switch (file.access()) {
    case FileAccess::Missing: contents.result = FileContents::Result::Missing; return contents;
    case FileAccess::Unusable: contents.result = FileContents::Result::Unusable; return contents;
    case FileAccess::Opened: break;
    }
    if (file.size() > maxBytes) {
        contents.result = FileContents::Result::TooLarge;
        return contents;
    }
    // One byte past the cap tells a file that grew since it was opened.
    QByteArray bytes(qMin(file.size(), maxBytes) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes) {
                contents.result = FileContents::Result::TooLarge;
                return contents;
            }
            bytes.resize(qMin(maxBytes + 1, 2 * filled + 4096));
        }
        const qint64 n = file.read(bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            contents.result = FileContents::Result::Unusable;
            return contents;
        }
        if (n == 0)
            break;
        filled += n;
    }
    if (filled > maxBytes) {
        contents.result = FileContents::Result::TooLarge;
        return contents;
    }
    bytes.truncate(filled);
    contents.result = FileContents::Result::Read;
    contents.bytes = std::move(bytes);
    return contents;
}
