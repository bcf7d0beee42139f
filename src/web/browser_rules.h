#pragma once
// What the browser window does with a page that finished loading, and where
// it stands. Plain functions: the agent and the browser module both use them.
#include <QSize>
#include <QString>
#include <QUrl>
#include <optional>

#include "web/browser_window.h"

enum class DocumentAction { FillLogin, Nothing, OpenOutside };

// The rules for a document or frame that finished loading at address, in
// order: the login page exactly, the home page exactly, an address without
// the portal URL in it, anything else in the portal. Every comparison is
// exact and case-sensitive. The login form filled is the main document's, so
// the login page is filled only when it is the main document itself: a page
// that frames the login address must not get the password into fields of
// its own.
DocumentAction ActionForDocument(const QString& address, const QString& mainFrameAddress, const QString& homeUrl,
                                 const QString& loginUrl, const QString& portalUrl);

// Only web addresses go to the user's browser: a page must not get the
// desktop to open a local file or start a program through a link.
bool MayOpenOutside(const QUrl& address);

// The stored placement corrected for the screen: a top or left off the screen
// becomes 0, a height or width that does not fit becomes the screen's.
BrowserPlacement CorrectedPlacement(std::optional<int> top, std::optional<int> left, std::optional<int> height,
                                    std::optional<int> width, QSize screen);

// A fixed script that fills the first form holding both login fields as text
// inputs, form by form, and never submits it. The user name and password go
// in as JSON data, so no character of theirs can end the string or run. The
// script runs later than it is asked for, when the window may already show
// another page: it fills nothing unless the document is at pageAddress.
QString LoginFillScript(const QString& pageAddress, const QString& userName, const QString& password);
