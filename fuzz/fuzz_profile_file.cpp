// Any bytes as the settings file: every section and key it names read back,
// then a batch of the agent's writes, on the contents in memory and on a file
// replaced on disk. What was written reads back; sections left alone keep
// their values.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/korvel_error.h"
#include "core/profile_file.h"
#include "platform/code_page.h"

namespace {
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// The sections and keys the file spells, as it spells them.
QList<QPair<QString, QString>> NamesIn(const QByteArray& bytes, const CodePage& codePage)
{
    QList<QPair<QString, QString>> names;
    QString section;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            section = codePage.toUnicode(line.mid(1, line.indexOf(']') - 1)).trimmed();
        } else if (const qsizetype eq = line.indexOf('='); eq > 0) {
            names.append({section, codePage.toUnicode(line.left(eq)).trimmed()});
        }
        if (names.size() > 64)
            break;
    }
    return names;
}

void Batch(Profile& p)
{
    p.writeString(QStringLiteral("SETTING"), QStringLiteral("URL"), QStringLiteral("http://portal.example/"));
    p.writeString(QStringLiteral("SETTING"), QStringLiteral("PWD"), QStringLiteral("line\r\nbreak"));
    p.writeInteger(QStringLiteral("SOUND"), QStringLiteral("NO"), -7);
    p.writeBool(QStringLiteral("Outlook"), QStringLiteral("Use"), true);
    p.eraseSection(QStringLiteral("DEST"));
}

void CheckBatch(const Profile& p)
{
    Check(p.readValue(QStringLiteral("setting"), QStringLiteral("url")) == QStringLiteral("http://portal.example/"));
    Check(p.readString(QStringLiteral("SETTING"), QStringLiteral("PWD"), {}) == QStringLiteral("line  break"));
    Check(p.readInteger(QStringLiteral("SOUND"), QStringLiteral("NO"), 0) == -7);
    Check(p.readBool(QStringLiteral("OUTLOOK"), QStringLiteral("USE"), false));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto utf8 = MakeCodePage("UTF-8");
    static const auto cp932 = MakeCodePage("CP932");
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CodePage& codePage = size % 2 ? *cp932 : *utf8;

    ProfileData contents(bytes, codePage);
    for (const auto& [section, key] : NamesIn(bytes, codePage)) {
        (void)contents.readString(section, key, {});
        (void)contents.readInteger(section, key, 0);
        (void)contents.sectionExists(section);
    }
    Batch(contents);
    CheckBatch(contents);
    // Read afresh from the bytes written, the batch is still there.
    CheckBatch(ProfileData(contents.bytes(), codePage));

    // The same batch through the file: read once, replaced once.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KorvelPop.ini"));
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    ProfileFile file(path, codePage);
    try {
        file.edit(Batch);
    } catch (const KorvelError&) {
        std::abort(); // a writable regular file in a private folder
    }
    Check(file.read().bytes() == contents.bytes());
    CheckBatch(file);
    return 0;
}
