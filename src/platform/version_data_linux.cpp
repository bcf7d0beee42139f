#include "platform/version_data.h"

#include "build_config.h"

// Linux executables carry no version resource: the same entries as the
// Windows one (packaging/windows/korvelpop.rc.in), kept here.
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
