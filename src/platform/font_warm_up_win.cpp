#include "platform/font_warm_up.h"

// Windows keeps its fonts in the system: nothing to read ahead.
FontWarmUp::FontWarmUp() = default;

FontWarmUp::~FontWarmUp() = default;

void FontWarmUp::finish() {}
