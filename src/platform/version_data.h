#pragma once
#include <QList>
#include <QMap>
#include <QString>

// The program's version resource: translation entries (language, code page) and
// string blocks named by them, as a Windows executable carries them.
struct VersionData {
    struct Translation {
        quint16 language;
        quint16 codePage;
    };
    QList<Translation> translations;
    QMap<QString, QMap<QString, QString>> blocks; // "041103A4" -> entry -> value
};

// The value of the named entry in the block of the first translation; empty when
// there is no translation, no such block or no such entry.
QString GetVersionValue(const VersionData& data, const QString& name);
// The same, for this program's own version data.
QString GetVersionValue(const QString& name);
const VersionData& ProgramVersionData();
