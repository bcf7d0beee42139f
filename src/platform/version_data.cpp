#include "platform/version_data.h"

#include "build_config.h"

QString GetVersionValue(const VersionData& data, const QString& name)
{
    if (data.translations.isEmpty())
        return {};
    const auto& first = data.translations.first();
    const QString block = QStringLiteral("%1%2")
                              .arg(first.language, 4, 16, QLatin1Char('0'))
                              .arg(first.codePage, 4, 16, QLatin1Char('0'))
                              .toUpper();
    const auto it = data.blocks.constFind(block);
    if (it == data.blocks.constEnd())
        return {};
    return it->value(name);
}

const VersionData& ProgramVersionData()
{
    static const VersionData data{
        {{0x0411, 932}},
        {{QStringLiteral("041103A4"),
          {{QStringLiteral("FileDescription"), QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ")},
           {QStringLiteral("FileVersion"), QStringLiteral(KORVEL_FILE_VERSION)},
           {QStringLiteral("ProductName"), QStringLiteral("KorvelPop")},
           {QStringLiteral("SpecialBuild"), QStringLiteral("2004/10/17")},
           {QStringLiteral("LegalCopyright"), QStringLiteral("(C) 2004-2026 KorvelPop developers")}}}},
    };
    return data;
}

QString GetVersionValue(const QString& name)
{
    return GetVersionValue(ProgramVersionData(), name);
}
