// Draws the sticky notes under docs/: the four notes folded and unfolded, and
// the message note with a row marked read. Run by scripts/render-docs.sh on
// the offscreen platform.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QPainter>
#include <QTableView>
#include <QTextStream>

#include "fakes/fake_note_tray_icon.h"
#include "notify/sticky_notes.h"
#include "platform/handler_state.h"

namespace {
const QColor DesktopBlue(58, 110, 165);

// Days since 1899-12-30 plus the fraction of the day: 9:05 adds 545/1440, about 0.378.
TDateTime Day(int y, int m, int d, int hh, int mm)
{
    return QDate(1899, 12, 30).daysTo(QDate(y, m, d)) + (hh * 60 + mm) / 1440.0;
}

// Fake tray icons need no system tray on the offscreen platform, and a mark-read that answers true
// lets the marked row turn grey.
NoteHooks Hooks()
{
    NoteHooks h;
    h.trayIcons = [](const QList<QIcon>&) -> std::unique_ptr<NoteTrayIcon> {
        return std::make_unique<FakeNoteTrayIcon>();
    };
    h.markMsgRead = [](qint64) { return true; };
    return h;
}

// Fixed dates and names, so each run draws the same pictures; the second schedule entry runs past
// midnight to show a two-day range.
void Fill(StickyNotes& notes)
{
    notes.create(NoteKind::Mail, Hooks())
        .ShowMailList({{QStringLiteral("1"), Day(2004, 10, 17, 9, 5), QStringLiteral("佐藤 一郎"),
                        QStringLiteral("週次報告の件")},
                       {QStringLiteral("2"), Day(2004, 10, 17, 10, 12), QStringLiteral("鈴木 花子"),
                        QStringLiteral("Re: 打ち合わせ日程")},
                       {QStringLiteral("3"), Day(2004, 10, 17, 11, 40), QStringLiteral("田中 次郎"),
                        QStringLiteral("見積書を送付します")}});
    notes.create(NoteKind::Sched, Hooks())
        .ShowSchedList({{1, Day(2004, 10, 17, 13, 0), Day(2004, 10, 17, 14, 30), 0, QStringLiteral("定例会議"),
                         QStringLiteral("第2会議室")},
                        {2, Day(2004, 10, 17, 22, 0), Day(2004, 10, 18, 1, 0), 0, QStringLiteral("夜間作業"),
                         QStringLiteral("サーバ移行")}});
    notes.create(NoteKind::Msg, Hooks())
        .ShowMsgList({{11, Day(2004, 10, 17, 8, 50), QStringLiteral("受付"), QStringLiteral("お電話がありました"),
                       QStringLiteral("山本様より折り返しのお願い")},
                      {12, Day(2004, 10, 17, 9, 30), QStringLiteral("高橋 三郎"), QStringLiteral("資料の確認"),
                       QStringLiteral("共有フォルダに置きました")},
                      {13, Day(2004, 10, 17, 10, 5), QStringLiteral("総務"), QStringLiteral("健康診断"),
                       QStringLiteral("予約をお願いします")}});
    notes.create(NoteKind::Appro, Hooks())
        .ShowApproList({{QStringLiteral("1"), Day(2004, 10, 16, 17, 20), QStringLiteral("出張申請"), false},
                        {QStringLiteral("2"), Day(2004, 10, 17, 9, 0), QStringLiteral("備品購入"), true}});
}

// The notes as they stand on the desktop, in their top-left corner.
QPixmap Desktop(StickyNotes& notes)
{
    // A default QRect is null, so the first visible note's geometry becomes the area and later
    // ones widen it.
    QRect area;
    for (NoteKind kind : {NoteKind::Mail, NoteKind::Sched, NoteKind::Msg, NoteKind::Appro}) {
        if (notes.form(kind) && notes.form(kind)->isVisible())
            area |= notes.form(kind)->geometry();
    }
    // right() and bottom() are the last pixels, so +6 leaves a 5-pixel margin: a note at (5,5)
    // sized 150×40 gives right 154, bottom 44 and a 160×50 picture, margins equal on all sides.
    QPixmap picture(area.right() + 6, area.bottom() + 6);
    picture.fill(DesktopBlue);
    QPainter p(&picture);
    for (NoteKind kind : {NoteKind::Mail, NoteKind::Sched, NoteKind::Msg, NoteKind::Appro}) {
        // grab() renders the note off screen; it is drawn where it stands, so the picture keeps
        // the notes' stacking.
        TFusenForm* note = notes.form(kind).get();
        if (note && note->isVisible())
            p.drawPixmap(note->pos(), note->grab());
    }
    return picture;
}

bool Save(const QPixmap& pixmap, const QString& path)
{
    // The written path goes to standard output for the calling script; a failure goes to standard
    // error and makes the exit code 1.
    if (!pixmap.save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << "\n";
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // An optional first argument names the output directory; otherwise docs under the working
    // directory.
    const QDir docs(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    HandlerState handlers;
    StickyNotes notes(handlers);
    Fill(notes);
    bool ok = Save(Desktop(notes), docs.filePath(QStringLiteral("notes-folded.png")));

    // Each fill folds its note, so the first picture shows them folded; a caption click unfolds
    // each one. Fill created all four, so form(kind) is never empty here.
    for (NoteKind kind : {NoteKind::Mail, NoteKind::Sched, NoteKind::Msg, NoteKind::Appro})
        notes.form(kind)->AlarmCaptionClick();
    ok &= Save(Desktop(notes), docs.filePath(QStringLiteral("notes-unfolded.png")));

    // The message note alone, its second row marked read.
    for (NoteKind kind : {NoteKind::Mail, NoteKind::Sched, NoteKind::Appro})
        notes.form(kind)->hide();
    TFusenForm& msg = *notes.MsgForm;
    // Restacks only visible notes, so the message note moves up to the top corner.
    notes.ArrangeNotes();
    const QTableView& grid = *msg.Grid1;
    // Presses the middle of the second row, making it the row X2Click marks read; the hook answers
    // true, so the row turns grey.
    msg.Grid1MouseDown(grid.visualRect(grid.model()->index(1, 0)).center());
    msg.X2Click();
    ok &= Save(Desktop(notes), docs.filePath(QStringLiteral("message-note-read-row.png")));
    // &= keeps ok false once any save has failed.
    return ok ? 0 : 1;
}
