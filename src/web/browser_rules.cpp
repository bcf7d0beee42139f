/*
 * Holds the browser window's plain decisions: what to do with a loaded page, found by comparing
 * its address with the home, login and portal addresses; whether an address may go to the user's
 * browser; how a stored placement is fitted to the screen; and the script text that fills the
 * login form.
 */
#include "web/browser_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "web/web_texts.h"

DocumentAction ActionForDocument(const QString& address, const QString& mainFrameAddress, const QString& homeUrl,
                                 const QString& loginUrl, const QString& portalUrl)
{
    if (address == loginUrl)
        return mainFrameAddress == loginUrl ? DocumentAction::FillLogin : DocumentAction::Nothing;
    if (address == homeUrl)
        return DocumentAction::Nothing;
    // A substring test: any address holding the portal URL anywhere, even in its query, counts as
    // part of the portal.
    if (!address.contains(portalUrl, Qt::CaseSensitive))
        return DocumentAction::OpenOutside;
    return DocumentAction::Nothing;
}

bool MayOpenOutside(const QUrl& address)
{
    const QString scheme = address.scheme();
    // A file: address has no host and fails here before the scheme check; only http and https
    // pass.
    return address.isValid() && !address.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

BrowserPlacement CorrectedPlacement(std::optional<int> top, std::optional<int> left, std::optional<int> height,
                                    std::optional<int> width, QSize screen)
{
    const int h = screen.height();
    const int w = screen.width();
    BrowserPlacement p;
    p.Top = top.value_or(0);
    // Each value is checked on its own against the screen: on 1920 by 1080, a top of 1200 becomes
    // 0, a missing height becomes 1080, and a top of exactly 1080 is kept because the bound is
    // inclusive.
    if (p.Top < 0 || p.Top > h)
        p.Top = 0;
    p.Left = left.value_or(0);
    if (p.Left < 0 || p.Left > w)
        p.Left = 0;
    p.Height = height.value_or(h);
    if (p.Height < 0 || p.Height > h)
        p.Height = h;
    p.Width = width.value_or(w);
    if (p.Width < 0 || p.Width > w)
        p.Width = w;
    return p;
}

QString LoginFillScript(const QString& pageAddress, const QString& userName, const QString& password)
{
    // QJsonDocument holds only an array or an object, so each string travels inside an array and
    // the script reads it as page[0].
    const QByteArray page = QJsonDocument(QJsonArray{pageAddress}).toJson(QJsonDocument::Compact);
    const QByteArray values = QJsonDocument(QJsonArray{userName, password}).toJson(QJsonDocument::Compact);
    // These three texts fill %1 to %3 in one multi-argument arg() call, a single pass, so a '%2'
    // inside the page address is not replaced again.
    const QByteArray names =
        QJsonDocument(QJsonArray{WebTexts::UserField, WebTexts::PasswordField}).toJson(QJsonDocument::Compact);
    // Only the three JSON arrays vary; the function around them is fixed.
    return QStringLiteral("(function (page, names, values) {\n"
                          "  if (location.href !== page[0]) return false;\n"
                          "  function textInput(e) {\n"
                          "    return e instanceof HTMLInputElement\n"
                          "        && (e.type === 'text' || e.type === 'password');\n"
                          "  }\n"
                          "  var forms = document.forms;\n"
                          "  for (var i = 0; i < forms.length; ++i) {\n"
                          "    try {\n"
                          "      var user = forms[i].elements.namedItem(names[0]);\n"
                          "      if (!textInput(user)) continue;\n"
                          "      user.value = values[0];\n"
                          "      var pass = forms[i].elements.namedItem(names[1]);\n"
                          "      if (!textInput(pass)) continue;\n"
                          "      pass.value = values[1];\n"
                          "      return true;\n"
                          "    } catch (e) {}\n"
                          "  }\n"
                          "  return false;\n"
                          "})(%1, %2, %3);")
        .arg(QString::fromUtf8(page), QString::fromUtf8(names), QString::fromUtf8(values));
}
