/*
 * Counts open scopes in one process-wide counter and queues deferred work; closing the last scope
 * drains the queue, skipping work whose context object is gone.
 */
#include "platform/handler_scope.h"

#include <QList>
#include <QPointer>

namespace {
int openScopes = 0;

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};
QList<Waiting>& waiting()
{
    static QList<Waiting> list;
    return list;
}

void runWaiting()
{
    // Work may open scopes of its own and queue more work: take the list first.
    while (openScopes == 0 && !waiting().isEmpty()) {
        // Work queued while this batch runs goes to a fresh list, which the next pass of the loop
        // picks up.
        const QList<Waiting> now = std::exchange(waiting(), {});
        for (const Waiting& w : now) {
            if (w.context)
                w.work();
        }
    }
}
} // namespace

HandlerScope::HandlerScope()
{
    ++openScopes;
}

HandlerScope::~HandlerScope()
{
    if (--openScopes == 0)
        runWaiting();
}

bool HandlerScope::busy()
{
    return openScopes > 0;
}

int HandlerScope::depth()
{
    return openScopes;
}

void HandlerScope::whenIdle(QObject* context, std::function<void()> work)
{
    if (openScopes == 0) {
        work();
        return;
    }
    waiting().append({context, std::move(work)});
}

void DeleteWhenUnwound(QObject* object)
{
    // The object is its own context, so nothing runs if it is destroyed first.
    if (object)
        HandlerScope::whenIdle(object, [object] { object->deleteLater(); });
}
