/*
 * Implements the stored-password encoding. Text becomes code-page bytes, goes through DES in
 * cipher feedback with one byte fed back per step, and is kept as Base64; decryption runs the same
 * steps back. The key comes from the MD5 of the key phrase's code-page bytes. The digest, the
 * feedback register and the keystream block are wiped once used.
 */
#include "core/password_codec.h"

#include <QCryptographicHash>

#include <array>
#include <cstring>

#include "build_config.h"
#include "platform/code_page.h"
#include "platform/des_block.h"

namespace {

void wipe(void* data, size_t size)
{
    // volatile keeps the compiler from dropping the stores as dead
    auto* p = static_cast<volatile unsigned char*>(data);
    while (size--)
        *p++ = 0;
}

enum class Direction { Encrypt, Decrypt };

QByteArray cfb8(const QByteArray& input, const QByteArray& keyPhraseBytes, Direction direction)
{
    QByteArray digest = QCryptographicHash::hash(keyPhraseBytes, QCryptographicHash::Md5);
    const DesBlockCipher des(reinterpret_cast<const uint8_t*>(digest.constData()));
    // The digest is wiped as soon as the cipher has been built from it.
    wipe(digest.data(), static_cast<size_t>(digest.size()));

    DesBlockCipher::Block reg = des.encrypt({}); // start vector: DES(0)
    DesBlockCipher::Block t{};

    QByteArray output(input.size(), Qt::Uninitialized);
    // Output has exactly the input's length, so empty input gives empty output.
    for (qsizetype i = 0; i < input.size(); ++i) {
        t = des.encrypt(reg);
        const auto in = static_cast<uint8_t>(input.at(i));
        // Only the first byte of each encrypted register is used as keystream.
        const auto out = static_cast<uint8_t>(in ^ t[0]);
        output[i] = static_cast<char>(out);
        std::memmove(reg.data(), reg.data() + 1, reg.size() - 1);
        // Both directions shift the ciphertext byte into the register: the output when encrypting,
        // the input when decrypting. This way each side builds the same register sequence.
        reg[reg.size() - 1] = direction == Direction::Encrypt ? out : in;
    }
    wipe(reg.data(), reg.size());
    wipe(t.data(), t.size());
    return output;
}

} // namespace

QString KeyPhrase(const QString& computerName)
{
    return computerName + QStringLiteral(KORVEL_KEYPHRASE_SUFFIX);
}

QByteArray Cfb8Encrypt(const QByteArray& plain, const QByteArray& keyPhraseBytes)
{
    return cfb8(plain, keyPhraseBytes, Direction::Encrypt);
}

QByteArray Cfb8Decrypt(const QByteArray& cipher, const QByteArray& keyPhraseBytes)
{
    return cfb8(cipher, keyPhraseBytes, Direction::Decrypt);
}

QString EncryptSetting(const QString& plain, const QString& keyPhrase, const CodePage& codePage)
{
    const QByteArray cipher = Cfb8Encrypt(codePage.fromUnicode(plain), codePage.fromUnicode(keyPhrase));
    // Base64 is pure ASCII, so Latin-1 turns it into text unchanged.
    return QString::fromLatin1(cipher.toBase64());
}

QString DecryptSetting(const QString& stored, const QString& keyPhrase, const CodePage& codePage)
{
    QByteArray text = stored.toLatin1();
    // Trailing characters that do not fill a group of four are dropped: a 7-character stored text
    // decodes only its first 4.
    text.truncate(text.size() - text.size() % 4);
    const QByteArray cipher = QByteArray::fromBase64(text);
    return codePage.toUnicode(Cfb8Decrypt(cipher, codePage.fromUnicode(keyPhrase)));
}

QString Md5Hex(const QString& text, const CodePage& codePage)
{
    // The digest is taken over the code-page bytes, so the same text can hash differently under
    // another code page.
    return QString::fromLatin1(QCryptographicHash::hash(codePage.fromUnicode(text), QCryptographicHash::Md5).toHex());
}
