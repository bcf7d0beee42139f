#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

// Conversion between text and the bytes of the system's "ANSI" code page, which
// is what the settings file and the stored-password key material are made of.
class CodePage {
public:
    virtual ~CodePage() = default;
    virtual QByteArray fromUnicode(const QString& text) const = 0;
    virtual QString toUnicode(const QByteArray& bytes) const = 0;
    virtual QByteArray name() const = 0;
};

// A code page served by iconv ("UTF-8", "CP932", ...). Unconvertible characters
// become "?" on the way out and U+FFFD on the way in. Throws std::runtime_error
// for a name iconv does not know, and a conversion throws it when iconv cannot
// open one (out of resources); bad text itself never throws.
std::unique_ptr<CodePage> MakeCodePage(const QByteArray& iconvName);

// The code page the desktop uses for files: CP932 on a Japanese Windows system,
// UTF-8 on every current Linux desktop.
const CodePage& SystemCodePage();
