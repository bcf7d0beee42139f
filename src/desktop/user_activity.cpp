#include "desktop/user_activity.h"

SessionKind SessionKindFrom(const QString& xdgSessionType, const QString& waylandDisplay)
{
    if (xdgSessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 || !waylandDisplay.isEmpty())
        return SessionKind::Wayland;
    return SessionKind::X11;
}

std::vector<std::unique_ptr<IdleTimeSource>> ChooseIdleTimeSources(SessionKind kind, const IdleTimeSourceMakers& makers)
{
    // The display server's own count first: the X server's, or the Wayland
    // compositor's notices, which answer without a question leaving the agent
    // (the services behind it are asked only where it is silent).
    std::vector<const IdleTimeSourceMakers::Maker*> order{kind == SessionKind::X11 ? &makers.x11 : &makers.wayland};
    // KDE's own path before the freedesktop one: the same service answers at
    // both, and only there do we know its unit.
    order.insert(order.end(), {&makers.gnome, &makers.kde, &makers.screenSaver});
    std::vector<std::unique_ptr<IdleTimeSource>> sources;
    for (const auto* maker : order) {
        if (!*maker)
            continue;
        if (auto source = (*maker)())
            sources.push_back(std::move(source));
    }
    return sources;
}

bool PointerReadable(SessionKind kind, const QString& qtPlatformName)
{
    return kind != SessionKind::Wayland && !qtPlatformName.startsWith(QLatin1String("wayland"));
}
