#pragma once
// Writes the request document of one call: an envelope with no header and a
// body holding the operation element, whose children are the parameters in
// their order. Values stand where they belong, without type attributes.
#include <QByteArray>
#include <QString>

#include "service/popupsv.h"

inline const QString SoapEnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

class SoapRequestWriter {
public:
    SoapRequestWriter(const QString& serviceNamespace, const QString& operation);

    void addInt64(const QString& name, qint64 value);
    void addDouble(const QString& name, double value);
    void addBoolean(const QString& name, bool value);
    void addText(const QString& name, const QString& value);
    // An array parameter: one TSchedule element per entry.
    void addSchedules(const QString& name, const ArrayOfTSchedule& schedules);

    // The finished document, UTF-8 encoded.
    QByteArray finish();

private:
    void open(const QString& name);
    void close(const QString& name);
    void leaf(const QString& name, const QString& rawValue);

    QString out_;
    QString operation_;
};

// SOAPAction of an operation: the namespace, a slash and the operation's name.
QString SoapActionOf(const QString& serviceNamespace, const QString& operation);
