#include "core/password_mask.h"

#include <QLineEdit>

void UsePasswordMask(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; "
                                       "lineedit-password-mask-delay: 0; }"));
}
