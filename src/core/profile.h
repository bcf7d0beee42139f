#pragma once
#include <QString>
#include <optional>

// What the agent reads from and writes to its settings: the file itself (each
// call on its own) or one batch of it (read once, written once).
// Section and key names compare without regard to case.
class Profile {
public:
    static constexpr int MaxTextLength = 2047;

    virtual ~Profile() = default;

    // The key's text as stored; nullopt when the section or the key is missing.
    virtual std::optional<QString> readValue(const QString& section, const QString& key) const = 0;
    // Missing section or key: the default. Texts are cut at MaxTextLength.
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Decimal, or hexadecimal behind "0x", "0X" or "$"; anything else: the default.
    int readInteger(const QString& section, const QString& key, int def) const;
    // On when the lowest 8 bits of the integer value are not all zero.
    bool readBool(const QString& section, const QString& key, bool def) const;
    virtual bool sectionExists(const QString& section) const = 0;

    virtual void writeString(const QString& section, const QString& key, const QString& value) = 0;
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    virtual void eraseSection(const QString& section) = 0;
};
