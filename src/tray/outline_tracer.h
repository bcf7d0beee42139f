#pragma once
#include <QImage>
#include <QPolygon>
#include <QRegion>

// The window shape of the balloon: the outline of the figure in a picture.
// The colour of the top-left pixel is the background; every other colour is the
// figure; the picture counts as framed by one pixel of background. The outer
// boundary of the figure that holds the first figure pixel (in reading order) is
// followed round until it closes. Pixels touching at a corner count as joined.

// Corners of the outline, on pixel corners, clockwise. Empty when the picture
// holds no figure.
QPolygon TraceOutline(const QImage& picture);

// The area inside the outline; holes inside the figure belong to it. Empty when
// the picture holds no figure.
QRegion OutlineRegion(const QImage& picture);
