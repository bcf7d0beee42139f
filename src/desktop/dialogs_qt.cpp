#include "desktop/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace {
// Callers cut what the portal sends to a readable length; this bound is for
// whatever text reaches a box uncut, so that laying it out stays quick.
constexpr qsizetype BoxTextMax = 4000;

// A box of a window that is not on screen (the hidden main window, never
// shown) is centred on the screen as any ownerless box is, not on where that
// window would be.
class OwnedBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // takes its final size
        const QWidget* owner = parentWidget();
        if (owner && owner->isVisible())
            return;
        const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - frameGeometry().center() + frameGeometry().topLeft());
    }
};

QString BoundedBoxText(const QString& text)
{
    if (text.size() <= BoxTextMax)
        return text;
    const qsizetype keep = text[BoxTextMax - 1].isHighSurrogate() ? BoxTextMax - 1 : BoxTextMax;
    return text.first(keep) + QChar(0x2026);
}
} // namespace

std::unique_ptr<QMessageBox> QtDialogs::makeBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                                                MsgButtons buttons)
{
    std::unique_ptr<QMessageBox> made = std::make_unique<OwnedBox>(owner);
    QMessageBox& box = *made;
    box.setWindowTitle(title);
    // The texts carry what the portal sent (faults, reason phrases, elements,
    // the user's name): shown as written, they cannot draw markup or a link.
    box.setTextFormat(Qt::PlainText);
    box.setText(BoundedBoxText(text));
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // QMessageBox lets its label open links in the browser; nothing in a box
    // of ours is meant to be followed.
    for (QLabel* label : box.findChildren<QLabel*>()) {
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(label->textInteractionFlags()
                                       & ~(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
    }
    return made;
}

MsgAnswer QtDialogs::showMessageBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                                    MsgButtons buttons)
{
    const std::unique_ptr<QMessageBox> box = makeBox(owner, title, text, icon, buttons);
    switch (box->exec()) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
}

void RejectOpenDialogs()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}
