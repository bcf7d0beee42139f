#pragma once
// What the agent accepts as the portal's top-folder URL, and where it looks for
// the server. Rules only: no window and no network.
#include <QString>

#include "service/env_proxy.h"

enum class PortalUrlError { None = 0, Missing = 1, WrongScheme = 2, ScriptOrQuery = 3 };

struct PortalUrlCheck {
    PortalUrlError error = PortalUrlError::None;
    QString url;            // the URL to use (one trailing "/" removed)
    bool rewritten = false; // the URL field has to show url from now on
    QString serviceUrl;     // url + "/ws/POPUPSV.asmx"
};

// The URL field's text checked and normalised.
PortalUrlCheck CheckPortalUrl(const QString& text);

// True when the text (in any case) begins with "http://" or "https://"; the
// settings window leaves such a text alone when the URL field loses the focus.
bool HasPortalScheme(const QString& text);

// The server the reachability check connects to: the first one the requests
// go to. That is the proxy when the proxy environment names one for the URL
// (on most office networks only the proxy reaches the portal), else the
// URL's own host and port, 80 for http and 443 for https when the URL names no
// port. A proxy the transport cannot speak is left out: the request then fails
// with its own words, which say more than "cannot connect".
struct ProbeTarget {
    QString host;
    int port = -1; // -1: the URL names a port no server can have
    bool viaProxy = false;
    bool valid() const { return !host.isEmpty() && port > 0; }
};
ProbeTarget ProbeTargetOf(const QString& url, const EnvironmentLookup& environment);
// With the process's own environment.
ProbeTarget ProbeTargetOf(const QString& url);
