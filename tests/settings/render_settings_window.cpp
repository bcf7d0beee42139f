// Draws docs/settings-window.png: the settings window as a user first sees it,
// on the offscreen platform. Not a test; scripts/render-docs.sh runs it.
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include "app/mainform.h"
#include "fakes/fake_desktop.h"
#include "fakes/main_form_probe.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    FakeDesktop fake;
    fake.system.user = QStringLiteral("Administrator"); // shows the basic-authentication button too
    TMainForm form(fake.desktop());
    MainFormProbe::controls(form).URLEdit->setText(QStringLiteral("http://portal.example.jp/korvel"));
    MainFormProbe::controls(form).UsrEdit->setText(QStringLiteral("yamada"));
    MainFormProbe::controls(form).PwdEdit->setText(QStringLiteral("korvel"));
    form.SET1Click();
    app.processEvents();
    const QImage client = form.grab().toImage();

    // A title bar drawn above the client area, as the desktop would show it.
    const int titleHeight = 24;
    QImage image(client.width(), client.height() + titleHeight, QImage::Format_ARGB32);
    image.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont font = form.font();
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(6, 0, client.width() - 12, titleHeight), Qt::AlignVCenter, form.windowTitle());
    p.drawImage(0, titleHeight, client);
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/settings-window.png")) ? 0 : 1;
}
