// Where the browser window stands and what it does with a finished page.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "core/profile_file.h"
#include "platform/code_page.h"
#include "web/browser_rules.h"
#include "web/portal_browser.h"

// Registers DocumentAction with Qt's type system so it can serve as a data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(DocumentAction)

namespace {
// Home, Login and the portal prefix are all built from this address, and ActionForDocument is
// given all three, so every row is judged against these exact strings.
const QString Portal = QStringLiteral("http://portal.example.jp/korvel");
const QString Home = Portal + QStringLiteral("/index.aspx");
const QString Login = Portal + QStringLiteral("/com/frm/com_disp_login.aspx");
} // namespace

class TestBrowserRules : public QObject {
    Q_OBJECT
private slots:
    void documentActions_data();
    void documentActions();
    void onlyWebAddressesGoOutside();
    void storedPlacementIsCorrectedForTheScreen_data();
    void storedPlacementIsCorrectedForTheScreen();
    void fillScriptCarriesTheValuesAsData();
};

void TestBrowserRules::documentActions_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mainFrame"); // empty: the address is the main document's
    QTest::addColumn<DocumentAction>("action");
    // Only the exact login address, loaded as the main document, is filled; adding a query string
    // is enough to make it an ordinary portal page.
    QTest::newRow("login page") << Login << QString() << DocumentAction::FillLogin;
    QTest::newRow("login page with a query")
        << Login + QStringLiteral("?ReturnUrl=x") << QString() << DocumentAction::Nothing;
    QTest::newRow("home page") << Home << QString() << DocumentAction::Nothing;
    QTest::newRow("another portal page") << Portal + QStringLiteral("/sch/list.aspx") << QString()
                                         << DocumentAction::Nothing;
    QTest::newRow("another site") << QStringLiteral("http://news.example.com/") << QString()
                                  << DocumentAction::OpenOutside;
    // A blank frame inside the home page is not a portal address, so it goes outside even though
    // the page around it is the portal's.
    QTest::newRow("blank frame") << QStringLiteral("about:blank") << Home << DocumentAction::OpenOutside;
    // The portal prefix is matched case for case: an address under it with the host in capitals
    // counts as another site.
    QTest::newRow("portal host in capitals")
        << QStringLiteral("http://PORTAL.example.jp/korvel/index2.aspx") << QString() << DocumentAction::OpenOutside;
    // The fields filled are the main document's: never another page's around the login frame.
    QTest::newRow("login frame in another site's page")
        << Login << QStringLiteral("http://news.example.com/") << DocumentAction::Nothing;
    QTest::newRow("login frame in a portal page") << Login << Home << DocumentAction::Nothing;
}

void TestBrowserRules::documentActions()
{
    QFETCH(QString, address);
    QFETCH(QString, mainFrame);
    QFETCH(DocumentAction, action);
    // An empty mainFrame column means a main-document load, so the address is passed as its own
    // main frame.
    QCOMPARE(ActionForDocument(address, mainFrame.isEmpty() ? address : mainFrame, Home, Login, Portal), action);
}

void TestBrowserRules::onlyWebAddressesGoOutside()
{
    // Only http and https addresses may go to the desktop; about, file, javascript and data
    // addresses are refused.
    QVERIFY(MayOpenOutside(QUrl(QStringLiteral("http://news.example.com/a"))));
    QVERIFY(MayOpenOutside(QUrl(QStringLiteral("https://news.example.com/a"))));
    QVERIFY(!MayOpenOutside(QUrl(QStringLiteral("about:blank"))));
    QVERIFY(!MayOpenOutside(QUrl(QStringLiteral("file:///home/user/.bashrc"))));
    QVERIFY(!MayOpenOutside(QUrl(QStringLiteral("javascript:alert(1)"))));
    QVERIFY(!MayOpenOutside(QUrl(QStringLiteral("data:text/html,hi"))));
}

void TestBrowserRules::storedPlacementIsCorrectedForTheScreen_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QList<int>>("placement"); // top, left, height, width
    // On a 1024x768 screen, TOP=-5 becomes 0, LEFT=5000 (past the width) becomes 0, and missing
    // HEIGHT and WIDTH take the screen's 768 and 1024.
    QTest::newRow("off the screen, no size") << QByteArray("TOP=-5\nLEFT=5000\n") << QList<int>{0, 0, 768, 1024};
    QTest::newRow("nothing stored") << QByteArray() << QList<int>{0, 0, 768, 1024};
    // TOP=700 with HEIGHT=300 reaches past 768 yet is kept, so each value is checked on its own,
    // not top plus height.
    QTest::newRow("kept as stored") << QByteArray("TOP=700\nLEFT=10\nHEIGHT=300\nWIDTH=400\n")
                                    << QList<int>{700, 10, 300, 400};
    // TOP=769 is past the height and becomes 0; LEFT=1024, equal to the width, stays; HEIGHT=-1
    // becomes 768; WIDTH=1025 is cut to 1024.
    QTest::newRow("too large, negative size")
        << QByteArray("TOP=769\nLEFT=1024\nHEIGHT=-1\nWIDTH=1025\n") << QList<int>{0, 1024, 768, 1024};
}

void TestBrowserRules::storedPlacementIsCorrectedForTheScreen()
{
    QFETCH(QByteArray, section);
    QFETCH(QList<int>, placement);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KorvelPop.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The section name is spelled as the reader expects; the file is closed before ProfileFile
    // opens it.
    file.write("[BLOWSER]\n" + section);
    file.close();
    const auto codePage = MakeCodePage("UTF-8");
    ProfileFile settings(path, *codePage);
    const BrowserPlacement p = ReadBrowserPlacement(settings, QSize(1024, 768));
    QCOMPARE((QList<int>{p.Top, p.Left, p.Height, p.Width}), placement);

    // A placement that fits the screen survives a store and read-back unchanged.
    StoreBrowserPlacement(settings, BrowserPlacement{1, 2, 3, 4});
    QCOMPARE(ReadBrowserPlacement(settings, QSize(1024, 768)), (BrowserPlacement{1, 2, 3, 4}));
}

void TestBrowserRules::fillScriptCarriesTheValuesAsData()
{
    // Single and double quotes, a backslash, a newline, a %2 placeholder and a closing script tag;
    // the user name "%1" checks that one value is never substituted into the other.
    const QString password = QStringLiteral("a'b\"c\\d\n%2</script>");
    const QString script = LoginFillScript(Login, QStringLiteral("%1"), password);
    // The values stand in the script only as one JSON array, which reads back whole.
    const QString json = QString::fromUtf8(
        QJsonDocument(QJsonArray{QStringLiteral("%1"), password}).toJson(QJsonDocument::Compact));
    QVERIFY(script.endsWith(QStringLiteral(", ") + json + QStringLiteral(");")));
    QCOMPARE(script.count(json), 1);
    // The JSON encoding escapes the quotes, backslash and newline, so the raw password cannot
    // appear anywhere.
    QVERIFY(!script.contains(password));
    // Never submitted.
    QVERIFY(!script.contains(QStringLiteral("submit")));
}

// Only plain functions are tested here, so no widget application is created.
QTEST_GUILESS_MAIN(TestBrowserRules)
#include "tst_browser_rules.moc"
