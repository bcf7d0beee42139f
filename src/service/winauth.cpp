/*
 * Builds the modal dialog for the basic-authentication credentials and moves them between its two
 * fields and the store. The constructor lays out the labels, fields and buttons, connects them,
 * and ends with FormCreate, which fills the fields by decrypting the live credentials. Pressing
 * the register button runs BitBtn1Click under RunGuarded. That encrypts the entries into the live
 * credentials first and only then writes them to the settings file through its edit call, so a
 * refused file write still leaves the live credentials changed. Cancel only rejects, and nothing
 * is stored.
 */
#include "service/winauth.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/korvel_error.h"
#include "core/password_codec.h"
#include "core/password_mask.h"
#include "core/profile_file.h"
#include "service/service_texts.h"

namespace {
// Returns a line edit owned by parent with the given object name; its hints ask for Latin,
// unpredicted, uncapitalised entry.
QLineEdit* PlainAsciiEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Credentials are typed without the input method.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    return edit;
}
} // namespace

// The store is copied by value, but its members are references, so the dialog reads and writes the
// caller's credentials, cipher, settings file and dialogs, which must outlive it.
TWinAuthFrm::TWinAuthFrm(QWidget* owner, WinAuthStore store) :
    QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
    store_(store)
{
    setObjectName(QStringLiteral("WinAuthFrm"));
    setWindowTitle(ServiceTexts::WinAuthCaption);
    setModal(true);

    Label1 = new QLabel(ServiceTexts::WinAuthIntro, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label5 = new QLabel(ServiceTexts::WinAuthUserLabel, this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = new QLabel(ServiceTexts::WinAuthPasswordLabel, this);
    Label6->setObjectName(QStringLiteral("Label6"));

    UsrEdit = PlainAsciiEdit(this, QStringLiteral("UsrEdit"));
    UsrEdit->setToolTip(ServiceTexts::WinAuthUserHint);
    PwdEdit = PlainAsciiEdit(this, QStringLiteral("PwdEdit"));
    PwdEdit->setEchoMode(QLineEdit::Password);
    PwdEdit->setStyleSheet(PasswordMaskStyleSheet());
    Label5->setBuddy(UsrEdit);
    Label6->setBuddy(PwdEdit);

    BitBtn1 = new QPushButton(ServiceTexts::WinAuthRegister, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, register is pressed by Enter in either field; cancel is kept from
    // becoming auto-default when it gets the focus.
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    BitBtn2 = new QPushButton(ServiceTexts::WinAuthCancel, this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(Label5, 0, 0, Qt::AlignRight);
    fields->addWidget(UsrEdit, 0, 1);
    fields->addWidget(Label6, 1, 0, Qt::AlignRight);
    fields->addWidget(PwdEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &TWinAuthFrm::BitBtn1Pressed);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Filling comes last, once both fields exist.
    FormCreate();
}

void TWinAuthFrm::FormCreate()
{
    // The live credentials hold the encrypted form; each is decrypted here only for display.
    UsrEdit->setText(store_.cipher.decrypt(store_.credentials.WinAuthUsr));
    PwdEdit->setText(store_.cipher.decrypt(store_.credentials.WinAuthPwd));
}

void TWinAuthFrm::BitBtn1Click()
{
    store_.credentials.WinAuthUsr = store_.cipher.encrypt(UsrEdit->text());
    store_.credentials.WinAuthPwd = store_.cipher.encrypt(PwdEdit->text());
    // This write comes after both live values were replaced; if edit throws, the live credentials
    // keep the new entries while the file keeps the old ones.
    store_.settings.edit([this](Profile& file) { WriteWinAuthCredentials(file, store_.credentials); });
}

void TWinAuthFrm::BitBtn1Pressed()
{
    // The dialog's answer is given as the button is pressed: a failed write is
    // reported, and the dialog still closes with OK.
    setResult(QDialog::Accepted);
    // Failures are reported through store_.dialogs with this dialog as parent, and accept runs
    // after the guarded call either way.
    RunGuarded(store_.dialogs, this, [this] { BitBtn1Click(); });
    accept();
}

void TWinAuthFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the whole frame, title bar included, on the available area of the dialog's screen
    // each time it is shown; nothing moves when no screen is known.
    if (QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}
