/*
 * Holds every text the tray shows as fixed Japanese strings: the hover hint, the balloon window's
 * caption, a caption and a hint for each menu item, the quiet-hours choices, the switches of the
 * extras, and the message for a missing tray. In the captions the letter after '&' becomes the
 * item's access key, and the '&' itself is not drawn. Most of the text uses half-width katakana,
 * so new text written the same way matches the rest.
 */
#pragma once
#include <QString>

// The tray's own texts, exactly as the user sees them.
namespace TrayTexts {
// The hover hint and the balloon window's caption are the same text in two constants; changing one
// leaves the other as it is.
inline const QString Hint = QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ");
inline const QString BalloonWindowCaption = QStringLiteral("Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ");

// Each caption names the opposite state: the one named Away reads 'report presence' and the one
// named Present reads 'report absence', so the item offers the switch away from the state in its
// name.
inline const QString ZAI1CaptionAway = QStringLiteral("在席を通知(&B)");
inline const QString ZAI1CaptionPresent = QStringLiteral("不在を通知(&B)");
inline const QString ZAI1Hint = QStringLiteral("在席・不在の通知を行います");
inline const QString BRD1Caption = QStringLiteral("伝言板(&D)");
inline const QString BRD1Hint = QStringLiteral("伝言版に自分宛のメッセージが無いかチェックします");
inline const QString MCHK1Caption = QStringLiteral("ﾒｰﾙﾁｪｯｸ(&M)");
inline const QString MCHK1Hint = QStringLiteral("自分宛のメールが無いかチェックします");
inline const QString K1Caption = QStringLiteral("承認依頼(&K)");
inline const QString K1Hint = QStringLiteral("自分宛に決裁の依頼が無いかチェックします");
inline const QString SCH1Caption = QStringLiteral("ｽｹｼﾞｭｰﾙ(&S)");
inline const QString SCH1Hint = QStringLiteral("ｽｹｼﾞｭｰﾙの確認を行います");
// Unlike the other items, this caption and the one that opens the home page have no '&', so
// neither has an access key.
inline const QString OutLook1Caption = QStringLiteral("OutLook連携");
inline const QString OutLook1Hint = QStringLiteral("OutLookに登録されたｽｹｼﾞｭｰﾙをKorvelに自動登録します");
inline const QString I1Caption = QStringLiteral("取得済み情報(&I)");
inline const QString I1Hint = QStringLiteral("自動で取得している通知情報を一括で表示します");
inline const QString Korvel1Caption = QStringLiteral("Korvelを開く");
inline const QString Korvel1Hint = QStringLiteral("ＩＥでKorvelのﾎｰﾑﾍﾟｰｼﾞを開きます");
inline const QString SET1Caption = QStringLiteral("設定(&C)");
inline const QString SET1Hint = QStringLiteral("ﾛｸﾞｲﾝ情報や動作設定を行います");
inline const QString VER1Caption = QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&V)");
inline const QString VER1Hint = QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報を表示します");
inline const QString END1Caption = QStringLiteral("終了(&X)");
inline const QString END1Hint = QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄを終了します");
// The quiet-hours submenu and the switches of the extras beside it.
inline const QString QUIET1Caption = QStringLiteral("通知を一時停止");
inline const QString QUIET1Hint = QStringLiteral("通知のﾊﾞﾙｰﾝとｱﾗｰﾑを一時的に止めます");
// The quiet-hours choices read 30 minutes, one hour, until tomorrow morning, and resume.
inline const QString QUIET30Caption = QStringLiteral("30分");
inline const QString QUIET60Caption = QStringLiteral("1時間");
inline const QString QUIETAMCaption = QStringLiteral("明日の朝まで");
inline const QString QUIETENDCaption = QStringLiteral("再開");
inline const QString CALOFFER1Caption = QStringLiteral("予定表から行き先を提案");
inline const QString CALOFFER1Hint = QStringLiteral("不在通知のとき、予定表で進行中の予定を行き先として表示します");
inline const QString RETASK1Caption = QStringLiteral("戻り予定時刻を過ぎたら確認");
inline const QString RETASK1Hint = QStringLiteral("戻り予定時刻を過ぎても不在のとき、在席に戻すか尋ねます");
inline const QString UNREAD1Caption = QStringLiteral("未読件数をｱｲｺﾝに表示");
inline const QString UNREAD1Hint = QStringLiteral("まだ確認していない通知の件数をﾄﾚｲｱｲｺﾝに表示します");
inline const QString DESKQUIET1Caption = QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟの通知停止に従う");
inline const QString DESKQUIET1Hint = QStringLiteral(
    "ﾃﾞｽｸﾄｯﾌﾟが通知を止めている間（おやすみﾓｰﾄﾞなど）、通知のﾊﾞﾙｰﾝとｱﾗｰﾑを止めます");
// Said once when no tray has appeared a minute after start (a desktop without
// one, such as a stock GNOME session); the icon appears when a tray does.
inline const QString TrayMissing = QStringLiteral(
    "通知領域（ｼｽﾃﾑﾄﾚｲ）が見つかりません。ｱｲｺﾝは通知領域が現れると表示されます。\n"
    "GNOME では gnome-shell-extension-appindicator を入れ、拡張機能 AppIndicator を有効にしてください。");
} // namespace TrayTexts
