#pragma once
class QLineEdit;

// Password fields show each character as "*" at once, as the agent always has.
void UsePasswordMask(QLineEdit* edit);
