#pragma once
// What a tray host's activations mean as clicks and double clicks. Hosts
// differ: X11's own tray and Windows send a press and then a double click;
// most D-Bus trays send one activation per press (Plasma and Xfce two for a
// double click, waybar three: press, press and the double click itself);
// GNOME's AppIndicator extension opens the menu on a single click and sends
// exactly one activation for a double click. The rule needs no clock: the
// caller runs one timer of the double-click time and reports when it ran out.
#include "desktop/tray_host.h"

class TrayClickRule {
public:
    enum class Outcome {
        Nothing,     // swallowed: part of a double click already reported
        StartWait,   // (re)start the double-click timer; a click is pending
        Click,       // a single click
        DoubleClick, // a double click; (re)start the timer: what follows at once belongs to it
    };

    // A host whose single activation is the user's double click.
    void setActivationIsDoubleClick(bool on) { activationIsDoubleClick_ = on; }
    bool activationIsDoubleClick() const { return activationIsDoubleClick_; }

    Outcome activated(TrayHost::Activation reason);
    Outcome waitOver();
    void reset() { state_ = State::Idle; }

private:
    enum class State { Idle, ClickPending, AfterDouble };
    State state_ = State::Idle;
    bool activationIsDoubleClick_ = false;
};
