#pragma once
#include <QString>

// The calendar registration's own texts, exactly as the user sees them.
namespace OutlookTexts {
inline const QString Question = QStringLiteral("OutLookの予定表のスケジュールをKorvelのスケジュールに登録します。\n"
                                               "\"プライベート\"設定以外の予定が自動登録されます。\n"
                                               "続けますか？");
inline const QString CannotUse = QStringLiteral("OutLookを使用できません。\n"
                                                "OutLook2000,OutLook2002,OutLook2003\n"
                                                "のいずれかがインストールされている必要があります。");
inline const QString NothingToRegister = QStringLiteral(
    "現在、OutLookの予定表には登録すべきスケジュールがありませんでした。");
inline const QString RegistrationFailed = QStringLiteral("Korvelへのスケジュール登録に失敗しました(%1)");
inline const QString RegisteredHead = QStringLiteral("OutLookの予定表の ");
inline const QString RegisteredMiddle = QStringLiteral("件の登録対象スケジュールの内\n");
inline const QString RegisteredTail = QStringLiteral("件のスケジュールがKorvelに追加登録されました");
// Not a text of the portal: the portal answered a count no calendar can hold.
inline const QString ResultOutOfRange = QStringLiteral("AppointmentReg の結果 %1 は 32 ビット整数の範囲外です");
// A calendar beyond what the agent reads (calendar_bounds.h): nothing is sent.
inline const QString CalendarTooLarge = QStringLiteral(
    "OutLookの予定表が大きすぎるため、スケジュールをKorvelに登録できませんでした。");
// More candidates than one request carries; %1 is the bound. Nothing is sent.
inline const QString TooManyCandidates = QStringLiteral(
    "OutLookの予定表の登録対象スケジュールが%1件を超えるため、Korvelに登録できませんでした。");
// A calendar file that could be opened but not read through.
inline const QString CalendarUnreadable = QStringLiteral("%1 を読み込めません");
} // namespace OutlookTexts
