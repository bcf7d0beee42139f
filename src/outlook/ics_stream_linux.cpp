/*
 * Reads iCalendar data chunk by chunk, splits it into physical lines and joins folded ones. For
 * each logical line it decides from the name alone whether libical's parser is fed that line. A
 * stack of levels tracks which component a line belongs to. Only the calendar's events and zones,
 * and the rules inside a zone, reach the parser. A finished event or zone waits in ready_ until
 * next() hands it out. Passing a bound, a read error, or a first line other than BEGIN:VCALENDAR
 * stops the stream. stop() keeps the first reason, and every line after it is dropped.
 */
#include "outlook/ics_stream_linux.h"

#include <cstring>

namespace {

// Each read asks for up to this many bytes, into a buffer sized once at the first fill.
constexpr qsizetype ChunkBytes = 64 * 1024;
// No property name is longer; a line without ':' by then is not iCalendar.
constexpr qsizetype MaxNameBytes = 256;
// A line buffer grown past this by one long line is given back afterwards.
constexpr qsizetype KeptLineCapacity = 64 * 1024;

// Case-insensitive match of the whole word: the lengths must be equal, so "DTSTART" does not match
// "DTSTARTX".
bool Is(QByteArrayView text, const char* word)
{
    return text.size() == qsizetype(std::strlen(word)) && qstrnicmp(text.data(), word, text.size()) == 0;
}

// The properties an appointment is made of; an event's others are dropped.
bool EventNeeds(QByteArrayView name, bool recurrences)
{
    for (const char* wanted : {"DTSTART", "DTEND", "DURATION", "CLASS", "TRANSP", "STATUS", "SUMMARY", "DESCRIPTION",
                               "RECURRENCE-ID", "X-MICROSOFT-CDO-BUSYSTATUS"}) {
        if (Is(name, wanted))
            return true;
    }
    if (recurrences) {
        for (const char* wanted : {"RRULE", "RDATE", "EXDATE", "UID"}) {
            if (Is(name, wanted))
                return true;
        }
    }
    return false;
}

// The name ends at the first ':' or ';', since parameters follow a ';'. The result is -1 while the
// line has neither.
qsizetype NameEnd(QByteArrayView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == ':' || line[i] == ';')
            return i;
    }
    return -1;
}

// The text after the first ':', trimmed, or an empty view when there is no colon.
QByteArrayView ValueOf(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    return colon < 0 ? QByteArrayView() : line.sliced(colon + 1).trimmed();
}

} // namespace

IcsStream::IcsStream(Read read, Bounds bounds, bool recurrences) :
    read_(std::move(read)),
    bounds_(bounds),
    recurrences_(recurrences),
    parser_(icalparser_new())
{}

IcsStream::~IcsStream()
{
    if (ready_)
        icalcomponent_free(ready_);
    // Also frees a component the file left unfinished.
    if (parser_)
        icalparser_free(parser_);
}

// Reads until the first line has been judged or the stream has stopped. The result is true only
// once BEGIN:VCALENDAR has been accepted.
bool IcsStream::startsCalendar()
{
    while (firstLine_ && !stopped_ && advance()) {
    }
    return !firstLine_;
}

IcsStream::Step IcsStream::next(icalcomponent** component)
{
    *component = nullptr;
    // Reads until a component is ready or the stream stops. At the end of the data without a stop,
    // the step is End, or NotCalendar when no first line was ever accepted, as in an empty file.
    while (!ready_ && !stopped_) {
        if (!advance() && !ready_ && !stopped_)
            stop(firstLine_ ? Step::NotCalendar : Step::End);
    }
    // A ready component is handed out even after a stop. An event completed just before a bound
    // was passed therefore comes out before the final step.
    if (ready_) {
        *component = std::exchange(ready_, nullptr);
        handedZoneCut_ = readyZoneCut_;
        return readyStep_;
    }
    return stopStep_;
}

bool IcsStream::advance()
{
    if (pos_ == end_ && !fill()) {
        // The last line has no line after it to end it.
        if (!stopped_ && mode_ != Mode::None)
            finishLine();
        return false;
    }
    const char* begin = chunk_.constData() + pos_;
    const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', size_t(end_ - pos_)));
    const qsizetype size = newline ? newline - begin : end_ - pos_;
    takeLine(begin, size, newline != nullptr);
    // The newline itself is skipped. A piece without one is continued by the next chunk, and
    // atLineStart_ stays false meanwhile.
    pos_ += newline ? size + 1 : size;
    return true;
}

bool IcsStream::fill()
{
    if (eof_ || stopped_)
        return false;
    if (chunk_.isEmpty())
        chunk_.resize(ChunkBytes);
    const qint64 n = read_(chunk_.data(), chunk_.size());
    if (n < 0) {
        stop(Step::Failed);
        return false;
    }
    if (n == 0) {
        eof_ = true;
        return false;
    }
    // Bytes are counted before any line of the chunk is taken. A chunk crossing maxBytes therefore
    // stops with TooLarge and contributes nothing.
    total_ += n;
    if (total_ > bounds_.maxBytes) {
        stop(Step::TooLarge);
        return false;
    }
    pos_ = 0;
    end_ = n;
    return true;
}

// A piece of one physical line; `ends` when its line break was seen. A line
// that begins with a space or tab continues the line before it.
void IcsStream::takeLine(const char* data, qsizetype size, bool ends)
{
    if (atLineStart_) {
        atLineStart_ = false;
        // A continuation is taken only while a line is in progress. A leading space on the very
        // first line starts a new line instead.
        if (size > 0 && (data[0] == ' ' || data[0] == '\t') && mode_ != Mode::None) {
            ++data;
            --size;
        } else {
            if (mode_ != Mode::None)
                finishLine();
            startLine();
        }
    }
    // Dropped lines are never appended, so a long unwanted property costs no memory. Undecided
    // lines grow until their name has ended.
    if (mode_ == Mode::Undecided || mode_ == Mode::Keep) {
        line_.append(data, size);
        if (mode_ == Mode::Undecided)
            decide();
        // The extra byte allows for a '\r' that is still present before the line break.
        if (mode_ == Mode::Keep && line_.size() > bounds_.maxLineBytes + 1)
            stop(Step::TooLarge);
    }
    if (ends) {
        atLineStart_ = true;
        // The CR of each physical line's CRLF is removed, so folded lines join without it.
        if (line_.endsWith('\r'))
            line_.chop(1);
    }
}

void IcsStream::startLine()
{
    // A buffer that grew past KeptLineCapacity is released. A smaller one keeps its memory for the
    // next line.
    if (line_.capacity() > KeptLineCapacity)
        line_.clear();
    else
        line_.resize(0);
    mode_ = stopped_ ? Mode::Drop : Mode::Undecided;
}

// Keeps the line when the agent needs it, as soon as its name is known.
void IcsStream::decide()
{
    // A UTF-8 byte order mark is removed, on the first line only.
    if (firstLine_ && line_.startsWith("\xEF\xBB\xBF"))
        line_.remove(0, 3);
    const qsizetype nameEnd = NameEnd(line_);
    // Without ':' or ';' yet, the decision waits for more of the line, up to MaxNameBytes. Past
    // that the line is dropped, and on the first line the stream ends.
    if (nameEnd < 0) {
        if (line_.size() > MaxNameBytes) {
            mode_ = Mode::Drop;
            if (firstLine_)
                stop(Step::NotCalendar);
        }
        return;
    }
    const QByteArrayView name = QByteArrayView(line_).first(nameEnd).trimmed();
    // BEGIN and END lines are always kept, at any level, so the level stack stays balanced even
    // inside dropped components.
    if (Is(name, "BEGIN") || Is(name, "END")) {
        mode_ = Mode::Keep;
        return;
    }
    bool keep = false;
    // Other properties are kept only inside a fed level: the properties an event needs, and
    // everything in a zone and its rules. Lines of the calendar itself and of other components are
    // dropped.
    if (!levels_.isEmpty() && levels_.last().fed) {
        switch (levels_.last().frame) {
        case Frame::Event: keep = EventNeeds(name, recurrences_); break;
        case Frame::Zone:
        case Frame::ZoneRule: keep = true; break;
        case Frame::Calendar:
        case Frame::Other: break;
        }
    }
    mode_ = keep ? Mode::Keep : Mode::Drop;
    if (firstLine_ && !keep)
        stop(Step::NotCalendar);
}

void IcsStream::finishLine()
{
    const Mode mode = std::exchange(mode_, Mode::None);
    // A non-blank first line still undecided (short, without ':' or ';') means this is no
    // calendar. Blank lines elsewhere are simply passed over.
    if (mode == Mode::Undecided && !line_.trimmed().isEmpty() && firstLine_)
        stop(Step::NotCalendar);
    // The exact bound is checked once the CR has been removed.
    if (mode == Mode::Keep && line_.size() > bounds_.maxLineBytes)
        stop(Step::TooLarge);
    const qsizetype nameEnd = NameEnd(line_);
    if (mode != Mode::Keep || stopped_ || nameEnd < 0)
        return;
    const QByteArrayView name = QByteArrayView(line_).first(nameEnd).trimmed();
    // The first kept line must be BEGIN:VCALENDAR. Anything else ends the stream as NotCalendar.
    if (firstLine_) {
        if (!Is(name, "BEGIN") || !Is(ValueOf(line_), "VCALENDAR")) {
            stop(Step::NotCalendar);
            return;
        }
        firstLine_ = false;
    }
    if (Is(name, "BEGIN"))
        begin(ValueOf(line_));
    else if (Is(name, "END"))
        end();
    else if (icalcomponent* stray = feed())
        icalcomponent_free(stray);
}

void IcsStream::begin(QByteArrayView name)
{
    // Every BEGIN counts toward maxComponents, whether fed or not.
    if (++components_ > bounds_.maxComponents) {
        stop(Step::TooLarge);
        return;
    }
    Level level{Frame::Other, false};
    // Only a top-level VCALENDAR is the calendar. Events and zones are fed only directly inside
    // it, so an alarm inside an event is Other and none of its lines reach the parser.
    if (levels_.isEmpty()) {
        if (Is(name, "VCALENDAR"))
            level.frame = Frame::Calendar;
    } else {
        const Level top = levels_.last();
        if (top.frame == Frame::Calendar) {
            if (Is(name, "VEVENT")) {
                level = {Frame::Event, true};
            } else if (Is(name, "VTIMEZONE")) {
                level = {Frame::Zone, true};
                zoneRules_ = 0;
                zoneCut_ = false;
            }
        } else if (top.frame == Frame::Zone) {
            // A zone's sub-component is fed like its zone until the count passes maxZoneRules.
            // Later ones are left out, and the zone is marked as cut.
            level = {Frame::ZoneRule, top.fed};
            if (++zoneRules_ > bounds_.maxZoneRules) {
                zoneCut_ = true;
                level.fed = false;
            }
        }
    }
    levels_.append(level);
    if (level.fed) {
        if (icalcomponent* stray = feed())
            icalcomponent_free(stray);
    }
}

void IcsStream::end()
{
    if (levels_.isEmpty())
        return;
    const Level level = levels_.takeLast();
    if (!level.fed)
        return;
    // Only an END that completes a whole component yields one. A completed component that is
    // neither an event nor a zone is freed.
    icalcomponent* done = feed();
    if (!done)
        return;
    if (level.frame != Frame::Event && level.frame != Frame::Zone) {
        icalcomponent_free(done);
        return;
    }
    // ready_ is empty here, since next() reads only while nothing is ready and each line closes at
    // most one level.
    ready_ = done;
    readyStep_ = level.frame == Frame::Event ? Step::Event : Step::Zone;
    readyZoneCut_ = level.frame == Frame::Zone && zoneCut_;
}

icalcomponent* IcsStream::feed()
{
    // line_ is a QByteArray, so data() ends with the NUL the parser needs.
    return icalparser_add_line(parser_, line_.data());
}

void IcsStream::stop(Step step)
{
    // Only the first reason is kept.
    if (stopped_)
        return;
    stopped_ = true;
    stopStep_ = step;
    mode_ = Mode::Drop;
}
