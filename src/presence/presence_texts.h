/*
 * Constants for the text of the destination dialog, presence reports, idle detection and power
 * notices, so that every place showing one of them shows the same words.
 */
#pragma once
#include <QString>
#include <QStringList>

// The destination dialog's texts, exactly as the user sees them.
namespace DestTexts {
inline const QString Caption = QStringLiteral("行き先は？");
inline const QString Label1 = QStringLiteral("行き先や電話番号など連絡先情報を指定してください。");
inline const QString Label2 = QStringLiteral("戻り予定情報");
// The letter after & is the Qt mnemonic; the trailing spaces are part of the text as shown.
inline const QString AddButton = QStringLiteral("この行き先を記録(&A)   ");
inline const QString AddButtonHint = QStringLiteral("現在設定している行き先をこれからも使用できるように保存します");
inline const QString DelButton = QStringLiteral("この行き先を削除(&D)   ");
inline const QString DelButtonHint = QStringLiteral("現在設定されている行き先を保存から削除します");
inline const QString DefAddButton = QStringLiteral("ﾃﾞﾌｫﾙﾄ行き先にする(&F)");
inline const QString DefAddButtonHint = QStringLiteral("現在設定されている行き先を初期表示する行き先にします");
inline const QString GoButton = QStringLiteral("出発(&G)");
inline const QString LogoutButton = QStringLiteral("ログアウト(&X)");
inline const QString CanButton = QStringLiteral("キャンセル(&C)");
// Thirteen return choices, in order. Only the nine from "9:00～" to "17:00～" are times
// ReadableReturnTime reads, so only those start a return reminder.
inline const QStringList ComeBackChoices{
    QStringLiteral("直帰"),    QStringLiteral("退社"),    QStringLiteral("9:00～"),  QStringLiteral("10:00～"),
    QStringLiteral("11:00～"), QStringLiteral("12:00～"), QStringLiteral("13:00～"), QStringLiteral("14:00～"),
    QStringLiteral("15:00～"), QStringLiteral("16:00～"), QStringLiteral("17:00～"), QStringLiteral("定時以降"),
    QStringLiteral("深夜")};
} // namespace DestTexts

// The presence command's, idle detection's and the power notices' texts.
namespace PresenceTexts {
inline const QString WelcomeBack = QStringLiteral("おかえりなさい。在席になりました。");
inline const QString SeeYou = QStringLiteral("不在になりました。いってらっしゃい。");
inline const QString PresentTitle = QStringLiteral("在席通知");
inline const QString AwayTitle = QStringLiteral("不在通知");
inline const QString LogoutTitle = QStringLiteral("エラー");
// Refused and LogoutRefused take a refusal code for %1; Failed takes a failure message, placed
// after a line break.
inline const QString Refused = QStringLiteral("状態変更に失敗しました(%1)");
inline const QString Failed = QStringLiteral("失敗しました\n%1");
inline const QString LogoutRefused = QStringLiteral("ログアウトに失敗しました(%1)");
// The service's "no text": one space.
inline const QString NothingSent = QStringLiteral(" ");
// A result code that does not fit 32 bits.
inline const QString RangeError = QStringLiteral("Range check error");

inline const QString IdleComment = QStringLiteral("退席中");
// As a return text, it names no time for ReadableReturnTime.
inline const QString IdleComeBack = QStringLiteral("未定");
inline const QString IdleReturnRefused = QStringLiteral("在席通知に失敗しました(%1)");
// The idle texts take the limit for %1. IdleAwayRefused adds a code as %2, and IdleAwayFailed adds
// a message after a line break, as Refused and Failed do.
inline const QString IdleAway = QStringLiteral("アイドル時間が%1分を超えましたので、自動的に不在状態になりました。");
inline const QString IdleAwayRefused = QStringLiteral(
    "アイドル時間が%1分を超えましたので、不在状態に変更しようとして失敗しました(%2)");
inline const QString IdleAwayFailed = QStringLiteral(
    "アイドル時間が%1分を超えましたので、不在状態に変更しようとして失敗しました\n%2");
inline const QString IdleUndetectable = QStringLiteral(
    "このデスクトップでは操作の有無を検出できませんので、アイドル時間による自動的な不在通知は行いません。");

// The same text that PowerStep::BatteryAway names as its away comment.
inline const QString BatteryLow = QStringLiteral("バッテリー切れ");
} // namespace PresenceTexts

namespace PresenceTexts {
// A limit in minutes that makes no time of day.
inline const QString InvalidTime = QStringLiteral("'%1' is not a valid time");
} // namespace PresenceTexts
