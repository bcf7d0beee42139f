/*
 * Loads the sound module with QLibrary from the first listed folder that holds it, then resolves a
 * factory symbol and calls it. The library and its failure flag are function statics shared by
 * both factories. The module is therefore loaded, or given up on with a single warning, once for
 * the whole process.
 */
#include "platform/sound_loader.h"

#include <QFileInfo>
#include <QLibrary>

#include "platform/sound/sound_module.h"

namespace {

const QString ModuleName = QStringLiteral("korvelsound.so");

// Loaded once; a loaded module stays loaded until the agent ends.
QFunctionPointer Resolve(const QStringList& folders, const char* symbol)
{
    static QLibrary library;
    // Once set, later calls neither search the folders again nor repeat the warning.
    static bool failed = false;
    if (!library.isLoaded() && !failed) {
        QString why = QStringLiteral("%1 not found in %2").arg(ModuleName, folders.join(u", "));
        for (const QString& folder : folders) {
            const QString path = folder + u'/' + ModuleName;
            if (!QFileInfo(path).isFile())
                continue;
            library.setFileName(path);
            if (library.load())
                break;
            // A failed load replaces "not found" with the loader's error and the search goes on to
            // the next folder.
            why = library.errorString();
        }
        if (!library.isLoaded()) {
            failed = true;
            qWarning("KorvelPop: no sound: %s", qPrintable(why));
        }
    }
    return library.isLoaded() ? library.resolve(symbol) : nullptr;
}

} // namespace

Beeper* NewModuleBeeper(const QStringList& folders)
{
    const auto make = reinterpret_cast<KorvelNewBeeper>(Resolve(folders, NewBeeperSymbol));
    return make ? make() : nullptr;
}

SoundPlayer* NewModuleSoundPlayer(const QStringList& folders)
{
    const auto make = reinterpret_cast<KorvelNewSoundPlayer>(Resolve(folders, NewSoundPlayerSymbol));
    return make ? make() : nullptr;
}
