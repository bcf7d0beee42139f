/*
 * Looks up an entry of the version data in the block named by the first translation.
 */
#include "platform/version_data.h"

QString GetVersionValue(const VersionData& data, const QString& name)
{
    if (data.translations.isEmpty())
        return {};
    const auto& first = data.translations.first();
    // Each half is four upper-case hex digits: language 0x0411 with code page 932 gives
    // "041103A4".
    const QString block = QStringLiteral("%1%2")
                              .arg(first.language, 4, 16, QLatin1Char('0'))
                              .arg(first.codePage, 4, 16, QLatin1Char('0'))
                              .toUpper();
    const auto it = data.blocks.constFind(block);
    if (it == data.blocks.constEnd())
        return {};
    return it->value(name);
}

QString GetVersionValue(const QString& name)
{
    return GetVersionValue(ProgramVersionData(), name);
}
