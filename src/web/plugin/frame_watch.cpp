/*
 * Reports subframe requests as frameLoading; other requests pass unchanged.
 */
#include "frame_watch.h"

// Runs for every request made with the window's profile.
void FrameWatch::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
        emit frameLoading(info.requestUrl());
}
