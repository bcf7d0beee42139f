#include "fakes/fake_desktop.h"

#include "core/password_codec.h"

MsgAnswer FakeDialogs::messageBox(QWidget*, const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons)
{
    boxes.append({title, text, icon, buttons});
    if (onBox)
        onBox(boxes.last());
    if (!answers.isEmpty())
        return answers.takeFirst();
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes : MsgAnswer::Ok;
}

FakeDesktop::FakeDesktop()
{
    pause.clock = &clock;
}

Desktop FakeDesktop::desktop()
{
    Desktop d;
    d.dialogs = &dialogs;
    d.pause = &pause;
    d.beeper = &beeper;
    d.soundPlayer = &soundPlayer;
    d.clock = &clock;
    d.system = &system;
    d.codePage = codePage.get();
    d.keyPhrase = KeyPhrase(system.computer);
    d.settingsPath = settingsPath();
    d.tray = &tray;
    d.activity = &activity;
    d.power = powerEvents;
    d.webOpener = &webOpener;
    return d;
}
