// Any text as a stored password: decrypted under two key phrases and two code
// pages. A password the user types decrypts back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/password_codec.h"
#include "platform/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto utf8 = MakeCodePage("UTF-8");
    static const auto cp932 = MakeCodePage("CP932");
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString key = KeyPhrase(QStringLiteral("HOST-1"));

    (void)DecryptSetting(QString::fromLatin1(bytes), key, *utf8);
    (void)DecryptSetting(QString::fromUtf8(bytes), key, *cp932);
    (void)DecryptSetting(QString::fromUtf8(bytes), QString::fromLatin1(bytes.left(16)), *utf8);

    // Text that survives the code page comes back as it went in.
    const QString plain = utf8->toUnicode(bytes);
    if (utf8->toUnicode(utf8->fromUnicode(plain)) == plain
        && DecryptSetting(EncryptSetting(plain, key, *utf8), key, *utf8) != plain)
        std::abort();
    return 0;
}
