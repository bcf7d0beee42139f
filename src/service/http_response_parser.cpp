/*
 * Reads one HTTP/1.x response incrementally. feed appends bytes to pending_ and alternates
 * parseHead and parseBody until one needs more bytes or the state leaves Head and Body. parseHead
 * pulls lines through takeLine, which enforces the head budget, and picks the body framing from
 * the status and headers. parseBody then moves bytes into body_ through appendBody, which enforces
 * bodyLimit_. fail records the error and drops buffered bytes, endOfStream settles a body read up
 * to the close, and once the state is Done, Broken or TooLarge, feed returns it unchanged.
 */
#include "service/http_response_parser.h"

namespace {
// A chunk-size line, extensions included, longer than this breaks the parse.
constexpr qsizetype MaxChunkLine = 1024;

// Only the list side is lowered, so `token` must be passed in lower case: "Keep-Alive, Upgrade"
// holds "keep-alive".
bool hasToken(const QByteArray& list, const QByteArray& token)
{
    for (const QByteArray& part : list.split(','))
        if (part.trimmed().toLower() == token)
            return true;
    return false;
}
} // namespace

HttpResponseParser::HttpResponseParser(qint64 bodyLimit) :
    bodyLimit_(bodyLimit)
{}

// Clears pending_ and body_ so a broken parser keeps no buffered bytes, and returns Broken so
// callers can return it directly.
HttpResponseParser::State HttpResponseParser::fail(const char* why)
{
    state_ = State::Broken;
    error_ = why;
    pending_.clear();
    body_.clear();
    return state_;
}

QByteArray HttpResponseParser::header(const QByteArray& name) const
{
    // Two fields "Vary: a" and "Vary: b" give "a, b".
    return headers(name).join(", ");
}

QList<QByteArray> HttpResponseParser::headers(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const auto& [field, value] : fields_)
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    return values;
}

// Returns false both for an incomplete line and for one over maxLength; callers tell them apart by
// state_. The length counts bytes before '\n', so a trailing '\r' counts too.
bool HttpResponseParser::takeLine(QByteArray& line, qsizetype maxLength)
{
    const qsizetype end = pending_.indexOf('\n');
    if (end < 0) {
        if (pending_.size() > maxLength)
            fail("Response head too large");
        return false;
    }
    if (end > maxLength) {
        fail("Response head too large");
        return false;
    }
    line = pending_.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    pending_.remove(0, end + 1);
    return true;
}

HttpResponseParser::State HttpResponseParser::feed(const char* data, qsizetype size)
{
    if (size <= 0 || (state_ != State::Head && state_ != State::Body))
        return state_;
    // Set before parsing, so even a first byte that breaks the response counts as started.
    started_ = true;
    pending_.append(data, size);
    // Looping lets bytes left over after the head go straight into the body in the same call.
    for (;;) {
        if (state_ == State::Head && !parseHead())
            break;
        if (state_ == State::Body && !parseBody())
            break;
        if (state_ != State::Head && state_ != State::Body)
            break;
    }
    // Bytes after the end of the response, or after the limit was hit, are dropped here.
    if (state_ == State::Done || state_ == State::TooLarge)
        pending_.clear();
    return state_;
}

bool HttpResponseParser::parseHead()
{
    QByteArray line;
    while (state_ == State::Head) {
        // Each line is charged its length plus 2 for the line end, even when only '\n' was sent.
        if (!takeLine(line, MaxHeadBytes - headBytes_))
            return false;
        headBytes_ += line.size() + 2;
        if (!statusSeen_) {
            if (line.isEmpty())
                continue; // stray line ends before the status line are allowed
            // "HTTP/1.1 200" is the shortest valid line: 12 bytes, with the space at index 8 and
            // the status digits at 9 to 11.
            if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ') {
                fail("Not an HTTP response");
                return false;
            }
            bool ok = false;
            status_ = line.mid(9, 3).toInt(&ok);
            // A character after the three digits must be a space; the reason phrase starts at 13.
            if (!ok || status_ < 100 || status_ > 999 || (line.size() > 12 && line[12] != ' ')) {
                fail("Not an HTTP response");
                return false;
            }
            http10_ = line[7] == '0';
            reason_ = line.mid(13).trimmed();
            statusSeen_ = true;
            continue;
        }
        if (!line.isEmpty()) {
            if (line[0] == ' ' || line[0] == '\t') { // a folded line continues the field before it
                if (fields_.isEmpty()) {
                    fail("Malformed header field");
                    return false;
                }
                fields_.last().second += ' ' + line.trimmed();
                continue;
            }
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                fail("Malformed header field");
                return false;
            }
            if (fields_.size() >= MaxHeaderFields) {
                fail("Response head too large");
                return false;
            }
            fields_.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            continue;
        }
        // The end of the head.
        if (status_ < 200 && status_ != 101) { // an interim answer: the real one follows
            statusSeen_ = false;
            fields_.clear();
            continue;
        }
        const QList<QByteArray> encodings = headers("Transfer-Encoding");
        const QList<QByteArray> lengths = headers("Content-Length");
        // 204 and 304 carry no body, and Transfer-Encoding outranks Content-Length. Only the last
        // coding counts: "gzip, chunked" is Chunked, while "chunked, gzip" is read to the close.
        if (status_ == 204 || status_ == 304) {
            framing_ = Framing::None;
        } else if (!encodings.isEmpty()) {
            const QByteArray last = encodings.last().split(',').last().trimmed().toLower();
            framing_ = last == "chunked" ? Framing::Chunked : Framing::UntilClose;
        } else if (!lengths.isEmpty()) {
            bool ok = false;
            // Every listed length must equal the first: "5, 5" gives 5, "5, 6" fails. A leading
            // '+' is rejected explicitly.
            const QByteArray first = lengths.first().split(',').first().trimmed();
            remaining_ = first.toLongLong(&ok);
            for (const QByteArray& value : lengths)
                for (const QByteArray& part : value.split(','))
                    if (part.trimmed() != first)
                        ok = false;
            if (!ok || remaining_ < 0 || first.startsWith('+')) {
                fail("Invalid Content-Length");
                return false;
            }
            // A declared length over the limit stops the parse before any body byte is read.
            if (remaining_ > bodyLimit_) {
                state_ = State::TooLarge;
                return false;
            }
            framing_ = Framing::Length;
        } else {
            framing_ = Framing::UntilClose;
        }
        // A body read to the close never keeps the connection. HTTP/1.0 needs an explicit
        // keep-alive; 1.1 keeps it unless it says close.
        const QByteArray connection = header("Connection");
        keepAlive_ = framing_ != Framing::UntilClose
            && (http10_ ? hasToken(connection, "keep-alive") : !hasToken(connection, "close"));
        state_ = (framing_ == Framing::None || (framing_ == Framing::Length && remaining_ == 0)) ? State::Done
                                                                                                 : State::Body;
    }
    return true;
}

bool HttpResponseParser::appendBody(const char* data, qsizetype size)
{
    // On overflow the gathered body is dropped, not kept partially.
    if (body_.size() + size > bodyLimit_) {
        state_ = State::TooLarge;
        body_.clear();
        return false;
    }
    body_.append(data, size);
    return true;
}

bool HttpResponseParser::parseBody()
{
    switch (framing_) {
    case Framing::None: state_ = State::Done; return true;
    case Framing::UntilClose: {
        // appendBody's result is not checked: on overflow state_ is TooLarge, and the false return
        // ends feed's loop.
        appendBody(pending_.constData(), pending_.size());
        pending_.clear();
        return false; // more until the connection closes
    }
    case Framing::Length: {
        // Takes at most remaining_, so bytes past the declared length stay in pending_. Returns
        // true only when Done.
        const qsizetype n = static_cast<qsizetype>(qMin<qint64>(remaining_, pending_.size()));
        if (!appendBody(pending_.constData(), n))
            return false;
        pending_.remove(0, n);
        remaining_ -= n;
        if (remaining_ == 0)
            state_ = State::Done;
        return state_ == State::Done;
    }
    case Framing::Chunked: break;
    }

    // Each step either advances chunkStep_ and breaks out of the switch to loop again, or returns
    // false when it needs more bytes.
    for (;;) {
        switch (chunkStep_) {
        case ChunkStep::Size: {
            QByteArray line;
            // The message is replaced only when takeLine failed for length; an incomplete line
            // leaves state_ unchanged.
            if (!takeLine(line, MaxChunkLine)) {
                if (state_ == State::Broken)
                    error_ = "Malformed chunk";
                return false;
            }
            const QByteArray digits = line.split(';').first().trimmed();
            bool ok = false;
            const qint64 size = digits.toLongLong(&ok, 16);
            // Fifteen hex digits cap the size at 2^60 - 1, well inside qint64; explicit sign
            // checks keep "+a" and "-0" out.
            if (!ok || digits.isEmpty() || digits.size() > 15 || size < 0 || digits.startsWith('+')
                || digits.startsWith('-')) {
                fail("Malformed chunk");
                return false;
            }
            if (size == 0) {
                chunkStep_ = ChunkStep::Trailer;
                break;
            }
            // A chunk that would overflow is refused from its size line, before its data arrives.
            if (body_.size() + size > bodyLimit_) {
                state_ = State::TooLarge;
                body_.clear();
                return false;
            }
            remaining_ = size;
            chunkStep_ = ChunkStep::Data;
            break;
        }
        case ChunkStep::Data: {
            const qsizetype n = static_cast<qsizetype>(qMin<qint64>(remaining_, pending_.size()));
            if (!appendBody(pending_.constData(), n))
                return false;
            pending_.remove(0, n);
            remaining_ -= n;
            if (remaining_ > 0)
                return false;
            chunkStep_ = ChunkStep::DataEnd;
            break;
        }
        case ChunkStep::DataEnd: {
            QByteArray line;
            // The line after chunk data must be empty; with room for 2 bytes, "\r\n" and "\n" pass
            // and anything longer breaks.
            if (!takeLine(line, 2)) {
                if (state_ == State::Broken)
                    error_ = "Malformed chunk";
                return false;
            }
            if (!line.isEmpty()) {
                fail("Malformed chunk");
                return false;
            }
            chunkStep_ = ChunkStep::Size;
            break;
        }
        case ChunkStep::Trailer: {
            QByteArray line;
            // Trailer fields share the head budget and are discarded; the empty line ends the
            // response.
            if (!takeLine(line, MaxHeadBytes - headBytes_))
                return false;
            headBytes_ += line.size() + 2;
            if (line.isEmpty()) {
                state_ = State::Done;
                return true;
            }
            break;
        }
        }
    }
}

// In Done, Broken or TooLarge the state is returned unchanged.
HttpResponseParser::State HttpResponseParser::endOfStream()
{
    if (state_ == State::Body && framing_ == Framing::UntilClose) {
        state_ = State::Done;
        keepAlive_ = false;
    } else if (state_ == State::Head || state_ == State::Body) {
        fail("Connection closed before the end of the answer");
    }
    return state_;
}
