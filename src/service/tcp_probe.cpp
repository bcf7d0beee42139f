#include "service/tcp_probe.h"

#include <QNetworkProxy>
#include <QTcpSocket>

bool ProbeTcp(const QString& host, int port, int timeoutMs)
{
    if (host.isEmpty() || port <= 0 || port > 65535)
        return false;
    QTcpSocket socket;
    // The question is whether the portal's own server answers, not a proxy.
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(host, static_cast<quint16>(port));
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}
