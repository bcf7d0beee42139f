#pragma once
#include <QObject>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Reports each frame a page loads. The engine tells the window only when its
// main document has finished; frames are seen as they are requested.
class FrameWatch final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

signals:
    void frameLoading(const QUrl& address);
};
