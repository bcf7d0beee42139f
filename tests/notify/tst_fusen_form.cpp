// The sticky note on its own: what it shows, how it folds and unfolds, where
// it stands, the column widths it keeps and the rows it marks read.
#include <QtTest>

#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>

#include "core/profile_file.h"
#include "fakes/fake_note_tray_icon.h"
#include "notify/fusen_form.h"
#include "notify/fusen_geometry.h"
#include "notify/note_grid_model.h"
#include "notify/note_grid_view.h"
#include "notify/shadow_label.h"
#include "notify/sticky_notes.h"
#include "platform/code_page.h"
#include "platform/handler_state.h"

namespace {
// Service day count of a local date and time.
TDateTime Day(int y, int m, int d, int hh = 0, int mm = 0)
{
    return QDate(1899, 12, 30).daysTo(QDate(y, m, d)) + (hh * 60 + mm) / 1440.0;
}

ArrayOfTMailHeader Mails(int n)
{
    ArrayOfTMailHeader list;
    for (int i = 0; i < n; ++i)
        list.append({QString::number(i), Day(2004, 10, 17, 9, 5), QStringLiteral("sato"), QStringLiteral("subject")});
    return list;
}

ArrayOfTMsgComment Messages(const QList<qint64>& ids)
{
    ArrayOfTMsgComment list;
    for (qint64 id : ids)
        list.append({id, Day(2004, 10, 17, 9, 0), QStringLiteral("suzuki"), QStringLiteral("s"), QStringLiteral("c")});
    return list;
}

// A tooltip's text as the user reads it: Qt takes what looks like markup for
// rich text.
QString ShownText(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// The geometry each note has when it is about to be mapped: what a window
// manager finds in its first configuration.
class GeometryAtShow : public QObject {
public:
    QList<QRect> seen;
    void watch(QWidget& w) { w.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            seen.append(static_cast<QWidget*>(watched)->geometry());
        return false;
    }
};

// Notes as the main window makes them, on a settings file of their own and
// with recording tray icons and a recording mark-read.
struct NoteFixture {
    NoteFixture() :
        codePage(MakeCodePage("UTF-8")),
        settings(dir.filePath(QStringLiteral("KorvelPop.ini")), *codePage)
    {}
    NoteHooks hooks()
    {
        NoteHooks h;
        h.settings = &settings;
        h.trayIcons = [this](const QList<QIcon>&) -> std::unique_ptr<NoteTrayIcon> {
            auto icon = std::make_unique<FakeNoteTrayIcon>();
            icons.append(icon.get());
            return icon;
        };
        h.mainTrayClick = [this] { ++mainClicks; };
        h.markMsgRead = [this](qint64 id) {
            marked.append(id);
            return markAnswer;
        };
        return h;
    }
    TFusenForm& note(NoteKind kind) { return notes.create(kind, hooks()); }
    FakeNoteTrayIcon& iconOf(const TFusenForm& f) { return static_cast<FakeNoteTrayIcon&>(*f.CoolTrayIcon1); }
    QColor background(TFusenForm& f, int gridRow, int role = Qt::BackgroundRole)
    {
        return f.Grid1->model()->index(gridRow - 1, 1).data(role).value<QColor>();
    }

    QTemporaryDir dir;
    std::unique_ptr<CodePage> codePage;
    ProfileFile settings;
    HandlerState handlers;
    StickyNotes notes{handlers};
    QList<FakeNoteTrayIcon*> icons;
    int mainClicks = 0;
    QList<qint64> marked;
    bool markAnswer = true;
};
} // namespace

class TestFusenForm : public QObject {
    Q_OBJECT
private slots:
    void threeMailsFoldedAndUnfolded();
    void cellsOfEachKind();
    void scheduleRange_data();
    void scheduleRange();
    void unfoldedSize_data();
    void unfoldedSize();
    void unfoldingRealNotes();
    void stackingSkipsAbsentAndHidden();
    void stackingWithinTheFreeArea_data();
    void stackingWithinTheFreeArea();
    void placedBeforeBeingShown();
    void columnWidthsComeBackFromTheSettingsFile();
    void timeColumnKeepsTheKindsWidthAndShowsItsTime_data();
    void timeColumnKeepsTheKindsWidthAndShowsItsTime();
    void readRowsLastWhileTheNoteStaysOnScreen();
    void readRowIsGreyWhileSelected();
    void markReadSendsTheRowsOwnWholeId();
    void refusedMarkReadLeavesTheRow();
    void closingHidesAndActsAsAMainTrayClick();
    void tooltipOnlyForCutCellsOutsideTheFirstColumn_data();
    void tooltipOnlyForCutCellsOutsideTheFirstColumn();
    void portalTextInTooltipsIsPlain_data();
    void portalTextInTooltipsIsPlain();
};

void TestFusenForm::threeMailsFoldedAndUnfolded()
{
    NoteFixture fx;
    TFusenForm& f = fx.note(NoteKind::Mail);
    f.ShowMailList(Mails(3));
    QCOMPARE(f.objectName(), QStringLiteral("MailForm"));
    QVERIFY(f.isVisible());
#ifdef Q_OS_WIN
    QCOMPARE(f.windowType(), Qt::Tool); // no task-bar button
#else
    // Not a tool window, which X11 window managers may hide while another
    // program has the focus; kept off the task bar when it is mapped.
    QCOMPARE(f.windowType(), Qt::Window);
#endif
    QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(f.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(f.AlarmCaption->text(), QStringLiteral("メール(3)"));
    QCOMPARE(f.size(), QSize(150, 40));
    QCOMPARE(f.palette().color(QPalette::Window), QColor(255, 0, 255));
    QCOMPARE(fx.iconOf(f).hint, QStringLiteral("  3件のメールが届いています"));
    QCOMPARE(fx.iconOf(f).index, 0);
    QVERIFY(fx.iconOf(f).visible);
    // The hide button keeps its corner: 6 from the top, 8 from the right.
    QCOMPARE(f.SpeedButton1->geometry(), QRect(150 - 8 - 28, 6, 28, 25));

    f.AlarmCaptionClick();
    QCOMPARE(f.AlarmCaption->text(), QStringLiteral("  3件のメールが届いています"));
    QVERIFY(!f.isFolded());
    QCOMPARE(f.SpeedButton1->geometry().right(), f.width() - 8 - 1);
    f.N1Click();
    QVERIFY(f.isFolded());
    QCOMPARE(f.AlarmCaption->text(), QStringLiteral("メール(3)"));
    f.O1Click();
    QVERIFY(!f.isFolded());
    // Every fill folds the note again.
    f.ShowMailList(Mails(3));
    QVERIFY(f.isFolded());
    QCOMPARE(f.size(), QSize(150, 40));
}

void TestFusenForm::cellsOfEachKind()
{
    ArrayOfTMailHeader mails = Mails(1);
    mails[0].Subject = QStringLiteral("a\tb\t\tc");
    NoteContent mail = MailContent(mails);
    QCOMPARE(mail.rows.at(0),
             (QStringList{QStringLiteral("2004/10/17 09:05"), QStringLiteral("sato"), QStringLiteral("abc")}));
    QCOMPARE(mail.headers, (QStringList{QStringLiteral("受信時刻"), QStringLiteral("送信者"), QStringLiteral("件名")}));
    QCOMPARE(mail.defaultWidths, (QList<int>{100, 120, 200}));

    ArrayOfTSanction approvals{{QStringLiteral("1"), Day(2004, 10, 17, 23, 59), QStringLiteral("title"), true},
                               {QStringLiteral("2"), Day(2004, 10, 17), QStringLiteral("t2"), false}};
    NoteContent appro = ApproContent(approvals);
    QCOMPARE(appro.ShortCaption, QStringLiteral("承認依頼(2)"));
    QCOMPARE(appro.LongCaption, QStringLiteral("  2件の承認依頼があります"));
    QCOMPARE(appro.rows.at(0).at(0), QStringLiteral("2004/10/17 23:59"));
    QCOMPARE(appro.rows.at(0).at(2), QStringLiteral("代理承認"));
    QCOMPARE(appro.rows.at(1).at(2), QStringLiteral("通常決裁"));

    NoteContent msg = MsgContent(Messages({7, 8}));
    QCOMPARE(msg.ShortCaption, QStringLiteral("伝言板(2)"));
    QCOMPARE(msg.LongCaption, QStringLiteral("  2件の伝言メッセージがあります"));
    QCOMPARE(msg.headers.size(), 4);
    QCOMPARE(msg.messageIds, (QList<qint64>{7, 8}));
    QCOMPARE(SchedContent({{1, Day(2004, 10, 17, 9), Day(2004, 10, 17, 9), 0, {}, {}}}).LongCaption,
             QStringLiteral("  1件のスケジュール設定があります"));

    // A subject of megabytes shows a readable part of itself.
    ArrayOfTMailHeader huge = Mails(1);
    huge[0].Subject = QString(2'000'000, QLatin1Char('x'));
    QVERIFY(MailContent(huge).rows.at(0).at(2).size() <= 1001);
    QCOMPARE(MailContent(Mails(1000)).ShortCaption, QStringLiteral("メール(1000)"));
    QCOMPARE(MailContent(Mails(1000)).LongCaption, QStringLiteral("1000件のメールが届いています"));
}

void TestFusenForm::scheduleRange_data()
{
    QTest::addColumn<TDateTime>("start");
    QTest::addColumn<TDateTime>("end");
    QTest::addColumn<QString>("cell");
    QTest::newRow("same day") << Day(2004, 10, 17, 9) << Day(2004, 10, 17, 10, 30)
                              << QStringLiteral("2004/10/17 09:00 ～ 10:30");
    QTest::newRow("same time") << Day(2004, 10, 17, 9) << Day(2004, 10, 17, 9) << QStringLiteral("2004/10/17 09:00");
    QTest::newRow("over midnight") << Day(2004, 10, 17, 22) << Day(2004, 10, 18, 1)
                                   << QStringLiteral("2004/10/17 22:00 ～ 2004/10/18 01:00");
    QTest::newRow("seconds play no part")
        << Day(2004, 10, 17, 9) << Day(2004, 10, 17, 9) + 30.0 / 86400 << QStringLiteral("2004/10/17 09:00");
}

void TestFusenForm::scheduleRange()
{
    QFETCH(TDateTime, start);
    QFETCH(TDateTime, end);
    QFETCH(QString, cell);
    QCOMPARE(ScheduleTimeRange(start, end), cell);
}

void TestFusenForm::unfoldedSize_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("widths");
    QTest::addColumn<int>("gridHeight");
    QTest::addColumn<QSize>("client");
    // Scroll extras 20 (vertical) and 18 (horizontal), screen 1024 wide.
    QTest::newRow("5 items") << 6 << 420 << 132 << QSize(445, 172);
    QTest::newRow("20 items") << 21 << 420 << 300 << QSize(445, 340);
    QTest::newRow("exactly fits") << 6 << 1024 - 10 - 25 << 132 << QSize(1014, 172);
    QTest::newRow("too wide") << 6 << 1024 - 10 - 24 << 150 << QSize(1014, 190);
    QTest::newRow("too wide and long") << 200 << 5000 << 318 << QSize(1014, 358);
    QTest::newRow("millions of rows") << 100'000'000 << 420 << 300 << QSize(445, 340);
}

void TestFusenForm::unfoldedSize()
{
    QFETCH(int, rows);
    QFETCH(int, widths);
    QFETCH(int, gridHeight);
    QFETCH(QSize, client);
    const UnfoldedSize s = UnfoldedNoteSize(rows, widths, 20, 18, 1024);
    QCOMPARE(s.gridHeight, gridHeight);
    QCOMPARE(s.client, client);
}

void TestFusenForm::unfoldingRealNotes()
{
    NoteFixture fx;
    TFusenForm& f = fx.note(NoteKind::Mail);
    f.ShowMailList(Mails(5));
    f.AlarmCaptionClick();
    QCOMPARE(f.gridHeight(), 132);
    QCOMPARE(f.size(), QSize(f.Grid1->columnWidth(0) + 120 + 200 + f.VScrollExtra + 5, 172));
    QCOMPARE(f.Grid1->geometry(), QRect(0, 40, f.width(), 132));

    f.ShowMailList(Mails(20));
    f.AlarmCaptionClick();
    QCOMPARE(f.gridHeight(), 300);
    QCOMPARE(f.height(), 340);

    // Columns wider than the screen: the note stops 10 short of its width
    // and makes room for the horizontal scroll bar.
    f.Grid1->horizontalHeader()->resizeSection(2, f.screenWidth());
    f.Grid1MouseUp();
    QCOMPARE(f.width(), f.screenWidth() - 10);
    QCOMPARE(f.gridHeight(), 300 + f.HScrollExtra);
    QVERIFY(f.HScrollExtra > 0 && f.VScrollExtra > 0);
}

void TestFusenForm::stackingSkipsAbsentAndHidden()
{
    NoteFixture fx;
    TFusenForm& mail = fx.note(NoteKind::Mail);
    mail.ShowMailList(Mails(2));
    TFusenForm& msg = fx.note(NoteKind::Msg);
    msg.ShowMsgList(Messages({1}));
    QVERIFY(!fx.notes.SchedForm);
    QCOMPARE(mail.pos(), QPoint(5, 5));
    QCOMPARE(msg.pos(), QPoint(5, 50));

    TFusenForm& appro = fx.note(NoteKind::Appro);
    appro.ShowApproList({{QStringLiteral("1"), 0, QStringLiteral("t"), false}});
    QCOMPARE(appro.pos(), QPoint(5, 95));
    mail.AlarmCaptionClick(); // unfolded: 3 rows, 66 + 40
    QCOMPARE(msg.pos(), QPoint(5, 5 + 106 + 5));

    mail.SpeedButton1->click(); // hidden: takes no room at the next stacking
    QVERIFY(!mail.isVisible());
    fx.notes.ArrangeNotes();
    QCOMPARE(msg.pos(), QPoint(5, 5));
    QCOMPARE(appro.pos(), QPoint(5, 50));
}

void TestFusenForm::stackingWithinTheFreeArea_data()
{
    using Places = QList<std::optional<QPoint>>;
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QList<std::optional<int>>>("heights");
    QTest::addColumn<Places>("places");
    const QList<std::optional<int>> two{40, 40};
    QTest::newRow("whole screen") << QRect(0, 0, 1024, 768) << two << Places{QPoint(5, 5), QPoint(5, 50)};
    QTest::newRow("panel at the top") << QRect(0, 27, 1024, 741) << two << Places{QPoint(5, 32), QPoint(5, 77)};
    QTest::newRow("panel on the left") << QRect(48, 0, 976, 768) << two << Places{QPoint(53, 5), QPoint(53, 50)};
    QTest::newRow("second screen left of the first")
        << QRect(-1280, 32, 1280, 992) << two << Places{QPoint(-1275, 37), QPoint(-1275, 82)};
    QTest::newRow("hidden and unfolded") << QRect(0, 32, 1920, 1048) << QList<std::optional<int>>{std::nullopt, 106, 40}
                                         << Places{std::nullopt, QPoint(5, 37), QPoint(5, 148)};
    QTest::newRow("none shown") << QRect(0, 32, 1920, 1048)
                                << QList<std::optional<int>>{std::nullopt, std::nullopt}
                                << Places{std::nullopt, std::nullopt};
}

void TestFusenForm::stackingWithinTheFreeArea()
{
    QFETCH(QRect, available);
    QFETCH(QList<std::optional<int>>, heights);
    QFETCH(QList<std::optional<QPoint>>, places);
    QCOMPARE(StackPlaces(available, heights), places);
}

// A window manager that places new windows itself uses the place a window
// has when it is mapped: each note has its place and size by then, whether
// shown by a fill or from its tray icon.
void TestFusenForm::placedBeforeBeingShown()
{
    NoteFixture fx;
    GeometryAtShow shown;
    TFusenForm& mail = fx.note(NoteKind::Mail);
    TFusenForm& msg = fx.note(NoteKind::Msg);
    shown.watch(mail);
    shown.watch(msg);
    mail.ShowMailList(Mails(2));
    msg.ShowMsgList(Messages({1}));
    QCOMPARE(shown.seen, (QList<QRect>{QRect(5, 5, 150, 40), QRect(5, 50, 150, 40)}));

    // Unfolded and hidden, then back from the tray icon below the unfolded mail.
    mail.AlarmCaptionClick();
    msg.SpeedButton1Click();
    fx.notes.ArrangeNotes();
    fx.iconOf(msg).userClicks();
    QCOMPARE(shown.seen.last(), QRect(5, 5 + 106 + 5, 150, 40));

    // A window manager that put the note elsewhere as it mapped it: the note
    // goes back to its place once it is on screen.
    msg.SpeedButton1Click();
    fx.iconOf(msg).userClicks();
    msg.move(400, 300);
    QCoreApplication::processEvents();
    QCOMPARE(msg.pos(), QPoint(5, 116));
    // Later moves (the user's) stay.
    msg.move(400, 300);
    QCoreApplication::processEvents();
    QCOMPARE(msg.pos(), QPoint(400, 300));
}

void TestFusenForm::columnWidthsComeBackFromTheSettingsFile()
{
    NoteFixture fx;
    {
        TFusenForm& f = fx.note(NoteKind::Sched);
        f.ShowSchedList({{1, Day(2004, 10, 17, 9), Day(2004, 10, 17, 10), 0, QStringLiteral("s"), {}}});
        QCOMPARE(f.Grid1->columnWidth(0), 180);
        f.AlarmCaptionClick();
        f.Grid1->horizontalHeader()->resizeSection(1, 77);
        // The button comes up over the header.
        QHeaderView* header = f.Grid1->horizontalHeader();
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(5, header->height() / 2));
        QCOMPARE(f.width(), 180 + 77 + 200 + f.VScrollExtra + 5);
    }
    QCOMPARE(fx.settings.readInteger(QStringLiteral("SchedForm"), QStringLiteral("1"), 0), 77);
    QCOMPARE(fx.settings.readInteger(QStringLiteral("SchedForm"), QStringLiteral("0"), 0), 180);

    fx.notes.destroy(NoteKind::Sched);
    fx.settings.writeInteger(QStringLiteral("SchedForm"), QStringLiteral("2"), 0); // zero: the default
    TFusenForm& again = fx.note(NoteKind::Sched);
    again.ShowSchedList({{1, Day(2004, 10, 17, 9), Day(2004, 10, 17, 10), 0, QStringLiteral("s"), {}}});
    QCOMPARE(again.Grid1->columnWidth(1), 77);
    QCOMPARE(again.Grid1->columnWidth(2), 200);
}

void TestFusenForm::timeColumnKeepsTheKindsWidthAndShowsItsTime_data()
{
    QTest::addColumn<NoteKind>("kind");
    QTest::addColumn<int>("timeWidth");
    QTest::addColumn<int>("secondWidth");
    QTest::newRow("mail") << NoteKind::Mail << 100 << 120;
    QTest::newRow("schedule") << NoteKind::Sched << 180 << 200;
    QTest::newRow("message") << NoteKind::Msg << 100 << 120;
    QTest::newRow("approval") << NoteKind::Appro << 100 << 180;
}

void TestFusenForm::timeColumnKeepsTheKindsWidthAndShowsItsTime()
{
    QFETCH(NoteKind, kind);
    QFETCH(int, timeWidth);
    QFETCH(int, secondWidth);
    const QString longText(60, QChar(0x3042)); // wider than any default column
    const auto fill = [&](TFusenForm& f) {
        switch (kind) {
        case NoteKind::Mail:
            f.ShowMailList({{QStringLiteral("1"), Day(2004, 10, 17, 23, 58), longText, longText}});
            break;
        case NoteKind::Sched:
            f.ShowSchedList({{1, Day(2004, 10, 17, 22), Day(2004, 10, 17, 23, 58), 0, longText, longText}});
            break;
        case NoteKind::Msg: f.ShowMsgList({{1, Day(2004, 10, 17, 23, 58), longText, longText, longText}}); break;
        case NoteKind::Appro:
            f.ShowApproList({{QStringLiteral("1"), Day(2004, 10, 17, 23, 58), longText, false}});
            break;
        }
    };
    NoteFixture fx;
    TFusenForm& f = fx.note(kind);
    fill(f);
    QCOMPARE(f.Grid1->columnWidth(0), timeWidth);
    QCOMPARE(f.Grid1->columnWidth(1), secondWidth);
    // The time column never shows a tooltip, so its whole text has to be on
    // screen at that width: the text in the grid's font after its inset, and
    // the grid line.
    const QString time = f.Grid1->model()->index(0, 0).data().toString();
    QVERIFY2(QFontMetrics(f.Grid1->font()).horizontalAdvance(time) + NoteGridDelegate::TextInset + 1 <= timeWidth,
             qPrintable(QStringLiteral("%1 cut at %2 pixels in %3")
                            .arg(time)
                            .arg(timeWidth)
                            .arg(QFontInfo(f.Grid1->font()).family())));
    // The widths the user leaves by a click on the header are the same.
    f.AlarmCaptionClick();
    f.Grid1MouseUp();
    QCOMPARE(fx.settings.readInteger(NoteName(kind), QStringLiteral("0"), 0), timeWidth);

    // A width the user left wins, however narrow.
    NoteFixture stored;
    stored.settings.writeInteger(NoteName(kind), QStringLiteral("0"), 60);
    TFusenForm& narrow = stored.note(kind);
    fill(narrow);
    QCOMPARE(narrow.Grid1->columnWidth(0), 60);
}

void TestFusenForm::readRowsLastWhileTheNoteStaysOnScreen()
{
    NoteFixture fx;
    TFusenForm& f = fx.note(NoteKind::Msg);
    f.ShowMsgList(Messages({11, 12, 13}));
    f.AlarmCaptionClick();
    QCOMPARE(f.Grid1->contextMenuPolicy(), Qt::CustomContextMenu);
    // The message note has no stripes.
    QCOMPARE(fx.background(f, 2), QApplication::palette().color(QPalette::Base));

    const QTableView& grid = *f.Grid1;
    for (int row : {1, 3}) {
        f.Grid1MouseDown(grid.visualRect(grid.model()->index(row - 1, 1)).center());
        f.X2Click();
    }
    QCOMPARE(fx.marked, (QList<qint64>{11, 13}));
    QCOMPARE(f.ReadRows, (QList<int>{1, 3}));
    const QColor grey = QApplication::palette().color(QPalette::Dark);
    QCOMPARE(fx.background(f, 1), grey);
    QCOMPARE(fx.background(f, 1, Qt::ForegroundRole), QColor(Qt::black));
    QVERIFY(fx.background(f, 2) != grey);
    QCOMPARE(fx.background(f, 3), grey);

    f.SpeedButton1->click(); // "非表示": the tray icon stays
    QVERIFY(!f.isVisible());
    QVERIFY(fx.iconOf(f).visible);
    fx.iconOf(f).userClicks();
    QVERIFY(f.isVisible());
    QVERIFY(f.ReadRows.isEmpty());
    for (int row = 1; row <= 3; ++row)
        QVERIFY(fx.background(f, row) != grey);
}

// Each row keeps the message it shows, with its whole ID: what the kept list
// became since the note was filled does not matter.
void TestFusenForm::markReadSendsTheRowsOwnWholeId()
{
    NoteFixture fx;
    TFusenForm& f = fx.note(NoteKind::Msg);
    const qint64 wide = 5'000'000'000LL;
    f.ShowMsgList(Messages({7, wide}));
    f.X2Click(); // no row pressed yet: the first
    f.AlarmCaptionClick();
    const QTableView& grid = *f.Grid1;
    f.Grid1MouseDown(grid.visualRect(grid.model()->index(1, 0)).center());
    f.X2Click();
    QCOMPARE(fx.marked, (QList<qint64>{7, wide}));
    // A press below the rows selects nothing.
    f.Grid1MouseDown(QPoint(5, grid.viewport()->height() - 1));
    QCOMPARE(f.currentRow(), 2);
}

// Marked read from the row the user pressed, which is the selected row: it
// turns grey at once, not once another row takes the selection.
void TestFusenForm::readRowIsGreyWhileSelected()
{
    NoteFixture fx;
    TFusenForm& f = fx.note(NoteKind::Msg);
    f.ShowMsgList(Messages({11, 12}));
    f.AlarmCaptionClick();
    QTableView& grid = *f.Grid1;
    const QRect first = grid.visualRect(grid.model()->index(0, 3));
    const QRect second = grid.visualRect(grid.model()->index(1, 3));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, first.center());
    QVERIFY(grid.selectionModel()->isRowSelected(0, {}));
    f.X2Click();
    QCOMPARE(fx.marked, (QList<qint64>{11}));

    // Sampled right of the short text, away from the grid lines.
    const QImage shot = grid.viewport()->grab().toImage();
    const auto colourIn = [&](const QRect& cell) {
        return shot.pixelColor(cell.right() - 3, cell.center().y()).rgb();
    };
    QCOMPARE(colourIn(first), QApplication::palette().color(QPalette::Dark).rgb());
    QCOMPARE(colourIn(second), QApplication::palette().color(QPalette::Base).rgb());
}

void TestFusenForm::refusedMarkReadLeavesTheRow()
{
    NoteFixture fx;
    fx.markAnswer = false;
    TFusenForm& f = fx.note(NoteKind::Msg);
    f.ShowMsgList(Messages({7}));
    f.X2Click();
    QCOMPARE(fx.marked.size(), 1);
    QVERIFY(f.ReadRows.isEmpty());
    QVERIFY(fx.background(f, 1) != QApplication::palette().color(QPalette::Dark));
}

void TestFusenForm::closingHidesAndActsAsAMainTrayClick()
{
    NoteFixture fx;
    TFusenForm& f = fx.note(NoteKind::Mail);
    f.ShowMailList(Mails(1));
    f.X1->trigger();
    QVERIFY(!f.isVisible());
    QVERIFY(!fx.iconOf(f).visible);
    QCOMPARE(fx.mainClicks, 1);
    QVERIFY(fx.notes.MailForm); // hidden, not destroyed
    // Only a fill shows it again, with its icon.
    f.ShowMailList(Mails(1));
    QVERIFY(f.isVisible());
    QVERIFY(fx.iconOf(f).visible);
    // Destroying the note takes its icon along.
    fx.notes.destroy(NoteKind::Mail);
    QVERIFY(!fx.notes.MailForm);
}

void TestFusenForm::tooltipOnlyForCutCellsOutsideTheFirstColumn_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<bool>("tooltip");
    QTest::newRow("cut subject") << 1 << 2 << 195 << true;
    QTest::newRow("fits with room") << 1 << 2 << 189 << false;
    QTest::newRow("time column") << 1 << 0 << 500 << false;
    QTest::newRow("header") << 0 << 2 << 500 << false;
}

void TestFusenForm::tooltipOnlyForCutCellsOutsideTheFirstColumn()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, textWidth);
    QFETCH(bool, tooltip);
    QCOMPARE(CellNeedsTooltip(row, column, textWidth, 200), tooltip);

    // And on a real note: a long subject shows itself, the time never does.
    NoteFixture fx;
    TFusenForm& f = fx.note(NoteKind::Mail);
    ArrayOfTMailHeader mails = Mails(1);
    mails[0].Subject = QString(100, QChar(0x3042));
    f.ShowMailList(mails);
    f.AlarmCaptionClick();
    const QTableView& grid = *f.Grid1;
    f.Grid1MouseMove(grid.visualRect(grid.model()->index(0, 2)).center());
    QCOMPARE(ShownText(f.Grid1->toolTip()), mails[0].Subject);
    f.Grid1MouseMove(grid.visualRect(grid.model()->index(0, 0)).center());
    QVERIFY(f.Grid1->toolTip().isEmpty());
}

void TestFusenForm::portalTextInTooltipsIsPlain_data()
{
    QTest::addColumn<QString>("subject");
    QTest::newRow("picture") << QStringLiteral("<img src=x width=20000 height=20000>");
    QTest::newRow("bold") << QStringLiteral("<b>至急</b> 確認");
    QTest::newRow("link") << QStringLiteral("<a href=\"http://example.invalid/\">こちら</a>");
    QTest::newRow("entity") << QStringLiteral("&lt;b&gt; & &amp;");
}

// Whatever the portal sends, the tooltip shows its characters as they are.
void TestFusenForm::portalTextInTooltipsIsPlain()
{
    QFETCH(QString, subject);
    NoteFixture fx;
    TFusenForm& f = fx.note(NoteKind::Msg);
    const QString wide(60, QChar(0x3042)); // long enough to need a tooltip
    f.ShowMsgList({{1, Day(2004, 10, 17, 9, 0), QStringLiteral("suzuki"), subject + wide, QStringLiteral("c")}});
    f.AlarmCaptionClick();
    const QTableView& grid = *f.Grid1;
    f.Grid1MouseMove(grid.visualRect(grid.model()->index(0, 2)).center());
    QCOMPARE(ShownText(f.Grid1->toolTip()), subject + wide);
}

QTEST_MAIN(TestFusenForm)
#include "tst_fusen_form.moc"
