#include "tray/tray_click_rule.h"

TrayClickRule::Outcome TrayClickRule::activated(TrayHost::Activation reason)
{
    const bool plain = reason == TrayHost::Activation::Click;
    if (!plain && reason != TrayHost::Activation::DoubleClick)
        return Outcome::Nothing;
    switch (state_) {
    case State::AfterDouble:
        // The rest of a double click (waybar's third activation, a triple
        // click's last press): not a new click.
        return Outcome::Nothing;
    case State::Idle:
        if (plain && !activationIsDoubleClick_) {
            state_ = State::ClickPending;
            return Outcome::StartWait;
        }
        break;
    case State::ClickPending: break;
    }
    state_ = State::AfterDouble;
    return Outcome::DoubleClick;
}

TrayClickRule::Outcome TrayClickRule::waitOver()
{
    const State was = state_;
    state_ = State::Idle;
    return was == State::ClickPending ? Outcome::Click : Outcome::Nothing;
}
