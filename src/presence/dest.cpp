#include "presence/dest.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "core/korvel_error.h"
#include "core/profile_file.h"
#include "desktop/japanese_font.h"
#include "presence/presence_texts.h"

namespace {

QFont DestFont()
{
    return JapaneseWindowFont(12);
}

template <typename W> W* place(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QComboBox* editableList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    // Typed texts are answers, not new list entries.
    list->setInsertPolicy(QComboBox::NoInsert);
    // Japanese input stays on here. Qt has no way to ask an input method for
    // its hiragana mode, and the Linux input methods offer none to a field:
    // the most we can ask is that it takes text through the input method,
    // without a preference for Latin letters.
    list->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled);
    list->lineEdit()->setInputMethodHints(Qt::ImhNone);
    return list;
}

} // namespace

TDestForm::TDestForm(QWidget* owner, ProfileFile& settings) :
    // A dialog, not a tool window: window managers that hide the tool windows
    // of an inactive program (KWin) would take a modal question away the
    // moment the user looks at another window.
    QDialog(owner,
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                | Qt::WindowStaysOnTopHint),
    settings_(settings)
{
    using namespace DestTexts;
    setWindowTitle(Caption);
    setFont(DestFont());
    setFixedSize(382, 198);
    setModal(true);

    Label1 = place(new QLabel(DestTexts::Label1, this), "Label1", 15, 9, 276, 12);
    CommentList = place(editableList(this), "CommentList", 15, 27, 352, 20);
    Label2 = place(new QLabel(DestTexts::Label2, this), "Label2", 15, 63, 69, 12);
    ComeBackList = place(editableList(this), "ComeBackList", 93, 60, 274, 20);
    ComeBackList->addItems(ComeBackChoices);

    const auto button = [this](const char* name, const QString& caption, const QString& hint,
                               QStyle::StandardPixmap pic, int left, int top, int width) {
        auto* b = place(new QToolButton(this), name, left, top, width, 28);
        b->setText(caption);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(pic));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        return b;
    };
    AddButton = button("AddButton", DestTexts::AddButton, AddButtonHint, QStyle::SP_DialogSaveButton, 93, 93, 157);
    DelButton = button("DelButton", DestTexts::DelButton, DelButtonHint, QStyle::SP_TrashIcon, 93, 126, 157);
    DefAddButton = button("DefAddButton", DestTexts::DefAddButton, DefAddButtonHint, QStyle::SP_DialogApplyButton, 93,
                          159, 157);
    GoButton = button("GoButton", DestTexts::GoButton, QString(), QStyle::SP_ArrowRight, 264, 93, 103);
    LogoutButton = button("LogoutButton", DestTexts::LogoutButton, QString(), QStyle::SP_DialogCloseButton, 264, 126,
                          103);
    CanButton = button("CanButton", DestTexts::CanButton, QString(), QStyle::SP_DialogCancelButton, 264, 159, 103);

    connect(AddButton, &QToolButton::clicked, this, &TDestForm::AddButtonClick);
    connect(DelButton, &QToolButton::clicked, this, &TDestForm::DelButtonClick);
    connect(DefAddButton, &QToolButton::clicked, this, &TDestForm::DefAddButtonClick);
    connect(GoButton, &QToolButton::clicked, this, &TDestForm::GoButtonClick);
    connect(LogoutButton, &QToolButton::clicked, this, &TDestForm::LogoutButtonClick);
    connect(CanButton, &QToolButton::clicked, this, &TDestForm::CanButtonClick);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FormCreate();
    CommentList->setFocus();
}

TDestForm::~TDestForm() = default;

void TDestForm::FormCreate()
{
    list_ = ReadDestinationList(settings_);
    syncCommentItems();
    CommentList->setEditText(list_.defaultItem);
    ComeBackList->setEditText(QString());
}

void TDestForm::syncCommentItems()
{
    // Replacing the items must not replace what the user typed.
    const QString typed = CommentList->currentText();
    CommentList->clear();
    CommentList->addItems(list_.items);
    CommentList->setEditText(typed);
}

void TDestForm::AddButtonClick()
{
    if (list_.record(CommentList->currentText()))
        syncCommentItems();
}

void TDestForm::DelButtonClick()
{
    if (list_.remove(CommentList->currentText()))
        syncCommentItems();
}

void TDestForm::DefAddButtonClick()
{
    AddButtonClick();
    list_.defaultItem = CommentList->currentText();
}

void TDestForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TDestForm::FormClose()
{
    // Edits of the list count even when the user cancels. A file that refuses
    // the write must not keep the dialog open: the answer still goes through.
    saveError_.clear();
    try {
        settings_.edit([this](Profile& file) { WriteDestinationList(file, list_); });
    } catch (const KorvelError& error) {
        saveError_ = error.message();
    }
}
