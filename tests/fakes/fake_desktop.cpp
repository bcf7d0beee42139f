/*
 * Answers the fake message boxes and bundles the doubles into one Desktop that points at them.
 */
#include "fakes/fake_desktop.h"

#include "core/password_codec.h"

MsgAnswer FakeDialogs::showMessageBox(QWidget*, const QString& title, const QString& text, MsgIcon icon,
                                      MsgButtons buttons)
{
    // The box is recorded and onBox runs before an answer is taken, so onBox may queue one.
    boxes.append({title, text, icon, buttons});
    if (onBox)
        onBox(boxes.last());
    if (!answers.isEmpty())
        return answers.takeFirst();
    // With no queued answer, YesNo and YesNoCancel get Yes; all other buttons get Ok.
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes : MsgAnswer::Ok;
}

FakeDesktop::FakeDesktop(const QString& folder) :
    folder_(folder)
{
    // Both waits move this same clock, so paused time shows in its readings.
    pause.clock = &clock;
    alarmWait.clock = &clock;
}

Desktop FakeDesktop::desktop()
{
    Desktop d;
    d.handlers = &handlers;
    d.dialogs = &dialogs;
    d.pause = &pause;
    d.alarmWait = &alarmWait;
    d.beeper = &beeper;
    d.soundPlayer = &soundPlayer;
    d.clock = &clock;
    d.system = &system;
    d.codePage = codePage.get();
    d.keyPhrase = KeyPhrase(system.computer);
    d.settingsPath = settingsPath();
    d.unsavedNotePath = filePath(QStringLiteral("unsaved-settings"));
    d.tray = &tray;
    d.activity = &activity;
    d.wallClock = &wallClock;
    d.desktopQuiet = &desktopQuiet;
    // The pointer, not the member, so a replaced watcher reaches the agent.
    d.power = powerEvents;
    d.webOpener = &webOpener;
    return d;
}
