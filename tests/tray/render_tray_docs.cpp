// Draws the pictures under docs/ that show the tray menu and the balloon window
// without building the agent: run by scripts/render-docs.sh on the
// offscreen platform.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTextStream>

#include "app/mainform.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_tray.h"
#include "fakes/main_form_probe.h"
#include "tray/balloonhelp.h"
#include "tray/image_list.h"
#include "tray/tray_pictures.h"

using namespace std::chrono_literals;

namespace {

// These are the backgrounds of the sheets and of the desktop behind the balloon. The balloon's
// shape stands out against the desktop colour.
const QColor Paper(246, 246, 246);
const QColor DesktopBlue(58, 110, 165);

// A pixel size, rather than a point size, keeps caption measurements independent of the offscreen
// platform's DPI.
QFont captionFont()
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    return font;
}

// One row of pictures of a list at the given size, with a caption above.
int drawStrip(QPainter& p, int y, const QString& caption, const ImageList& list, const QList<int>& indexes, int size)
{
    // The caption goes at y + 13, and the pictures start 20 px below y. Each picture advances by
    // its size plus a gap: 10 px at 32 px or more, otherwise 8 px. The return value is the y for
    // the next strip, 12 px below the pictures. For example, y = 100 and size 16 draw the pictures
    // at 120 and return 148.
    p.setPen(Qt::black);
    p.setFont(captionFont());
    p.drawText(QPoint(12, y + 13), caption);
    y += 20;
    int x = 12;
    for (int index : indexes) {
        p.drawPixmap(QRect(x, y, size, size), list.pixmap(index, size));
        x += size + (size >= 32 ? 10 : 8);
    }
    return y + size + 12;
}

QPixmap balloonOnDesktop(THelpForm& form)
{
    // grab renders the whole widget rectangle, including the pixels outside the window's shape.
    const QPixmap window = form.grab();
    // This adds a 12-pixel band of desktop around every side.
    QPixmap picture(window.size() + QSize(24, 24));
    picture.fill(DesktopBlue);
    QPainter p(&picture);
    p.translate(12, 12);
    // What the desktop shows: the window only inside its shape.
    p.setClipRegion(form.mask().isEmpty() ? QRegion(form.rect()) : form.mask());
    p.drawPixmap(0, 0, window);
    return picture;
}

bool save(const QPixmap& pixmap, const QString& path)
{
    // Success is reported on stdout and failure on stderr. The caller only combines the returned
    // flags into the exit code.
    if (!pixmap.save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << "wrote " << path << "\n";
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QFont appFont(QStringLiteral("Noto Sans CJK JP"));
    appFont.setPixelSize(12);
    QApplication::setFont(appFont);
    // The output folder is the first argument, or else docs relative to the working directory.
    // mkpath also creates any missing parent folders.
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(outDir);

    FakeDesktop fake;
    FakeTrayPlatform tray;
    // The real main window is built against a fake desktop and tray, so no system tray has to
    // exist.
    Desktop desktop = fake.desktop();
    desktop.tray = &tray;
    TMainForm form(desktop);

    // ---- the tray menu, and the tray icon's pictures below it
    QMenu* menu = MainFormProbe::tray(form).PopupMenu1();
    menu->ensurePolished();
    menu->adjustSize();
    // The mail-check item is highlighted so the picture shows a selected entry, and its hint is
    // drawn beside it as a tooltip.
    menu->setActiveAction(MainFormProbe::tray(form).MCHK1());
    const QPixmap menuPicture = menu->grab();
    const QString hint = MainFormProbe::tray(form).MCHK1()->toolTip();

    // The width fits the widest of three things. The first is the menu plus margins. The second is
    // eleven 32-px pictures at a 42-px pitch. The third is the tooltip, which starts 40 px left of
    // the item's right edge (about menu width − 28) and needs its text width plus 24.
    const int width = std::max({menuPicture.width() + 24, 12 + 11 * 42,
                                menuPicture.width() - 28 + QFontMetrics(captionFont()).horizontalAdvance(hint) + 24});
    // The 430 extra pixels are room for the five strips. The sheet is cropped afterwards to what
    // was actually used.
    QPixmap sheet(width, menuPicture.height() + 430);
    sheet.fill(Paper);
    int used = 0;
    {
        QPainter p(&sheet);
        p.setFont(captionFont());
        p.drawText(QPoint(12, 18), QStringLiteral("PopupMenu1 (Korvel1 is hidden; the hint shows as a tooltip)"));
        p.drawPixmap(12, 28, menuPicture);
        // The tooltip of the item under the pointer.
        const QRect item = menu->actionGeometry(MainFormProbe::tray(form).MCHK1()).translated(12, 28);
        const QFontMetrics metrics(captionFont());
        // The tooltip box sits 8 px below the item, with its text padded by 10 px across and 6 px
        // down.
        QRect tip(item.right() - 40, item.bottom() + 8, metrics.horizontalAdvance(hint) + 10, metrics.height() + 6);
        p.fillRect(tip, QColor(255, 255, 225));
        p.setPen(Qt::black);
        p.drawRect(tip.adjusted(0, 0, -1, -1));
        p.drawText(tip, Qt::AlignCenter, hint);

        // Every index of each list is passed, so every frame appears in the strips.
        int y = 28 + menuPicture.height() + 14;
        QList<int> normal, alarm;
        for (int i = 0; i < MainFormProbe::tray(form).NormalImage()->count(); ++i)
            normal << i;
        for (int i = 0; i < MainFormProbe::tray(form).AlarmImage()->count(); ++i)
            alarm << i;
        y = drawStrip(p, y, QStringLiteral("NormalImage: idle (0) and the polling animation, 16 and 32 px"),
                      *MainFormProbe::tray(form).NormalImage(), normal, 16);
        // An empty caption still takes 20 px, so starting 8 px higher tightens the gap under the
        // 16-px row.
        y = drawStrip(p, y - 8, QString(), *MainFormProbe::tray(form).NormalImage(), normal, 32);
        y = drawStrip(p, y, QStringLiteral("AlarmImage: news waiting"), *MainFormProbe::tray(form).AlarmImage(), alarm,
                      16);
        y = drawStrip(p, y - 8, QString(), *MainFormProbe::tray(form).AlarmImage(), alarm, 32);
        used = drawStrip(p, y, QStringLiteral("MenuImage 1, 5, 11 on the icon: present, away, server unreachable"),
                         *MainFormProbe::tray(form).MenuImage(), {1, 5, 11}, 32);
    }
    // Crops the unused bottom of the sheet. min keeps the crop inside the sheet if the strips ran
    // past its end.
    sheet = sheet.copy(0, 0, sheet.width(), std::min(used, sheet.height()));
    // ok keeps this result, so a failure here still fails the exit code even after the balloon
    // sheet is written.
    bool ok = save(sheet, outDir + QStringLiteral("/tray-menu.png"));

    // ---- the balloon window: the template, a short and a longer balloon
    const QString title = form.windowTitle();
    THelpForm balloon(tray);
    // The same THelpForm is shown twice. The second showing re-sizes it for three lines, and each
    // grab captures whatever is showing at that moment.
    balloon.ShowBalloonWindow(title, QStringLiteral("メッセージがあります"), BalloonIcon::Information, 10s);
    const QPixmap shortBalloon = balloonOnDesktop(balloon);
    balloon.ShowBalloonWindow(title,
                              QStringLiteral("サーバーに接続できません。\n"
                                             "ネットワークの状態とＵＲＬの設定を確認してください。\n"
                                             "次の確認は１０分後です。"),
                              BalloonIcon::Warning, 30s);
    const QPixmap longBalloon = balloonOnDesktop(balloon);
    balloon.hide();
    const QImage templatePicture = RenderSvg(TrayPictures::BalloonTemplate, QSize(221, 140), false);

    const int top = 28;
    const int x2 = 12 + 221 + 24;
    // The long balloon's row goes below the taller of the template and the short balloon, plus 34
    // px for its caption.
    const int y2 = top + std::max(140, shortBalloon.height()) + 34;
    QPixmap balloons(std::max(x2 + shortBalloon.width() + 12, 12 + longBalloon.width() + 12),
                     y2 + 10 + longBalloon.height() + 12);
    balloons.fill(Paper);
    {
        QPainter p(&balloons);
        p.setFont(captionFont());
        p.drawText(QPoint(12, 18), QStringLiteral("Template, 221 x 140"));
        p.drawImage(12, top, templatePicture);
        p.drawText(QPoint(x2, 18), QStringLiteral("One line: client 221 x 110"));
        p.drawPixmap(x2, top, shortBalloon);
        p.drawText(QPoint(12, y2),
                   QStringLiteral("Three lines, warning icon: the balloon grows; only its shape shows on the desktop"));
        p.drawPixmap(12, y2 + 10, longBalloon);
    }
    // save is called before && ok, so the second file is written even when the first failed. The
    // exit code is 1 if either write failed.
    ok = save(balloons, outDir + QStringLiteral("/balloon-window.png")) && ok;
    return ok ? 0 : 1;
}
