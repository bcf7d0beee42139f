/*
 * Serves the portal scenario over HTTP on a loopback port that the system picks, with a threaded
 * server that hands every request to the inherited handle(); the URLs are built from that port and
 * the scenario's folder. RawReplyServer works on plain sockets instead. Its one thread accepts a
 * connection, reads one request's header and as many body bytes as Content-Length gives, writes
 * its fixed bytes and closes. A byte written to a pipe that every poll also watches stops that
 * thread from the destructor.
 */
#include "fake_portal.h"

#include <QCryptographicHash>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

FakePortal::FakePortal(PortalScenario scenario) :
    PortalService(std::move(scenario)),
    server_([this](const PortalHttpRequest& request) { return handle(request); })
{
    // Port 0 lets the system choose a free port, which server_.port() then reports.
    server_.startThreaded(QHostAddress::LocalHost, 0);
}

FakePortal::~FakePortal()
{
    server_.stop();
}

QString FakePortal::portalUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.port()).arg(scenario().folder);
}

QString FakePortal::serviceUrl() const
{
    return portalUrl() + QStringLiteral("/ws/POPUPSV.asmx");
}

QString FakePortal::PasswordMd5(const QString& password)
{
    // Lowercase hex of the MD5 of the password's UTF-8 bytes, always 32 characters.
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

PortalScenario FakePortal::DefaultScenario()
{
    PortalScenario s;
    s.users.append(PortalUser{QStringLiteral("yamada"), PasswordMd5(QStringLiteral("korvel")), 1001,
                              QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp"),
                              QStringLiteral("内線 1234"), QStringLiteral("ようこそ")});
    return s;
}

RawReplyServer::RawReplyServer(QByteArray reply) :
    reply_(std::move(reply))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address has port 0, so bind takes a free port and getsockname reads it back; any failed
    // step leaves port_ at 0 and starts no thread.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(stopPipe_, O_CLOEXEC) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

RawReplyServer::~RawReplyServer()
{
    if (thread_.joinable()) {
        // One byte makes the stop pipe readable, which ends serve() whether it is waiting to
        // accept or to read.
        [[maybe_unused]] const ssize_t n = ::write(stopPipe_[1], "x", 1);
        thread_.join();
    }
    for (int fd : {listener_, stopPipe_[0], stopPipe_[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void RawReplyServer::serve()
{
    for (;;) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 || waits[1].revents)
            return;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // The request: its header, then as many bytes as it announces.
        QByteArray request;
        qsizetype needed = -1;
        char buffer[4096];
        while (needed < 0 || request.size() < needed) {
            pollfd in[2] = {{connection, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            if (::poll(in, 2, -1) < 0 || in[1].revents)
                break;
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.append(buffer, n);
            const qsizetype headerEnd = request.indexOf("\r\n\r\n");
            if (needed < 0 && headerEnd >= 0) {
                // Field names match in any case, and 15 is the length of "content-length:". With
                // the header ending at index 100 and Content-Length: 20, needed is 100 + 4 + 20 =
                // 124; without the field it is 104.
                const qsizetype at = request.toLower().indexOf("content-length:");
                const qsizetype end = request.indexOf("\r\n", at);
                needed = headerEnd + 4 + (at >= 0 ? request.mid(at + 15, end - at - 15).trimmed().toLongLong() : 0);
            }
        }
        // Only a request read in full gets the reply; a peer that closes early, such as one that
        // sends nothing, is just closed.
        if (needed >= 0 && request.size() >= needed) {
            for (qsizetype sent = 0; sent < reply_.size();) {
                // MSG_NOSIGNAL turns a vanished peer into an error instead of SIGPIPE, and a
                // partial send resumes from sent.
                const ssize_t n = ::send(connection, reply_.constData() + sent, size_t(reply_.size() - sent),
                                         MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
            // Closed with a reset, not an orderly end.
            const linger reset{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        ::close(connection);
    }
}
