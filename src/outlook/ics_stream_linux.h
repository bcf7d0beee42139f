#pragma once
// An iCalendar file read as a stream: each event and each time zone of the
// calendar comes out alone and complete, as a libical component, and the
// calendar as a whole is never held. What the registration has no use for
// (alarms, to-dos, attachments, the other properties of an event) is dropped
// as it is read, without being kept even for a moment.
#include <libical/ical.h>

#include <QByteArray>
#include <QList>
#include <functional>

class IcsStream {
public:
    // Up to maxBytes into data: the count read, 0 at the end, -1 on an error.
    using Read = std::function<qint64(char* data, qint64 maxBytes)>;
    struct Bounds {
        qint64 maxBytes;
        qsizetype maxComponents;
        qsizetype maxLineBytes;
        qsizetype maxZoneRules; // rules past this are dropped; zoneRulesCut() tells
    };
    enum class Step { Event, Zone, End, NotCalendar, TooLarge, Failed };

    // With `recurrences`, an event keeps what says when it repeats (its rules,
    // its extra and excluded dates) and which series it belongs to.
    IcsStream(Read read, Bounds bounds, bool recurrences = false);
    ~IcsStream();
    IcsStream(const IcsStream&) = delete;
    IcsStream& operator=(const IcsStream&) = delete;

    // Whether the stream begins as a calendar does (reads up to its first line).
    bool startsCalendar();
    // The next event or zone, which the caller then owns; End, NotCalendar,
    // TooLarge and Failed are final.
    Step next(icalcomponent** component);
    // Whether the zone last handed out had more rules than the bound.
    bool zoneRulesCut() const { return handedZoneCut_; }

private:
    enum class Frame { Calendar, Event, Zone, ZoneRule, Other };
    struct Level {
        Frame frame;
        bool fed; // its lines go to the parser
    };
    enum class Mode { None, Undecided, Keep, Drop };

    bool advance(); // one more piece of a line; false at the end of the data
    bool fill();
    void takeLine(const char* data, qsizetype size, bool ends);
    void startLine();
    void decide();
    void finishLine();
    void begin(QByteArrayView name);
    void end();
    icalcomponent* feed(); // a component the line completed, if any
    void stop(Step step);

    Read read_;
    Bounds bounds_;
    bool recurrences_;
    QByteArray chunk_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    qint64 total_ = 0;
    bool eof_ = false;
    bool atLineStart_ = true;
    bool firstLine_ = true;

    QByteArray line_;
    Mode mode_ = Mode::None;
    QList<Level> levels_;
    qsizetype components_ = 0;
    qsizetype zoneRules_ = 0;
    bool zoneCut_ = false;

    icalparser* parser_ = nullptr;
    icalcomponent* ready_ = nullptr;
    Step readyStep_ = Step::End;
    bool readyZoneCut_ = false;
    bool handedZoneCut_ = false;
    bool stopped_ = false;
    Step stopStep_ = Step::End;
};
