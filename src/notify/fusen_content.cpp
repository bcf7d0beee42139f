/*
 * Builds what each kind of note shows from a portal list, with no window involved. Frame sets the
 * captions, headers and default widths and reserves one row per item. Each kind's function then
 * appends a row of cell texts per item, and the message kind also records each item's ID at the
 * same index as its row. Day counts are split by SplitDayCount into a date, an hour and a minute
 * and printed as "yyyy/mm/dd hh:nn". Small lookups map a kind to its colour, its tray picture
 * index and its settings name.
 */
#include "notify/fusen_content.h"

#include <QDate>
#include <QTextDocument>
#include <QTime>
#include <cmath>

#include "core/display_text.h"
#include "notify/fusen_texts.h"

namespace {
struct DayParts {
    QDate date;
    int hour = 0;
    int minute = 0;
};

// Day 0 is 1899-12-30, and the fraction is the time of day. Example: t = 2.375 gives days 2, so
// 1900-01-01; 0.375 × 86,400,000 = 32,400,000 ms, which is 540 minutes, so 09:00. floor also
// splits negative counts: -0.25 gives 1899-12-29 at 18:00.
DayParts SplitDayCount(TDateTime t)
{
    // Whole minutes: seconds never show, and rounding to the millisecond
    // first keeps 09:00 from reading 08:59.
    const double days = std::floor(t);
    qint64 ms = std::llround((t - days) * 86'400'000.0);
    // A fraction just below 1 can round to a full 86,400,000 ms, which would read 24:00; the clamp
    // keeps it on the same date at 23:59.
    ms = std::clamp<qint64>(ms, 0, 86'400'000 - 1);
    DayParts parts;
    parts.date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    const qint64 minutes = ms / 60'000;
    parts.hour = static_cast<int>(minutes / 60);
    parts.minute = static_cast<int>(minutes % 60);
    return parts;
}

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString TimeOf(const DayParts& p)
{
    return TwoDigits(p.hour) + QLatin1Char(':') + TwoDigits(p.minute);
}

QString DateOf(const DayParts& p)
{
    // The year is padded to four digits and the month and day to two, e.g. 1900/01/01.
    return QStringLiteral("%1/%2/%3")
        .arg(p.date.year(), 4, 10, QLatin1Char('0'))
        .arg(TwoDigits(p.date.month()), TwoDigits(p.date.day()));
}

// Portal text in a cell: a readable length, whatever the server sent.
QString Cell(const QString& text)
{
    return CutForDisplay(text);
}

// The short caption puts the count between the kind's opening and the shared ending. The long
// caption right-aligns the count in three characters before the sentence: n = 7 gives "  7". A
// count of four or more digits is not cut.
NoteContent Frame(NoteKind kind, const QString& opening, const QString& sentence, const QStringList& headers,
                  QList<int> widths, qsizetype n)
{
    NoteContent c;
    c.kind = kind;
    c.ShortCaption = opening + QString::number(n) + FusenTexts::ShortEnd;
    c.LongCaption = QStringLiteral("%1").arg(n, 3) + sentence;
    c.headers = headers;
    c.defaultWidths = std::move(widths);
    c.rows.reserve(n);
    return c;
}
} // namespace

QString FormatDayCount(TDateTime t)
{
    const DayParts p = SplitDayCount(t);
    return DateOf(p) + QLatin1Char(' ') + TimeOf(p);
}

QString ScheduleTimeRange(TDateTime start, TDateTime end)
{
    const DayParts s = SplitDayCount(start);
    const DayParts e = SplitDayCount(end);
    const QString from = DateOf(s) + QLatin1Char(' ') + TimeOf(s);
    // Different dates show both ends in full, and the same date with a different end time shows
    // only the end's time (start 09:00, end 10:30 gives the start date with "09:00", the
    // separator, then "10:30"). Identical start and end show the start alone.
    if (s.date != e.date)
        return from + FusenTexts::RangeSeparator + DateOf(e) + QLatin1Char(' ') + TimeOf(e);
    if (s.hour != e.hour || s.minute != e.minute)
        return from + FusenTexts::RangeSeparator + TimeOf(e);
    return from;
}

NoteContent MailContent(const ArrayOfTMailHeader& list)
{
    NoteContent c = Frame(NoteKind::Mail, FusenTexts::MailShort, FusenTexts::MailSentence, FusenTexts::MailHeaders,
                          {100, 120, 200}, list.size());
    for (const TMailHeader& m : list) {
        QString subject = Cell(m.Subject);
        // Tabs are taken out of the subject only, after it has been cut to display length.
        subject.remove(QLatin1Char('\t'));
        c.rows.append({FormatDayCount(m.RecvTime), Cell(m.From), subject});
    }
    return c;
}

NoteContent SchedContent(const ArrayOfTSchedule& list)
{
    NoteContent c = Frame(NoteKind::Sched, FusenTexts::SchedShort, FusenTexts::SchedSentence, FusenTexts::SchedHeaders,
                          {180, 200, 200}, list.size());
    for (const TSchedule& s : list)
        c.rows.append({ScheduleTimeRange(s.StartTime, s.EndTime), Cell(s.Subject), Cell(s.Comment)});
    return c;
}

NoteContent MsgContent(const ArrayOfTMsgComment& list)
{
    NoteContent c = Frame(NoteKind::Msg, FusenTexts::MsgShort, FusenTexts::MsgSentence, FusenTexts::MsgHeaders,
                          {100, 120, 180, 200}, list.size());
    // messageIds runs parallel to rows: entry i is the message shown in row i.
    c.messageIds.reserve(list.size());
    for (const TMsgComment& m : list) {
        c.rows.append({FormatDayCount(m.AddTime), Cell(m.From), Cell(m.Subject), Cell(m.Comment)});
        c.messageIds.append(m.ID);
    }
    return c;
}

NoteContent ApproContent(const ArrayOfTSanction& list)
{
    NoteContent c = Frame(NoteKind::Appro, FusenTexts::ApproShort, FusenTexts::ApproSentence, FusenTexts::ApproHeaders,
                          {100, 180, 80}, list.size());
    for (const TSanction& s : list)
        c.rows.append({FormatDayCount(s.AddTime), Cell(s.Title),
                       s.SubMode ? FusenTexts::SubstituteApproval : FusenTexts::NormalApproval});
    return c;
}

QColor NoteColor(NoteKind kind)
{
    switch (kind) {
    case NoteKind::Mail: return QColor(255, 0, 255);
    case NoteKind::Sched: return QColor(0, 255, 255);
    case NoteKind::Msg: return QColor(255, 255, 0);
    case NoteKind::Appro: return QColor(0, 255, 0);
    }
    // A value outside the four kinds gets an invalid colour.
    return {};
}

int NoteTrayImage(NoteKind kind)
{
    // The enum's own value is the image index, so the note's image list must follow the enum's
    // order.
    return static_cast<int>(kind);
}

QString NoteName(NoteKind kind)
{
    switch (kind) {
    case NoteKind::Mail: return QStringLiteral("MailForm");
    case NoteKind::Sched: return QStringLiteral("SchedForm");
    case NoteKind::Msg: return QStringLiteral("MsgForm");
    case NoteKind::Appro: return QStringLiteral("ApproForm");
    }
    // A value outside the four kinds gets an empty name.
    return {};
}

QString PlainToolTip(const QString& text)
{
    // Escaped into a paragraph of its own: a tooltip guesses from the text
    // whether it is markup, and so would a bare text.
    return Qt::convertFromPlainText(CutForDisplay(text), Qt::WhiteSpaceNormal);
}
