#pragma once
#include <QLabel>

// A caption on the note's colour, with a white shadow two pixels to the
// lower right so it reads on every kind's colour.
class ShadowLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
