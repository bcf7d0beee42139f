#include "app/idle_sight.h"

#include "app/mainform.h"
#include "presence/presence_texts.h"

bool IdleCheckSeesNothing(TMainForm& form, IdleWatch& idle, const IdleWatch::Sample& sample)
{
    switch (idle.look(sample)) {
    case IdleWatch::Sight::Sees: return false;
    case IdleWatch::Sight::BlindFromTheStart:
        // Beside the login's status balloon of a moment ago, not over it.
        form.ShowNotice(form.windowTitle(), PresenceTexts::IdleUndetectable, BalloonIcon::Warning,
                        BalloonTimeout::Usual);
        return true;
    case IdleWatch::Sight::Blind: return true;
    }
    return true;
}
