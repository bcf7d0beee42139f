/*
 * Puts a line edit and a "..." tool button side by side with no margins. The edit's text is the
 * file name, and each change to it is passed on as fileNameChanged. The button opens a file
 * dialog, and the file chosen there is written back into the edit.
 */
#include "settings/file_name_edit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

FileNameEdit::FileNameEdit(QWidget* parent) :
    QWidget(parent),
    edit_(new QLineEdit(this)),
    button_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    button_->setText(QStringLiteral("..."));
    // The button takes no focus, so Tab passes from the edit straight on to the next control.
    button_->setFocusPolicy(Qt::NoFocus);
    connect(edit_, &QLineEdit::textChanged, this, &FileNameEdit::fileNameChanged);
    connect(button_, &QToolButton::clicked, this, &FileNameEdit::browse);
}

QString FileNameEdit::fileName() const
{
    return edit_->text();
}

void FileNameEdit::setFileName(const QString& name)
{
    edit_->setText(name);
}

void FileNameEdit::browse()
{
    // The dialog starts in the folder of the current name, and that file is preselected when the
    // name is not empty.
    QFileDialog dialog(window(), dialogTitle, QFileInfo(fileName()).absolutePath(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile); // the file and its folder must exist
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!fileName().isEmpty())
        dialog.selectFile(fileName());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        setFileName(dialog.selectedFiles().first());
}
