// The HTTP transport on its own paths: TLS with certificates of a test CA,
// proxies (absolute form and CONNECT, with Basic credentials), connections the
// server closed while idle, the bounded name lookup, and what the credentials
// leave behind in memory. Everything stays on 127.0.0.1: names in URLs are
// never looked up by the system, the proxy routes them to local servers.
#include <QtTest>

#include <QFile>
#include <QSemaphore>
#include <QSslConfiguration>
#include <QSslError>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "fakes/error_of.h"
#include "fakes/fake_portal.h"
#include "fakes/loopback_proxy.h"
#include "fakes/loopback_tls.h"
#include "fakes/sanitizers.h"
#include "platform/code_page.h"
#include "platform/handler_state.h"
#include "service/http_transport.h"
#include "service/service_client.h"

namespace {

const QString Action = QStringLiteral("http://tempuri.org/popup/POPUPSV/SetLives");

// Reads "<name>.pem" from the test TLS directory; a missing file gives a null certificate, which
// initTestCase checks for the CA so that a broken setup fails there and not later as a TLS
// refusal.
QSslCertificate Certificate(const QString& name)
{
    QFile file(QStringLiteral(KORVEL_TEST_TLS_DIR "/%1.pem").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return QSslCertificate();
    return QSslCertificate(file.readAll());
}

// Loads the matching private key as an elliptic-curve key; a missing file gives a null key.
QSslKey Key(const QString& name)
{
    QFile file(QStringLiteral(KORVEL_TEST_TLS_DIR "/%1.key").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QSslKey(file.readAll(), QSsl::Ec);
}

// A transport whose name lookups are the test's: none is expected unless a
// test says so, and every one is recorded.
struct Lookups {
    // Every host name passed to the lookup, in call order; tests compare it to assert that no
    // lookup, or exactly one, happened.
    QStringList names;
    // The time budget in milliseconds that the transport granted each lookup, kept parallel to
    // names.
    QList<int> budgets;
    // By default the answer is std::nullopt, which nameLookupIsBounded uses as "no answer in
    // time"; tests replace it to hand out addresses or an empty list.
    std::function<std::optional<QList<QHostAddress>>(const QString&)> answer = [](const QString&) {
        return std::optional<QList<QHostAddress>>();
    };
    // The returned callable captures this, so the Lookups must outlive the transport that holds
    // it; in each test it is a local declared before the client, so it is destroyed after it.
    HttpTransport::Lookup lookup()
    {
        return [this](const QString& host, int budgetMs) {
            names << host;
            budgets << budgetMs;
            return answer(host);
        };
    }
};

// Scoped proxy variables.
class ProxyEnvironment {
public:
    // First saves and clears every listed proxy variable, so that the developer's environment
    // cannot route a test elsewhere, then sets only the given ones; an empty list means direct
    // connections.
    explicit ProxyEnvironment(const QList<QPair<QByteArray, QByteArray>>& variables)
    {
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
            // Each name is recorded even when unset, so that the destructor knows to unset it
            // again.
            saved_.append({name, qgetenv(name)});
            qunsetenv(name);
        }
        for (const auto& [name, value] : variables)
            qputenv(name.constData(), value);
    }
    ~ProxyEnvironment()
    {
        // A saved empty value is restored as unset, so a variable that held an empty string before
        // the test ends up absent.
        for (const auto& [name, value] : saved_) {
            if (value.isEmpty())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }

private:
    // One pair of name and previous value per variable cleared in the constructor.
    QList<QPair<QByteArray, QByteArray>> saved_;
};

// Secrets are searched for in a masked form, so that the search itself
// leaves no clear copy for the next search to find.
constexpr char Mask = 0x5a;
// XORs each byte with Mask, so masking twice gives the clear bytes back; the parameter is taken by
// value so that a moved-in array is masked in its own storage.
QByteArray MaskInPlace(QByteArray clear)
{
    for (char& c : clear)
        c = static_cast<char>(c ^ Mask);
    return clear;
}

// Unmasks one byte at a time inside the comparison, so the clear secret is never assembled in a
// buffer; the caller must make sure that masked.size() bytes are readable at at.
bool MatchesAt(const char* at, const QByteArray& masked)
{
    for (qsizetype k = 0; k < masked.size(); ++k) {
        if (at[k] != static_cast<char>(masked[k] ^ Mask))
            return false;
    }
    return true;
}

// Plain sliding search that tries every start from 0 to hay.size() - masked.size(); for example, a
// 10-byte hay and a 4-byte needle try i = 0..6.
bool Holds(QByteArrayView hay, const QByteArray& masked)
{
    for (qsizetype i = 0; i + masked.size() <= hay.size(); ++i) {
        if (MatchesAt(hay.data() + i, masked))
            return true;
    }
    return false;
}

// Whether any writable memory of the process not backed by a file (heap,
// anonymous maps, stacks) holds the secret, freed memory included.
bool ProcessMemoryHolds(const QByteArray& masked)
{
    // Each line of /proc/self/maps describes one mapping as "begin-end perms offset dev inode
    // [path]".
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Reading /proc/self/mem at an offset reads the process's own memory at that virtual address.
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (!maps.open(QIODevice::ReadOnly) || mem < 0)
        return true; // cannot look: no pass
    const QList<QByteArray> lines = maps.readAll().split('\n');
    // 1 MiB per read bounds the buffer, however large a mapping is.
    constexpr qsizetype ChunkBytes = 1 << 20;
    std::vector<char> chunk(static_cast<size_t>(ChunkBytes));
    bool found = false;
    for (const QByteArray& line : lines) {
        // After simplified() the fields are: address range, permissions, offset, device, inode,
        // then the optional path.
        const QList<QByteArray> f = line.simplified().split(' ');
        // Only writable mappings are read; lines with fewer than five fields, such as the empty
        // last line, are skipped.
        if (f.size() < 5 || !f[1].startsWith("rw"))
            continue;
        // Bracketed names such as [heap] and [stack] are kept, and so are anonymous maps that have
        // no sixth field.
        if (f.size() > 5 && !f[5].startsWith('['))
            continue; // a file's own data
        const QList<QByteArray> range = f[0].split('-');
        // The addresses are hexadecimal; a malformed end parses as 0, and the inner loop then
        // reads nothing.
        const quint64 begin = range.value(0).toULongLong(nullptr, 16);
        const quint64 end = range.value(1).toULongLong(nullptr, 16);
        // Once found is set, no further reads happen, because each inner loop tests !found before
        // its first read.
        for (quint64 at = begin; at < end && !found;) {
            const qsizetype want = static_cast<qsizetype>(qMin<quint64>(ChunkBytes, end - at));
            // pread addresses /proc/self/mem by offset, which here is the virtual address itself.
            const ssize_t got = ::pread(mem, chunk.data(), size_t(want), off_t(at));
            // A failed read (-1, for example on an unreadable page) or one shorter than the needle
            // ends this mapping only; the remaining lines are still scanned.
            if (got < masked.size())
                break;
            // With a full 1 MiB read and an 8-byte needle, the next read starts at at + 1048569,
            // so the last 7 bytes are read again.
            found = Holds(QByteArrayView(chunk.data(), got), masked);
            // Overlap, so that a secret across two chunks is seen.
            at += quint64(got) - quint64(masked.size()) + 1;
        }
    }
    // The chunk may have copied the secret in clear out of process memory; zeroing it keeps a
    // later scan from finding the copy in this buffer once it is freed.
    std::fill(chunk.begin(), chunk.end(), '\0');
    ::close(mem);
    // Also true when the files could not be opened, so an assertion of !ProcessMemoryHolds fails
    // instead of passing without a look.
    return found;
}

// A raw HTTP server on 127.0.0.1 that follows the test's script request by
// request, one connection at a time, and can close or reset a connection
// right after an answer (or instead of one). What it reads it wipes once the
// script has seen it.
class ScriptedServer {
public:
    // Keep leaves the connection open for the next request, Close closes it normally, and Reset
    // sets a zero linger so that the close sends a reset.
    enum class Then { Keep, Close, Reset };
    struct Reply {
        // Sent as given; when it is empty, nothing is sent before then applies.
        QByteArray bytes;
        Then then = Then::Keep;
    };
    // connection and request count from 1; request within its connection.
    using Script = std::function<Reply(int connection, int request, QByteArrayView head)>;

    // If any setup step fails, port_ stays 0 and no thread starts, so port() == 0 tells a test
    // that the server is not running.
    explicit ScriptedServer(Script script) :
        script_(std::move(script)),
        buffer_(BufferBytes)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The address's port is 0 from value initialisation, so the kernel picks a free port,
        // which getsockname reads back.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener_, 8) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0
            || ::pipe2(stop_, O_CLOEXEC) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // The thread is started last, after every member that serve() uses has been set up.
        thread_ = std::thread([this] { serve(); });
    }
    // Writing a byte to the pipe makes the thread's poll return, so serve() ends and join returns;
    // the descriptors are closed only after the join.
    ~ScriptedServer()
    {
        if (thread_.joinable()) {
            [[maybe_unused]] const ssize_t n = ::write(stop_[1], "x", 1);
            thread_.join();
        }
        for (int fd : {listener_, stop_[0], stop_[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    quint16 port() const { return port_; }
    // The path is fixed; this server answers every path alike, and only the script sees it, in the
    // head.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/korvel/ws/POPUPSV.asmx").arg(port_); }
    // Waits until the script has answered (and closed, if so told) n requests.
    bool served(int n) { return served_.tryAcquire(n, 10'000); }
    // Counts requests whose head and body were read in full, whether or not an answer got out.
    int requests() const { return requests_.load(); }

    // A minimal answer with the body "ok", which connectionClosedByTheServer compares with the
    // first post's body.
    static QByteArray Ok() { return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"; }

private:
    // A request that fills all of this without ending is treated like a closed connection.
    static constexpr size_t BufferBytes = 1 << 20;

    // Blocks without a timeout; returns false once the stop pipe is readable or poll fails, which
    // is how shutdown reaches both accept and read.
    bool waitReadable(int fd)
    {
        pollfd waits[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        // Checking the pipe's revents means shutdown wins even when the socket is readable at the
        // same time.
        return ::poll(waits, 2, -1) > 0 && !waits[1].revents;
    }

    // Read without copying the head anywhere: it may hold credentials.
    static qsizetype ContentLength(QByteArrayView head)
    {
        // A lowercase pattern against which head bytes are lowercased one at a time; the leading
        // CRLF makes it match only at the start of a header line.
        static constexpr char Name[] = "\r\ncontent-length:";
        const qsizetype nameSize = qsizetype(sizeof Name) - 1;
        // Example: "\r\nContent-Length: 12\r\n" gives 12, since non-digits such as blanks are
        // skipped; a head without the header gives 0, meaning no body.
        for (qsizetype i = 0; i + nameSize <= head.size(); ++i) {
            qsizetype k = 0;
            while (k < nameSize && char(std::tolower(static_cast<unsigned char>(head[i + k]))) == Name[k])
                ++k;
            if (k < nameSize)
                continue;
            qsizetype value = 0;
            // Stops at the CR that ends the header line, or at the end of the head, whose view
            // ends before the blank line.
            for (qsizetype j = i + nameSize; j < head.size() && head[j] != '\r'; ++j) {
                if (head[j] >= '0' && head[j] <= '9')
                    value = value * 10 + (head[j] - '0');
            }
            return value;
        }
        return 0;
    }

    // Writes through volatile so that the zeroing is not dropped as dead stores; only the first
    // used bytes are cleared, which is as far as this request's reads reached.
    void wipe(size_t used)
    {
        volatile char* p = buffer_.data();
        for (size_t i = 0; i < used; ++i)
            p[i] = 0;
    }

    void serve()
    {
        // Connections are served strictly one after another; a second one waits in the listen
        // backlog until the current one ends.
        for (int connection = 1;; ++connection) {
            if (!waitReadable(listener_))
                return;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            bool open = true;
            bool servedOnClose = false;
            // request restarts at 1 for each connection, so the script can tell a reused
            // connection from a new one.
            for (int request = 1; open; ++request) {
                // The head, then as many bytes as it announces.
                size_t used = 0;
                // -1 until the blank line after the head is seen, then head length + 4 + body
                // length; for example, a 200-byte head with Content-Length 50 needs 254 bytes.
                qsizetype needed = -1;
                while (needed < 0 || qsizetype(used) < needed) {
                    // A full buffer or a stop ends this connection; after a stop, the next wait on
                    // the listener also returns false and serve ends.
                    if (used == BufferBytes || !waitReadable(fd)) {
                        open = false;
                        break;
                    }
                    const ssize_t n = ::read(fd, buffer_.data() + used, BufferBytes - used);
                    // 0 is the client closing; a request read only in part then counts as none.
                    if (n <= 0) {
                        open = false;
                        break;
                    }
                    used += size_t(n);
                    const QByteArrayView seen(buffer_.data(), qsizetype(used));
                    const qsizetype headEnd = seen.indexOf("\r\n\r\n");
                    if (needed < 0 && headEnd >= 0)
                        needed = headEnd + 4 + ContentLength(seen.first(headEnd));
                }
                if (!open) {
                    // Partial bytes may hold credentials too, so they are wiped before leaving.
                    wipe(used);
                    break;
                }
                // Counted before the script runs, so requests() also includes requests that were
                // read but never answered.
                ++requests_;
                // The script sees head and body in place in the buffer; it must not keep the view,
                // because the bytes are wiped right after it returns.
                const Reply reply = script_(connection, request, QByteArrayView(buffer_.data(), qsizetype(used)));
                wipe(used);
                // Loops over partial sends; on a send error the loop stops but the then step still
                // applies, and MSG_NOSIGNAL keeps a peer that closed first from raising SIGPIPE.
                for (qsizetype sent = 0; sent < reply.bytes.size();) {
                    const ssize_t n = ::send(fd, reply.bytes.constData() + sent, size_t(reply.bytes.size() - sent),
                                             MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += n;
                }
                if (reply.then == Then::Reset) {
                    // On with a zero timeout: the close below drops any unsent data and sends RST
                    // instead of FIN.
                    const linger reset{1, 0};
                    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                }
                if (reply.then != Then::Keep) {
                    open = false;
                    servedOnClose = true;
                } else {
                    served_.release();
                }
            }
            ::close(fd);
            // A closing answer counts as served once the close is done.
            if (servedOnClose)
                served_.release();
        }
    }

    Script script_;
    // One buffer reused for every request, wiped after each.
    std::vector<char> buffer_;
    int listener_ = -1;
    // The thread polls stop_[0]; the destructor writes to stop_[1].
    int stop_[2] = {-1, -1};
    quint16 port_ = 0;
    std::thread thread_;
    // Released once per answered request, after the close for Close and Reset, so served(n) in the
    // test thread sees that close done.
    QSemaphore served_;
    // Atomic because the server thread increments it while the test thread reads it.
    std::atomic<int> requests_{0};
};

} // namespace

// QtTest runs the slots in declaration order, and each _data slot supplies the rows of the slot of
// the same name.
class TestHttpTransport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void certificates_data();
    void certificates();
    void throughAProxy_data();
    void throughAProxy();
    void connectionClosedByTheServer_data();
    void connectionClosedByTheServer();
    void nameLookupIsBounded_data();
    void nameLookupIsBounded();
    void credentialsLeaveNoTraceInMemory();
};

// The default configuration is process-wide, so every TLS connection made afterwards trusts the
// test CA; supportsSsl is checked so that a build without TLS fails here rather than in every row.
void TestHttpTransport::initTestCase()
{
    // The test CA is trusted like a system CA; the others are not.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QSslCertificate ca = Certificate(QStringLiteral("test-ca"));
    QVERIFY(!ca.isNull());
    tls.addCaCertificate(ca);
    QSslConfiguration::setDefaultConfiguration(tls);
    QVERIFY(QSslSocket::supportsSsl());
}

void TestHttpTransport::certificates_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("host");  // as the URL names the server
    QTest::addColumn<QString>("error"); // the system's words for the refusal; empty: accepted
    // An empty error means the handshake must succeed and the call must be answered.
    QTest::newRow("signed by a trusted CA") << "portal"
                                            << "127.0.0.1" << QString();
    QTest::newRow("by name, first address refused") << "portal"
                                                    << "localhost" << QString();
    // The expected texts come from QSslError itself, so the rows follow the library's wording.
    QTest::newRow("signed by a CA nobody trusts")
        << "stranger"
        << "127.0.0.1" << QSslError(QSslError::UnableToGetLocalIssuerCertificate).errorString();
    QTest::newRow("made out to another name") << "other-name"
                                              << "127.0.0.1" << QSslError(QSslError::HostNameMismatch).errorString();
}

void TestHttpTransport::certificates()
{
    QFETCH(QString, certificate);
    QFETCH(QString, host);
    QFETCH(QString, error);
    // Clears the proxy variables for this test, so the connection goes straight to the TLS front.
    const ProxyEnvironment direct({});
    FakePortal portal;
    // The front ends TLS with the chosen certificate and key and passes the traffic on to the fake
    // portal; a port of 0 means it could not start.
    LoopbackTlsFront front(Certificate(certificate), Key(certificate), portal.port());
    QVERIFY(front.port() != 0);
    const QString url = QStringLiteral("https://%1:%2/korvel/ws/POPUPSV.asmx").arg(host).arg(front.port());

    const HandlerState handlers;
    auto transport = std::make_unique<HttpTransport>(handlers);
    Lookups lookups;
    // localhost: an address where nothing listens first, as ::1 often is.
    lookups.answer = [&](const QString& name) {
        return std::optional<QList<QHostAddress>>(
            name == u"localhost"
                ? QList<QHostAddress>{QHostAddress(QHostAddress::LocalHostIPv6), QHostAddress(QHostAddress::LocalHost)}
                : QList<QHostAddress>{});
    };
    transport->setLookup(lookups.lookup());
    // The client takes ownership of the transport.
    ServiceClient client(std::move(transport));

    qint64 answer = -1;
    // ErrorOf runs the call and yields "<no error>" when it raises nothing, which the comparisons
    // below rely on; answer keeps -1 if the call raised.
    const QString result = ErrorOf([&] { answer = client.proxy(url)->SetLives(1001); });
    if (error.isEmpty()) {
        QCOMPARE(result, QStringLiteral("<no error>"));
        QCOMPARE(answer, 0);
        QCOMPARE(portal.calls().size(), 1);
        // The Host header carries the name and port as the URL wrote them, not the address
        // connected to.
        QCOMPARE(portal.calls()[0].http.header("Host"), QStringLiteral("%1:%2").arg(host).arg(front.port()).toUtf8());
        // The connection is kept for the next call.
        QCOMPARE(client.proxy(url)->SetLives(1001), 0);
        // A single handshake over two calls shows that the second call reused the TLS connection.
        QCOMPARE(front.handshakes(), 1);
    } else {
        // A refused certificate is reported as the TLS error text followed by the URL and the
        // SOAPAction.
        QCOMPARE(result, QStringLiteral("%1 - URL:%2 - SOAPAction:%3").arg(error, url, Action));
        QVERIFY(portal.calls().isEmpty()); // nothing was sent over it
    }
    // Only a name is looked up; an IP literal never reaches the lookup.
    QCOMPARE(lookups.names, host == u"localhost" ? QStringList{host} : QStringList());
}

void TestHttpTransport::throughAProxy_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("credentials"); // in the proxy variable
    QTest::addColumn<bool>("proxyWantsThem");
    QTest::addColumn<QString>("error");    // %1: the URL; empty: answered
    QTest::addColumn<QStringList>("seen"); // by the proxy: method target status

    // The name is never resolved here: the proxy maps every target to a local port.
    const QString http = QStringLiteral("http://portal.korvel.test/korvel/ws/POPUPSV.asmx");
    const QString https = QStringLiteral("https://localhost/korvel/ws/POPUPSV.asmx");
    QTest::newRow("http in absolute form")
        << http << QByteArray() << false << QString() << QStringList{"POST " + http + " 0"};
    // "pa%3Ass" is the percent-encoded form of "pa:ss", which requireCredentials expects, so the
    // transport must decode the userinfo before sending it.
    QTest::newRow("http with the proxy's credentials")
        << http << QByteArray("agent:pa%3Ass") << true << QString() << QStringList{"POST " + http + " 0"};
    // Plain http gets a single 407 and no retry; the error carries the proxy's status.
    QTest::newRow("http with wrong credentials")
        << http << QByteArray("agent:wrong") << true << QStringLiteral("Proxy Authentication Required (407) - '%1'")
        << QStringList{"POST " + http + " 407"};
    // https goes through CONNECT to the name and the default port 443, and the proxy sends ":443"
    // targets to the TLS front.
    QTest::newRow("https through a tunnel")
        << https << QByteArray() << false << QString() << QStringList{"CONNECT localhost:443 0"};
    // The first CONNECT goes out without credentials and is challenged with 407; the second
    // carries them.
    QTest::newRow("https tunnel with the proxy's credentials")
        << https << QByteArray("agent:pa%3Ass") << true << QString()
        << QStringList{"CONNECT localhost:443 407", "CONNECT localhost:443 0"};
    // Wrong credentials get one retry, then the second 407 becomes an authentication error.
    QTest::newRow("https tunnel with wrong credentials")
        << https << QByteArray("agent:wrong") << true
        << QStringLiteral("Authentication required - URL:%1 - SOAPAction:http://tempuri.org/popup/POPUPSV/SetLives")
        << QStringList{"CONNECT localhost:443 407", "CONNECT localhost:443 407"};
}

void TestHttpTransport::throughAProxy()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, credentials);
    QFETCH(bool, proxyWantsThem);
    QFETCH(QString, error);
    QFETCH(QStringList, seen);
    FakePortal portal;
    LoopbackTlsFront front(Certificate(QStringLiteral("portal")), Key(QStringLiteral("portal")), portal.port());
    // The proxy maps targets by port alone: anything ending in ":443" goes to the TLS front, every
    // other target to the plain portal.
    LoopbackProxy proxy(
        [&](const QByteArray& hostAndPort) { return hostAndPort.endsWith(":443") ? front.port() : portal.port(); });
    if (proxyWantsThem)
        proxy.requireCredentials("agent", "pa:ss");
    const QByteArray address = "http://" + (credentials.isEmpty() ? QByteArray() : credentials + '@')
        + "127.0.0.1:" + QByteArray::number(proxy.port());
    // One proxy serves both schemes.
    const ProxyEnvironment environment({{"http_proxy", address}, {"https_proxy", address}});

    const HandlerState handlers;
    auto transport = std::make_unique<HttpTransport>(handlers);
    Lookups lookups;
    transport->setLookup(lookups.lookup());
    ServiceClient client(std::move(transport));
    qint64 answer = -1;
    const QString result = ErrorOf([&] { answer = client.proxy(url)->SetLives(1001); });
    QCOMPARE(result, error.isEmpty() ? QStringLiteral("<no error>") : error.arg(url));
    QCOMPARE(answer, error.isEmpty() ? 0 : -1);

    QStringList got;
    for (const LoopbackProxy::Request& r : proxy.requests())
        got << QString::fromUtf8(r.method + ' ' + r.target + ' ' + QByteArray::number(r.status));
    QCOMPARE(got, seen);
    QVERIFY(lookups.names.isEmpty()); // the portal's name is the proxy's to look up
    if (error.isEmpty()) {
        QCOMPARE(portal.calls().size(), 1);
        // The Host header names the portal from the URL, not the proxy's address.
        QCOMPARE(portal.calls()[0].http.header("Host"), QUrl(url).host().toUtf8());
        QVERIFY(portal.calls()[0].http.header("Proxy-Authorization").isEmpty()); // the proxy's alone
    }
}

void TestHttpTransport::connectionClosedByTheServer_data()
{
    // What the server does around the second request of a kept connection.
    QTest::addColumn<int>("afterFirst");         // ScriptedServer::Then after the first answer
    QTest::addColumn<QByteArray>("secondReply"); // the answer to the second request on that connection
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("requests"); // that reached the server in all
    using Then = ScriptedServer::Then;
    // After Close or Reset while idle, the kept connection is dead, so the second request goes on
    // a new connection: both requests reach the server and the call succeeds.
    QTest::newRow("closed while idle") << int(Then::Close) << QByteArray() << true << 2;
    QTest::newRow("reset while idle") << int(Then::Reset) << QByteArray() << true << 2;
    // The server had the request and may have acted on it: never sent again.
    QTest::newRow("closed after reading the request") << int(Then::Keep) << QByteArray() << false << 2;
    // Content-Length 10 with only 2 body bytes before the close: a cut-off answer is an error, not
    // a short body.
    QTest::newRow("closed in the middle of the answer")
        << int(Then::Keep) << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nok") << false << 2;
}

void TestHttpTransport::connectionClosedByTheServer()
{
    QFETCH(int, afterFirst);
    QFETCH(QByteArray, secondReply);
    QFETCH(bool, answered);
    QFETCH(int, requests);
    const ProxyEnvironment direct({});
    // The script ignores the connection number: the first request on any connection gets Ok, and a
    // second request on the same connection gets secondReply and a close.
    ScriptedServer server([&](int, int request, QByteArrayView) {
        if (request == 1)
            return ScriptedServer::Reply{ScriptedServer::Ok(), ScriptedServer::Then(afterFirst)};
        return ScriptedServer::Reply{secondReply, ScriptedServer::Then::Close};
    });
    const HandlerState handlers;
    HttpTransport transport(handlers);
    QCOMPARE(transport.post(server.url(), Action, "<a/>").body, QByteArray("ok"));
    // For Close and Reset, served(1) also waits for the close, so the second post starts only
    // after the server has dropped the connection.
    QVERIFY(server.served(1)); // and closed, when so told
    const QString error = ErrorOf([&] { transport.post(server.url(), Action, "<b/>"); });
    if (answered)
        QCOMPARE(error, QStringLiteral("<no error>"));
    else
        QVERIFY2(error.endsWith(QStringLiteral(" - URL:%1 - SOAPAction:%2").arg(server.url(), Action)),
                 qPrintable(error));
    // In every row exactly one more answer, followed by a close, is released for the second post.
    QVERIFY(server.served(requests - 1));
    // A resent request would make this 3.
    QCOMPARE(server.requests(), requests);
}

void TestHttpTransport::nameLookupIsBounded_data()
{
    QTest::addColumn<QString>("how");   // what the lookup does
    QTest::addColumn<QString>("error"); // %1: the URL
    // A lookup that returns nullopt counts as no answer within the budget; the message names the
    // timeout in milliseconds.
    QTest::newRow("no answer in time") << "late"
                                       << "Resolving timed out after 15000 milliseconds - URL:%1 - SOAPAction:"
                                          "http://tempuri.org/popup/POPUPSV/SetLives";
    // The lookup raises the session end itself before returning nullopt, so the call must report
    // the abort, not a timeout.
    QTest::newRow("the session ends meanwhile") << "session end"
                                                << "Call aborted: the session is ending - URL:%1 - SOAPAction:"
                                                   "http://tempuri.org/popup/POPUPSV/SetLives";
    // An empty address list means the name has no addresses.
    QTest::newRow("no such host") << "none"
                                  << "Host not found - URL:%1 - SOAPAction:http://tempuri.org/popup/POPUPSV/SetLives";
}

void TestHttpTransport::nameLookupIsBounded()
{
    QFETCH(QString, how);
    QFETCH(QString, error);
    const ProxyEnvironment direct({});
    FakePortal portal; // what the system would find for localhost: the lookup never gets there
    const QString url = QStringLiteral("http://localhost:%1/korvel/ws/POPUPSV.asmx").arg(portal.port());
    // Not const, because the "session end" row raises on it.
    HandlerState handlers;
    HttpTransport transport(handlers);
    Lookups lookups;
    lookups.answer = [&](const QString&) -> std::optional<QList<QHostAddress>> {
        if (how == u"session end")
            handlers.raiseSessionEnding();
        if (how == u"none")
            return QList<QHostAddress>{};
        return std::nullopt;
    };
    transport.setLookup(lookups.lookup());
    const QString result = ErrorOf([&] { transport.post(url, Action, "<a/>"); });
    QCOMPARE(result, error.arg(url));
    QCOMPARE(lookups.names, QStringList{QStringLiteral("localhost")});
    // Within the connect's own time, not longer.
    QVERIFY(lookups.budgets.value(0) > 0 && lookups.budgets.value(0) <= HttpConnectTimeoutMs);
    // No row gets as far as connecting.
    QVERIFY(portal.calls().isEmpty());
}

void TestHttpTransport::credentialsLeaveNoTraceInMemory()
{
    if (!MemoryFiguresMeaningful)
        QSKIP("under AddressSanitizer the process maps terabytes of shadow memory and keeps freed blocks in "
              "quarantine: a scan of its memory takes minutes and proves nothing");
    const ProxyEnvironment direct({});
    // Built here and masked at once: the only clear copies are the program's
    // own constants, which the search does not look at.
    QByteArray joined("webuser:s3cr3t-pw");
    // The Base64 form is what travels in the Authorization header; both forms are searched for at
    // the end.
    QByteArray encoded = joined.toBase64();
    // Moved in, so the masking overwrites the clear bytes in their own storage rather than leaving
    // them in a block that is freed.
    const QByteArray maskedJoined = MaskInPlace(std::move(joined));
    const QByteArray maskedEncoded = MaskInPlace(std::move(encoded));
    // A baseline: if the encoded secret were already in memory, the final checks would prove
    // nothing.
    QVERIFY(!ProcessMemoryHolds(maskedEncoded));

    QList<bool> authorized;
    const QByteArray body = PortalSoap::response(ServiceNamespace, QStringLiteral("SetLives"),
                                                 QStringLiteral("<SetLivesResult>0</SetLivesResult>"));
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    ScriptedServer server([&](int, int, QByteArrayView head) {
        // The expected header is built already masked, as the masked prefix plus the masked
        // Base64, so that Holds unmasks only while comparing.
        const bool ok = Holds(head, MaskInPlace("Authorization: Basic ") + maskedEncoded);
        authorized << ok;
        // A request without the header gets 401 with a Basic challenge, and the connection is
        // kept.
        return ScriptedServer::Reply{ok ? answer
                                        : QByteArray("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic "
                                                     "realm=\"Korvel\"\r\nContent-Length: 0\r\n\r\n"),
                                     ScriptedServer::Then::Keep};
    });
    const auto codePage = MakeCodePage("UTF-8");
    // The stored credentials are encrypted with this cipher, and the client is given the same
    // cipher to decrypt them.
    const SettingCipher cipher(QStringLiteral("key phrase"), *codePage);
    const WinAuthCredentials stored{cipher.encrypt(QStringLiteral("webuser")),
                                    cipher.encrypt(QStringLiteral("s3cr3t-pw"))};
    const HandlerState handlers;
    ServiceClient client(handlers);
    client.setCipher(cipher);
    // The endpoint keeps a pointer to stored, which must outlive the client's calls.
    client.setEndpoint({server.url(), &stored});
    // Three calls make four requests: the first is sent without credentials, answered 401, then
    // sent again with them.
    for (int call = 0; call < 3; ++call)
        QCOMPARE(ErrorOf([&] { client.proxy()->SetLives(1001); }), QStringLiteral("<no error>"));
    // The challenge came once; after it the credentials went along at once.
    QCOMPARE(authorized, QList<bool>({false, true, true, true}));

    // The connection is still open, as between two polls.
    QVERIFY2(!ProcessMemoryHolds(maskedEncoded), "the Base64 of the credentials is still in memory");
    // Both the Base64 and the joined form are checked while the connection is still open.
    QVERIFY2(!ProcessMemoryHolds(maskedJoined), "user:password is still in memory");
}

// A GUI-less application is enough, since this test builds no widgets.
QTEST_GUILESS_MAIN(TestHttpTransport)
#include "tst_http_transport.moc"
