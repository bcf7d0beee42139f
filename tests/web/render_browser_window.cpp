// Draws docs/browser-window.png: the browser window on the stand-in portal's
// login page, filled in. Not a test; scripts/render-docs.sh runs it on a
// virtual display.
#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <unistd.h>

#include "fakes/fake_portal.h"
#include "web/browser_loader.h"
#include "web/browser_window.h"

int main(int argc, char* argv[])
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("no_proxy", "127.0.0.1,localhost");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    FakePortal portal;
    BrowserHost host;
    host.liveLogin = [&] {
        return BrowserLogin{portal.portalUrl(), QStringLiteral("yamada"), QStringLiteral("korvel")};
    };
    BrowserPlugin* plugin = LoadBrowserPlugin({QStringLiteral(KORVEL_BROWSER_PLUGIN_DIR)});
    std::unique_ptr<BrowserWindow> window(plugin->createBrowserWindow(BrowserPlacement{0, 0, 360, 560}, host));
    const QString login = portal.portalUrl() + QStringLiteral("/com/frm/com_disp_login.aspx");
    window->setPortalAddresses(portal.portalUrl() + QStringLiteral("/index.aspx"), login);
    auto* view = window->widget()->findChild<QWebEngineView*>(QStringLiteral("UIWebBrowser1"));
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    window->showNormalAndRaise();
    if (!loaded.wait(20000))
        return 1;
    view->setUrl(QUrl(login));
    if (!loaded.wait(20000))
        return 1;
    // Let the fill land and the page repaint.
    QTest::qWait(1500);
    const QImage client = window->widget()->grab().toImage();

    // A title bar drawn above the client area, as the desktop would show it.
    const int titleHeight = 24;
    QImage image(client.width(), client.height() + titleHeight, QImage::Format_ARGB32);
    image.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont font = window->widget()->font();
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(6, 0, client.width() - 12, titleHeight), Qt::AlignVCenter, window->widget()->windowTitle());
    p.drawImage(0, titleHeight, client);
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/browser-window.png")) ? 0 : 1;
}
