#pragma once
#include <QString>

#include "core/core_texts.h"

// The agent core's own texts, exactly as the user sees them.
namespace AppTexts {
inline const QString& ApplicationTitle = CoreTexts::ApplicationTitle;
inline const QString InstanceName = QStringLiteral("KorvelPop");
inline const QString AdministratorName = QStringLiteral("ADMINISTRATOR");
// A settings file that is there but cannot be read (another user's, not a
// regular file): the agent starts with the defaults and leaves it alone.
inline const QString SettingsFileUnreadable = QStringLiteral("%1 を読み込めません\n設定はこのファイルに保存されません");
// The session ended while the settings file refused the save: the agent had to
// go without it; told at the next start.
inline const QString SettingsUnsavedAtSessionEnd = QStringLiteral("前回の終了時に設定を保存できませんでした\n%1");
} // namespace AppTexts

// Login and status.
namespace LoginTexts {
inline const QString NotLoggedIn = QStringLiteral("未ログイン");
inline const QString AutoCheckMode = QStringLiteral("自動ﾁｪｯｸﾓｰﾄﾞ");
inline const QString ManualCheckMode = QStringLiteral("手動ﾁｪｯｸﾓｰﾄﾞ");
inline const QString Present = QStringLiteral("在席中");
inline const QString Away = QStringLiteral("不在中");
inline const QString WarnNotLoggedIn = QStringLiteral(
    "ログインされていません\n設定画面でKorvelサーバへの接続を確認してください");
inline const QString LoginTitle = QStringLiteral("ログイン");
inline const QString LoginRefused = QStringLiteral("ログインに失敗しました。(%1)\n%2");
inline const QString LoginFailed = QStringLiteral("ログインに失敗しました。\n%1");
inline const QString PresenceTitle = QStringLiteral("在席通知");
inline const QString PresenceRefused = QStringLiteral("状態変更に失敗しました(%1)");
inline const QString PresenceFailed = QStringLiteral("状態変更に失敗しました。\n%1");
inline const QString NothingSent = QStringLiteral(" "); // the service's "no text"
} // namespace LoginTexts

// The polling cycle.
namespace PollingTexts {
inline const QString NewsArrived = QStringLiteral("メッセージがあります");
// A lead-time field that holds no number.
inline const QString NotANumber = QStringLiteral("'%1' は有効な整数ではありません");
} // namespace PollingTexts

// The alarm's test button.
namespace AlarmTexts {
inline const QString SoundTestTitle = QStringLiteral("サウンドテスト");
inline const QString SoundTestFallback = QStringLiteral(
    "サウンドファイルが存在しないか、このＰＣに音声ファイルを実行する能力がありません。\nそのためパターンサウンドを鳴ら"
    "しました。");
} // namespace AlarmTexts

// The list commands: the four manual checks, show-all and mark read.
namespace ListTexts {
inline const QString NoMail = QStringLiteral("メールは届いていません。");
inline const QString NoSchedule = QStringLiteral("通知すべきスケジュールはありませんでした。");
inline const QString NoMessage = QStringLiteral("伝言メッセージはありませんでした。");
inline const QString NoApproval = QStringLiteral("承認依頼はありませんでした。");
inline const QString MailCheckTitle = QStringLiteral("メールチェック");
inline const QString ScheduleCheckTitle = QStringLiteral("スケジュールチェック");
inline const QString MessageCheckTitle = QStringLiteral("伝言板チェック");
inline const QString ApprovalCheckTitle = QStringLiteral("承認依頼チェック");
inline const QString Failed = QStringLiteral("失敗しました\n%1");
inline const QString NothingKept = QStringLiteral("通知する情報はありません");
inline const QString MarkReadTitle = QStringLiteral("伝言メッセージ既読設定");
inline const QString MarkReadRefused = QStringLiteral("伝言メッセージの既読設定に失敗しました。(%1)");
} // namespace ListTexts
