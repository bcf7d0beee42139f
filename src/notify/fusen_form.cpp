/*
 * The sticky-note window. The constructor builds the caption, the hide button, a grid over
 * NoteGridModel, two popup menus and, if the owner supplies one, a tray icon; each user handler
 * runs through guard so that hooks_.runGuarded can catch errors. A Show*List call goes to Fill,
 * which replaces content_ and the model's rows, loads the column widths, then folds the note and
 * shows it through ShowPlaced and Arrange, where the owner's stacking places it with placeAt.
 * gridHeight_ of zero means folded, noteSize_ is the size to take, and LayOut splits the client
 * area between caption and grid. An event filter on the native window, the grid, its header and
 * the caption provides tooltips, width saving, folding by double click and dragging.
 */
#include "notify/fusen_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include "core/profile_file.h"
#include "notify/fusen_geometry.h"
#include "notify/fusen_texts.h"
#include "notify/note_grid_model.h"
#include "notify/note_grid_view.h"
#include "notify/note_pictures.h"
#include "notify/shadow_label.h"
#include "desktop/japanese_font.h"
#include "desktop/window_hints.h"

using namespace FusenGeometry;

namespace {
// The first size, before any content sets one; screenWidth also falls back on its width plus 10
// when there is no screen.
constexpr QSize DesignSize{451, 140};
constexpr QSize ButtonSize{28, 25};
constexpr int ButtonTop = 6;
constexpr int ButtonRight = 8;

QFont NoteFont(int pixels, bool bold = false)
{
    return JapaneseWindowFont(pixels, bold);
}

// The list's font. The kinds' column widths were laid out for the Windows
// font, whose digits are half a character wide; where it is missing, Noto
// Sans CJK JP comes nearest ("yyyy/mm/dd hh:nn" takes 95 pixels at 12, where
// IPAPGothic takes 110), so a time fits its column of 100 pixels, which shows
// no tooltip.
QFont GridFont()
{
    const QString narrowDigits = QStringLiteral("Noto Sans CJK JP");
    QFont font = NoteFont(12);
    QStringList families = font.families();
    families.removeAll(narrowDigits);
    const qsizetype windows = families.indexOf(QStringLiteral("MS PGothic"));
    // indexOf gives -1 when MS PGothic is absent, so Noto goes first; otherwise it goes right
    // after MS PGothic. The earlier removeAll keeps it from appearing twice.
    families.insert(windows + 1, narrowDigits);
    font.setFamilies(families);
    return font;
}
} // namespace

TFusenForm::TFusenForm(NoteHooks hooks, QWidget* parent) :
    QWidget(parent, FloatingWindowFlags()),
    hooks_(std::move(hooks))
{
    resize(DesignSize);
    noteSize_ = DesignSize;
    setFont(NoteFont(12));
    setAutoFillBackground(true);
    ImageList1 = NoteImageList();

    AlarmCaption = new ShadowLabel(this);
    AlarmCaption->setObjectName(QStringLiteral("AlarmCaption"));
    AlarmCaption->setFont(NoteFont(13, true));
    AlarmCaption->setTextFormat(Qt::PlainText);
    AlarmCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    AlarmCaption->setMargin(6);
    AlarmCaption->setToolTip(FusenTexts::CaptionHint);
    AlarmCaption->setContextMenuPolicy(Qt::CustomContextMenu);
    // The caption's double click and drag arrive through eventFilter.
    AlarmCaption->installEventFilter(this);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(ImageList1.value(NotePictures::Cross));
    SpeedButton1->setToolTip(FusenTexts::HideHint);
    SpeedButton1->resize(ButtonSize);
    // Every handler a user can trigger is wrapped the same way, so an error in one reaches
    // runGuarded.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guard([this] { SpeedButton1Click(); }); });

    model_ = new NoteGridModel(this);
    Grid1 = new QTableView(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setHorizontalHeader(new NoteGridHeader(Grid1));
    Grid1->setItemDelegate(new NoteGridDelegate(Grid1));
    Grid1->setModel(model_);
    Grid1->setFont(GridFont());
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setShowGrid(true);
    Grid1->setWordWrap(false);
    Grid1->verticalHeader()->hide();
    Grid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid1->verticalHeader()->setDefaultSectionSize(RowHeight + GridLineWidth);
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Grid1->horizontalHeader()->setHighlightSections(false);
    Grid1->horizontalHeader()->setStretchLastSection(false);
    // Without tracking, MouseMove would arrive only while a button is held, and no cell tooltip
    // would be set on hover.
    Grid1->viewport()->setMouseTracking(true);
    Grid1->viewport()->installEventFilter(this);
    // A release over the header ends a column resize and triggers Grid1MouseUp.
    Grid1->horizontalHeader()->viewport()->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    O1 = PopupMenu1->addAction(ImageList1.value(NotePictures::List), FusenTexts::O1Caption);
    N1 = PopupMenu1->addAction(ImageList1.value(NotePictures::BlankNote), FusenTexts::N1Caption);
    X1 = PopupMenu1->addAction(ImageList1.value(NotePictures::Cross), FusenTexts::X1Caption);
    O1->setObjectName(QStringLiteral("O1"));
    N1->setObjectName(QStringLiteral("N1"));
    X1->setObjectName(QStringLiteral("X1"));
    connect(O1, &QAction::triggered, this, [this] { guard([this] { O1Click(); }); });
    connect(N1, &QAction::triggered, this, [this] { guard([this] { N1Click(); }); });
    connect(X1, &QAction::triggered, this, [this] { guard([this] { X1Click(); }); });
    connect(AlarmCaption, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(AlarmCaption->mapToGlobal(pos)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    X2 = PopupMenu2->addAction(FusenTexts::X2Caption);
    X2->setObjectName(QStringLiteral("X2"));
    connect(X2, &QAction::triggered, this, [this] { guard([this] { X2Click(); }); });
    // This menu can open only on the message note, the only kind for which Fill turns the custom
    // context menu on.
    connect(Grid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Grid1->viewport()->mapToGlobal(pos)); });

    // Without a factory CoolTrayIcon1 stays null, so every later use first checks it.
    if (hooks_.trayIcons) {
        CoolTrayIcon1 = hooks_.trayIcons(ImageList1);
        CoolTrayIcon1->setPopupMenu(PopupMenu1);
        CoolTrayIcon1->onClick = [this] { guard([this] { CoolTrayIcon1Click(); }); };
        CoolTrayIcon1->setVisible(true);
    }
    FormCreate();
}

TFusenForm::~TFusenForm()
{
    // The icon leaves the tray with its note.
    CoolTrayIcon1.reset();
}

void TFusenForm::FormCreate()
{
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The scroll bar's width plus the frame on both sides is what a scroll bar adds to the grid;
    // UnfoldedNoteSize receives both values.
    HScrollExtra = scrollBar + 2 * border;
    VScrollExtra = scrollBar + 2 * border;
}

void TFusenForm::guard(const std::function<void()>& handler)
{
    // Without runGuarded the handler runs directly, and an error propagates to the caller.
    if (hooks_.runGuarded)
        hooks_.runGuarded(handler);
    else
        handler();
}

int TFusenForm::screenWidth() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : DesignSize.width() + 10;
}

qint64 TFusenForm::messageIdOfRow(int row) const
{
    // Row 1 is the first data row. value yields 0 for row 0 or any row past the list.
    return content_.messageIds.value(row - 1, 0);
}

// ---- filling ----

void TFusenForm::ShowMailList(const ArrayOfTMailHeader& list)
{
    Fill(MailContent(list));
}

void TFusenForm::ShowSchedList(const ArrayOfTSchedule& list)
{
    Fill(SchedContent(list));
}

void TFusenForm::ShowMsgList(const ArrayOfTMsgComment& list)
{
    Fill(MsgContent(list));
}

void TFusenForm::ShowApproList(const ArrayOfTSanction& list)
{
    Fill(ApproContent(list));
}

void TFusenForm::Fill(NoteContent content)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, NoteColor(content.kind));
    // The colour shows only because autoFillBackground was set in the constructor.
    setPalette(pal);

    // The rows go to the model alone, and content_.rows stays empty afterwards, so any cell text
    // must be read from the model.
    QList<QStringList> rows = std::move(content.rows);
    content.rows.clear();
    content_ = std::move(content);
    if (CoolTrayIcon1)
        CoolTrayIcon1->setImageIndex(NoteTrayImage(content_.kind));

    const bool messages = content_.kind == NoteKind::Msg;
    model_->setStriped(!messages);
    model_->setContent(content_.headers, std::move(rows));
    // The widths are loaded after setContent so that the columns already exist to be resized.
    LoadColWidths(content_.defaultWidths);
    currentRow_ = 1;
    Grid1->clearSelection();

    if (messages) {
        // Row numbers marked read refer to the previous list, so they are dropped with it.
        ReadRows.clear();
        Grid1->setContextMenuPolicy(Qt::CustomContextMenu);
    } else {
        Grid1->setContextMenuPolicy(Qt::NoContextMenu);
    }
    ShowCollapsed();
}

// Widths the user left in the settings file; none or zero: the kind's own.
void TFusenForm::LoadColWidths(const QList<int>& defaults)
{
    QHeaderView* header = Grid1->horizontalHeader();
    // Only as many columns as the kind has defaults are read; a negative stored width also falls
    // back to the default.
    for (int column = 0; column < defaults.size(); ++column) {
        int width = 0;
        if (hooks_.settings)
            width = hooks_.settings->readInteger(objectName(), QString::number(column), 0);
        if (width <= 0)
            width = defaults.at(column);
        header->resizeSection(column, width);
    }
}

void TFusenForm::SaveColWidths()
{
    if (!hooks_.settings)
        return;
    // All columns in one write of the file.
    hooks_.settings->edit([this](Profile& file) {
        // The widths saved are the ones in the grid at this moment, under the same section and
        // keys that LoadColWidths reads.
        for (int column = 0; column < model_->columnCount(); ++column)
            file.writeInteger(objectName(), QString::number(column), Grid1->columnWidth(column));
    });
}

// ---- folding ----

void TFusenForm::ShowCollapsed()
{
    AlarmCaption->setText(content_.ShortCaption);
    if (CoolTrayIcon1)
        CoolTrayIcon1->setHint(content_.LongCaption);
    gridHeight_ = 0;
    // noteSize_ is set before ShowPlaced so that the stacking sees the folded size.
    noteSize_ = Folded;
    ShowPlaced([this] { show(); });
    Foreground();
}

void TFusenForm::ResizeToList()
{
    int widthSum = 0;
    for (int column = 0; column < model_->columnCount(); ++column)
        widthSum += Grid1->columnWidth(column);
    // One more than the model's rows: the grid's header row is counted with the data rows.
    const UnfoldedSize size = UnfoldedNoteSize(model_->rowCount() + 1, widthSum, VScrollExtra, HScrollExtra,
                                               screenWidth());
    gridHeight_ = size.gridHeight;
    noteSize_ = size.client;
}

void TFusenForm::AlarmCaptionClick()
{
    if (isFolded()) {
        ResizeToList();
        AlarmCaption->setText(content_.LongCaption);
    } else {
        gridHeight_ = 0;
        noteSize_ = Folded;
        AlarmCaption->setText(content_.ShortCaption);
    }
    Arrange();
    Foreground();
}

// ---- placing ----

void TFusenForm::placeAt(const QPoint& frameTopLeft)
{
    // Position and size in one request: some window managers drop a move that
    // follows a resize.
    placed_ = QRect(frameTopLeft + (geometry().topLeft() - frameGeometry().topLeft()), noteSize_);
    setGeometry(placed_);
    LayOut();
}

void TFusenForm::Arrange()
{
    if (hooks_.arrangeNotes)
        hooks_.arrangeNotes();
    // When a stacking hook exists and the note counts in it, this code leaves sizing to that hook;
    // it sizes itself only when the note is alone or hidden.
    if (!hooks_.arrangeNotes || !takesRoom()) {
        // Alone, or hidden (the stacking passes it by): its size all the same.
        placed_ = QRect(pos(), noteSize_);
        resize(noteSize_);
        LayOut();
    }
}

void TFusenForm::ShowPlaced(const std::function<void()>& show)
{
    // Placed while still hidden, so the window manager finds the place in
    // the window's first configuration and need not choose one itself.
    placing_ = true;
    Arrange();
    placing_ = false;
    // Only a note that was hidden waits for its first exposure, where eventFilter puts back
    // placed_ once.
    awaitingExpose_ = !isVisible();
    show();
}

void TFusenForm::O1Click()
{
    if (isFolded())
        AlarmCaptionClick();
}

void TFusenForm::N1Click()
{
    if (!isFolded())
        AlarmCaptionClick();
}

void TFusenForm::LayOut()
{
    const int w = width();
    const int h = height();
    // The grid takes gridHeight_ at the bottom, and the caption fills the rest.
    Grid1->setGeometry(0, h - gridHeight_, w, gridHeight_);
    Grid1->setVisible(gridHeight_ > 0);
    AlarmCaption->setGeometry(0, 0, w, h - gridHeight_);
    SpeedButton1->move(w - ButtonRight - ButtonSize.width(), ButtonTop);
    // The button is raised so that the caption, laid out over the whole width, does not cover it.
    SpeedButton1->raise();
}

void TFusenForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TFusenForm::Foreground()
{
    raise();
    activateWindow();
}

// ---- showing and closing ----

void TFusenForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system; only the application's own show sets the
    // taskbar state and installs the filter.
    if (!event->spontaneous()) {
        // Before the window is mapped, every time: the state goes with it.
        KeepOffTaskbar(*this);
        if (QWindow* window = windowHandle())
            window->installEventFilter(this);
    }
    // Every show starts with no row marked read.
    ReadRows.clear();
    model_->setReadRows(ReadRows);
    // A close hides the tray icon, so showing the note again brings it back.
    if (CoolTrayIcon1 && !CoolTrayIcon1->isVisible())
        CoolTrayIcon1->setVisible(true);
}

void TFusenForm::closeEvent(QCloseEvent* event)
{
    ReadRows.clear();
    model_->setReadRows(ReadRows);
    if (CoolTrayIcon1)
        CoolTrayIcon1->setVisible(false);
    if (hooks_.mainTrayClick)
        guard(hooks_.mainTrayClick);
    event->accept(); // hidden, not destroyed
}

void TFusenForm::X1Click()
{
    // close passes through closeEvent, which hides the tray icon and calls mainTrayClick.
    close();
}

void TFusenForm::SpeedButton1Click()
{
    // hide bypasses closeEvent, so the tray icon stays and the note can come back from it.
    hide();
}

void TFusenForm::CoolTrayIcon1Click()
{
    // showNormal also restores a minimised note.
    ShowPlaced([this] { showNormal(); });
    Foreground();
}

// ---- the grid ----

void TFusenForm::Grid1MouseDown(const QPoint& viewportPos)
{
    const QModelIndex index = Grid1->indexAt(viewportPos);
    // A press outside every cell leaves the row that X2Click will mark unchanged.
    if (index.isValid())
        currentRow_ = index.row() + 1;
}

void TFusenForm::Grid1MouseMove(const QPoint& viewportPos)
{
    // The tooltip is cleared first, so a cell whose text fits, or a point off the cells, shows
    // none.
    Grid1->setToolTip(QString());
    const QModelIndex index = Grid1->indexAt(viewportPos);
    if (!index.isValid())
        return;
    const QString text = index.data().toString();
    const int textWidth = QFontMetrics(Grid1->font()).horizontalAdvance(text);
    // The row is passed 1-based, the way the grid numbers rows after its header.
    if (CellNeedsTooltip(index.row() + 1, index.column(), textWidth, Grid1->columnWidth(index.column())))
        Grid1->setToolTip(PlainToolTip(text));
}

void TFusenForm::Grid1MouseUp()
{
    // A header release can follow a column resize, so the note is sized again, re-stacked, and its
    // widths saved.
    ResizeToList();
    Arrange();
    Foreground();
    SaveColWidths();
}

void TFusenForm::X2Click()
{
    const int row = currentRow_;
    if (row < 1 || row > content_.messageIds.size() || !hooks_.markMsgRead)
        return; // a row without a message: nothing to mark
    if (!hooks_.markMsgRead(content_.messageIds.at(row - 1)))
        return;
    // A row already marked is not added again.
    if (!ReadRows.contains(row))
        ReadRows.append(row);
    model_->setReadRows(ReadRows);
    Grid1->viewport()->update();
}

bool TFusenForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle()) {
        // A window manager that places new windows itself (centred, say)
        // has done so by the first exposure: the note goes back to its place.
        if (event->type() == QEvent::Expose && awaitingExpose_ && windowHandle()->isExposed()) {
            awaitingExpose_ = false;
            // Applied only when the window manager moved the note away from the place it was
            // given.
            if (placed_.isValid() && geometry() != placed_)
                setGeometry(placed_);
        }
        return false;
    }
    if (watched == Grid1->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: Grid1MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint()); break;
        case QEvent::MouseMove: Grid1MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint()); break;
        case QEvent::ToolTip: {
            const auto* help = static_cast<QHelpEvent*>(event);
            // The ToolTip event is consumed here, so the text set by Grid1MouseMove is the only
            // tooltip shown and an empty one hides any tooltip already up.
            if (Grid1->toolTip().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), Grid1->toolTip(), Grid1->viewport());
            return true;
        }
        default: break;
        }
        return false;
    }
    if (watched == Grid1->horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease)
            guard([this] { Grid1MouseUp(); });
        return false;
    }
    if (watched == AlarmCaption) {
        // Only a mouse event may be taken as one.
        const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            if (mouse()->button() == Qt::LeftButton) {
                guard([this] { AlarmCaptionClick(); });
                return true;
            }
            break;
        // DragPress never consumes the press, so the label still gets it.
        case QEvent::MouseButtonPress: return DragPress(mouse());
        case QEvent::MouseMove: return DragMove(mouse());
        case QEvent::MouseButtonRelease:
            // A click on the caption only ends a drag; the double click folds.
            dragging_ = false;
            return false;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- dragging ----

bool TFusenForm::DragPress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    dragging_ = true;
    dragMoved_ = false;
    // The cursor's offset from the frame's top-left, kept during a local drag.
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    return false;
}

bool TFusenForm::DragMove(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return false;
    if (!dragMoved_) {
        // The window manager is asked only on the first move. If it takes over, the local drag
        // ends, and the rest of the moves are left to the window manager.
        dragMoved_ = true;
        // The window manager moves the note as it would by a caption bar;
        // one placed without the window manager moves itself.
        if (!windowFlags().testFlag(Qt::X11BypassWindowManagerHint) && windowHandle()
            && windowHandle()->startSystemMove()) {
            dragging_ = false;
            return true;
        }
    }
    // move positions the frame, and so does dragOffset_, so the cursor keeps its offset from the
    // note's corner.
    move(event->globalPosition().toPoint() - dragOffset_);
    return true;
}

bool TFusenForm::DragRelease(QMouseEvent* event)
{
    // Only a left press followed by no move counts as a click.
    const bool click = dragging_ && !dragMoved_ && event->button() == Qt::LeftButton;
    dragging_ = false;
    return click;
}

void TFusenForm::mousePressEvent(QMouseEvent* event)
{
    // DragPress always returns false, so the base handler runs as well.
    if (!DragPress(event))
        QWidget::mousePressEvent(event);
}

void TFusenForm::mouseMoveEvent(QMouseEvent* event)
{
    if (!DragMove(event))
        QWidget::mouseMoveEvent(event);
}

void TFusenForm::mouseReleaseEvent(QMouseEvent* event)
{
    // A plain click on the background folds or unfolds.
    if (DragRelease(event))
        guard([this] { AlarmCaptionClick(); });
    else
        QWidget::mouseReleaseEvent(event);
}
