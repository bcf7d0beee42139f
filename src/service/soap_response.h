#pragma once
// Reads the response document of one call.
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "core/korvel_error.h"
#include "service/popupsv.h"

// A parsed answer. Elements are kept flat (no recursion anywhere, so no
// document can exhaust the stack) together with the text they came from, so the
// XML of any element can be shown as it arrived.
class SoapDocument {
public:
    struct Node {
        QString namespaceUri;
        QString localName;
        QString text; // character data directly inside the element
        qsizetype xmlBegin = 0;
        qsizetype xmlEnd = 0;
        std::vector<int> children; // element children, in document order
    };

    // Deeper than this no answer of the service ever goes; deeper documents are
    // refused rather than built.
    static constexpr int MaxDepth = 64;

    // Throws KorvelError "SOAP 応答が不正" when the body is not one well-formed
    // XML document, carries a document type declaration, or nests too deeply.
    explicit SoapDocument(const QByteArray& body);

    const Node& root() const { return nodes_.front(); }
    const Node& node(int index) const { return nodes_[static_cast<size_t>(index)]; }
    QString xmlOf(const Node& node) const;

private:
    // The text is decoded again only when some element's XML is asked for:
    // that happens for reports, never on the way of a good answer.
    QByteArray body_;
    QString declaredEncoding_;
    mutable QString source_;
    mutable bool decoded_ = false;
    std::vector<Node> nodes_;
};

// A SOAP fault. Only its faultstring is the text the user sees; the rest
// travels along for whoever wants it.
class SoapFaultError : public KorvelError {
public:
    SoapFaultError(const QString& faultString, QString code, QString actor, QString detail)
        : KorvelError(faultString), faultCode(std::move(code)), faultActor(std::move(actor)),
          detail(std::move(detail)) {}
    QString faultCode;
    QString faultActor;
    QString detail;
};

// Called for each element of a record that matches no field, and for each field
// that has no element; reading goes on afterwards.
struct RecordEvents {
    std::function<void(const QString& typeName, const QString& elementXml)> unhandledNode;
    std::function<void(const QString& typeName, const QString& fieldName)> memberDataNotReceived;
};

// The answer of one operation: the envelope checked, a fault turned into
// SoapFaultError, the response wrapper and its result element found.
class SoapResponse {
public:
    explicit SoapResponse(const QByteArray& body);

    bool hasResult() const { return result_ >= 0; }

    qint64 int64Result() const;
    TUserInfo userInfoResult(const RecordEvents& events) const;
    ArrayOfTMailHeader mailHeaderArray(const RecordEvents& events) const;
    ArrayOfTSchedule scheduleArray(const RecordEvents& events) const;
    ArrayOfTMsgComment msgCommentArray(const RecordEvents& events) const;
    ArrayOfTSanction sanctionArray(const RecordEvents& events) const;

private:
    const SoapDocument::Node& requireResult() const;
    template <class Record, class ReadFn>
    QList<Record> readArray(const RecordEvents& events, ReadFn read) const;

    SoapDocument doc_;
    int wrapper_ = -1;
    int result_ = -1;
};
