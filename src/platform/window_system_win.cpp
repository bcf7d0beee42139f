#include "platform/window_system.h"

QByteArray ChosenWindowSystem()
{
    return {}; // Windows has one window system
}
