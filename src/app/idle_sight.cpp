#include "app/idle_sight.h"

#include "app/mainform.h"
#include "presence/presence_texts.h"

namespace {
constexpr int IconWarning = 2;
} // namespace

bool IdleCheckSeesNothing(TMainForm& form, IdleWatch& idle, const IdleWatch::Sample& sample)
{
    switch (idle.look(sample)) {
    case IdleWatch::Sight::Sees: return false;
    case IdleWatch::Sight::BlindFromTheStart:
        form.ShowBalloon(form.windowTitle(), PresenceTexts::IdleUndetectable, IconWarning, 10);
        return true;
    case IdleWatch::Sight::Blind: return true;
    }
    return true;
}
