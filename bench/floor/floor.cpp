// The floor of our stack: the least a Qt 6 tray program does. A hidden
// window, a 16-pixel tray icon with an 11-item menu, and a 3-second timer that
// reads the pointer (what an idle check costs at the least). The whole-process
// comparison (bench/desktop/compare.sh) measures the agent against it.
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QWidget window;

    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setBrush(QColor(0x2e, 0x7d, 0x32));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(1, 1, 14, 14);
    }
    QMenu menu;
    for (int i = 0; i < 11; ++i)
        menu.addAction(QStringLiteral("Item %1").arg(i + 1));
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setContextMenu(&menu);
    tray.setToolTip(QStringLiteral("floor"));
    tray.show();

    QPoint last;
    QTimer idle;
    QObject::connect(&idle, &QTimer::timeout, [&] { last = QCursor::pos(); });
    idle.start(3000);
    return app.exec();
}
