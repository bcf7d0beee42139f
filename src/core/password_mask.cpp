/*
 * Holds the style sheet for password fields.
 */
#include "core/password_mask.h"

QString PasswordMaskStyleSheet()
{
    // A mask delay of 0 hides each character at once.
    return QStringLiteral("QLineEdit { lineedit-password-character: 42; "
                          "lineedit-password-mask-delay: 0; }");
}
