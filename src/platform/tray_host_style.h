#pragma once
// How the desktop's tray treats the mouse, where it differs from the plain
// click and double click.

// Whether the tray hosting D-Bus tray items opens the menu on a single click
// and sends one activation for a double click, as GNOME Shell's AppIndicator
// extension does. Asked when the user activates the icon, not before.
bool TrayActivationIsDoubleClick();
