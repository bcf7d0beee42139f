#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class CodePage;

// A Windows-style profile (INI) file. Every call reads or writes the file afresh:
// there is no cache, so windows writing their own sections never overwrite each
// other. Section and key names compare without regard to case. Texts are stored
// in the given code page; bytes we do not understand are kept as they are.
class ProfileFile {
public:
    static constexpr int MaxTextLength = 2047;

    ProfileFile(QString path, const CodePage& codePage);

    const QString& path() const { return path_; }

    // Missing file, section or key: the default. Texts are cut at MaxTextLength.
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Decimal, or hexadecimal behind "0x", "0X" or "$"; anything else: the default.
    int readInteger(const QString& section, const QString& key, int def) const;
    // On when the lowest 8 bits of the integer value are not all zero.
    bool readBool(const QString& section, const QString& key, bool def) const;
    bool sectionExists(const QString& section) const;

    // Writes go to the file at once and leave it owner-only (0600): its stored
    // passwords decrypt for anyone who can read it. A refused or incomplete write
    // (read-only file, full disk) throws KorvelError ("<path> に書き込めません")
    // and leaves the file as it was.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void eraseSection(const QString& section);

    // Integer text as the profile reader understands it; nullopt when unconvertible.
    static std::optional<int> parseInteger(const QString& text);

private:
    QByteArray load() const;
    void store(const QByteArray& contents);
    [[noreturn]] void refuse() const;

    QString path_;
    const CodePage& codePage_;
};
