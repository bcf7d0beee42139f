#include "service/secret_wipe.h"

namespace {
// Through a volatile pointer: stores into memory about to be freed must not
// be dropped as dead by the optimizer.
template <class Unit> void Zero(Unit* data, qsizetype count)
{
    volatile Unit* p = data;
    for (qsizetype i = 0; i < count; ++i)
        p[i] = Unit();
}
} // namespace

void WipeSecret(QString& secret)
{
    // data() does not copy a buffer that is not shared.
    if (secret.isDetached())
        Zero(reinterpret_cast<char16_t*>(secret.data()), secret.size());
    secret.clear();
}

void WipeSecret(QByteArray& secret)
{
    if (secret.isDetached())
        Zero(secret.data(), secret.size());
    secret.clear();
}
