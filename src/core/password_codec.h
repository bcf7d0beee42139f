#pragma once
#include <QByteArray>
#include <QString>

class CodePage;

// The encoding of the passwords kept in the settings file. It only keeps them
// from being read at a glance: the key derives from the computer name, so a file
// copied to another computer decrypts to meaningless text.

// The computer name followed by the build's fixed suffix.
QString KeyPhrase(const QString& computerName);

// DES in CFB mode with 8-bit feedback, keyed with the first 8 bytes of
// MD5(key phrase), started from DES(key, 8 zero bytes); stored as Base64.
// The same plaintext always gives the same stored text; "" stays "".
QString EncryptSetting(const QString& plain, const QString& keyPhrase, const CodePage& codePage);
// Only complete groups of four Base64 characters are decoded.
QString DecryptSetting(const QString& stored, const QString& keyPhrase, const CodePage& codePage);

// The stored-password encoding under this computer's key phrase and the
// system's code page: what every reader and writer of a stored password uses.
class SettingCipher {
public:
    SettingCipher(QString keyPhrase, const CodePage& codePage) :
        keyPhrase_(std::move(keyPhrase)),
        codePage_(&codePage)
    {}
    QString encrypt(const QString& plain) const { return EncryptSetting(plain, keyPhrase_, *codePage_); }
    QString decrypt(const QString& stored) const { return DecryptSetting(stored, keyPhrase_, *codePage_); }

private:
    QString keyPhrase_;
    const CodePage* codePage_;
};

// Raw forms on bytes, for callers that already hold code-page bytes.
QByteArray Cfb8Encrypt(const QByteArray& plain, const QByteArray& keyPhraseBytes);
QByteArray Cfb8Decrypt(const QByteArray& cipher, const QByteArray& keyPhraseBytes);

// MD5 of the text's code-page bytes as 32 lowercase hexadecimal digits.
QString Md5Hex(const QString& text, const CodePage& codePage);
