#pragma once
#include <QUrl>

// The user's own web browser, for pages the agent does not show itself.
class WebOpener {
public:
    virtual ~WebOpener() = default;
    // False when the desktop could not hand the address on.
    virtual bool open(const QUrl& address) = 0;
};

// The desktop's default browser.
WebOpener& SystemWebOpener();
