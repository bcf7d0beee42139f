#pragma once
// The raw DES block cipher, encryption only: all the stored-password scheme
// needs (it runs DES in CFB mode, which only ever encrypts). The library that
// provides it differs per system, so it sits here.
#include <array>
#include <cstdint>
#include <memory>

class DesBlockCipher {
public:
    static constexpr int BlockSize = 8;
    using Block = std::array<uint8_t, BlockSize>;

    // Keyed with 8 bytes as they are: parity bits are ignored, and the few weak
    // keys are used like any other, since stored texts must not depend on them.
    // Throws std::runtime_error where the system's cipher cannot be set up.
    explicit DesBlockCipher(const uint8_t key[BlockSize]);
    ~DesBlockCipher(); // wipes the key schedule
    DesBlockCipher(const DesBlockCipher&) = delete;
    DesBlockCipher& operator=(const DesBlockCipher&) = delete;

    Block encrypt(const Block& plain) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
