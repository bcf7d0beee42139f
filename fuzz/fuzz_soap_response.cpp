// Any bytes as the answer to a call: read as each of the result types the
// service has, with the element cap both at its real value and tiny, and the
// XML of every element cut out as a report would, and with long texts cut
// short. Only KorvelError may leave the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/korvel_error.h"
#include "service/soap_response.h"

namespace {
template <class Read> void Try(Read read)
{
    try {
        read();
    } catch (const KorvelError&) {
    }
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The document on its own, with a cap the input can reach.
    Try([&] {
        const SoapDocument doc(body, 1 + (size % 7));
        Check(doc.elementCount() > 0 && doc.elementCount() <= 1 + qsizetype(size % 7));
        for (int e = 0; e < doc.elementCount(); ++e) {
            Check(doc.children(e).size() >= 0);
            (void)doc.text(e);
            (void)doc.localName(e);
            const QStringView xml = doc.xmlOf(e);
            Check(xml.isEmpty() || xml.startsWith(u'<'));
        }
    });

    // Texts cut short (a cap the input can reach) change nothing else: a
    // document read whole reads cut too, with the same elements, each as it
    // arrived, and no text longer than its whole.
    std::optional<SoapDocument> whole;
    Try([&] { whole.emplace(body); });
    std::optional<SoapDocument> cut;
    Try([&] { cut.emplace(body, SoapDocument::MaxElements, 4 + qsizetype(size % 61)); });
    if (whole) {
        Check(cut.has_value());
        Check(whole->elementCount() == cut->elementCount());
        for (int e = 0; e < whole->elementCount(); ++e) {
            Check(whole->localName(e) == cut->localName(e) && whole->namespaceUri(e) == cut->namespaceUri(e));
            Check(whole->xmlOf(e) == cut->xmlOf(e));
            Check(cut->text(e).size() <= whole->text(e).size());
        }
    }

    int events = 0;
    RecordEvents counted;
    counted.unhandledNode = [&](const QString&, const QString& xml) { events += 1 + int(xml.size() > 0); };
    counted.memberDataNotReceived = [&](const QString&, const QString& field) { events += int(field.size()); };
    Try([&] {
        const SoapResponse response(body);
        Try([&] { (void)response.int64Result(); });
        Try([&] { (void)response.userInfoResult(counted); });
        Try([&] { (void)response.mailHeaderArray(counted); });
        Try([&] { (void)response.scheduleArray(counted); });
        Try([&] { (void)response.msgCommentArray(counted); });
        Try([&] { (void)response.sanctionArray(FirstEventOnly(counted, std::make_shared<bool>(false))); });
    });
    return 0;
}
