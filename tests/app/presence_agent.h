#pragma once
// A logged-in, present agent on the fake portal, for the presence tests.
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "fakes/fake_agent.h"
#include "fakes/main_form_probe.h"
#include "presence/dest.h"

inline const QString PresentCaption = QStringLiteral("不在を通知(&B)");
inline const QString AwayCaption = QStringLiteral("在席を通知(&B)");
inline const QString Unreachable = QStringLiteral("サーバに接続できません");

// Logs in at start; extra lines go into the SETTING section, extra sections after it.
inline void StartLoggedIn(FakeAgent& agent, const QByteArray& settingLines = {}, const QByteArray& sections = {})
{
    agent.start(agent.settingsFor("yamada", "korvel", true) + settingLines + sections);
    agent.portal.clearCalls();
    agent.fake.tray.notifier.notices.clear();
    agent.fake.pause.pauses.clear();
}

inline QStringList BalloonTexts(const FakeAgent& agent)
{
    QStringList texts;
    for (const auto& notice : agent.fake.tray.notifier.notices)
        texts << notice.text;
    return texts;
}

inline int MenuPictureOnTray(const FakeAgent& agent)
{
    const auto picture = MainFormProbe::tray(*agent.form).CoolTrayIcon1()->picture();
    return picture.list == MainFormProbe::tray(*agent.form).MenuImage() ? picture.index : -1;
}
