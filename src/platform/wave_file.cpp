/*
 * Checks a file's RIFF WAVE headers without reading any samples: after the 12-byte RIFF header it
 * walks the chunk headers, each an id and a little-endian size, until the "fmt " chunk, whose
 * first 16 bytes decide the answer.
 */
#include "platform/wave_file.h"

#include <QFile>
#include <QtEndian>

namespace {
constexpr quint16 FormatPcm = 1;
constexpr quint16 FormatFloat = 3;
constexpr quint16 FormatExtensible = 0xFFFE;
// A real header sits within the first few chunks; a file of endless chunks
// is not worth reading to its end.
constexpr int MaxChunksBeforeFormat = 64;
} // namespace

bool IsPlayableWaveFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray riff = file.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return false;
    for (int chunk = 0; chunk < MaxChunksBeforeFormat; ++chunk) {
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            return false;
        // Bytes 4 to 7 of the chunk header give the length of the body that follows the header.
        const quint32 size = qFromLittleEndian<quint32>(header.constData() + 4);
        if (header.startsWith("fmt ")) {
            if (size < 16)
                return false;
            const QByteArray format = file.read(16);
            if (format.size() != 16)
                return false;
            // The format tag is at offset 0, channels at 2, the sample rate at 4 and bits per
            // sample at 14.
            const quint16 tag = qFromLittleEndian<quint16>(format.constData());
            const quint16 channels = qFromLittleEndian<quint16>(format.constData() + 2);
            const quint32 rate = qFromLittleEndian<quint32>(format.constData() + 4);
            const quint16 bits = qFromLittleEndian<quint16>(format.constData() + 14);
            return (tag == FormatPcm || tag == FormatFloat || tag == FormatExtensible) && channels > 0 && rate > 0
                && bits > 0;
        }
        // Chunks are padded to an even size.
        if (!file.seek(file.pos() + size + (size & 1)))
            return false;
    }
    // Sixty-four chunks without a format chunk end the search.
    return false;
}
