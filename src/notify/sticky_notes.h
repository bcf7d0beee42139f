#pragma once
// The four sticky notes the main window may have, at most one per kind.
// A note is created on demand, top-level and without owner, and goes when
// its kind has nothing left to show.
#include <QList>
#include <QPointer>
#include <memory>

#include "notify/fusen_form.h"
#include "notify/kept_lists.h"

class HandlerState;

class StickyNotes {
public:
    // A note that goes is deleted once these handlers have unwound.
    explicit StickyNotes(HandlerState& handlers) :
        handlers_(handlers)
    {}
    StickyNotes(const StickyNotes&) = delete;
    StickyNotes& operator=(const StickyNotes&) = delete;
    ~StickyNotes();

    std::unique_ptr<TFusenForm> MailForm;
    std::unique_ptr<TFusenForm> SchedForm;
    std::unique_ptr<TFusenForm> MsgForm;
    std::unique_ptr<TFusenForm> ApproForm;

    std::unique_ptr<TFusenForm>& form(NoteKind kind);
    // The kind's note, created with its name when there is none. The hooks'
    // arrangeNotes is this object's ArrangeNotes.
    TFusenForm& create(NoteKind kind, NoteHooks hooks);
    void destroy(NoteKind kind);
    void destroyAll();

    // Stacks the visible notes at the top left of the screen's free area in a
    // fixed order; hidden or absent notes take no room.
    void ArrangeNotes();

private:
    HandlerState& handlers_;
    QList<QPointer<TFusenForm>> going_; // destroyed, waiting for deletion
};
