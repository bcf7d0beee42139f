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

// The text when it fits in `width` pixels; else its longest start of whole
// characters (as a reader counts them, blanks at its end dropped) that fits
// with "…" after it, and the mark. The mark is part of the text: what the
// field shows is what is sent, and whoever reads the destination sees it
// was cut.
QString CutToWidth(const QString& text, const QFontMetrics& metrics, int width);

// Fills both fields, the destination cut to its field, and selects them.
void OfferDestination(TDestForm& dest, const QString& destination, QTime returnTime);
