#include "platform/version_data.h"

#include <windows.h>

#include <vector>

namespace {

// VerQueryValue reads an entry by its name but cannot list them: the entries a
// version resource has by the system's own definition are asked for.
const wchar_t* const EntryNames[] = {L"Comments",         L"CompanyName",     L"FileDescription",
                                     L"FileVersion",      L"InternalName",    L"LegalCopyright",
                                     L"LegalTrademarks",  L"OriginalFilename", L"PrivateBuild",
                                     L"ProductName",      L"ProductVersion",  L"SpecialBuild"};

// The version resource of the running executable, read back the way any
// program reads another's; empty entries where it has none.
VersionData ReadOwnVersionData()
{
    VersionData data;
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return data;
        if (length < path.size())
            break;
        path.resize(path.size() * 2);
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.data(), &ignored);
    if (size == 0)
        return data;
    std::vector<BYTE> info(size);
    if (!GetFileVersionInfoW(path.data(), 0, size, info.data()))
        return data;

    struct LangAndCodePage {
        WORD language;
        WORD codePage;
    };
    LangAndCodePage* translations = nullptr;
    UINT bytes = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &bytes))
        return data;
    for (UINT i = 0; i < bytes / sizeof(LangAndCodePage); ++i) {
        const auto& t = translations[i];
        data.translations.append({t.language, t.codePage});
        const QString block = QStringLiteral("%1%2")
                                  .arg(t.language, 4, 16, QLatin1Char('0'))
                                  .arg(t.codePage, 4, 16, QLatin1Char('0'))
                                  .toUpper();
        QMap<QString, QString>& entries = data.blocks[block];
        for (const wchar_t* name : EntryNames) {
            const QString key = QStringLiteral("\\StringFileInfo\\") + block + QLatin1Char('\\') + QString::fromWCharArray(name);
            wchar_t* value = nullptr;
            UINT length = 0;
            if (VerQueryValueW(info.data(), reinterpret_cast<const wchar_t*>(key.utf16()), reinterpret_cast<void**>(&value),
                               &length)
                && value && length > 0) {
                // The length counts the terminating zero when there is one.
                QString text = QString::fromWCharArray(value, static_cast<qsizetype>(length));
                while (text.endsWith(QChar(0)))
                    text.chop(1);
                entries.insert(QString::fromWCharArray(name), text);
            }
        }
    }
    return data;
}

} // namespace

const VersionData& ProgramVersionData()
{
    static const VersionData data = ReadOwnVersionData();
    return data;
}
