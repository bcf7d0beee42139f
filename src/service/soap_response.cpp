#include "service/soap_response.h"

#include <QStringDecoder>
#include <optional>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include "service/service_texts.h"
#include "service/soap_request.h"
#include "service/soap_value.h"

namespace {
[[noreturn]] void BadResponse()
{
    throw KorvelError(ServiceTexts::BadResponse);
}

// Most elements share a handful of names; sharing their strings keeps a large
// answer small in memory.
class NameTable {
public:
    QString intern(QStringView name)
    {
        for (const QString& known : names_) {
            if (known == name)
                return known;
        }
        QString fresh = name.toString();
        if (names_.size() < 64)
            names_.push_back(fresh);
        return fresh;
    }

private:
    std::vector<QString> names_;
};

// Fills one record from its element. Fields are looked up by local name in
// the order of the record; whatever is left over is reported afterwards.
class RecordReader {
public:
    RecordReader(const SoapDocument& doc, const SoapDocument::Node& node, const QString& typeName,
                 const RecordEvents& events)
        : doc_(doc), node_(node), typeName_(typeName), events_(events) {}

    void text(QStringView name, QString& out)
    {
        if (const auto* n = field(name))
            out = n->text;
    }
    void int64(QStringView name, qint64& out)
    {
        if (const auto* n = field(name))
            out = ParseSoapInt64(n->text);
    }
    void dateTime(QStringView name, double& out)
    {
        if (const auto* n = field(name))
            out = ParseSoapDouble(n->text);
    }
    void boolean(QStringView name, bool& out)
    {
        if (const auto* n = field(name))
            out = ParseSoapBoolean(n->text);
    }

    void finish()
    {
        for (int index : node_.children) {
            const SoapDocument::Node& child = doc_.node(index);
            if (!fieldNames_.contains(QStringView(child.localName)) && events_.unhandledNode)
                events_.unhandledNode(typeName_, doc_.xmlOf(child));
        }
    }

private:
    const SoapDocument::Node* field(QStringView name)
    {
        fieldNames_.push_back(name);
        for (int index : node_.children) {
            const SoapDocument::Node& child = doc_.node(index);
            if (child.localName == name)
                return &child;
        }
        if (events_.memberDataNotReceived)
            events_.memberDataNotReceived(typeName_, name.toString());
        return nullptr;
    }

    const SoapDocument& doc_;
    const SoapDocument::Node& node_;
    const QString& typeName_;
    const RecordEvents& events_;
    QVarLengthArray<QStringView, 8> fieldNames_;
};

const QString UserInfoType = QStringLiteral("TUserInfo");
const QString MailHeaderType = QStringLiteral("TMailHeader");
const QString ScheduleType = QStringLiteral("TSchedule");
const QString MsgCommentType = QStringLiteral("TMsgComment");
const QString SanctionType = QStringLiteral("TSanction");

TUserInfo ReadUserInfo(const SoapDocument& doc, const SoapDocument::Node& node, const RecordEvents& events)
{
    // Every missing field keeps its empty value, except the identifier: a user
    // record without one is no login, never a login as user 0.
    TUserInfo r;
    r.UniqID = -1;
    RecordReader rd(doc, node, UserInfoType, events);
    rd.int64(u"UniqID", r.UniqID);
    rd.text(u"Name", r.Name);
    rd.text(u"Email", r.Email);
    rd.text(u"Contact", r.Contact);
    rd.text(u"Info", r.Info);
    rd.finish();
    return r;
}

TMailHeader ReadMailHeader(const SoapDocument& doc, const SoapDocument::Node& node, const RecordEvents& events)
{
    TMailHeader r;
    RecordReader rd(doc, node, MailHeaderType, events);
    rd.text(u"ID", r.ID);
    rd.dateTime(u"RecvTime", r.RecvTime);
    rd.text(u"From", r.From);
    rd.text(u"Subject", r.Subject);
    rd.finish();
    return r;
}

TSchedule ReadSchedule(const SoapDocument& doc, const SoapDocument::Node& node, const RecordEvents& events)
{
    TSchedule r;
    RecordReader rd(doc, node, ScheduleType, events);
    rd.int64(u"ID", r.ID);
    rd.dateTime(u"StartTime", r.StartTime);
    rd.dateTime(u"EndTime", r.EndTime);
    rd.int64(u"Status", r.Status);
    rd.text(u"Subject", r.Subject);
    rd.text(u"Comment", r.Comment);
    rd.finish();
    return r;
}

TMsgComment ReadMsgComment(const SoapDocument& doc, const SoapDocument::Node& node, const RecordEvents& events)
{
    TMsgComment r;
    RecordReader rd(doc, node, MsgCommentType, events);
    rd.int64(u"ID", r.ID);
    rd.dateTime(u"AddTime", r.AddTime);
    rd.text(u"From", r.From);
    rd.text(u"Subject", r.Subject);
    rd.text(u"Comment", r.Comment);
    rd.finish();
    return r;
}

TSanction ReadSanction(const SoapDocument& doc, const SoapDocument::Node& node, const RecordEvents& events)
{
    TSanction r;
    RecordReader rd(doc, node, SanctionType, events);
    rd.text(u"ID", r.ID);
    rd.dateTime(u"AddTime", r.AddTime);
    rd.text(u"Title", r.Title);
    rd.boolean(u"SubMode", r.SubMode);
    rd.finish();
    return r;
}

const SoapDocument::Node* FirstChildNamed(const SoapDocument& doc, const SoapDocument::Node& parent,
                                          QStringView localName)
{
    for (int index : parent.children) {
        if (doc.node(index).localName == localName)
            return &doc.node(index);
    }
    return nullptr;
}
} // namespace

SoapDocument::SoapDocument(const QByteArray& body) : body_(body)
{
    // Offsets are counted in the characters the reader decoded, so the XML of
    // an element can be cut out of the same text decoded the same way later.
    QXmlStreamReader xml(body_);
    NameTable names;
    std::vector<int> open;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        const qsizetype tokenEnd = xml.characterOffset();
        switch (token) {
        case QXmlStreamReader::StartDocument:
            declaredEncoding_ = xml.documentEncoding().toString();
            break;
        case QXmlStreamReader::StartElement: {
            if (open.size() >= MaxDepth)
                BadResponse();
            Node node;
            node.namespaceUri = names.intern(xml.namespaceUri());
            node.localName = names.intern(xml.name());
            // Where the start tag ends is exact; where the token began is not
            // (after character data the reader has already taken the "<").
            node.xmlBegin = tokenEnd;
            const int index = static_cast<int>(nodes_.size());
            if (!open.empty())
                nodes_[static_cast<size_t>(open.back())].children.push_back(index);
            else if (index != 0)
                BadResponse();
            nodes_.push_back(std::move(node));
            open.push_back(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            nodes_[static_cast<size_t>(open.back())].xmlEnd = tokenEnd;
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty())
                nodes_[static_cast<size_t>(open.back())].text += xml.text();
            break;
        // A document type declaration has no place in a SOAP message; refusing it
        // outright also refuses every entity-expansion trick.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::Invalid:
            BadResponse();
        default:
            break;
        }
    }
    if (xml.hasError() || nodes_.empty())
        BadResponse();
}

QString SoapDocument::xmlOf(const Node& node) const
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
    // The start tag is the last "<" before its end: attribute values cannot
    // hold one.
    const qsizetype begin = source_.lastIndexOf(u'<', node.xmlBegin - 1);
    return begin < 0 ? QString() : source_.mid(begin, node.xmlEnd - begin);
}

SoapResponse::SoapResponse(const QByteArray& body) : doc_(body)
{
    static const QString envelopeName = QStringLiteral("Envelope");
    const SoapDocument::Node& envelope = doc_.root();
    if (envelope.namespaceUri != SoapEnvelopeNamespace || envelope.localName != envelopeName) {
        throw KorvelError(ServiceTexts::WrongDocumentElement.arg(
            SoapEnvelopeNamespace, envelopeName, envelope.namespaceUri, envelope.localName));
    }
    if (envelope.children.empty())
        throw KorvelError(ServiceTexts::EmptyEnvelope);

    const SoapDocument::Node* body_ = nullptr;
    for (int index : envelope.children) {
        const SoapDocument::Node& child = doc_.node(index);
        if (child.localName == u"Body" && child.namespaceUri == SoapEnvelopeNamespace) {
            if (body_)
                throw KorvelError(ServiceTexts::BadResponse);
            body_ = &child;
        }
    }
    if (!body_ || body_->children.empty())
        throw KorvelError(ServiceTexts::BadResponse);

    wrapper_ = body_->children.front();
    const SoapDocument::Node& first = doc_.node(wrapper_);
    if (first.localName == u"Fault") {
        auto childText = [&](QStringView name) {
            const auto* n = FirstChildNamed(doc_, first, name);
            return n ? n->text : QString();
        };
        const auto* detail = FirstChildNamed(doc_, first, u"detail");
        QString faultString = childText(u"faultstring");
        const QString faultCode = childText(u"faultcode");
        // A fault without its text still has to tell the user something.
        if (faultString.trimmed().isEmpty())
            faultString = faultCode;
        throw SoapFaultError(faultString, faultCode, childText(u"faultactor"),
                             detail ? doc_.xmlOf(*detail) : QString());
    }

    if (first.children.size() == 1) {
        result_ = first.children.front();
    } else {
        for (int index : first.children) {
            const QString& name = doc_.node(index).localName;
            if (name.compare(u"Result", Qt::CaseInsensitive) == 0
                || name.compare(u"Return", Qt::CaseInsensitive) == 0) {
                result_ = index;
                break;
            }
        }
    }
}

const SoapDocument::Node& SoapResponse::requireResult() const
{
    if (result_ < 0)
        throw KorvelError(ServiceTexts::MissingResult.arg(doc_.xmlOf(doc_.node(wrapper_))));
    return doc_.node(result_);
}

qint64 SoapResponse::int64Result() const
{
    return ParseSoapInt64(requireResult().text);
}

TUserInfo SoapResponse::userInfoResult(const RecordEvents& events) const
{
    return ReadUserInfo(doc_, requireResult(), events);
}

template <class Record, class ReadFn>
QList<Record> SoapResponse::readArray(const RecordEvents& events, ReadFn read) const
{
    const SoapDocument::Node& array = requireResult();
    QList<Record> items;
    items.reserve(static_cast<qsizetype>(array.children.size()));
    for (int index : array.children)
        items.push_back(read(doc_, doc_.node(index), events));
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
