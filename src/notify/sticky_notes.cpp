#include "notify/sticky_notes.h"


#include "notify/fusen_geometry.h"
#include "platform/handler_state.h"
#include "desktop/window_hints.h"

namespace {
constexpr NoteKind Order[] = {NoteKind::Mail, NoteKind::Sched, NoteKind::Msg, NoteKind::Appro};

// The top left of the primary screen that no panel of the desktop covers.
QRect AvailableArea()
{
    return FreeDesktopArea();
}
} // namespace

StickyNotes::~StickyNotes()
{
    destroyAll();
    // Notes still waiting for their handlers to return: none runs any more.
    for (const QPointer<TFusenForm>& note : going_)
        delete note.data();
}

std::unique_ptr<TFusenForm>& StickyNotes::form(NoteKind kind)
{
    switch (kind) {
    case NoteKind::Mail: return MailForm;
    case NoteKind::Sched: return SchedForm;
    case NoteKind::Msg: return MsgForm;
    case NoteKind::Appro: break;
    }
    return ApproForm;
}

TFusenForm& StickyNotes::create(NoteKind kind, NoteHooks hooks)
{
    std::unique_ptr<TFusenForm>& note = form(kind);
    if (!note) {
        hooks.arrangeNotes = [this] { ArrangeNotes(); };
        note = std::make_unique<TFusenForm>(std::move(hooks));
        note->setObjectName(NoteName(kind));
    }
    return *note;
}

void StickyNotes::destroy(NoteKind kind)
{
    // Cleared before the window goes, so nothing it does on its way out
    // finds it still listed.
    std::unique_ptr<TFusenForm> gone = std::move(form(kind));
    if (!gone)
        return;
    // Gone from the screen at once, from memory only when none of its own
    // handlers is on the stack any more: a note's handler may have opened a
    // box, inside which the note's kind went empty.
    gone->hide();
    if (gone->CoolTrayIcon1)
        gone->CoolTrayIcon1->setVisible(false);
    going_.removeAll(nullptr);
    going_.append(gone.get());
    DeleteWhenUnwound(handlers_, gone.release());
}

void StickyNotes::destroyAll()
{
    for (const NoteKind kind : Order)
        destroy(kind);
}

void StickyNotes::ArrangeNotes()
{
    QList<std::optional<int>> heights;
    for (const NoteKind kind : Order) {
        const std::unique_ptr<TFusenForm>& note = form(kind);
        if (note && note->takesRoom()) {
            // The frame at the size the note is about to take.
            heights.append(note->frameGeometry().height() - note->height() + note->noteSize().height());
        } else {
            heights.append(std::nullopt);
        }
    }
    const QList<std::optional<QPoint>> places = StackPlaces(AvailableArea(), heights);
    for (int i = 0; i < places.size(); ++i) {
        if (places.at(i))
            form(Order[i])->placeAt(*places.at(i));
    }
}
