#pragma once
#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Modal message boxes. The real one shows a QMessageBox; tests record the boxes
// and answer them from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer messageBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                                 MsgButtons buttons = MsgButtons::Ok) = 0;
};

class QtDialogs final : public Dialogs {
public:
    MsgAnswer messageBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                         MsgButtons buttons) override;

    // The box messageBox shows, ready for exec().
    static std::unique_ptr<QMessageBox> makeBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                                                MsgButtons buttons);
};
