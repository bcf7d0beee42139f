#pragma once
#include <QString>
#include <functional>

#include "core/korvel_error.h"

// The text of the KorvelError the call throws, or "<no error>".
inline QString ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const KorvelError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}
