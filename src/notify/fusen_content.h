#pragma once
// What one note shows, worked out from a list of items without any window:
// its captions, its columns and the text of every cell.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/portal_records.h"
#include "notify/kept_lists.h"

struct NoteContent {
    NoteKind kind = NoteKind::Mail;
    QString ShortCaption;
    QString LongCaption;
    QStringList headers;
    QList<int> defaultWidths;
    QList<QStringList> rows;
    // The message note remembers which message each row shows, so marking a
    // row read never reaches another message after the kept list changed.
    QList<qint64> messageIds;
};

// "yyyy/mm/dd hh:nn" of a service day count, as it comes (no time-zone shift).
QString FormatDayCount(TDateTime t);
// The first cell of a schedule row.
QString ScheduleTimeRange(TDateTime start, TDateTime end);

NoteContent MailContent(const ArrayOfTMailHeader& list);
NoteContent SchedContent(const ArrayOfTSchedule& list);
NoteContent MsgContent(const ArrayOfTMsgComment& list);
NoteContent ApproContent(const ArrayOfTSanction& list);

QColor NoteColor(NoteKind kind);
// The note's picture in its own image list.
int NoteTrayImage(NoteKind kind);
// The settings section that holds the note's column widths, also its name.
QString NoteName(NoteKind kind);
// A cell's text as a tooltip: a tooltip takes markup for rich text, and the
// portal's text shows as it is (tags and all), never as pictures or links.
QString PlainToolTip(const QString& text);
