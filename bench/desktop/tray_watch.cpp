// Watches the tray host (trayer) for the next icon window and its first
// pixels, for bench/desktop/measure.py:
//
//   tray_watch            prints "ready" once it knows the windows already
//                         docked, then "embedded T WINDOW" and "painted T"
//                         (T: CLOCK_MONOTONIC seconds) and ends; "timeout"
//                         after 20 s.
//
// One process on one display connection that looks every millisecond. The
// earlier watcher started xwininfo and xwd for every look, and on two cores
// those starts competed with the program being timed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <vector>

namespace {

double Now()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Windows vanish between a query and the next; their errors are expected.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

bool IsTrayer(Display* display, Window window)
{
    XClassHint hint {};
    if (!XGetClassHint(display, window, &hint))
        return false;
    const bool match = hint.res_name && hint.res_class && std::strcmp(hint.res_name, "panel") == 0
                       && std::strcmp(hint.res_class, "trayer") == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return match;
}

std::vector<Window> Children(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

Window FindTrayer(Display* display, Window window, int depth)
{
    if (IsTrayer(display, window))
        return window;
    if (depth == 0)
        return 0;
    for (Window child : Children(display, window))
        if (Window found = FindTrayer(display, child, depth - 1))
            return found;
    return 0;
}

// The panel's descendants of icon size, as xwininfo -tree lists them.
void IconWindows(Display* display, Window window, std::set<Window>& found)
{
    for (Window child : Children(display, window)) {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(display, child, &attributes) && attributes.width >= 8 && attributes.height >= 8)
            found.insert(child);
        IconWindows(display, child, found);
    }
}

bool Painted(Display* display, Window window)
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool more = false;
    for (int y = 0; y < image->height && !more; ++y)
        for (int x = 0; x < image->width && !more; ++x)
            more = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return more;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tray_watch: no display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window panel = FindTrayer(display, DefaultRootWindow(display), 4);
    if (!panel) {
        std::fprintf(stderr, "tray_watch: no trayer panel\n");
        return 1;
    }
    std::set<Window> before;
    IconWindows(display, panel, before);
    std::printf("ready\n");
    std::fflush(stdout);

    const double start = Now();
    const timespec pause {0, 1000000};
    Window icon = 0;
    while (Now() - start < 20) {
        if (!icon) {
            std::set<Window> now;
            IconWindows(display, panel, now);
            for (Window window : now)
                if (!before.count(window)) {
                    icon = window;
                    std::printf("embedded %.6f 0x%lx\n", Now(), icon);
                    std::fflush(stdout);
                    break;
                }
        }
        if (icon && Painted(display, icon)) {
            std::printf("painted %.6f\n", Now());
            XCloseDisplay(display);
            return 0;
        }
        nanosleep(&pause, nullptr);
    }
    std::printf("timeout\n");
    XCloseDisplay(display);
    return 0;
}
