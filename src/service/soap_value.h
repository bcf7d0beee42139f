#pragma once
// The value forms of the service's messages, both ways.
#include <QString>
#include <QStringView>
#include <QtGlobal>

// General decimal form, up to 15 significant digits, "." as separator;
// "NaN", "INF" and "-INF" for the special values.
QString FormatSoapDouble(double value);
QString FormatSoapInt64(qint64 value);
QString FormatSoapBoolean(bool value);
// Appends text as XML element content: markup characters escaped, a carriage
// return kept as a character reference (a raw one would become a line feed on
// the other side), characters XML cannot carry at all left out. Inside a
// double-quoted attribute the quote is escaped too.
enum class XmlPlace { Content, Attribute };
void AppendXmlEscaped(QString& out, QStringView text, XmlPlace place = XmlPlace::Content);

// The readers throw KorvelError naming the text when it is not such a value.
qint64 ParseSoapInt64(QStringView text);
double ParseSoapDouble(QStringView text);
// "true", "1", "false", "0" in any case.
bool ParseSoapBoolean(QStringView text);
