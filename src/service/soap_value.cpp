/*
 * Converts between C++ values and the XML Schema lexical forms of integers, doubles and booleans,
 * and escapes text for element content or attribute values. Each parser trims XML white space
 * first, then throws KorvelError quoting the original text, cut for display, when the form does
 * not fit. The formatters write forms the parsers read back, with special spellings for non-finite
 * doubles.
 */
#include "service/soap_value.h"

#include <cmath>

#include "core/display_text.h"
#include "core/korvel_error.h"
#include "service/service_texts.h"

namespace {
// XML Schema lets the lexical forms of numbers and booleans be surrounded by
// white space.
QStringView TrimXmlSpace(QStringView text)
{
    auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool IsXmlChar(char32_t c)
{
    // Only characters allowed in an XML document pass; other control characters, U+FFFE, U+FFFF
    // and the surrogate range do not.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}
} // namespace

QString FormatSoapDouble(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // QString::number ignores the user's locale (printf would not: the
    // application adopts it at start), so the separator is always ".".
    return QString::number(value, 'G', 15);
}

QString FormatSoapInt64(qint64 value)
{
    return QString::number(value);
}

QString FormatSoapBoolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void AppendXmlEscaped(QString& out, QStringView text, XmlPlace place)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); continue;
        case u'<': out += QLatin1String("&lt;"); continue;
        case u'>': out += QLatin1String("&gt;"); continue;
        // A raw carriage return would be turned into a line feed by the reading parser's line-end
        // handling; the character reference keeps it.
        case u'\r': out += QLatin1String("&#13;"); continue;
        case u'"':
            if (place == XmlPlace::Attribute) {
                out += QLatin1String("&quot;");
                continue;
            }
            // Inside element content a double quote needs no escaping, so it falls through and is
            // copied as is.
            break;
        default: break;
        }
        // A well-formed surrogate pair is copied whole; a lone surrogate, or a character such as
        // U+0001, is silently dropped.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (!c.isSurrogate() && IsXmlChar(c.unicode())) {
            out += c;
        }
    }
}

qint64 ParseSoapInt64(QStringView text)
{
    const QStringView t = TrimXmlSpace(text);
    bool ok = false;
    // On overflow, e.g. "9223372036854775808", ok comes back false and the text is refused.
    const qint64 value = t.toLongLong(&ok, 10);
    if (!ok)
        throw KorvelError(ServiceTexts::InvalidInteger.arg(CutForDisplay(text)));
    return value;
}

double ParseSoapDouble(QStringView text)
{
    const QStringView t = TrimXmlSpace(text);
    // The comparisons ignore case, so "nan" and "inf" are taken as well.
    if (t.compare(u"NaN", Qt::CaseInsensitive) == 0)
        return std::nan("");
    if (t.compare(u"INF", Qt::CaseInsensitive) == 0 || t.compare(u"+INF", Qt::CaseInsensitive) == 0)
        return HUGE_VAL;
    if (t.compare(u"-INF", Qt::CaseInsensitive) == 0)
        return -HUGE_VAL;
    bool ok = false;
    const double value = t.toDouble(&ok);
    // toDouble also takes "inf" and "nan" spelt out in other ways; the wire forms
    // are the ones above, and a finite-looking text must give a finite number.
    if (!ok || !std::isfinite(value))
        throw KorvelError(ServiceTexts::InvalidDouble.arg(CutForDisplay(text)));
    return value;
}

bool ParseSoapBoolean(QStringView text)
{
    const QStringView t = TrimXmlSpace(text);
    // After trimming, " TRUE\n" gives true and "2" throws.
    if (t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t == u"0" || t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    throw KorvelError(ServiceTexts::InvalidBoolean.arg(CutForDisplay(text)));
}
