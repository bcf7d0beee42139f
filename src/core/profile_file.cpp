#include "core/profile_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

#include "core/core_texts.h"
#include "core/korvel_error.h"
#include "platform/code_page.h"
#include "platform/file_replace.h"
#include "platform/regular_file.h"

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

#ifdef Q_OS_WIN
const QByteArray NativeLineEnd("\r\n");
#else
const QByteArray NativeLineEnd("\n");
#endif

bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool IsAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The code page of the settings files users bring from a Japanese Windows
// system, where the agent's own is UTF-8.
const CodePage& WindowsCodePage()
{
    static const std::unique_ptr<CodePage> cp932 = MakeCodePage("CP932");
    return *cp932;
}

// What the file's text is in: the system's code page, except that where that
// is UTF-8 a file that is not valid UTF-8 is one from Windows. No file of the
// agent's own is ever other than valid UTF-8 there.
const CodePage& CodePageOf(const QByteArray& bytes, const CodePage& system)
{
    if (system.name().compare("UTF-8", Qt::CaseInsensitive) != 0 || IsUtf8(bytes))
        return system;
    return WindowsCodePage();
}

// Whether the stored bytes hold that text as a read gives it: whole, or cut
// to what a read takes.
bool Holds(const CodePage& codePage, const QByteArray& raw, const QString& text)
{
    const QString stored = codePage.toUnicode(raw);
    return stored == text || (stored.size() > Profile::MaxTextLength && stored.left(Profile::MaxTextLength) == text);
}

// One line of the file as bytes, without its line end, plus where it sits.
struct Line {
    qsizetype start = 0; // offset of the first byte
    qsizetype end = 0;   // offset just past the last byte, before "\r\n" or "\n"
    qsizetype next = 0;  // offset of the following line
};

QList<Line> splitLines(const QByteArray& data)
{
    QList<Line> lines;
    qsizetype pos = data.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    while (pos < data.size()) {
        qsizetype nl = data.indexOf('\n', pos);
        Line line;
        line.start = pos;
        line.next = nl < 0 ? data.size() : nl + 1;
        line.end = nl < 0 ? data.size() : nl;
        if (line.end > line.start && data.at(line.end - 1) == '\r')
            --line.end;
        lines.append(line);
        pos = line.next;
    }
    return lines;
}

QByteArray lineBytes(const QByteArray& data, const Line& line)
{
    return data.mid(line.start, line.end - line.start).trimmed();
}

// The section name when the line opens a section.
std::optional<QByteArray> sectionName(const QByteArray& trimmed)
{
    if (!trimmed.startsWith('['))
        return std::nullopt;
    qsizetype close = trimmed.indexOf(']');
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct KeyLine {
    QByteArray key;
    QByteArray value;
};

std::optional<KeyLine> keyLine(const QByteArray& trimmed)
{
    qsizetype eq = trimmed.indexOf('=');
    if (eq <= 0)
        return std::nullopt;
    return KeyLine{trimmed.left(eq).trimmed(), trimmed.mid(eq + 1).trimmed()};
}

// Where a section lies: its header line and the lines that belong to it.
struct SectionSpan {
    int header = -1;
    int firstLine = -1; // first line after the header
    int endLine = -1;   // first line of the next section (or lines.size())
};

class Document {
public:
    Document(QByteArray data, const CodePage& codePage) :
        data_(std::move(data)),
        lines_(splitLines(data_)),
        codePage_(codePage)
    {}

    const QByteArray& data() const { return data_; }

    std::optional<SectionSpan> findSection(const QString& section) const
    {
        for (int i = 0; i < lines_.size(); ++i) {
            const auto name = sectionName(lineBytes(data_, lines_[i]));
            if (name && sameName(*name, section)) {
                SectionSpan span{i, i + 1, int(lines_.size())};
                for (int j = i + 1; j < lines_.size(); ++j) {
                    if (sectionName(lineBytes(data_, lines_[j]))) {
                        span.endLine = j;
                        break;
                    }
                }
                return span;
            }
        }
        return std::nullopt;
    }

    // Index of the key's line within the section, or -1.
    int findKey(const SectionSpan& span, const QString& key) const
    {
        for (int i = span.firstLine; i < span.endLine; ++i) {
            const auto kl = keyLine(lineBytes(data_, lines_[i]));
            if (kl && sameName(kl->key, key))
                return i;
        }
        return -1;
    }

    std::optional<QByteArray> value(const QString& section, const QString& key) const
    {
        const auto span = findSection(section);
        if (!span)
            return std::nullopt;
        const int index = findKey(*span, key);
        if (index < 0)
            return std::nullopt;
        return keyLine(lineBytes(data_, lines_[index]))->value;
    }

    // The bytes the section holds for that text: the key's own first, else
    // any other key's of the section.
    std::optional<QByteArray> valueHolding(const QString& section, const QString& key, const QString& text) const
    {
        const auto span = findSection(section);
        if (!span)
            return std::nullopt;
        if (const int index = findKey(*span, key); index >= 0) {
            const QByteArray raw = keyLine(lineBytes(data_, lines_[index]))->value;
            if (Holds(codePage_, raw, text))
                return raw;
        }
        for (int i = span->firstLine; i < span->endLine; ++i) {
            const auto kl = keyLine(lineBytes(data_, lines_[i]));
            if (kl && Holds(codePage_, kl->value, text))
                return kl->value;
        }
        return std::nullopt;
    }

    QByteArray withValue(const QString& section, const QString& key, const QByteArray& value) const
    {
        const QByteArray eol = lineEnd();
        const auto span = findSection(section);
        if (!span) {
            QByteArray out = data_;
            if (!out.isEmpty() && !out.endsWith('\n'))
                out += eol;
            out += '[' + codePage_.fromUnicode(section) + ']' + eol;
            out += codePage_.fromUnicode(key) + '=' + value + eol;
            return out;
        }
        const int index = findKey(*span, key);
        if (index >= 0) {
            const Line& line = lines_[index];
            const QByteArray original = keyLine(lineBytes(data_, line))->key;
            return data_.left(line.start) + original + '=' + value + data_.mid(line.end);
        }
        // New key: after the section's last non-blank line, so blank lines that
        // separate sections stay where they are.
        int after = span->header;
        for (int i = span->firstLine; i < span->endLine; ++i)
            if (!lineBytes(data_, lines_[i]).isEmpty())
                after = i;
        const Line& line = lines_[after];
        QByteArray insert = codePage_.fromUnicode(key) + '=' + value + eol;
        // The last line had no line end, or only a lone "\r" (a file cut
        // short after it): without one of ours the key would join its value.
        if (line.next == data_.size() && !data_.endsWith('\n'))
            insert.prepend(eol);
        return data_.left(line.next) + insert + data_.mid(line.next);
    }

    QByteArray withoutSection(const QString& section) const
    {
        const auto span = findSection(section);
        if (!span)
            return data_;
        const qsizetype from = lines_[span->header].start;
        const qsizetype to = span->endLine < lines_.size() ? lines_[span->endLine].start : data_.size();
        return data_.left(from) + data_.mid(to);
    }

private:
    bool sameName(const QByteArray& bytes, const QString& name) const
    {
        return codePage_.toUnicode(bytes).compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    }
    QByteArray lineEnd() const
    {
        if (data_.contains("\r\n"))
            return "\r\n";
        if (data_.contains('\n'))
            return "\n";
        return NativeLineEnd;
    }

    QByteArray data_;
    QList<Line> lines_;
    const CodePage& codePage_;
};

} // namespace

// ---- Profile ----

QString Profile::readString(const QString& section, const QString& key, const QString& def) const
{
    const std::optional<QString> value = readValue(section, key);
    return value ? value->left(MaxTextLength) : def;
}

int Profile::readInteger(const QString& section, const QString& key, int def) const
{
    const std::optional<QString> value = readValue(section, key);
    return value ? ProfileFile::parseInteger(*value).value_or(def) : def;
}

bool Profile::readBool(const QString& section, const QString& key, bool def) const
{
    return (readInteger(section, key, def ? 1 : 0) & 0xFF) != 0;
}

void Profile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void Profile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- ProfileData ----

ProfileData::ProfileData(QByteArray bytes, const CodePage& codePage) :
    bytes_(std::move(bytes)),
    original_(bytes_),
    system_(&codePage),
    codePage_(&CodePageOf(bytes_, codePage))
{}

std::optional<QString> ProfileData::readValue(const QString& section, const QString& key) const
{
    const auto value = Document(bytes_, *codePage_).value(section, key);
    if (!value)
        return std::nullopt;
    return codePage_->toUnicode(*value);
}

bool ProfileData::sectionExists(const QString& section) const
{
    return Document(bytes_, *codePage_).findSection(section).has_value();
}

void ProfileData::writeString(const QString& section, const QString& key, const QString& value)
{
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A save writes every key it knows, most with the text it read: such a
    // value keeps its bytes, also those the code page cannot read and twin
    // characters that would come back as the other twin.
    const Document now(bytes_, *codePage_);
    if (const auto raw = now.value(section, key); raw && Holds(*codePage_, *raw, flat))
        return;
    // A section written anew (the destination list) keeps the bytes of each
    // text it held before.
    std::optional<QByteArray> encoded = Document(original_, *codePage_).valueHolding(section, key, flat);
    if (!encoded) {
        encoded = codePage_->fromUnicode(flat);
        if (codePage_->toUnicode(*encoded) != flat && convertToSystem())
            encoded = codePage_->fromUnicode(flat);
    }
    replace(Document(bytes_, *codePage_).withValue(section, key, *encoded));
}

void ProfileData::eraseSection(const QString& section)
{
    replace(Document(bytes_, *codePage_).withoutSection(section));
}

void ProfileData::replace(QByteArray bytes)
{
    bytes_ = std::move(bytes);
    // Windows text that reads as valid UTF-8 would be read as UTF-8 next time.
    if (codePage_ != system_ && !IsAscii(bytes_) && IsUtf8(bytes_))
        convertToSystem();
}

bool ProfileData::convertToSystem()
{
    if (codePage_ == system_)
        return false;
    // Only a file that converts whole: bytes no code page reads stay as
    // they are, in the file's own code page.
    const QString text = codePage_->toUnicode(bytes_);
    if (text.contains(QChar::ReplacementCharacter))
        return false;
    bytes_ = system_->fromUnicode(text);
    original_ = bytes_;
    codePage_ = system_;
    return true;
}

// ---- ProfileFile ----

ProfileFile::ProfileFile(QString path, const CodePage& codePage) :
    path_(std::move(path)),
    codePage_(codePage)
{}

namespace {
// A settings file is a few kilobytes; anything near this is not one of ours.
constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

// Read without ever blocking: a FIFO or a device in the file's place is
// refused, not waited on; so is a dangling link. Missing: an empty file.
ProfileFile::State ReadProfileBytes(const QString& path, QByteArray& out)
{
    FileContents contents = ReadRegularFile(path, MaxFileBytes);
    out = std::move(contents.bytes);
    switch (contents.result) {
    case FileContents::Result::Read: return ProfileFile::State::Readable;
    case FileContents::Result::Missing: return ProfileFile::State::Missing;
    case FileContents::Result::Unusable:
    case FileContents::Result::TooLarge: break;
    }
    out.clear();
    return ProfileFile::State::Unusable;
}
} // namespace

std::optional<QByteArray> ProfileFile::load() const
{
    QByteArray bytes;
    if (ReadProfileBytes(path_, bytes) == State::Unusable)
        return std::nullopt;
    return bytes;
}

ProfileFile::State ProfileFile::state() const
{
    QByteArray bytes;
    return ReadProfileBytes(path_, bytes);
}

ProfileData ProfileFile::read() const
{
    std::optional<QByteArray> bytes = load();
    if (!bytes)
        throw KorvelError(CoreTexts::CannotRead.arg(path_));
    return ProfileData(std::move(*bytes), codePage_);
}

void ProfileFile::edit(const std::function<void(Profile&)>& change)
{
    // A file that is there but cannot be read is never replaced: what it
    // holds would be gone.
    std::optional<QByteArray> bytes = load();
    if (!bytes)
        refuse();
    ProfileData data(std::move(*bytes), codePage_);
    change(data);
    store(data.bytes());
}

std::optional<QString> ProfileFile::readValue(const QString& section, const QString& key) const
{
    const std::optional<QByteArray> bytes = load();
    if (!bytes)
        return std::nullopt;
    return ProfileData(*bytes, codePage_).readValue(section, key);
}

bool ProfileFile::sectionExists(const QString& section) const
{
    const std::optional<QByteArray> bytes = load();
    return bytes && ProfileData(*bytes, codePage_).sectionExists(section);
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& value)
{
    edit([&](Profile& data) { data.writeString(section, key, value); });
}

void ProfileFile::eraseSection(const QString& section)
{
    edit([&](Profile& data) { data.eraseSection(section); });
}

int ProfileFile::removeStaleTemporaries() const
{
    const QFileInfo info(path_);
    return RemoveStaleReplacements(info.exists() ? info.canonicalFilePath() : path_);
}

void ProfileFile::refuse() const
{
    throw KorvelError(CoreTexts::CannotWrite.arg(path_));
}

void ProfileFile::store(const QByteArray& contents)
{
    // A settings file that is a link to elsewhere keeps being written there.
    const QFileInfo info(path_);
    const bool existed = info.exists();
    const QString target = existed ? info.canonicalFilePath() : path_;
    // The owner's write bit decides, also for root, who may write anything: a
    // file the user made read-only stays untouched.
    if (existed && !(QFile::permissions(target) & QFileDevice::WriteOwner))
        refuse();
    // Never half a settings file, and never one others can read: anyone who
    // can read it can decrypt the stored passwords.
    if (!ReplaceFileContents(target, contents))
        refuse();
}

std::optional<int> ProfileFile::parseInteger(const QString& raw)
{
    const QString text = raw.trimmed();
    bool ok = false;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || text.startsWith(QLatin1Char('$'))) {
        const QString digits = text.mid(text.startsWith(QLatin1Char('$')) ? 1 : 2);
        if (digits.isEmpty() || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
            return std::nullopt;
        const qulonglong v = digits.toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull)
            return std::nullopt;
        return static_cast<int>(static_cast<quint32>(v)); // hexadecimal wraps like a 32-bit word
    }
    const int v = text.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}
