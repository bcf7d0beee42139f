/*
 * Builds one SOAP request as text and returns it UTF-8 encoded. The constructor opens the
 * envelope, the body and the operation element. Each add appends one parameter element in call
 * order, and finish closes what the constructor opened, so finish comes last and only once.
 */
#include "service/soap_request.h"

#include "service/soap_value.h"

SoapRequestWriter::SoapRequestWriter(const QString& serviceNamespace, const QString& operation) :
    operation_(operation)
{
    // The declaration names no encoding: the HTTP header announces UTF-8.
    out_ = QStringLiteral("<?xml version=\"1.0\"?>"
                          "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"%1\""
                          " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                          " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                          "<SOAP-ENV:Body>")
               .arg(SoapEnvelopeNamespace);
    // The operation name goes in as it is; only the namespace attribute is escaped.
    out_ += u'<' + operation + QLatin1String(" xmlns=\"");
    AppendXmlEscaped(out_, serviceNamespace, XmlPlace::Attribute);
    out_ += QLatin1String("\">");
}

void SoapRequestWriter::open(const QString& name)
{
    out_ += u'<';
    out_ += name;
    out_ += u'>';
}

void SoapRequestWriter::close(const QString& name)
{
    out_ += QLatin1String("</");
    out_ += name;
    out_ += u'>';
}

void SoapRequestWriter::leaf(const QString& name, const QString& rawValue)
{
    open(name);
    // Not escaped: leaf only receives formatted numbers and booleans, never free text.
    out_ += rawValue;
    close(name);
}

void SoapRequestWriter::addInt64(const QString& name, qint64 value)
{
    leaf(name, FormatSoapInt64(value));
}

void SoapRequestWriter::addDouble(const QString& name, double value)
{
    leaf(name, FormatSoapDouble(value));
}

void SoapRequestWriter::addBoolean(const QString& name, bool value)
{
    leaf(name, FormatSoapBoolean(value));
}

void SoapRequestWriter::addText(const QString& name, const QString& value)
{
    open(name);
    // Free text is escaped, so a subject holding "<" or "&" cannot break the document.
    AppendXmlEscaped(out_, value);
    close(name);
}

void SoapRequestWriter::addSchedules(const QString& name, const ArrayOfTSchedule& schedules)
{
    static const QString item = QStringLiteral("TSchedule");
    open(name);
    // Fields go in the record's order; an empty list still writes the empty array element.
    for (const TSchedule& s : schedules) {
        open(item);
        addInt64(QStringLiteral("ID"), s.ID);
        addDouble(QStringLiteral("StartTime"), s.StartTime);
        addDouble(QStringLiteral("EndTime"), s.EndTime);
        addInt64(QStringLiteral("Status"), s.Status);
        addText(QStringLiteral("Subject"), s.Subject);
        addText(QStringLiteral("Comment"), s.Comment);
        close(item);
    }
    close(name);
}

QByteArray SoapRequestWriter::finish()
{
    close(operation_);
    out_ += QLatin1String("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    return out_.toUtf8();
}

QString SoapActionOf(const QString& serviceNamespace, const QString& operation)
{
    // Example: namespace "urn:ns" and operation "Login" give "urn:ns/Login".
    return serviceNamespace + u'/' + operation;
}
