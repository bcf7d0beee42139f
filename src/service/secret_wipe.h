#pragma once
// Overwrites a secret before its memory goes back to the heap, so a freed
// buffer does not keep a password in clear.
#include <QByteArray>
#include <QString>

// Zeroes the text's buffer when this string alone holds it (a buffer shared
// with another string, or static data, is not ours to overwrite), then
// empties the string.
void WipeSecret(QString& secret);
void WipeSecret(QByteArray& secret);
