/*
 * Texts of the service layer as the user sees them: URL check messages, call error templates with
 * %1-style placeholders, record reading reports and the basic-authentication dialog's captions.
 */
#pragma once
#include <QString>

#include "core/core_texts.h"

// The service client's own texts, exactly as the user sees them.
namespace ServiceTexts {
// A reference, not a copy: the URL error texts that end with an example show the core's example
// URL.
inline const QString& ExampleUrl = CoreTexts::ExampleUrl;

inline const QString UrlErrorTitle = QStringLiteral("URLエラー");
// UrlError1 to UrlError3 are numbered like PortalUrlError's Missing, WrongScheme and
// ScriptOrQuery.
inline const QString UrlError1 = QStringLiteral(
    "KorvelのURLが入力されていません。\nURLがわからない場合は管理者に問い合わせてください。");
inline const QString UrlError2 =
    QStringLiteral("KorvelのURLは\"http://"
                   "\"で開始するようにしてください。\nURLがわからない場合は管理者に問い合わせてください。\n例）")
    + ExampleUrl;
inline const QString UrlError3 = QStringLiteral("KorvelのURLにはスクリプトやパラメタは指定できません。\nURLがわからない"
                                                "場合は管理者に問い合わせてください。\n例）")
    + ExampleUrl;
inline const QString Unreachable = QStringLiteral("サーバに接続できません");

// Errors of a call. %1.. are filled in by the client.
inline const QString TransportFailure = QStringLiteral("%1 - URL:%2 - SOAPAction:%3");
inline const QString HttpStatusFailure = QStringLiteral("%1 (%2) - '%3'");
// SoapResponse fills in the expected envelope namespace and name, then the namespace and local
// name it found, each cut for display.
inline const QString WrongDocumentElement = QStringLiteral(
    "DocumentElement %1:%2 がくるべきところに %3:%4 を見つけました");
inline const QString EmptyEnvelope = QStringLiteral("不正な SOAP 要求");
inline const QString BadResponse = QStringLiteral("SOAP 応答が不正");
// %1 takes the operation wrapper's XML, cut for display, when the answer holds no result element.
inline const QString MissingResult = QStringLiteral(
    "SOAP レスポンスパケットには result エレメントが必要ですが \"%1\" を受信しました");
inline const QString InvalidInteger = QStringLiteral("'%1' は整数値ではありません");
inline const QString InvalidDouble = QStringLiteral("'%1' は浮動小数点値ではありません");
inline const QString InvalidBoolean = QStringLiteral("'%1' はブール値ではありません");
// The system's description when the answer outgrows what the agent will hold.
inline const QString CallAbortedBySessionEnd = QStringLiteral("Call aborted: the session is ending");
// %1 is the byte limit that the answer went past.
inline const QString ResponseTooLarge = QStringLiteral("Response larger than %1 bytes");

// Reading a record that does not fit.
inline const QString UnhandledNode = QStringLiteral("XML-Node:%1(%2)の処理に失敗しました");
inline const QString MemberDataNotReceived = QStringLiteral("XMLデータ:%1<%2>の受け取りに失敗しました");

// The basic-authentication dialog.
inline const QString DefaultAuthUser = QStringLiteral("Administrator"); // nothing registered yet
// Captions of the basic-authentication registration dialog. The default user above is stored
// encrypted by ReadWinAuthCredentials before it serves as the default.
inline const QString WinAuthCaption = QStringLiteral("ベーシック認証登録");
inline const QString WinAuthIntro = QStringLiteral("Webｻｰﾊﾞのﾍﾞｰｼｯｸ認証ﾕｰｻﾞを事前に登録することができます。");
inline const QString WinAuthUserLabel = QStringLiteral("ユーザ名");
inline const QString WinAuthPasswordLabel = QStringLiteral("パスワード");
inline const QString WinAuthUserHint = QStringLiteral("Korvelのログインﾕｰｻﾞを指定します");
inline const QString WinAuthRegister = QStringLiteral("登録");
inline const QString WinAuthCancel = QStringLiteral("キャンセル");
} // namespace ServiceTexts
