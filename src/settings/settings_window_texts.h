/*
 * Captions, hints and message texts for the settings window and its commands, kept as constant
 * strings. SettingsControls::create reads the window's captions and hints. Some captions use
 * half-width katakana, exactly as the user sees them. An ampersand in a caption marks its keyboard
 * mnemonic letter.
 */
#pragma once
#include <QString>
#include <QStringList>

#include "core/core_texts.h"

// Captions and hints of the settings window, exactly as the user sees them.
namespace SettingsWindowTexts {
inline const QString ConnectionCaption = QStringLiteral("Korvelへの接続");
// The hint ends with the shared example URL, after a line break.
inline const QString UrlHint = QStringLiteral("KorvelのURLのトップフォルダを入力してください。\n例）")
    + CoreTexts::ExampleUrl;
inline const QString UserLabel = QStringLiteral("ユーザ名");
inline const QString UserHint = QStringLiteral("Korvelのログインﾕｰｻﾞを指定します");
inline const QString PasswordLabel = QStringLiteral("パスワード");
inline const QString AuthUserCaption = QStringLiteral("ﾍﾞｰｼｯｸ認証");
inline const QString AuthUserHint = QStringLiteral("ﾍﾞｰｼｯｸ認証ﾕｰｻﾞの登録を行います");
// "(&T)" makes Alt+T the shortcut for the login test button; "(&S)" does the same for the sound
// test.
inline const QString LoginTestCaption = QStringLiteral("ﾃｽﾄ(&T)");
inline const QString LoginTestHint = QStringLiteral("設定した情報でﾛｸﾞｲﾝできるかﾃｽﾄします");

inline const QString BehaviourCaption = QStringLiteral("動作設定");
inline const QString AutoLoginCaption = QStringLiteral("起動時にKorvelに自動ログインする");
inline const QString TimerEnablerCaption = QStringLiteral("Korvel通知メッセージの自動チェック");
inline const QString TimerEnablerHint = QStringLiteral(
    "伝言板、承認依頼など、Korvelの機能で自分宛に通知されたメッセージを定期的にチェックします。");
// The range stated here matches the polling spin box's range of 3 to 180. Change both together,
// and do the same for the sound and idle hints below.
inline const QString TimerSpinHint = QStringLiteral("3～180の範囲で指定してください");
inline const QString TimerSpinLabel = QStringLiteral("分毎にチェック");
inline const QString Pop3Caption = QStringLiteral("Ｅメールもチェック");
inline const QString Pop3Hint = QStringLiteral(
    "Ｅメールの到着も確認します。Korvelの個人情報にメールサーバアドレスなどの登録が必要です。");
inline const QString SoundEnablerCaption = QStringLiteral("メール・通知があったらアラームを鳴らす (在席時)");
inline const QString SoundEnablerHint = QStringLiteral("メール、伝言板、承認依頼の存在を音で知らせます。");
inline const QString PatternSoundCaption = QStringLiteral("ﾊﾟﾀｰﾝｻｳﾝﾄﾞ");
// The item order is the stored beepIndex. The first name is index 0, so inserting or reordering
// names changes which sound an existing setting plays.
inline const QStringList BeepNames = {QStringLiteral("呼び出し音"),   QStringLiteral("上昇音"),
                                      QStringLiteral("パワーアップ"), QStringLiteral("オフィシャル"),
                                      QStringLiteral("警報音"),       QStringLiteral("ぐるぐる")};
inline const QString BeepListHint = QStringLiteral("あらかじめ準備されたサウンドです");
inline const QString FileSoundCaption = QStringLiteral("ｻｳﾝﾄﾞﾌｧｲﾙ");
inline const QString SoundFileHint = QStringLiteral("好みのｻｳﾝﾄﾞﾌｧｲﾙを指定できます");
inline const QString SoundFileDialogTitle = QStringLiteral("サウンドファイルを選択");
// Qt file dialog filter syntax: ";;" separates the filters, and the first filter is the one
// offered first.
inline const QString SoundFileFilter = QStringLiteral("WAVファイル (*.wav);;全てのファイル (*.*)");
inline const QString SoundTimeLabel = QStringLiteral("鳴動時間");
inline const QString SoundTimerHint = QStringLiteral("1～60の範囲で指定してください");
inline const QString SecondsLabel = QStringLiteral("秒");
inline const QString SoundTestCaption = QStringLiteral("ﾃｽﾄ(&S)");
inline const QString SoundTestHint = QStringLiteral("設定したｻｳﾝﾄﾞを再生します");
inline const QString SchedCaption = QStringLiteral("スケジュールを");
inline const QString SchedHint = QStringLiteral("スケジュールの通知を行う場合ONにします");
inline const QString HoursLabel = QStringLiteral("時間");
inline const QString MinutesLabel = QStringLiteral("分前に通知する");
// The leading full-width spaces leave room for the idle minutes spin box, which is placed over the
// start of this check box's caption on the same row.
inline const QString IdleCaption = QStringLiteral("　　　　　　　　　分間操作がない場合は「不在」を通知");
inline const QString IdleHint = QStringLiteral("※操作開始時には「在席」に自動復帰します");
inline const QString IdleMinuteHint = QStringLiteral("5～180の範囲で指定してください");

inline const QString LoginCaption = QStringLiteral("保存してﾛｸﾞｲﾝ");
inline const QString LoginHint = QStringLiteral("設定情報を保存してKorvelにﾛｸﾞｲﾝします");
inline const QString SaveCaption = QStringLiteral("保存して閉じる");
inline const QString SaveHint = QStringLiteral("設定情報を保存して画面を閉じます。");
inline const QString CancelCaption = QStringLiteral("設定ｷｬﾝｾﾙ");
inline const QString CancelHint = QStringLiteral("設定を破棄して画面を閉じます");
} // namespace SettingsWindowTexts

// The login test and the version box.
namespace SettingsCommandTexts {
inline const QString NoUserTitle = QStringLiteral("実行失敗");
inline const QString NoUser = QStringLiteral(
    "KorvelのユーザIDを指定してください。\nわからない場合は管理者に問い合わせてください。");
inline const QString AuthErrorTitle = QStringLiteral("認証エラー");
// The %1 and %2 placeholders are filled with QString::arg by the login test.
inline const QString AuthError = QStringLiteral("ユーザ認証できません。(%1)\n%2");
inline const QString AuthOkTitle = QStringLiteral("認証OK");
// %1 comes before the honorific, so it takes the user's name.
inline const QString AuthOk = QStringLiteral("%1さん。\n%2");
inline const QString ServiceErrorTitle = QStringLiteral("WEBサービスアクセスエラー");
inline const QString ServiceError = QStringLiteral(
    "WEBサービスを使用することができません\nURLを再度確認してください。");
// The scheme prefix used by the login test.
inline const QString HttpPrefix = QStringLiteral("http://");
} // namespace SettingsCommandTexts
