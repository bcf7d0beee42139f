// Draws the pictures under docs/ that show the extras: the quiet-hours
// submenu, the summary balloon, the destination dialog with the calendar's
// offer, and the unread count on the icon at 16 and 32 pixels. Run by
// scripts/render-docs.sh on the offscreen platform.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTextStream>

#include "app/mainform.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_tray.h"
#include "fakes/main_form_probe.h"
#include "notify/quiet_hours.h"
#include "presence/dest.h"
#include "presence/dest_offer.h"
#include "tray/balloonhelp.h"
#include "tray/image_list.h"
#include "tray/unread_badge.h"

using namespace std::chrono_literals;

namespace {

// The sheet's background, and the default band behind each picture.
const QColor Paper(246, 246, 246);
// Backdrop for pictures that sit on the desktop: the balloon and the tray icons.
const QColor DesktopBlue(58, 110, 165);

QFont captionFont()
{
    // A pixel size, not a point size, so text size does not depend on the offscreen screen's DPI.
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    return font;
}

// Returns false on failure so that main can end with 1.
bool save(const QPixmap& pixmap, const QString& path)
{
    if (!pixmap.save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << "wrote " << path << "\n";
    return true;
}

// A picture with a caption above it on the paper.
QPixmap captioned(const QString& caption, const QPixmap& picture, const QColor& around = Paper)
{
    // The wider of picture and caption, plus 12 px on each side; for example, a 200-px picture
    // under a 300-px caption gives 324.
    const int width = std::max(picture.width() + 24, QFontMetrics(captionFont()).horizontalAdvance(caption) + 24);
    // A 28-px caption band, then the picture with 12 px above and below it (drawn at 28 + 12 =
    // 40).
    QPixmap sheet(width, 28 + picture.height() + 24);
    sheet.fill(Paper);
    QPainter p(&sheet);
    p.setFont(captionFont());
    p.setPen(Qt::black);
    p.drawText(QPoint(12, 18), caption);
    // Only the band below the caption takes the around colour.
    p.fillRect(QRect(0, 28, sheet.width(), picture.height() + 24), around);
    p.drawPixmap(12, 40, picture);
    return sheet;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QFont appFont(QStringLiteral("Noto Sans CJK JP"));
    appFont.setPixelSize(12);
    QApplication::setFont(appFont);
    // The output folder comes from the first argument, or docs by default, and is created if
    // missing.
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(outDir);

    FakeDesktop fake;
    FakeTrayPlatform tray;
    Desktop desktop = fake.desktop();
    desktop.tray = &tray;
    TMainForm form(desktop);
    TrayControls& controls = MainFormProbe::tray(form);
    bool ok = true;

    // ---- the tray menu with the quiet-hours submenu open beside it
    {
        // Checked so that the picture shows a switch turned on, as its caption says.
        controls.UNREAD1()->setChecked(true);
        QMenu* menu = controls.PopupMenu1();
        menu->ensurePolished();
        menu->adjustSize();
        // Highlights the submenu's entry, as if the pointer rested on it.
        menu->setActiveAction(controls.QUIET1()->menuAction());
        const QPixmap main = menu->grab();
        controls.QUIET1()->ensurePolished();
        controls.QUIET1()->adjustSize();
        controls.QUIET1()->setActiveAction(controls.QUIET60());
        const QPixmap sub = controls.QUIET1()->grab();
        const QRect item = menu->actionGeometry(controls.QUIET1()->menuAction());
        // The submenu overlaps the menu by 4 px and starts at its entry's top; the height covers
        // whichever reaches lower.
        QPixmap both(main.width() + sub.width() - 4, std::max(main.height(), item.top() + sub.height()));
        both.fill(Paper);
        {
            QPainter p(&both);
            p.drawPixmap(0, 0, main);
            p.drawPixmap(main.width() - 4, item.top(), sub);
        }
        // save comes before && ok, so every picture is still written after an earlier failure.
        ok = save(captioned(QStringLiteral(
                                "通知を一時停止: pauses, resume, and the three switches (here the unread count on)"),
                            both),
                  outDir + QStringLiteral("/quiet-hours-menu.png"))
            && ok;
    }

    // ---- the summary at the end of the quiet hours (the agent's own balloon window)
    {
        THelpForm balloon(tray);
        balloon.ShowBalloonWindow(form.windowTitle(), QuietTexts::Summary.arg(3), BalloonIcon::Information, 10s);
        const QPixmap window = balloon.grab();
        QPixmap shown(window.size());
        shown.fill(DesktopBlue);
        {
            QPainter p(&shown);
            // Clips to the balloon's shape so its cut corners show the desktop blue; an empty mask
            // means a plain rectangle.
            p.setClipRegion(balloon.mask().isEmpty() ? QRegion(balloon.rect()) : balloon.mask());
            p.drawPixmap(0, 0, window);
        }
        balloon.hide();
        ok = save(captioned(QStringLiteral("The one summary when the pause ends"), shown, DesktopBlue),
                  outDir + QStringLiteral("/quiet-hours-summary.png"))
            && ok;
    }

    // ---- the destination dialog with the running appointment offered
    {
        TDestForm dest(nullptr, form.settingsFile());
        OfferDestination(dest, QStringLiteral("定例会議 第3会議室"), QTime(10, 30));
        dest.show();
        dest.CommentList->setFocus();
        ok = save(captioned(QStringLiteral("The appointment running now, offered and selected; 出発 confirms"),
                            dest.grab()),
                  outDir + QStringLiteral("/dest-calendar-offer.png"))
            && ok;
        // Cancel closes the dialog without confirming the offer.
        dest.done(TDestForm::Cancel);
    }

    // ---- the unread count on the icon, 16 and 32 pixels
    {
        const QList<QPair<QIcon, int>> icons = {
            {controls.MenuImage()->icon(PictureIndex(TrayPicture::Present)), 1},
            {controls.MenuImage()->icon(PictureIndex(TrayPicture::Present)), 7},
            {controls.MenuImage()->icon(PictureIndex(TrayPicture::Away)), 12},
            {controls.AlarmImage()->icon(4), 3},
            {controls.MenuImage()->icon(PictureIndex(TrayPicture::Present)), 120},
        };
        // One 48-px column per icon after a 12-px margin; the rows hold the 16-px icon at y 12 and
        // the 32-px icon at y 36, ending at 68 of 72.
        QPixmap sheet(12 + icons.size() * 48, 16 + 32 + 24);
        sheet.fill(DesktopBlue);
        {
            QPainter p(&sheet);
            int x = 12;
            for (const auto& [icon, count] : icons) {
                // The counts cover one digit, two digits and three digits (120), to show how each
                // fits.
                const QIcon badged = UnreadBadgeIcon(icon, count);
                p.drawPixmap(x, 12, badged.pixmap(QSize(16, 16)));
                p.drawPixmap(x, 12 + 16 + 8, badged.pixmap(QSize(32, 32)));
                x += 48;
            }
        }
        ok = save(captioned(QStringLiteral("The unread count: 16 px above, 32 px below"), sheet, DesktopBlue),
                  outDir + QStringLiteral("/unread-badge.png"))
            && ok;
    }
    // Ends with 1 if any picture could not be written.
    return ok ? 0 : 1;
}
