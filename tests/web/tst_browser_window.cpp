// The browser window against the stand-in portal's pages on 127.0.0.1.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <unistd.h>

#include "fakes/fake_portal.h"
#include "web/browser_loader.h"
#include "web/browser_window.h"

namespace {
// A quote, a backslash and the end of a script string: data, never script.
const QString User = QStringLiteral("yamada");
const QString Password = QStringLiteral("pa'ss\\\"w');document.title='pwned';('</script>");
constexpr int PageLoadMs = 20000;
} // namespace

class TestBrowserWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fillsTheLoginFormWithQuotesAndBackslashes();
    void loginAddressWithQueryIsNeitherFilledNorOpenedOutside();
    void frameFromAnotherAddressOpensOutside();
    void closeStoresPlacementAndReopeningStartsAtHome();

private:
    QWebEngineView* view() const
    {
        return window->widget()->findChild<QWebEngineView*>(QStringLiteral("UIWebBrowser1"));
    }
    void open();
    bool loadUrl(const QString& address);
    QString evaluate(const QString& script);
    QString loginUrl() const { return portal->portalUrl() + QStringLiteral("/com/frm/com_disp_login.aspx"); }
    QString homeUrl() const { return portal->portalUrl() + QStringLiteral("/index.aspx"); }

    std::unique_ptr<FakePortal> portal;
    std::unique_ptr<BrowserWindow> window;
    QList<QUrl> openedOutside;
    QList<BrowserPlacement> stored;
};

void TestBrowserWindow::init()
{
    PortalScenario scenario = FakePortal::DefaultScenario();
    portal = std::make_unique<FakePortal>(scenario);
    QVERIFY(portal->isRunning());
    openedOutside.clear();
    stored.clear();
    BrowserHost host;
    host.liveLogin = [this] { return BrowserLogin{portal->portalUrl(), User, Password}; };
    host.openOutside = [this](const QUrl& address) { openedOutside.append(address); };
    host.storePlacement = [this](const BrowserPlacement& p) { stored.append(p); };
    BrowserPlugin* plugin = LoadBrowserPlugin({QStringLiteral(KORVEL_BROWSER_PLUGIN_DIR)});
    window.reset(plugin->createBrowserWindow(BrowserPlacement{10, 20, 480, 640}, host));
    window->setPortalAddresses(homeUrl(), loginUrl());
}

void TestBrowserWindow::cleanup()
{
    window.reset();
    portal.reset();
}

void TestBrowserWindow::open()
{
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    window->showNormalAndRaise();
    QVERIFY(loaded.wait(PageLoadMs));
    QCOMPARE(view()->url().toString(), homeUrl());
}

bool TestBrowserWindow::loadUrl(const QString& address)
{
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    view()->setUrl(QUrl(address));
    return loaded.wait(PageLoadMs);
}

QString TestBrowserWindow::evaluate(const QString& script)
{
    std::optional<QString> result;
    view()->page()->runJavaScript(script, [&](const QVariant& v) { result = v.toString(); });
    (void)QTest::qWaitFor([&] { return result.has_value(); }, PageLoadMs);
    return result.value_or(QStringLiteral("<no answer>"));
}

void TestBrowserWindow::fillsTheLoginFormWithQuotesAndBackslashes()
{
    open();
    QVERIFY(loadUrl(loginUrl()));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("document.forms[0].txt_pass.value")), Password, PageLoadMs);
    QCOMPARE(evaluate(QStringLiteral("document.forms[0].txt_userid.value")), User);
    QVERIFY(evaluate(QStringLiteral("document.title")) != QStringLiteral("pwned"));
    // Filled, not sent: the page is still the login page and the portal saw no post.
    QCOMPARE(view()->url().toString(), loginUrl());
    for (const PortalCall& call : portal->calls())
        QVERIFY(call.http.method != "POST");
    QVERIFY(openedOutside.isEmpty());
}

void TestBrowserWindow::loginAddressWithQueryIsNeitherFilledNorOpenedOutside()
{
    open();
    QVERIFY(loadUrl(loginUrl() + QStringLiteral("?ReturnUrl=index.aspx")));
    // The fill would run right after the load; let the page answer one more script first.
    evaluate(QStringLiteral("1"));
    QCOMPARE(evaluate(QStringLiteral("document.forms[0].txt_userid.value")), QString());
    QVERIFY(openedOutside.isEmpty());
}

void TestBrowserWindow::frameFromAnotherAddressOpensOutside()
{
    // Another address on this machine: the portal URL is not part of it.
    portal->editScenario([this](PortalScenario& s) {
        s.homeFrameUrl = QStringLiteral("http://127.0.0.1:%1/elsewhere/news.html").arg(portal->port());
    });
    open();
    QTRY_COMPARE_WITH_TIMEOUT(openedOutside.size(), 1, PageLoadMs);
    QCOMPARE(openedOutside.front().toString(),
             QStringLiteral("http://127.0.0.1:%1/elsewhere/news.html").arg(portal->port()));
    // The window goes on showing the portal.
    QCOMPARE(view()->url().toString(), homeUrl());
}

void TestBrowserWindow::closeStoresPlacementAndReopeningStartsAtHome()
{
    open();
    QVERIFY(loadUrl(loginUrl()));
    window->widget()->close();
    QVERIFY(!window->widget()->isVisible());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.front().Height, 480);
    QCOMPARE(stored.front().Width, 640);
    open();
    // Brought forward while visible: the page stays.
    QVERIFY(loadUrl(loginUrl()));
    window->showNormalAndRaise();
    QTest::qWait(0);
    QCOMPARE(view()->url().toString(), loginUrl());
}

int main(int argc, char* argv[])
{
    // The engine's sandbox refuses to run as root; the tests run as root in CI.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("no_proxy", "127.0.0.1,localhost");
    QApplication app(argc, argv);
    TestBrowserWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_browser_window.moc"
