#include "service/soap_response.h"

#include <QBuffer>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

#include "core/display_text.h"
#include "service/service_texts.h"
#include "service/soap_request.h"
#include "service/soap_value.h"

namespace {
[[noreturn]] void BadResponse()
{
    throw KorvelError(ServiceTexts::BadResponse);
}

// How one field of a record is read from its element's text.
template <class Value> Value ParseField(QStringView text);
template <> QString ParseField<QString>(QStringView text)
{
    return text.toString();
}
template <> qint64 ParseField<qint64>(QStringView text)
{
    return ParseSoapInt64(text);
}
template <> double ParseField<double>(QStringView text)
{
    return ParseSoapDouble(text);
}
template <> bool ParseField<bool>(QStringView text)
{
    return ParseSoapBoolean(text);
}

template <class> struct MemberOf;
template <class R, class V> struct MemberOf<V R::*> {
    using Record = R;
    using Value = V;
};

// Reads the text into one member of a record.
template <auto Member> void Store(typename MemberOf<decltype(Member)>::Record& record, QStringView text)
{
    record.*Member = ParseField<typename MemberOf<decltype(Member)>::Value>(text);
}

// One field of a record: the local name of its element and what fills it.
template <class Record> struct Field {
    QStringView name;
    void (*store)(Record& record, QStringView text);
};

// Fills one record from its element. Fields are looked up by local name in
// the order of the record (each missing one reported as it is passed);
// elements that match no field are reported afterwards, in document order.
template <class Record, size_t N>
Record ReadRecord(const SoapDocument& doc, int element, const QString& typeName, const Field<Record> (&fields)[N],
                  const RecordEvents& events, Record record = {})
{
    for (const Field<Record>& f : fields) {
        int found = -1;
        for (int child : doc.children(element)) {
            if (doc.localName(child) == f.name) {
                found = child;
                break;
            }
        }
        if (found >= 0)
            f.store(record, doc.text(found));
        else if (events.memberDataNotReceived)
            events.memberDataNotReceived(typeName, f.name.toString());
    }
    if (events.unhandledNode) {
        for (int child : doc.children(element)) {
            const QStringView name = doc.localName(child);
            if (std::none_of(std::begin(fields), std::end(fields),
                             [name](const Field<Record>& f) { return f.name == name; }))
                events.unhandledNode(typeName, CutForDisplay(doc.xmlOf(child)));
        }
    }
    return record;
}

const QString UserInfoType = QStringLiteral("TUserInfo");
const QString MailHeaderType = QStringLiteral("TMailHeader");
const QString ScheduleType = QStringLiteral("TSchedule");
const QString MsgCommentType = QStringLiteral("TMsgComment");
const QString SanctionType = QStringLiteral("TSanction");

constexpr Field<TUserInfo> UserInfoFields[] = {
    {u"UniqID", Store<&TUserInfo::UniqID>},   {u"Name", Store<&TUserInfo::Name>}, {u"Email", Store<&TUserInfo::Email>},
    {u"Contact", Store<&TUserInfo::Contact>}, {u"Info", Store<&TUserInfo::Info>},
};
constexpr Field<TMailHeader> MailHeaderFields[] = {
    {u"ID", Store<&TMailHeader::ID>},
    {u"RecvTime", Store<&TMailHeader::RecvTime>},
    {u"From", Store<&TMailHeader::From>},
    {u"Subject", Store<&TMailHeader::Subject>},
};
constexpr Field<TSchedule> ScheduleFields[] = {
    {u"ID", Store<&TSchedule::ID>},           {u"StartTime", Store<&TSchedule::StartTime>},
    {u"EndTime", Store<&TSchedule::EndTime>}, {u"Status", Store<&TSchedule::Status>},
    {u"Subject", Store<&TSchedule::Subject>}, {u"Comment", Store<&TSchedule::Comment>},
};
constexpr Field<TMsgComment> MsgCommentFields[] = {
    {u"ID", Store<&TMsgComment::ID>},           {u"AddTime", Store<&TMsgComment::AddTime>},
    {u"From", Store<&TMsgComment::From>},       {u"Subject", Store<&TMsgComment::Subject>},
    {u"Comment", Store<&TMsgComment::Comment>},
};
constexpr Field<TSanction> SanctionFields[] = {
    {u"ID", Store<&TSanction::ID>},
    {u"AddTime", Store<&TSanction::AddTime>},
    {u"Title", Store<&TSanction::Title>},
    {u"SubMode", Store<&TSanction::SubMode>},
};

TUserInfo ReadUserInfo(const SoapDocument& doc, int element, const RecordEvents& events)
{
    // Every missing field keeps its empty value, except the identifier: a user
    // record without one is no login, never a login as user 0.
    TUserInfo user;
    user.UniqID = -1;
    return ReadRecord(doc, element, UserInfoType, UserInfoFields, events, user);
}

TMailHeader ReadMailHeader(const SoapDocument& doc, int element, const RecordEvents& events)
{
    return ReadRecord(doc, element, MailHeaderType, MailHeaderFields, events);
}

TSchedule ReadSchedule(const SoapDocument& doc, int element, const RecordEvents& events)
{
    return ReadRecord(doc, element, ScheduleType, ScheduleFields, events);
}

TMsgComment ReadMsgComment(const SoapDocument& doc, int element, const RecordEvents& events)
{
    return ReadRecord(doc, element, MsgCommentType, MsgCommentFields, events);
}

TSanction ReadSanction(const SoapDocument& doc, int element, const RecordEvents& events)
{
    return ReadRecord(doc, element, SanctionType, SanctionFields, events);
}

// A stretch of an answer the XML reader is not given: the rest of a text too
// long to keep, up to what ends it.
struct Skip {
    qsizetype from;
    qsizetype to;
};

bool IsUtf8(const QByteArray& body)
{
    if (body.startsWith("\xEF\xBB\xBF"))
        return true;
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(body);
    if (marked)
        return *marked == QStringConverter::Utf8;
    // The declaration, if any, is on the first line.
    const QByteArray head = body.left(200);
    if (!head.startsWith("<?xml"))
        return true;
    const qsizetype end = head.indexOf("?>");
    const QByteArray declaration = head.left(end < 0 ? head.size() : end).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return true;
    const QByteArray rest = declaration.mid(at + 8);
    return rest.contains("utf-8") || rest.contains("utf8");
}

// Where a text of the answer that starts at start and ends at end is cut to
// keep at most maxText bytes of it: at a character of its own, never in the
// middle of a UTF-8 sequence or of a reference such as "&amp;".
qsizetype CutPoint(const char* data, qsizetype start, qsizetype maxText)
{
    qsizetype cut = start + maxText;
    while (cut > start && (static_cast<uchar>(data[cut]) & 0xC0) == 0x80)
        --cut;
    // A reference is short; one still open at the cut is left out whole.
    for (qsizetype back = cut - 1; back >= start && back >= cut - 40; --back) {
        if (data[back] == ';')
            break;
        if (data[back] == '&') {
            cut = back;
            break;
        }
    }
    return cut;
}

// The texts of a UTF-8 answer longer than maxText bytes: character data,
// CDATA sections, comments and processing instructions. Each keeps its first
// maxText bytes and its end ("<", "]]>", "-->", "?>"), so what is left is as
// well formed as what arrived. Start tags are stepped over with their quoted
// values, which may hold a ">".
std::vector<Skip> LongTexts(const QByteArray& body, qsizetype maxText)
{
    std::vector<Skip> skips;
    if (body.size() <= maxText || !IsUtf8(body))
        return skips;
    const char* const data = body.constData();
    const qsizetype size = body.size();
    // A text that long leaves a stretch of as many bytes without a "<": most
    // answers have none, and that is seen from the "<" nearest to the end of
    // each stretch, a handful of looks for the largest answer.
    bool gap = false;
    for (qsizetype from = 0; size - from > maxText;) {
        const qsizetype last = body.lastIndexOf('<', from + maxText);
        if (last < from) {
            gap = true;
            break;
        }
        from = last + 1;
    }
    if (!gap)
        return skips;
    const auto text = [&](qsizetype start, qsizetype end, qsizetype keepBefore = 0) {
        if (end - start <= maxText)
            return;
        qsizetype cut = CutPoint(data, start, maxText);
        // A comment must not end in "--->".
        while (keepBefore && cut > start && data[cut - 1] == '-')
            --cut;
        skips.push_back({cut, end});
    };
    qsizetype at = 0;
    while (at < size) {
        const qsizetype lt = body.indexOf('<', at);
        text(at, lt < 0 ? size : lt);
        if (lt < 0)
            break;
        const QByteArrayView rest = QByteArrayView(body).sliced(lt);
        qsizetype next = -1;
        if (rest.startsWith("<!--")) {
            const qsizetype end = body.indexOf("-->", lt + 4);
            if (end >= 0) {
                text(lt + 4, end, 1);
                next = end + 3;
            }
        } else if (rest.startsWith("<![CDATA[")) {
            const qsizetype end = body.indexOf("]]>", lt + 9);
            if (end >= 0) {
                text(lt + 9, end);
                next = end + 3;
            }
        } else if (rest.startsWith("<?")) {
            const qsizetype end = body.indexOf("?>", lt + 2);
            if (end >= 0) {
                // The declaration is read whole: it names the encoding.
                if (!rest.sliced(2).startsWith("xml") || lt > 3)
                    text(lt + 2, end);
                next = end + 2;
            }
        } else {
            char quote = 0;
            for (qsizetype i = lt + 1; i < size; ++i) {
                const char c = data[i];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    next = i + 1;
                    break;
                }
            }
        }
        if (next < 0)
            break; // a broken answer: the reader says so
        at = next;
    }
    return skips;
}

// Characters (not bytes) in a stretch of UTF-8.
qint32 Utf8Characters(const char* data, qsizetype size)
{
    qint32 n = 0;
    for (qsizetype i = 0; i < size; ++i)
        n += (static_cast<uchar>(data[i]) & 0xC0) != 0x80;
    return n;
}

int FirstChildNamed(const SoapDocument& doc, int parent, QStringView localName)
{
    for (int child : doc.children(parent)) {
        if (doc.localName(child) == localName)
            return child;
    }
    return -1;
}
} // namespace

int SoapDocument::Children::size() const
{
    int n = 0;
    for (auto it = begin(); it != end(); ++it)
        ++n;
    return n;
}

SoapDocument::SoapDocument(const QByteArray& body, qsizetype maxElements, qsizetype maxTextBytes) :
    body_(body)
{
    // Offsets are kept in 32 bits; no answer the transport accepts comes near.
    if (body_.size() >= std::numeric_limits<qint32>::max())
        BadResponse();

    // Offsets are counted in the characters the reader decoded, so the XML of
    // an element can be cut out of the same text decoded the same way later.
    // Read through a device, the reader decodes a piece at a time; handed the
    // bytes, it would decode the whole answer into one more copy first.
    QBuffer device(&body_);
    device.open(QIODevice::ReadOnly);
    // An answer with overlong texts is handed over in pieces instead, each
    // text's middle left out; the characters left out are added back to
    // every offset that follows them.
    const std::vector<Skip> skips = LongTexts(body_, maxTextBytes);
    QXmlStreamReader xml;
    if (skips.empty())
        xml.setDevice(&device);
    else
        xml.addData(body_.left(skips.front().from));
    size_t nextSkip = 0;
    qint32 skipped = 0;
    QHash<QString, qint32> nameIds;
    QString nameKey;
    std::vector<int> open;
    for (;;) {
        const auto token = xml.readNext();
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && nextSkip < skips.size()) {
            const Skip& skip = skips[nextSkip++];
            // What is left out is still checked as the reader would have:
            // a long text of broken UTF-8 is no answer either.
            const QByteArrayView left(body_.constData() + skip.from, skip.to - skip.from);
            if (!left.isValidUtf8())
                BadResponse();
            skipped += Utf8Characters(left.data(), left.size());
            const qsizetype next = nextSkip < skips.size() ? skips[nextSkip].from : body_.size();
            xml.addData(body_.mid(skip.to, next - skip.to));
            continue;
        }
        switch (token) {
        case QXmlStreamReader::StartDocument: declaredEncoding_ = xml.documentEncoding().toString(); break;
        case QXmlStreamReader::StartElement: {
            if (open.size() >= MaxDepth || static_cast<qsizetype>(nodes_.size()) >= maxElements)
                BadResponse();
            if (open.empty() && !nodes_.empty())
                BadResponse();
            // No character can be part of both a namespace and a name, so the
            // pair is one key.
            nameKey.truncate(0);
            nameKey += xml.namespaceUri();
            nameKey += QChar(0);
            nameKey += xml.name();
            auto known = nameIds.constFind(nameKey);
            if (known == nameIds.constEnd()) {
                if (static_cast<qsizetype>(names_.size()) >= MaxNames)
                    BadResponse();
                names_.push_back(Name{xml.namespaceUri().toString(), xml.name().toString()});
                known = nameIds.insert(nameKey, static_cast<qint32>(names_.size() - 1));
            }
            Node node;
            node.name = *known;
            node.textEnd = static_cast<qint32>(text_.size());
            // Where the start tag ends is exact; where the token began is not
            // (after character data the reader has already taken the "<").
            node.tagEnd = static_cast<qint32>(xml.characterOffset()) + skipped;
            open.push_back(static_cast<int>(nodes_.size()));
            nodes_.push_back(node);
            break;
        }
        case QXmlStreamReader::EndElement: {
            Node& node = nodes_[static_cast<size_t>(open.back())];
            node.xmlEnd = static_cast<qint32>(xml.characterOffset()) + skipped;
            node.end = static_cast<qint32>(nodes_.size());
            open.pop_back();
            break;
        }
        case QXmlStreamReader::Characters:
            // Only an element that has no child yet takes text, so every
            // element's text follows the previous element's in one buffer.
            if (!open.empty() && open.back() == static_cast<int>(nodes_.size()) - 1) {
                text_ += xml.text();
                nodes_.back().textEnd = static_cast<qint32>(text_.size());
            }
            break;
        // A document type declaration has no place in a SOAP message; refusing it
        // outright also refuses every entity-expansion trick.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::Invalid: BadResponse();
        default: break;
        }
        if (xml.atEnd())
            break;
    }
    if (xml.hasError() || nodes_.empty())
        BadResponse();
}

QStringView SoapDocument::text(int element) const
{
    const auto e = static_cast<size_t>(element);
    const qsizetype begin = e == 0 ? 0 : nodes_[e - 1].textEnd;
    return QStringView(text_).sliced(begin, nodes_[e].textEnd - begin);
}

SoapDocument::Children SoapDocument::children(int element) const
{
    return Children(this, element + 1, nodes_[static_cast<size_t>(element)].end);
}

QStringView SoapDocument::xmlOf(int element) const
{
    if (!decoded_) {
        // What the reader did: a byte-order mark first, then the declaration,
        // else UTF-8.
        std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(body_);
        if (!encoding && !declaredEncoding_.isEmpty())
            encoding = QStringConverter::encodingForName(declaredEncoding_.toLatin1().constData());
        QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
        source_ = decoder.decode(body_);
        decoded_ = true;
    }
    const Node& node = nodes_[static_cast<size_t>(element)];
    // The start tag is the last "<" before its end: attribute values cannot
    // hold one.
    const qsizetype begin = source_.lastIndexOf(u'<', node.tagEnd - 1);
    if (begin < 0 || node.xmlEnd > source_.size())
        return {};
    return QStringView(source_).sliced(begin, node.xmlEnd - begin);
}

SoapResponse::SoapResponse(const QByteArray& body) :
    doc_(body)
{
    static const QString envelopeName = QStringLiteral("Envelope");
    const int envelope = SoapDocument::Root;
    if (doc_.namespaceUri(envelope) != SoapEnvelopeNamespace || doc_.localName(envelope) != envelopeName) {
        throw KorvelError(ServiceTexts::WrongDocumentElement.arg(SoapEnvelopeNamespace, envelopeName,
                                                                 CutForDisplay(doc_.namespaceUri(envelope)),
                                                                 CutForDisplay(doc_.localName(envelope))));
    }
    if (doc_.children(envelope).empty())
        throw KorvelError(ServiceTexts::EmptyEnvelope);

    int body_ = -1;
    for (int child : doc_.children(envelope)) {
        if (doc_.localName(child) == u"Body" && doc_.namespaceUri(child) == SoapEnvelopeNamespace) {
            if (body_ >= 0)
                throw KorvelError(ServiceTexts::BadResponse);
            body_ = child;
        }
    }
    if (body_ < 0 || doc_.children(body_).empty())
        throw KorvelError(ServiceTexts::BadResponse);

    wrapper_ = doc_.children(body_).front();
    if (doc_.localName(wrapper_) == u"Fault") {
        auto childText = [&](QStringView name) {
            const int e = FirstChildNamed(doc_, wrapper_, name);
            return e >= 0 ? doc_.text(e).toString() : QString();
        };
        const int detail = FirstChildNamed(doc_, wrapper_, u"detail");
        // Only the part the user can read is copied: a fault string of many
        // megabytes must not be held twice more on its way to a box.
        const int faultStringElement = FirstChildNamed(doc_, wrapper_, u"faultstring");
        QStringView faultString = faultStringElement >= 0 ? doc_.text(faultStringElement) : QStringView();
        const QString faultCode = childText(u"faultcode");
        // A fault without its text still has to tell the user something.
        if (faultString.trimmed().isEmpty())
            faultString = faultCode;
        throw SoapFaultError(CutForDisplay(faultString), faultCode, childText(u"faultactor"),
                             detail >= 0 ? doc_.xmlOf(detail).toString() : QString());
    }

    const SoapDocument::Children results = doc_.children(wrapper_);
    if (!results.empty() && ++results.begin() == results.end()) {
        result_ = results.front();
    } else {
        for (int child : results) {
            const QStringView name = doc_.localName(child);
            if (name.compare(u"Result", Qt::CaseInsensitive) == 0
                || name.compare(u"Return", Qt::CaseInsensitive) == 0) {
                result_ = child;
                break;
            }
        }
    }
}

int SoapResponse::requireResult() const
{
    if (result_ < 0)
        throw KorvelError(ServiceTexts::MissingResult.arg(CutForDisplay(doc_.xmlOf(wrapper_))));
    return result_;
}

qint64 SoapResponse::int64Result() const
{
    return ParseSoapInt64(doc_.text(requireResult()));
}

RecordEvents FirstEventOnly(const RecordEvents& events, std::shared_ptr<bool> told)
{
    RecordEvents first;
    if (events.unhandledNode)
        first.unhandledNode = [events, told](const QString& typeName, const QString& elementXml) {
            if (!std::exchange(*told, true))
                events.unhandledNode(typeName, elementXml);
        };
    if (events.memberDataNotReceived)
        first.memberDataNotReceived = [events, told](const QString& typeName, const QString& fieldName) {
            if (!std::exchange(*told, true))
                events.memberDataNotReceived(typeName, fieldName);
        };
    return first;
}

TUserInfo SoapResponse::userInfoResult(const RecordEvents& events) const
{
    return ReadUserInfo(doc_, requireResult(), events);
}

template <class Record, class ReadFn>
QList<Record> SoapResponse::readArray(const RecordEvents& events, ReadFn read) const
{
    const SoapDocument::Children array = doc_.children(requireResult());
    QList<Record> items;
    items.reserve(array.size());
    for (int item : array)
        items.push_back(read(doc_, item, events));
    return items;
}

ArrayOfTMailHeader SoapResponse::mailHeaderArray(const RecordEvents& events) const
{
    return readArray<TMailHeader>(events, ReadMailHeader);
}

ArrayOfTSchedule SoapResponse::scheduleArray(const RecordEvents& events) const
{
    return readArray<TSchedule>(events, ReadSchedule);
}

ArrayOfTMsgComment SoapResponse::msgCommentArray(const RecordEvents& events) const
{
    return readArray<TMsgComment>(events, ReadMsgComment);
}

ArrayOfTSanction SoapResponse::sanctionArray(const RecordEvents& events) const
{
    return readArray<TSanction>(events, ReadSanction);
}
