/*
 * Shows a balloon window beside the tray, coloured like a tooltip. ShowBalloonWindow sets the
 * texts and icon, grows the template to fit the labels, places the window, renders the balloon
 * picture at that size and shows it. showEvent then runs FormShow, which cuts the window to the
 * picture's traced outline, beeps, starts the hide timer and activates the application. Both the
 * timer's timeout and a mouse press go to FormRgn1Click, which hides the window and stops the
 * timer.
 */
#include "tray/balloonhelp.h"

#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>

#include "desktop/japanese_font.h"
#include "desktop/tray_platform.h"
#include "desktop/tray_timer.h"
#include "desktop/window_hints.h"
#include "tray/balloon_geometry.h"
#include "tray/image_list.h"
#include "tray/outline_tracer.h"
#include "tray/tray_pictures.h"
#include "tray/tray_texts.h"

namespace {

QFont balloonFont(int pixelSize, bool bold)
{
    return JapaneseWindowFont(pixelSize, bold);
}

QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Texts may come from the portal: shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    // Clicks on the labels reach the form, so clicking anywhere on the balloon closes it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

template <typename Step> void tolerate(Step step)
{
    // A balloon that cannot be shaped or timed is still a balloon: whatever
    // goes wrong here must not reach the caller.
    try {
        step();
    } catch (...) {
    }
}

} // namespace

THelpForm::THelpForm(TrayPlatform& platform, QWidget* parent) :
    // Floats above all, off the task bar, and stays while another program is
    // active (a tool window would be hidden then by KWin).
    QWidget(parent, FloatingWindowFlags()),
    platform_(platform),
    timer_(platform.createTimer())
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(TrayTexts::BalloonWindowCaption);
    QPalette palette = this->palette();
    // The window takes the tooltip palette's background and text colours.
    palette.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(balloonFont(12, false));

    DispImage = makeLabel(this, "DispImage");
    DispImage->hide();
    RegionImg = makeLabel(this, "RegionImg");
    RegionImg->setScaledContents(true);
    // RegionImg stays hidden. It only carries the client size, which ShowBalloonWindow resets to
    // the template size and then grows.
    RegionImg->setPixmap(QPixmap::fromImage(RenderSvg(TrayPictures::BalloonTemplate, BalloonGeometry::TemplateSize)));
    RegionImg->setGeometry(QRect(QPoint(0, 0), BalloonGeometry::TemplateSize));
    RegionImg->hide();

    Image1 = makeLabel(this, "Image1");
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setGeometry(QRect(BalloonGeometry::IconPos, BalloonGeometry::IconSize));

    TitleLabel = makeLabel(this, "TitleLabel");
    TitleLabel->setFont(balloonFont(12, true));
    TitleLabel->move(BalloonGeometry::TitlePos);
    MsgLabel = makeLabel(this, "MsgLabel");
    MsgLabel->setFont(balloonFont(13, false));
    MsgLabel->move(BalloonGeometry::MessagePos);

    ImageList1 = ImageList::fromSvgFolder(TrayPictures::BalloonIconFolder, TrayPictures::BalloonIconCount, this);

    Timer1 = timer_.get();
    Timer1->setSingleShot(false);
    // An interval of 0 means "no timeout". FormShow starts the timer only when the interval is not
    // zero.
    Timer1->setInterval(0);
    connect(Timer1, &TrayTimer::timeout, this, &THelpForm::FormRgn1Click);
}

THelpForm::~THelpForm() = default;

void THelpForm::ShowBalloonWindow(const QString& title, const QString& text, BalloonIcon icon,
                                  std::chrono::seconds timeout)
{
    // Hiding first makes the show() below deliver a fresh show event, so the shape, beep and timer
    // are redone for the new balloon.
    if (isVisible())
        hide();
    setWindowTitle(TrayTexts::BalloonWindowCaption);
    TitleLabel->setText(title);
    MsgLabel->setText(text);

    if (icon == BalloonIcon::None) {
        Image1->clear();
        image1Index_ = -1;
    } else if (const int image = BalloonWindowPicture(icon); image >= 0) {
        Image1->setPixmap(ImageList1->pixmap(image, BalloonGeometry::IconSize.width()));
        image1Index_ = image;
    }

    // 10 seconds becomes 10000 ms. UntilClosed (0) leaves the timer idle, so the window stays
    // until clicked.
    Timer1->setInterval(static_cast<int>(std::chrono::milliseconds(timeout).count()));

    RegionImg->resize(BalloonGeometry::TemplateSize);
    // The icon's right edge is 12 + 32 − 1 = 43, so the title starts at x = 47.
    TitleLabel->move(Image1->geometry().right() + 1 + 3, TitleLabel->y());
    TitleLabel->adjustSize();
    MsgLabel->adjustSize();
    RegionImg->resize(BalloonGeometry::ClientSize(TitleLabel->size(), MsgLabel->size()));

    const QSize client = RegionImg->size();
    setFixedSize(client);
    // DispImage covers the whole client area. Its pixmap is what FormShow traces.
    DispImage->setGeometry(rect());

    const ScreenLayout screen = platform_.screenLayout();
    // Placed by the outer size and then kept inside the desktop area, which may move it away from
    // the tray.
    const QPoint place = BalloonGeometry::Place(screen.taskBar, screen.screenHeight, TrayCursorPos, client);
    move(BalloonGeometry::KeepInside(place, client, screen.desktopArea));

    // Drawn without smoothing: the shape is traced from exact colours.
    DispImage->setPixmap(QPixmap::fromImage(RenderSvg(TrayPictures::BalloonTemplate, client, false)));

    show();
}

void THelpForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Asked again on each showing.
    KeepOffTaskbar(*this);
    FormShow();
}

void THelpForm::FormShow()
{
    tolerate([this] {
        // If no outline is found, the mask is cleared and the window shows as a full rectangle.
        const QRegion shape = OutlineRegion(DispImage->pixmap().toImage());
        if (shape.isEmpty())
            clearMask();
        else
            setMask(shape);
    });
    tolerate([this] { platform_.beep(); });
    tolerate([this] {
        // Counted from this showing, not from an earlier balloon's.
        if (Timer1->interval() != 0)
            Timer1->start();
    });
    tolerate([this] { platform_.activateApplication(); });
}

void THelpForm::FormRgn1Click()
{
    // Stopping the timer keeps a repeating timeout from firing again while the window is hidden.
    hide();
    Timer1->stop();
}

void THelpForm::mousePressEvent(QMouseEvent* event)
{
    // Accepted, so the press does not also reach the parent.
    event->accept();
    FormRgn1Click();
}
