#pragma once
#include <QString>

// Password fields show each character as "*" at once, as the agent always has:
// the style sheet a password field (echo mode Password) takes for that.
QString PasswordMaskStyleSheet();
