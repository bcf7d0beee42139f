#include "platform/code_page.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The names the Linux build hands to iconv, as Windows code page numbers.
UINT codePageNumber(const QByteArray& name)
{
    const QByteArray upper = name.toUpper();
    if (upper == "UTF-8" || upper == "UTF8")
        return CP_UTF8;
    if (upper == "SHIFT_JIS" || upper == "SJIS")
        return 932;
    for (const char* prefix : {"CP", "WINDOWS-"}) {
        if (upper.startsWith(prefix)) {
            bool ok = false;
            const uint number = upper.mid(static_cast<qsizetype>(qstrlen(prefix))).toUInt(&ok);
            if (ok && number > 0 && IsValidCodePage(number))
                return number;
        }
    }
    throw std::runtime_error("unknown code page " + name.toStdString());
}

class WindowsCodePage final : public CodePage {
public:
    WindowsCodePage(UINT number, QByteArray name) :
        number_(number),
        name_(std::move(name))
    {}
    QByteArray fromUnicode(const QString& text) const override
    {
        if (isUtf8())
            return text.toUtf8(); // Qt's own, as on Linux
        if (text.isEmpty())
            return {};
        // WideCharToMultiByte marks each half of a surrogate pair it cannot
        // map; iconv, and so the Linux build, marks the character once. No
        // code page named here holds characters beyond the BMP, so each of
        // them (and a lone surrogate) is made one "?" first.
        QString units;
        const QString* source = &text;
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
            units.reserve(text.size());
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (!text[i].isSurrogate()) {
                    units += text[i];
                    continue;
                }
                units += u'?';
                if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                    ++i;
            }
            source = &units;
        }
        const auto* wide = reinterpret_cast<const wchar_t*>(source->utf16());
        const int length = static_cast<int>(source->size());
        // Unconvertible characters become "?", as on Linux, and none is
        // replaced by a look-alike ("best fit" would make "é" an "e").
        const DWORD flags = WC_NO_BEST_FIT_CHARS;
        const int size = WideCharToMultiByte(number_, flags, wide, length, nullptr, 0, "?", nullptr);
        if (size <= 0)
            return {};
        QByteArray out(size, Qt::Uninitialized);
        WideCharToMultiByte(number_, flags, wide, length, out.data(), size, "?", nullptr);
        return out;
    }
    QString toUnicode(const QByteArray& bytes) const override
    {
        if (isUtf8())
            return QString::fromUtf8(bytes);
        if (bytes.isEmpty())
            return {};
        const int length = static_cast<int>(bytes.size());
        // Checked: without MB_ERR_INVALID_CHARS a byte without a mapping
        // becomes the code page's own default character (U+30FB in 932),
        // which a caller cannot tell from text.
        const int size = MultiByteToWideChar(number_, MB_ERR_INVALID_CHARS, bytes.constData(), length, nullptr, 0);
        if (size > 0) {
            QString out(size, Qt::Uninitialized);
            MultiByteToWideChar(number_, MB_ERR_INVALID_CHARS, bytes.constData(), length,
                                reinterpret_cast<wchar_t*>(out.data()), size);
            return out;
        }
        return withReplacements(bytes);
    }
    QByteArray name() const override { return name_; }

private:
    bool isUtf8() const { return number_ == CP_UTF8; }

    // Character by character, as iconv does on Linux: a byte that starts no
    // character of the code page becomes U+FFFD and the next byte is tried.
    QString withReplacements(const QByteArray& bytes) const
    {
        QString out;
        out.reserve(bytes.size());
        for (qsizetype i = 0; i < bytes.size();) {
            const int length = i + 1 < bytes.size() && IsDBCSLeadByteEx(number_, static_cast<BYTE>(bytes[i])) ? 2 : 1;
            wchar_t wide[2];
            const int n = MultiByteToWideChar(number_, MB_ERR_INVALID_CHARS, bytes.constData() + i, length, wide, 2);
            if (n > 0) {
                out += QString::fromWCharArray(wide, n);
                i += length;
            } else {
                out += QChar::ReplacementCharacter;
                ++i;
            }
        }
        return out;
    }

    UINT number_;
    QByteArray name_;
};

} // namespace

std::unique_ptr<CodePage> MakeCodePage(const QByteArray& iconvName)
{
    return std::make_unique<WindowsCodePage>(codePageNumber(iconvName), iconvName);
}

const CodePage& SystemCodePage()
{
    // The ANSI code page: 932 on a Japanese system.
    static const std::unique_ptr<CodePage> ansi = [] {
        const UINT acp = GetACP();
        return std::make_unique<WindowsCodePage>(acp, acp == CP_UTF8 ? QByteArray("UTF-8") : "CP" + QByteArray::number(acp));
    }();
    return *ansi;
}
