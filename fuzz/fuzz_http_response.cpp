// Any bytes as what a server sends back, fed to the HTTP answer reader in
// pieces of every size, as a connection delivers them. The first byte picks
// the body limit, the second how the rest is cut into pieces. Whatever
// arrives: the body never exceeds the limit, an answer once ended (done,
// broken, too large) stays as it ended, and the outcome does not depend on
// how the bytes were cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "service/http_response_parser.h"

namespace {
using State = HttpResponseParser::State;

int Rank(State s)
{
    switch (s) {
    case State::Head: return 0;
    case State::Body: return 1;
    default: return 2;
    }
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Outcome {
    State state;
    int status;
    QByteArray reason;
    QByteArray body;
    bool keepAlive;
};

// Feeds the stream in pieces whose sizes come from cut (0: all at once), then
// the end of the connection, checking at every step.
Outcome Read(const QByteArray& stream, qint64 limit, uint8_t cut)
{
    HttpResponseParser parser(limit);
    Check(parser.state() == State::Head && !parser.started());
    State last = parser.state();
    const auto step = [&](State now) {
        Check(now == parser.state());
        Check(Rank(now) >= Rank(last));
        if (Rank(last) == 2)
            Check(now == last); // an ended answer stays as it ended
        if (now == State::Broken)
            Check(!parser.error().isEmpty());
        Check(!parser.keepAlive() || now == State::Done);
        last = now;
    };
    qsizetype at = 0;
    unsigned pieceSeed = cut;
    while (at < stream.size()) {
        qsizetype n = stream.size() - at;
        if (cut != 0) {
            // Sizes from 1 to 64 drawn from the seed and the bytes themselves.
            pieceSeed = pieceSeed * 33u + static_cast<uint8_t>(stream[at]);
            n = qMin<qsizetype>(n, 1 + pieceSeed % 64);
        }
        step(parser.feed(stream.constData() + at, n));
        at += n;
    }
    step(parser.feed(nullptr, 0));
    step(parser.endOfStream());
    Check(parser.state() != State::Head && parser.state() != State::Body);

    Outcome out{parser.state(), parser.status(), parser.reason(), parser.takeBody(), parser.keepAlive()};
    Check(out.body.size() <= limit);
    if (out.state != State::Done)
        Check(out.body.isEmpty());
    // A body framed by its length is exactly that long.
    if (out.state == State::Done && parser.headers("Transfer-Encoding").isEmpty() && out.status != 204
        && out.status != 304 && !parser.headers("Content-Length").isEmpty())
        Check(out.body.size() == parser.header("Content-Length").split(',').first().trimmed().toLongLong());
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static constexpr qint64 Limits[] = {0, 1, 16, 300, 4096, 1 << 20};
    const qint64 limit = Limits[data[0] % (sizeof Limits / sizeof Limits[0])];
    const QByteArray stream(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    const Outcome whole = Read(stream, limit, 0);
    const Outcome pieces = Read(stream, limit, data[1] == 0 ? 1 : data[1]);
    Check(whole.state == pieces.state);
    Check(whole.status == pieces.status);
    Check(whole.reason == pieces.reason);
    Check(whole.body == pieces.body);
    Check(whole.keepAlive == pieces.keepAlive);
    return 0;
}
