/*
 * Fixed texts of the notes: hints, menu captions, short labels and sentences per kind, grid column
 * headers, and the words for a schedule's range and an approval's kind. Nothing here is computed,
 * so changing a text changes exactly what the user reads.
 */
#pragma once
#include <QString>
#include <QStringList>

// The sticky notes' own texts, exactly as the user sees them.
namespace FusenTexts {
inline const QString CaptionHint = QStringLiteral("ダブルクリックすると表示状態を切り替えます。");
inline const QString HideHint = QStringLiteral("非表示");
// The ampersand marks the following letter as the menu item's access key, as Qt menus read it.
inline const QString O1Caption = QStringLiteral("一覧を開く(&O)");
inline const QString N1Caption = QStringLiteral("通知状態(&F)");
inline const QString X1Caption = QStringLiteral("通知を閉じる(&X)");
inline const QString X2Caption = QStringLiteral("既読にする(&X)");

// Each kind's short label opens a parenthesis that ShortEnd closes.
inline const QString MailShort = QStringLiteral("メール(");
inline const QString SchedShort = QStringLiteral("スケジュール(");
inline const QString MsgShort = QStringLiteral("伝言板(");
inline const QString ApproShort = QStringLiteral("承認依頼(");
inline const QString ShortEnd = QStringLiteral(")");

inline const QString MailSentence = QStringLiteral("件のメールが届いています");
inline const QString SchedSentence = QStringLiteral("件のスケジュール設定があります");
inline const QString MsgSentence = QStringLiteral("件の伝言メッセージがあります");
inline const QString ApproSentence = QStringLiteral("件の承認依頼があります");

// Each kind's first header names its time column, column 0. Messages have four columns and the
// other kinds have three.
inline const QStringList MailHeaders = {QStringLiteral("受信時刻"), QStringLiteral("送信者"), QStringLiteral("件名")};
inline const QStringList SchedHeaders = {QStringLiteral("予定時刻"), QStringLiteral("件名"), QStringLiteral("詳細")};
inline const QStringList MsgHeaders = {QStringLiteral("伝言時刻"), QStringLiteral("伝言者"), QStringLiteral("件名"),
                                       QStringLiteral("詳細")};
inline const QStringList ApproHeaders = {QStringLiteral("依頼時刻"), QStringLiteral("件名"), QStringLiteral("種別")};

inline const QString RangeSeparator = QStringLiteral(" ～ ");
inline const QString SubstituteApproval = QStringLiteral("代理承認");
inline const QString NormalApproval = QStringLiteral("通常決裁");
} // namespace FusenTexts
