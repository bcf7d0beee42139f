/*
 * Runs FcInit on a thread from construction; finish() or destruction joins it once.
 */
#include "platform/font_warm_up.h"

#include <fontconfig/fontconfig.h>

FontWarmUp::FontWarmUp() :
    thread_([] { FcInit(); })
{}

FontWarmUp::~FontWarmUp()
{
    finish();
}

void FontWarmUp::finish()
{
    if (thread_.joinable())
        thread_.join();
}
