#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/profile.h"

class CodePage;

// The contents of a profile file in memory: read and changed without touching
// the disk. Texts are in the given code page; where that is UTF-8, a file
// that is not valid UTF-8 is one from Windows and is read, and written, in
// the Windows code page (CP932). Bytes we do not understand are kept as they
// are, and so is every value written with the text it already holds.
class ProfileData final : public Profile {
public:
    ProfileData(QByteArray bytes, const CodePage& codePage);

    std::optional<QString> readValue(const QString& section, const QString& key) const override;
    bool sectionExists(const QString& section) const override;
    // A line break in a value is stored as a space: it would start a key of
    // the file's own choosing. A text the Windows code page cannot hold turns
    // the whole file into UTF-8 when all of it converts.
    void writeString(const QString& section, const QString& key, const QString& value) override;
    void eraseSection(const QString& section) override;

    const QByteArray& bytes() const { return bytes_; }

private:
    void replace(QByteArray bytes);
    bool convertToSystem();

    QByteArray bytes_;
    QByteArray original_; // as read: where rewritten texts find their old bytes
    const CodePage* system_;
    const CodePage* codePage_; // the file's own
};

// A Windows-style profile (INI) file. Every single call reads or writes the
// file afresh: there is no cache, so windows writing their own sections never
// overwrite each other. Several keys that belong together go through edit():
// one read, one replace, all or nothing.
class ProfileFile final : public Profile {
public:
    ProfileFile(QString path, const CodePage& codePage);

    const QString& path() const { return path_; }

    // What is at the path: nothing (an empty file to us), a regular file we
    // may read, or something we must never replace (a file we cannot read, a
    // dangling link, a folder, a FIFO, a device).
    enum class State { Missing, Readable, Unusable };
    State state() const;

    // The whole file, read once and without blocking. Missing: empty. Throws
    // KorvelError ("<path> を読み込めません") when it is there but cannot be
    // read, or is not a regular file.
    ProfileData read() const;

    // Reads once, lets change edit the contents, and replaces the file once,
    // owner-only (0600): its stored passwords decrypt for anyone who can read
    // it. A refused or incomplete write (read-only or unreadable file, full
    // disk, an error thrown by change) throws KorvelError ("<path> に書き込めません")
    // and leaves the file as it was.
    void edit(const std::function<void(Profile&)>& change);

    // Single keys. Reads of a file that cannot be read give the defaults;
    // writes are edits of one key.
    std::optional<QString> readValue(const QString& section, const QString& key) const override;
    bool sectionExists(const QString& section) const override;
    void writeString(const QString& section, const QString& key, const QString& value) override;
    void eraseSection(const QString& section) override;

    // Removes the temporary files a save that was killed half-way left beside
    // the file; returns how many went.
    int removeStaleTemporaries() const;

    // Integer text as the profile reader understands it; nullopt when unconvertible.
    static std::optional<int> parseInteger(const QString& text);

private:
    std::optional<QByteArray> load() const; // nullopt: cannot be read
    void store(const QByteArray& contents);
    [[noreturn]] void refuse() const;

    QString path_;
    const CodePage& codePage_;
};
