#include "platform/des_block.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <stdexcept>
#include <string>

// CryptoAPI's CALG_DES: BCrypt would be the newer route, but Wine implements
// no DES there, and the tests of the stored passwords run under Wine.
struct DesBlockCipher::State {
    HCRYPTPROV provider = 0;
    HCRYPTKEY key = 0;
};

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string("DES: ") + what + " failed (error " + std::to_string(GetLastError()) + ")");
}

} // namespace

DesBlockCipher::DesBlockCipher(const uint8_t key[BlockSize]) :
    state_(std::make_unique<State>())
{
    // No key container: the key lives in this process only.
    if (!CryptAcquireContextW(&state_->provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        fail("CryptAcquireContext");

    struct {
        BLOBHEADER header;
        DWORD size;
        BYTE key[BlockSize];
    } blob{};
    blob.header.bType = PLAINTEXTKEYBLOB;
    blob.header.bVersion = CUR_BLOB_VERSION;
    blob.header.aiKeyAlg = CALG_DES;
    blob.size = BlockSize;
    std::memcpy(blob.key, key, BlockSize);
    const BOOL imported = CryptImportKey(state_->provider, reinterpret_cast<const BYTE*>(&blob), sizeof blob, 0, 0, &state_->key);
    SecureZeroMemory(&blob, sizeof blob);
    if (!imported) {
        CryptReleaseContext(state_->provider, 0);
        fail("CryptImportKey");
    }
    // One block at a time, no chaining and no padding: the mode of operation
    // is the caller's.
    DWORD mode = CRYPT_MODE_ECB;
    if (!CryptSetKeyParam(state_->key, KP_MODE, reinterpret_cast<const BYTE*>(&mode), 0)) {
        CryptDestroyKey(state_->key);
        CryptReleaseContext(state_->provider, 0);
        fail("CryptSetKeyParam");
    }
}

DesBlockCipher::~DesBlockCipher()
{
    // Destroying the key wipes its schedule inside the provider.
    CryptDestroyKey(state_->key);
    CryptReleaseContext(state_->provider, 0);
}

DesBlockCipher::Block DesBlockCipher::encrypt(const Block& plain) const
{
    Block out = plain;
    DWORD length = BlockSize;
    // Not the final block, so nothing is padded: one block in, one block out.
    if (!CryptEncrypt(state_->key, 0, FALSE, 0, out.data(), &length, BlockSize) || length != BlockSize)
        fail("CryptEncrypt");
    return out;
}
