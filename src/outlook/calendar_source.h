#pragma once
// The user's calendar as the registration reads it: one appointment per item
// of the default calendar folder, with the values the agent relies on. The one
// implementation reads an iCalendar file (calendar_source_linux.cpp).
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

// Outlook's own numbers, kept so the candidate rules read the same on every system.
enum OlSensitivity { olNormal = 0, olPersonal = 1, olPrivate = 2, olConfidential = 3 };
enum OlBusyStatus { olFree = 0, olTentative = 1, olBusy = 2, olOutOfOffice = 3, olWorkingElsewhere = 4 };

struct AppointmentItem {
    QDateTime Start; // local time
    QDateTime End;   // local time
    int Sensitivity = olNormal;
    int BusyStatus = olBusy;
    QString Subject;
    QString Body;
    // Only when the calendar is read for what runs at a moment (ConnectAt):
    // the series the item belongs to and which of its occurrences it is (the
    // occurrence's first-planned start), and whether it is a changed
    // occurrence, which stands in for the series' own at that start.
    QString SeriesId;
    QDateTime OccurrenceId;
    bool ChangedOccurrence = false;
};

// Why a registration stops short of the portal, when it does.
enum class CalendarRefusal {
    None,
    CannotUse,         // the calendar cannot be attached or is not a calendar
    TooLarge,          // the calendar is beyond what the agent reads (calendar_bounds.h)
    TooManyCandidates, // more schedules than one request carries
};

class CalendarSource {
public:
    enum class Step { Item, End, TooLarge };

    virtual ~CalendarSource() = default;
    // Attaches to the calendar and stands before its first item; None once
    // attached.
    virtual CalendarRefusal Connect() = 0;
    // Attaches the same way to read what runs at `now` (local time): a
    // recurring series is read as those of its occurrences that run then
    // (none when none does), each with the series' values and its own start
    // and end; a changed occurrence comes as itself, naming the occurrence it
    // replaces. The search through a series is bounded (calendar_bounds.h).
    virtual CalendarRefusal ConnectAt(const QDateTime& now) = 0;
    // The next item, in the order the calendar yields them; after Connect a
    // recurring series is one item with its own start. Items come one at a time so that only
    // the ones registered are kept. Throws KorvelError when reading fails.
    virtual Step GetNext(AppointmentItem& item) = 0;
    // Lets go of the calendar and of all it took to read it; never asks its
    // program to quit.
    virtual void Release() = 0;
};

// Where the calendar is chosen in the settings file.
namespace CalendarSetting {
inline const QString OUTLOOK = QStringLiteral("OUTLOOK");
inline const QString CALENDAR = QStringLiteral("CALENDAR");
} // namespace CalendarSetting

// The calendar of this system: the given location, or the desktop's own
// personal calendar when it is empty.
std::unique_ptr<CalendarSource> MakeCalendarSource(const QString& location);
// The desktop's personal calendar when no location is set.
QString DefaultCalendarLocation();
