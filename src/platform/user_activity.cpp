/*
 * Turns session facts into choices: the session kind, the idle sources to try in order, and
 * whether the pointer can be read; each depends only on its arguments.
 */
#include "platform/user_activity.h"

SessionKind SessionKindFrom(const QString& xdgSessionType, const QString& waylandDisplay)
{
    // Either sign is enough: "Wayland" as the type, or any WAYLAND_DISPLAY value even with type
    // "x11", gives Wayland.
    if (xdgSessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 || !waylandDisplay.isEmpty())
        return SessionKind::Wayland;
    return SessionKind::X11;
}

std::vector<std::unique_ptr<IdleTimeSource>> ChooseIdleTimeSources(SessionKind kind, const IdleTimeSourceMakers& makers)
{
    std::vector<const IdleTimeSourceMakers::Maker*> order;
    if (kind == SessionKind::X11)
        order.push_back(&makers.x11);
    // KDE's own path before the freedesktop one: the same service answers at
    // both, and only there do we know its unit.
    order.insert(order.end(), {&makers.gnome, &makers.kde, &makers.screenSaver});
    std::vector<std::unique_ptr<IdleTimeSource>> sources;
    for (const auto* maker : order) {
        // An empty maker is skipped; one that returns null adds nothing.
        if (!*maker)
            continue;
        if (auto source = (*maker)())
            sources.push_back(std::move(source));
    }
    return sources;
}

bool PointerReadable(SessionKind kind, const QString& qtPlatformName)
{
    // An Xwayland client on a Wayland session still counts as unreadable.
    return kind != SessionKind::Wayland && !qtPlatformName.startsWith(QLatin1String("wayland"));
}
