#pragma once
// Reads the response document of one call.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

#include "core/korvel_error.h"
#include "service/popupsv.h"

// A parsed answer. Elements are kept flat (no recursion anywhere, so no
// document can exhaust the stack), numbered in document order, each in a few
// bytes: an answer of nothing but tiny elements must not cost many times its
// own size. The XML of any element can still be shown as it arrived.
class SoapDocument {
public:
    // Deeper than this no answer of the service ever goes; deeper documents are
    // refused rather than built.
    static constexpr int MaxDepth = 64;
    // The largest answers the agent reads (100 000 schedule entries) have some
    // 700 000 elements; a document with more is refused as it is read.
    static constexpr qsizetype MaxElements = 1'000'000;
    // Distinct element names (namespace and local name); the service uses a
    // few dozen.
    static constexpr qsizetype MaxNames = 10'000;
    // Of a text longer than this (in bytes of a UTF-8 answer) only its first
    // part is kept: no field of the service comes near, and a text of many
    // megabytes (a fault string, say) would otherwise be held whole by the
    // XML reader, twice over in UTF-16, on its way to a box that shows its
    // first thousand characters.
    static constexpr qsizetype MaxTextBytes = 1024 * 1024;

    static constexpr int Root = 0;

    // The element children of one element, in document order.
    class Children {
    public:
        class Iterator {
        public:
            int operator*() const { return at_; }
            Iterator& operator++()
            {
                at_ = doc_->nodes_[static_cast<size_t>(at_)].end;
                return *this;
            }
            bool operator==(const Iterator& other) const { return at_ == other.at_; }

        private:
            friend class Children;
            Iterator(const SoapDocument* doc, int at) :
                doc_(doc),
                at_(at)
            {}
            const SoapDocument* doc_;
            int at_;
        };
        Iterator begin() const { return Iterator(doc_, first_); }
        Iterator end() const { return Iterator(doc_, end_); }
        bool empty() const { return first_ == end_; }
        int front() const { return first_; }
        int size() const;

    private:
        friend class SoapDocument;
        Children(const SoapDocument* doc, int first, int end) :
            doc_(doc),
            first_(first),
            end_(end)
        {}
        const SoapDocument* doc_;
        int first_;
        int end_;
    };

    // Throws KorvelError "SOAP 応答が不正" when the body is not one well-formed
    // XML document, carries a document type declaration, nests too deeply, or
    // holds more than maxElements elements or MaxNames distinct names.
    explicit SoapDocument(const QByteArray& body, qsizetype maxElements = MaxElements,
                          qsizetype maxTextBytes = MaxTextBytes);

    qsizetype elementCount() const { return static_cast<qsizetype>(nodes_.size()); }
    QStringView namespaceUri(int element) const { return names_[nameOf(element)].namespaceUri; }
    QStringView localName(int element) const { return names_[nameOf(element)].localName; }
    // The character data inside the element before its first child element;
    // the service never mixes the two.
    QStringView text(int element) const;
    Children children(int element) const;
    // The element as it stands in the answer.
    QStringView xmlOf(int element) const;

private:
    struct Node {
        qint32 name = 0;    // into names_
        qint32 end = 0;     // one past the element's last descendant
        qint32 textEnd = 0; // its text ends here in text_, and starts where the previous element's ends
        qint32 tagEnd = 0;  // where its start tag ends in the decoded answer
        qint32 xmlEnd = 0;  // where its end tag ends
    };
    struct Name {
        QString namespaceUri;
        QString localName;
    };
    size_t nameOf(int element) const { return static_cast<size_t>(nodes_[static_cast<size_t>(element)].name); }

    std::vector<Node> nodes_;
    std::vector<Name> names_;
    QString text_;
    // The text is decoded again only when some element's XML is asked for:
    // that happens for reports, never on the way of a good answer.
    QByteArray body_;
    QString declaredEncoding_;
    mutable QString source_;
    mutable bool decoded_ = false;
};

// A SOAP fault. Only its faultstring is the text the user sees; the rest
// travels along for whoever wants it.
class SoapFaultError : public KorvelError {
public:
    SoapFaultError(const QString& faultString, QString code, QString actor, QString detail) :
        KorvelError(faultString),
        faultCode(std::move(code)),
        faultActor(std::move(actor)),
        detail(std::move(detail))
    {}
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

// The events of one answer, passed on for its first event only: each event
// is a box for the user, and one answer of a thousand empty records would ask
// for a thousand clicks. The rest of the answer is read all the same.
RecordEvents FirstEventOnly(const RecordEvents& events, std::shared_ptr<bool> told);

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
    int requireResult() const;
    template <class Record, class ReadFn> QList<Record> readArray(const RecordEvents& events, ReadFn read) const;

    SoapDocument doc_;
    int wrapper_ = -1;
    int result_ = -1;
};
