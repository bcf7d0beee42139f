#pragma once
// A file whose name the user chose can be anything: a folder, a FIFO that
// would hold open() until a writer comes, a device that never ends. These
// read a name only when it is an ordinary file, and opening never waits.
#include <QByteArray>
#include <QString>

enum class FileAccess {
    Opened,   // a regular file, open for reading
    Missing,  // nothing by that name
    Unusable, // something is there but cannot be read as a file: not a regular
              // file (folder, FIFO, device, socket, a link to nothing), no
              // permission, an I/O error
};

class RegularFile {
public:
    RegularFile() = default;
    // Opens path for reading when it is a regular file (a link to one counts).
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;

    FileAccess access() const { return access_; }
    bool isOpen() const { return access_ == FileAccess::Opened; }
    // The size when it was opened; the file may grow while it is read.
    qint64 size() const { return size_; }
    // Up to maxBytes into data: the count read, 0 at the end, -1 on an error.
    qint64 read(char* data, qint64 maxBytes);
    void close();

private:
    int fd_ = -1;
    FileAccess access_ = FileAccess::Missing;
    qint64 size_ = 0;
};

struct FileContents {
    enum class Result { Read, Missing, Unusable, TooLarge };
    Result result = Result::Missing;
    QByteArray bytes; // only when Read
};

// The whole of a regular file of at most maxBytes; a larger one (also one that
// grows past maxBytes while it is read) is TooLarge and nothing is kept.
FileContents ReadRegularFile(const QString& path, qint64 maxBytes);
