/*
 * Finds the panel strip by checking which edge of the screen the available area has been pulled in
 * from.
 */
#include "desktop/tray_platform.h"

TaskBarRect TaskBarFromScreen(const QRect& full, const QRect& available)
{
    // QRect's right/bottom are inclusive; the task-bar rectangle's are not.
    const int fl = full.left(), ft = full.top(), fr = full.right() + 1, fb = full.bottom() + 1;
    // Edges are tried top, bottom, left, then right, and the first one that falls short is the
    // panel. Example: full 0,0 to 1919,1079 with available starting at top 30 gives {0,0,1920,30}.
    if (available.isValid() && available != full) {
        if (available.top() > ft)
            return {fl, ft, fr, available.top()};
        if (available.bottom() + 1 < fb)
            return {fl, available.bottom() + 1, fr, fb};
        if (available.left() > fl)
            return {fl, ft, available.left(), fb};
        if (available.right() + 1 < fr)
            return {available.right() + 1, ft, fr, fb};
    }
    return {fl, fb, fr, fb};
}
