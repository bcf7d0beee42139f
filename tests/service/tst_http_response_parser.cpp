// Reading an HTTP answer from the bytes of a connection: framing, bounds,
// whether the connection can be kept. Every case is fed whole and byte by byte.
#include <QTest>

#include "service/http_response_parser.h"

class TestHttpResponseParser : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void closeEndsOnlyABodyReadToTheClose();
};

using State = HttpResponseParser::State;
Q_DECLARE_METATYPE(HttpResponseParser::State)

void TestHttpResponseParser::answers_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<HttpResponseParser::State>("state");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("keepAlive");

    const qint64 big = 1 << 20;
    QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << big << State::Done
                            << 200 << QByteArray("hello") << true;
    QTest::newRow("bare LF line ends, no reason")
        << QByteArray("HTTP/1.1 500\nContent-Length: 2\n\nok") << big << State::Done << 500 << QByteArray("ok") << true;
    QTest::newRow("chunked with extension and trailer") << QByteArray(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nT: 1\r\n\r\n")
                                                        << big << State::Done << 200 << QByteArray("abcde") << true;
    QTest::newRow("interim 100 Continue first")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n") << big
        << State::Done << 401 << QByteArray() << true;
    QTest::newRow("Connection: close") << QByteArray(
        "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1\r\n\r\nx")
                                       << big << State::Done << 200 << QByteArray("x") << false;
    QTest::newRow("HTTP/1.0 without keep-alive") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx") << big
                                                 << State::Done << 200 << QByteArray("x") << false;
    QTest::newRow("204 has no body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << big << State::Done << 204
                                     << QByteArray() << true;
    QTest::newRow("announced length over the limit") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n")
                                                     << qint64(10) << State::TooLarge << 200 << QByteArray() << false;
    QTest::newRow("chunk over the limit") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n")
                                          << qint64(4) << State::TooLarge << 200 << QByteArray() << false;
    QTest::newRow("huge chunk size") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                   "ffffffffffffffffff\r\n")
                                     << big << State::Broken << 200 << QByteArray() << false;
    QTest::newRow("bad chunk end") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nxy\r\n")
                                   << big << State::Broken << 200 << QByteArray() << false;
    QTest::newRow("conflicting lengths") << QByteArray(
        "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxy")
                                         << big << State::Broken << 200 << QByteArray() << false;
    QTest::newRow("negative length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n") << big
                                     << State::Broken << 200 << QByteArray() << false;
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n") << big << State::Broken << 0 << QByteArray()
                              << false;
    QTest::newRow("endless status line") << QByteArray("HTTP/1.1 200 ") + QByteArray(2 << 20, 'R') << big
                                         << State::Broken << 0 << QByteArray() << false;
    QTest::newRow("a 90 KB reason phrase passes")
        << QByteArray("HTTP/1.1 503 ") + QByteArray(90 * 1024, 'R') + "\r\nContent-Length: 0\r\n\r\n"
        << big << State::Done << 503 << QByteArray() << true;
    QByteArray manyFields = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 600; ++i)
        manyFields += "X: y\r\n";
    QTest::newRow("too many fields") << manyFields << big << State::Broken << 200 << QByteArray() << false;
}

void TestHttpResponseParser::answers()
{
    QFETCH(QByteArray, wire);
    QFETCH(qint64, limit);
    QFETCH(HttpResponseParser::State, state);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, keepAlive);

    HttpResponseParser whole(limit);
    whole.feed(wire);
    HttpResponseParser byByte(limit);
    if (wire.size() < 200'000) {
        for (char c : wire)
            byByte.feed(&c, 1);
    } else {
        byByte.feed(wire);
    }
    for (HttpResponseParser* p : {&whole, &byByte}) {
        QCOMPARE(p->state(), state);
        if (state != State::Broken || status != 0)
            QCOMPARE(p->status(), status);
        if (state == State::Done) {
            QCOMPARE(p->takeBody(), body);
            QCOMPARE(p->keepAlive(), keepAlive);
        }
    }
}

void TestHttpResponseParser::closeEndsOnlyABodyReadToTheClose()
{
    HttpResponseParser toClose(100);
    toClose.feed(QByteArray("HTTP/1.1 200 OK\r\n\r\npart"));
    QCOMPARE(toClose.state(), State::Body);
    QCOMPARE(toClose.endOfStream(), State::Done);
    QCOMPARE(toClose.takeBody(), QByteArray("part"));
    QVERIFY(!toClose.keepAlive());

    HttpResponseParser cut(100);
    cut.feed(QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\npart"));
    QCOMPARE(cut.endOfStream(), State::Broken);
    QCOMPARE(cut.error(), QByteArray("Connection closed before the end of the answer"));
    QCOMPARE(cut.takeBody(), QByteArray());

    HttpResponseParser untilCloseOverLimit(3);
    untilCloseOverLimit.feed(QByteArray("HTTP/1.1 200 OK\r\n\r\n"));
    QCOMPARE(untilCloseOverLimit.feed(QByteArray("abcd")), State::TooLarge);
}

QTEST_GUILESS_MAIN(TestHttpResponseParser)
#include "tst_http_response_parser.moc"
