#pragma once
#include <QPoint>
#include <QWidget>
#include <chrono>
#include <memory>

#include "desktop/balloon_icon.h"

class ImageList;
class QLabel;
class TrayPlatform;
class TrayTimer;

// Our own balloon for desktops whose tray shows none: a window in the shape of
// a speech balloon, beside the tray, that goes away after its time-out or on a
// click.
class THelpForm : public QWidget {
    Q_OBJECT
public:
    explicit THelpForm(TrayPlatform& platform, QWidget* parent = nullptr);
    ~THelpForm() override;

    // Lays the window out for the texts and shows it. No icon clears the one
    // shown; a value outside the kinds keeps it.
    void ShowBalloonWindow(const QString& title, const QString& text, BalloonIcon icon, std::chrono::seconds timeout);

    // Shapes the window, sounds the beep and starts the time-out.
    void FormShow();
    // Hides the window and stops the time-out (click anywhere, or the time-out).
    void FormRgn1Click();

    // Where the pointer last reached the tray icon; (0, 0) before it ever did.
    QPoint TrayCursorPos;

    QLabel* DispImage = nullptr;
    QLabel* RegionImg = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* TitleLabel = nullptr;
    QLabel* MsgLabel = nullptr;
    ImageList* ImageList1 = nullptr;
    TrayTimer* Timer1 = nullptr;

    // The ImageList1 picture Image1 shows; -1 when it shows none.
    int image1Index() const { return image1Index_; }

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TrayPlatform& platform_;
    std::unique_ptr<TrayTimer> timer_;
    int image1Index_ = -1;
};
