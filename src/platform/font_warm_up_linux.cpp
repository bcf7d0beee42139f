#include "platform/font_warm_up.h"

#include <fontconfig/fontconfig.h>

// fontconfig makes its default configuration once, safely across threads; a
// second caller meanwhile gets the same one.
FontWarmUp::FontWarmUp() :
    thread_([] { FcInit(); })
{}

FontWarmUp::~FontWarmUp()
{
    thread_.join();
}
