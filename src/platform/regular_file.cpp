/*
 * Holds the system-independent parts of RegularFile and reads a whole capped file: ReadRegularFile
 * opens the path, stops on anything not Opened or larger than maxBytes when opened, then reads
 * into a growing buffer until end of file, checking the cap again since the file may have grown.
 */
#include "platform/regular_file.h"

#include <utility>

// What does not depend on the system: closing and handing the descriptor on.
RegularFile::~RegularFile()
{
    close();
}

// A moved-from file is left closed and Missing with size 0, so its destructor closes nothing.
RegularFile::RegularFile(RegularFile&& other) noexcept :
    fd_(std::exchange(other.fd_, -1)),
    access_(std::exchange(other.access_, FileAccess::Missing)),
    size_(std::exchange(other.size_, 0))
{}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        access_ = std::exchange(other.access_, FileAccess::Missing);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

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
            // With maxBytes 100 and a 50-byte file, a full 51-byte buffer grows to min(101, 4198)
            // = 101; filling that too is TooLarge on the next pass.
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
