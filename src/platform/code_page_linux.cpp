#include "platform/code_page.h"

const CodePage& SystemCodePage()
{
    // Every current Linux desktop stores text files in UTF-8, whatever the
    // locale variables of one process say.
    static const std::unique_ptr<CodePage> utf8 = MakeCodePage("UTF-8");
    return *utf8;
}
