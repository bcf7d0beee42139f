#pragma once
// A sticky note: a small borderless window on top of the others, coloured by
// its kind, that lists one kind of notification. Folded it shows a caption
// with the count; unfolded, the list below it.
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>

#include "notify/fusen_content.h"
#include "notify/note_tray_icon.h"

class NoteGridModel;
class ProfileFile;
class QAction;
class QMenu;
class QTableView;
class QToolButton;
class ShadowLabel;

// What a note needs from whoever owns it.
struct NoteHooks {
    ProfileFile* settings = nullptr; // the column widths, in the note's section
    NoteTrayIconFactory trayIcons;
    // Closing a note counts as a click on the agent's own tray icon.
    std::function<void()> mainTrayClick;
    // Asks the portal to mark one message read; true when it did.
    std::function<bool(qint64 msgId)> markMsgRead;
    std::function<void()> arrangeNotes;
    // Runs one event of the note; an error nobody caught is shown and the
    // agent goes on.
    std::function<void(const std::function<void()>&)> runGuarded;
};

class TFusenForm : public QWidget {
    Q_OBJECT
public:
    explicit TFusenForm(NoteHooks hooks, QWidget* parent = nullptr);
    ~TFusenForm() override;

    void ShowMailList(const ArrayOfTMailHeader& list);
    void ShowSchedList(const ArrayOfTSchedule& list);
    void ShowMsgList(const ArrayOfTMsgComment& list);
    void ShowApproList(const ArrayOfTSanction& list);

    // Handlers, named after their control and event.
    void AlarmCaptionClick(); // fold or unfold
    void O1Click();
    void N1Click();
    void X1Click();
    void SpeedButton1Click();
    void CoolTrayIcon1Click();
    void Grid1MouseDown(const QPoint& viewportPos);
    void Grid1MouseMove(const QPoint& viewportPos);
    void Grid1MouseUp(); // released over the header
    void X2Click();

    const QString& ShortCaption() const { return content_.ShortCaption; }
    const QString& LongCaption() const { return content_.LongCaption; }
    int HScrollExtra = 0;
    int VScrollExtra = 0;
    QList<int> ReadRows;
    bool isFolded() const { return gridHeight_ == 0; }
    int gridHeight() const { return gridHeight_; }
    NoteKind kind() const { return content_.kind; }
    // Grid row of the next mark read (1: the first data row).
    int currentRow() const { return currentRow_; }
    // The message a row of the message note shows.
    qint64 messageIdOfRow(int row) const;
    int screenWidth() const;

    // The size the note takes as it stands (folded or unfolded), which the
    // stacking gives it together with its place.
    QSize noteSize() const { return noteSize_; }
    // Counts in the stacking: shown, or on its way to being shown.
    bool takesRoom() const { return isVisible() || placing_; }
    // Puts the note's frame at a place, at its size.
    void placeAt(const QPoint& frameTopLeft);

    ShadowLabel* AlarmCaption = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QTableView* Grid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* O1 = nullptr;
    QAction* N1 = nullptr;
    QAction* X1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* X2 = nullptr;
    std::unique_ptr<NoteTrayIcon> CoolTrayIcon1;
    QList<QIcon> ImageList1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void Fill(NoteContent content);
    void LoadColWidths(const QList<int>& defaults);
    void SaveColWidths();
    void ShowCollapsed();
    // Stacks the notes with this one among them, then shows it.
    void ShowPlaced(const std::function<void()>& show);
    // Stacks the notes, or sizes this one where no stacking is given.
    void Arrange();
    // Unfolded size for the list as it stands; the caption is left alone.
    void ResizeToList();
    void LayOut();
    void Foreground();
    void guard(const std::function<void()>& handler);
    // Dragging the note by its caption or its background.
    bool DragPress(QMouseEvent* event);
    bool DragMove(QMouseEvent* event);
    bool DragRelease(QMouseEvent* event);

    NoteHooks hooks_;
    NoteContent content_;
    NoteGridModel* model_ = nullptr;
    int gridHeight_ = 0;
    QSize noteSize_;
    QRect placed_;
    bool placing_ = false;
    bool awaitingExpose_ = false;
    int currentRow_ = 1;
    QPoint dragOffset_;
    bool dragging_ = false;
    bool dragMoved_ = false;
};
