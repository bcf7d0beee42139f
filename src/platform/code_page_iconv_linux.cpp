/*
 * Converts between Qt strings and a named code page through iconv, with UTF-8 as the go-between on
 * both sides. IconvCodePage checks its name once when built. It hands UTF-8 straight to Qt's own
 * conversions and sends every other name through convert. convert runs iconv into a 4096-byte
 * buffer, one buffer at a time, and puts a replacement in place of each input character it cannot
 * map before moving past it.
 */
#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

QByteArray convert(const QByteArray& from, const QByteArray& to, const QByteArray& input, const QByteArray& replacement)
{
    iconv_t cd = iconv_open(to.constData(), from.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert from " + from.toStdString() + " to " + to.toStdString());
    QByteArray out;
    // Only a first guess at the size; the appends grow the array when the output is larger.
    out.reserve(input.size() * 2 + 8);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        if (rc == static_cast<size_t>(-1)) {
            // E2BIG only means the buffer filled; its bytes were appended above, so the loop goes
            // round again with an empty buffer.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: a byte or character that has no mapping; skip one
            // input unit and mark the spot so the rest still converts.
            out.append(replacement);
            size_t step = from.startsWith("UTF-16") ? 2 : 1;
            if (from == "UTF-8" && inLeft > 0) {
                // One mark for the whole character, not one per byte of it.
                const auto lead = static_cast<unsigned char>(*in);
                // For example, "é" has no mapping in CP932 and arrives as C3 A9: the lead byte
                // 0xC3 gives a step of 2, so it yields one "?".
                step = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            }
            // A sequence cut short at the end of the input cannot move the pointer past the
            // input's last byte.
            if (step > inLeft)
                step = inLeft;
            in += step;
            inLeft -= step;
        }
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // A null input asks iconv to write whatever shift sequence brings the output back to its
    // initial state.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
    iconv_close(cd);
    return out;
}

class IconvCodePage final : public CodePage {
public:
    explicit IconvCodePage(QByteArray name) :
        name_(std::move(name))
    {
        // Fail early on an unknown name rather than at the first conversion.
        iconv_t cd = iconv_open(name_.constData(), "UTF-8");
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("unknown code page " + name_.toStdString());
        iconv_close(cd);
    }
    QByteArray fromUnicode(const QString& text) const override
    {
        if (isUtf8())
            return text.toUtf8();
        return convert("UTF-8", name_, text.toUtf8(), "?");
    }
    QString toUnicode(const QByteArray& bytes) const override
    {
        if (isUtf8())
            return QString::fromUtf8(bytes);
        // These three bytes are U+FFFD in UTF-8, so each unmappable byte comes back as one
        // replacement character.
        return QString::fromUtf8(convert(name_, "UTF-8", bytes, "\xEF\xBF\xBD"));
    }
    QByteArray name() const override { return name_; }

private:
    bool isUtf8() const { return name_.compare("UTF-8", Qt::CaseInsensitive) == 0; }
    QByteArray name_;
};

} // namespace

std::unique_ptr<CodePage> MakeCodePage(const QByteArray& iconvName)
{
    return std::make_unique<IconvCodePage>(iconvName);
}
