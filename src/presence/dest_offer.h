#pragma once
// An offer put into the destination dialog before the user sees it: a
// destination and a return text, selected so that typing replaces them. The
// user still confirms with Go.
#include <QString>
#include <QTime>

class QFontMetrics;
class TDestForm;

// "HH:MM～", the form of the dialog's own return choices.
QString ReturnTextAt(QTime time);

// The longest start of `text` that the field shows whole in `width` pixels.
QString CutToWidth(const QString& text, const QFontMetrics& metrics, int width);

// Fills both fields, the destination cut to its field, and selects them.
void OfferDestination(TDestForm& dest, const QString& destination, QTime returnTime);
