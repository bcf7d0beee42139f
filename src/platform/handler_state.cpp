/*
 * Keeps the scope count and the deferred-work queue inside each HandlerState; HandlerScope raises
 * the count directly as a friend and lowers it through closeScope, which drains the queue.
 */
#include "platform/handler_state.h"

#include <utility>

void HandlerState::whenIdle(QObject* context, std::function<void()> work)
{
    if (openScopes_ == 0) {
        work();
        return;
    }
    waiting_.append({context, std::move(work)});
}

void HandlerState::closeScope()
{
    // Only the close that brings the count to zero runs queued work; inner closes return at once.
    if (--openScopes_ != 0)
        return;
    // Work may open scopes of its own and queue more work: take the list first.
    while (openScopes_ == 0 && !waiting_.isEmpty()) {
        const QList<Waiting> now = std::exchange(waiting_, {});
        for (const Waiting& w : now) {
            if (w.context)
                w.work();
        }
    }
}

HandlerScope::HandlerScope(HandlerState& state) :
    state_(state)
{
    ++state_.openScopes_;
}

HandlerScope::~HandlerScope()
{
    state_.closeScope();
}

void DeleteWhenUnwound(HandlerState& state, QObject* object)
{
    if (object)
        state.whenIdle(object, [object] { object->deleteLater(); });
}
