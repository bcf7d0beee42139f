#pragma once
// The user's calendar as the registration reads it: one appointment per item
// of the default calendar folder, with the values the agent relies on. On
// Windows this is Outlook's object model; on Linux an iCalendar file.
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
};

class CalendarSource {
public:
    virtual ~CalendarSource() = default;
    // Attaches to the calendar; false when it cannot be used at all.
    virtual bool Connect() = 0;
    // The items in the order the calendar yields them; a recurring series is
    // one item with its own start. Throws KorvelError when reading fails.
    virtual QList<AppointmentItem> Items() = 0;
    // Lets go of the calendar; never asks its program to quit.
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
