#include "platform/des_block.h"

#include <nettle/des.h>

struct DesBlockCipher::State {
    des_ctx ctx;
};

DesBlockCipher::DesBlockCipher(const uint8_t key[BlockSize]) :
    state_(std::make_unique<State>())
{
    // The return value only flags the weak keys; the schedule is set up all
    // the same.
    des_set_key(&state_->ctx, key);
}

DesBlockCipher::~DesBlockCipher()
{
    // volatile keeps the compiler from dropping the stores as dead
    auto* p = reinterpret_cast<volatile unsigned char*>(&state_->ctx);
    for (size_t i = 0; i < sizeof state_->ctx; ++i)
        p[i] = 0;
}

DesBlockCipher::Block DesBlockCipher::encrypt(const Block& plain) const
{
    Block out;
    des_encrypt(&state_->ctx, DES_BLOCK_SIZE, out.data(), plain.data());
    return out;
}
