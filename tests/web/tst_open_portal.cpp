// The hidden tray command that opens the portal in the agent's browser window,
// on a stand-in window (the real one needs the web engine).
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "app/app_texts.h"
#include "fakes/fake_agent.h"
#include "fakes/main_form_probe.h"
#include "web/browser_window.h"

namespace {
// A fake window that records the placement and host it was built with, the addresses it was given
// and how many times it was shown; widget() returns the object itself.
class StandInWindow final : public QWidget, public BrowserWindow {
public:
    StandInWindow(const BrowserPlacement& placement, const BrowserHost& host) :
        placement(placement),
        host(host)
    {}
    void setPortalAddresses(const QString& homeUrl, const QString& loginUrl) override
    {
        home = homeUrl;
        login = loginUrl;
    }
    QString portalHomeUrl() const override { return home; }
    QString portalLoginUrl() const override { return login; }
    void showNormalAndRaise() override { ++showings; }
    QWidget* widget() override { return this; }

    BrowserPlacement placement;
    BrowserHost host;
    QString home;
    QString login;
    int showings = 0;
};

// Counts the windows it creates; each window is returned with new, and the plugin keeps no pointer
// to it.
class StandInPlugin final : public BrowserPlugin {
public:
    BrowserWindow* createBrowserWindow(const BrowserPlacement& placement, const BrowserHost& host) override
    {
        ++created;
        return new StandInWindow(placement, host);
    }
    int created = 0;
};
} // namespace

class TestOpenPortal : public QObject {
    Q_OBJECT
private slots:
    void notLoggedInWarnsAndOpensNothing();
    void unreachableOpensNothing();
    void opensOnceAndComparesWithTheCurrentAddresses();
    void outsidePagesGoToTheUsersBrowser();
    void theMenuItemStaysHidden();

private:
    // Call only after a click has created the window through the fake plugin.
    static StandInWindow& window(FakeAgent& agent)
    {
        return *dynamic_cast<StandInWindow*>(MainFormProbe::browser(*agent.form).BrwsForm.get());
    }
    // QTest runs every test function on one object, so this plugin and its count carry over
    // between tests.
    StandInPlugin plugin;
};

void TestOpenPortal::notLoggedInWarnsAndOpensNothing()
{
    FakeAgent agent;
    agent.start(agent.settingsFor("yamada", "korvel", false));
    // The plugin is swapped in before the click, so no real browser plugin is loaded; with these
    // settings the click only warns.
    MainFormProbe::browser(*agent.form).loadPlugin = [this] { return &plugin; };
    agent.form->Korvel1Click();
    QCOMPARE(agent.balloon().text, LoginTexts::WarnNotLoggedIn);
    QVERIFY(!MainFormProbe::browser(*agent.form).BrwsForm);
}

void TestOpenPortal::unreachableOpensNothing()
{
    FakeAgent agent;
    agent.start(agent.settingsFor("yamada", "korvel", true));
    MainFormProbe::browser(*agent.form).loadPlugin = [this] { return &plugin; };
    // Nothing answers on port 1, so the click ends in a warning balloon and no window is created.
    MainFormProbe::controls(*agent.form).URLEdit->setText(QStringLiteral("http://127.0.0.1:1/korvel"));
    agent.form->Korvel1Click();
    QCOMPARE(agent.balloon().icon, BalloonIcon::Warning);
    QVERIFY(!MainFormProbe::browser(*agent.form).BrwsForm);
}

void TestOpenPortal::opensOnceAndComparesWithTheCurrentAddresses()
{
    FakeAgent agent;
    // A stored TOP of -5 is read back as 0, while LEFT, HEIGHT and WIDTH are kept, as checked
    // below.
    agent.start(agent.settingsFor("yamada", "korvel", true) + "[BLOWSER]\nTOP=-5\nLEFT=20\nHEIGHT=300\nWIDTH=400\n");
    QVERIFY(agent.form->IsLoggedIn());
    const int before = plugin.created;
    MainFormProbe::browser(*agent.form).loadPlugin = [this] { return &plugin; };
    agent.form->Korvel1Click();
    // A second click reuses the window: one window is created and it is shown twice.
    agent.form->Korvel1Click();
    QCOMPARE(plugin.created, before + 1);
    StandInWindow& w = window(agent);
    QCOMPARE(w.showings, 2);
    QCOMPARE(w.placement, (BrowserPlacement{0, 20, 300, 400}));
    const QString url = agent.portal.portalUrl();
    QCOMPARE(w.home, url + QStringLiteral("/index.aspx"));
    QCOMPARE(w.login, url + QStringLiteral("/com/frm/com_disp_login.aspx"));

    // Another spelling of the portal in the URL field: the next opening uses it,
    // and the form is filled with what the fields hold then.
    MainFormProbe::controls(*agent.form).URLEdit->setText(url + QStringLiteral("/"));
    agent.form->Korvel1Click();
    // A trailing slash in the URL field still gives a single slash before index.aspx.
    QCOMPARE(w.home, url + QStringLiteral("/index.aspx"));
    MainFormProbe::controls(*agent.form).UsrEdit->setText(QStringLiteral("suzuki"));
    // liveLogin reads the fields when it is called, so the new user name shows at once, and the
    // password is still the one from the settings.
    QCOMPARE(w.host.liveLogin().userName, QStringLiteral("suzuki"));
    QCOMPARE(w.host.liveLogin().password, QStringLiteral("korvel"));

    // Closed where it stands: stored in its own section.
    w.host.storePlacement(BrowserPlacement{5, 6, 7, 8});
    QVERIFY(agent.settingsFile().contains("[BLOWSER]"));
    QVERIFY(agent.settingsFile().contains("TOP=5"));
    QVERIFY(agent.settingsFile().contains("WIDTH=8"));
}

void TestOpenPortal::outsidePagesGoToTheUsersBrowser()
{
    FakeAgent agent;
    agent.start(agent.settingsFor("yamada", "korvel", true));
    MainFormProbe::browser(*agent.form).loadPlugin = [this] { return &plugin; };
    agent.form->Korvel1Click();
    const QUrl news(QStringLiteral("http://news.example.com/"));
    window(agent).host.openOutside(news);
    // On success the address goes straight to the web opener and no dialog is shown.
    QCOMPARE(agent.fake.webOpener.opened, QList<QUrl>{news});
    QVERIFY(agent.fake.dialogs.boxes.isEmpty());
    // The desktop cannot: the default error box, and the window goes on.
    agent.fake.webOpener.succeeds = false;
    window(agent).host.openOutside(news);
    // When the opener fails, exactly one error box appears, and it names the host.
    QCOMPARE(agent.fake.dialogs.boxes.size(), 1);
    QVERIFY(agent.fake.dialogs.boxes.front().text.contains(QStringLiteral("news.example.com")));
}

void TestOpenPortal::theMenuItemStaysHidden()
{
    FakeAgent agent;
    agent.start(agent.settingsFor("yamada", "korvel", true));
    // Even when logged in, the menu item stays hidden after start.
    QVERIFY(!MainFormProbe::tray(*agent.form).Korvel1()->isVisible());
}

// Widgets are created here, so a full widget application is needed.
QTEST_MAIN(TestOpenPortal)
#include "tst_open_portal.moc"
