#pragma once
// Reads one HTTP/1.x response from the bytes of a connection, as they arrive:
// the status line, the header fields and the body (by Content-Length, in
// chunks, or up to the end of the connection). Every part has a bound, so a
// hostile server cannot make it hold more than the body limit and the head
// limit together.
#include <QByteArray>
#include <QList>
#include <QPair>

class HttpResponseParser {
public:
    enum class State { Head, Body, Done, Broken, TooLarge };

    // A head (status line and fields) larger than this is refused; a reason
    // phrase of some tens of KB still passes.
    static constexpr qsizetype MaxHeadBytes = 1024 * 1024;
    static constexpr int MaxHeaderFields = 500;

    explicit HttpResponseParser(qint64 bodyLimit);

    // Takes the next bytes of the connection. Bytes after the end of the
    // response are left unread (they would be the next answer on a reused
    // connection, which no server sends unasked).
    State feed(const char* data, qsizetype size);
    State feed(const QByteArray& bytes) { return feed(bytes.constData(), bytes.size()); }
    // The server closed the connection: ends a body read to the close, breaks
    // anything else.
    State endOfStream();

    State state() const { return state_; }
    // True once any byte arrived: a reused connection that closes before it
    // may be tried again on a fresh one.
    bool started() const { return started_; }
    int status() const { return status_; }
    const QByteArray& reason() const { return reason_; }
    // The field's value (fields of that name joined by ", "); empty if absent.
    QByteArray header(const QByteArray& name) const;
    // Every value of the field, one per occurrence.
    QList<QByteArray> headers(const QByteArray& name) const;
    QByteArray takeBody() { return std::exchange(body_, QByteArray()); }
    // Whether the connection may carry the next request.
    bool keepAlive() const { return keepAlive_ && state_ == State::Done; }
    QByteArray error() const { return error_; }

private:
    enum class Framing { Length, Chunked, UntilClose, None };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    bool parseHead();
    bool parseBody();
    bool takeLine(QByteArray& line, qsizetype maxLength);
    State fail(const char* why);
    bool appendBody(const char* data, qsizetype size);

    qint64 bodyLimit_;
    State state_ = State::Head;
    bool started_ = false;
    QByteArray pending_; // bytes not consumed yet
    qsizetype headBytes_ = 0;
    bool statusSeen_ = false;
    int status_ = 0;
    QByteArray reason_;
    bool http10_ = false;
    QList<QPair<QByteArray, QByteArray>> fields_;
    Framing framing_ = Framing::UntilClose;
    qint64 remaining_ = 0;
    ChunkStep chunkStep_ = ChunkStep::Size;
    bool keepAlive_ = false;
    QByteArray body_;
    QByteArray error_;
};
