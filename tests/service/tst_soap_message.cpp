// The service's messages without a network: value forms, the request writer,
// and every rule of reading an answer, hostile documents included.
#include <QtTest>

#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "fakes/error_of.h"
#include "service/soap_request.h"
#include "service/soap_response.h"
#include "service/soap_value.h"

namespace {
const QString Ns = QStringLiteral("http://tempuri.org/popup/POPUPSV");

// Returns UTF-8 bytes of a SOAP 1.1 envelope with a utf-8 declaration; the body is pasted in
// unescaped, so callers pass markup and every row built on it starts with the same prologue.
QByteArray Envelope(const QString& body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                           "<soap:Body>")
            + body + QStringLiteral("</soap:Body></soap:Envelope>"))
        .toUtf8();
}

// Puts inner inside an element named after the operation plus "Response" in the Ns namespace. For
// example, ("SetLives", "<r>0</r>") gives a SetLivesResponse element holding <r>0</r> inside the
// envelope.
QByteArray Wrapped(const QString& operation, const QString& inner)
{
    return Envelope(QStringLiteral("<%1Response xmlns=\"%2\">%3</%1Response>").arg(operation, Ns, inner));
}

// Keeps each event as "type|payload" so that tests can compare whole lists. The callbacks capture
// this, so a Recorded must outlive every RecordEvents taken from it.
struct Recorded {
    QStringList unhandled;
    QStringList missing;
    // Each call builds new callbacks that write into the same two lists, so events handed to
    // several calls add up in one record.
    RecordEvents events()
    {
        RecordEvents e;
        e.unhandledNode = [this](const QString& t, const QString& xml) { unhandled << t + u'|' + xml; };
        e.memberDataNotReceived = [this](const QString& t, const QString& f) { missing << t + u'|' + f; };
        return e;
    }
};
} // namespace

// Each private slot is one QTest case, and a slot ending in _data supplies the rows of the slot of
// the same name.
class TestSoapMessage : public QObject {
    Q_OBJECT
private slots:
    void doubleForm_data();
    void doubleForm();
    void valueReaders_data();
    void valueReaders();
    void textIsEscaped();
    void scheduleArrayRequest();

    void malformedAnswers_data();
    void malformedAnswers();
    void faultCarriesItsParts();
    void resultElementChoice_data();
    void resultElementChoice();
    void emptyArrayIsNotAnError();
    void arrayItemsAreAllElementChildren();
    void recordsThatDoNotFit();
    void recordEventsInOrder();
    void unhandledElementAsItArrived_data();
    void unhandledElementAsItArrived();
    void booleanAndSpecialNumbers();
    void hostileDocuments_data();
    void hostileDocuments();
    void longServerTextsAreCut_data();
    void longServerTextsAreCut();
    void elementAndNameLimits_data();
    void elementAndNameLimits();
    void tinyElementsTakeLittleMemory();
};

// Rows fix the wire form of doubles: at most 15 significant digits (45000.541666666664 becomes
// 45000.5416666667), no trailing zeros, an exponent with capital E and at least two digits (1.5e-7
// becomes 1.5E-07), and NaN, INF and -INF spelled as shown.
void TestSoapMessage::doubleForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("date-time") << 45000.541666666664 << "45000.5416666667";
    QTest::newRow("half") << 38000.5 << "38000.5";
    QTest::newRow("negative") << -2.25 << "-2.25";
    QTest::newRow("16 digits round to 15") << 0.1234567890123456 << "0.123456789012346";
    QTest::newRow("large") << 1e20 << "1E+20";
    QTest::newRow("small") << 1.5e-7 << "1.5E-07";
    QTest::newRow("NaN") << std::nan("") << "NaN";
    QTest::newRow("INF") << HUGE_VAL << "INF";
    QTest::newRow("-INF") << -HUGE_VAL << "-INF";
}

void TestSoapMessage::doubleForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // The user's locale must not change the separator.
    const QLocale saved;
    // German writes a decimal comma, so a formatter that followed the default locale would give
    // "38000,5" and "-2,25" here.
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(FormatSoapDouble(value), text);
    QLocale::setDefault(saved);
}

// The expected column holds either the value printed back by QString::number or the message of the
// KorvelError thrown. The rows show that surrounding whitespace is allowed (" -42\n", " 0 "), that
// one past the int64 maximum is rejected rather than wrapped, and that booleans take true or false
// in any case, or 1 or 0.
void TestSoapMessage::valueReaders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // the value read back, or the error text

    QTest::newRow("int64") << "int"
                           << " -42\n"
                           << "-42";
    QTest::newRow("int64 max") << "int"
                               << "9223372036854775807"
                               << "9223372036854775807";
    QTest::newRow("int64 overflow") << "int"
                                    << "9223372036854775808"
                                    << "'9223372036854775808' は整数値ではありません";
    QTest::newRow("int64 empty") << "int"
                                 << ""
                                 << "'' は整数値ではありません";
    QTest::newRow("int64 fraction") << "int"
                                    << "1.5"
                                    << "'1.5' は整数値ではありません";
    QTest::newRow("double exp") << "double"
                                << "1.5E3"
                                << "1500";
    QTest::newRow("double garbage") << "double"
                                    << "12,5"
                                    << "'12,5' は浮動小数点値ではありません";
    QTest::newRow("bool TRUE") << "bool"
                               << "TRUE"
                               << "true";
    QTest::newRow("bool 1") << "bool"
                            << "1"
                            << "true";
    QTest::newRow("bool False") << "bool"
                                << "False"
                                << "false";
    QTest::newRow("bool 0") << "bool"
                            << " 0 "
                            << "false";
    QTest::newRow("bool yes") << "bool"
                              << "yes"
                              << "'yes' はブール値ではありません";
}

void TestSoapMessage::valueReaders()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString got;
    // A reader either returns or throws KorvelError, and the message of a throw replaces got, so
    // one string column checks both outcomes.
    try {
        if (kind == u"int")
            got = QString::number(ParseSoapInt64(text));
        else if (kind == u"double")
            got = QString::number(ParseSoapDouble(text));
        else
            got = ParseSoapBoolean(text) ? QStringLiteral("true") : QStringLiteral("false");
    } catch (const KorvelError& e) {
        got = e.message();
    }
    QCOMPARE(got, expected);
}

// The input mixes markup characters, a CR, the control character U+0001, the noncharacter U+FFFE
// and a character outside the BMP. The literal is split before "e" so that the hex escape \xFFFE
// ends there instead of taking the e as a fourth hex digit.
void TestSoapMessage::textIsEscaped()
{
    SoapRequestWriter w(Ns, QStringLiteral("NotLives"));
    w.addText(QStringLiteral("Comment"),
              QStringLiteral("a<b>&c\r\nd\x01\xFFFE"
                             "e😀"));
    const QString xml = QString::fromUtf8(w.finish());
    // CR is written as &#13; because a parser would turn a raw CR, or CR LF, into a single LF.
    // U+0001 and U+FFFE are dropped, which is why "de" becomes adjacent.
    QVERIFY2(xml.contains(QStringLiteral("<Comment>a&lt;b&gt;&amp;c&#13;\nde😀</Comment>")), qPrintable(xml));
    // What we write, we read back to the same text (less what XML cannot carry).
    QXmlStreamReader back(xml);
    // Skips to the Comment start tag so that readElementText decodes just that element, turning
    // &#13; back into CR.
    while (!back.atEnd() && !(back.isStartElement() && back.name() == u"Comment"))
        back.readNext();
    QCOMPARE(back.readElementText(), QStringLiteral("a<b>&c\r\nde😀"));
}

// An array is written as one TSchedule element per item, with fields in a fixed order. Fields
// never set still appear with their defaults (ID 0, empty Comment), and no xsi:type attribute is
// added.
void TestSoapMessage::scheduleArrayRequest()
{
    SoapRequestWriter w(Ns, QStringLiteral("AppointmentReg"));
    w.addInt64(QStringLiteral("UniqID"), 7);
    TSchedule s;
    s.StartTime = 45000.5;
    s.EndTime = 45000.75;
    s.Status = 2;
    s.Subject = QStringLiteral("会議");
    w.addSchedules(QStringLiteral("Schedules"), {s, s});
    const QString xml = QString::fromUtf8(w.finish());
    const QString one = QStringLiteral("<TSchedule><ID>0</ID><StartTime>45000.5</StartTime><EndTime>45000.75</EndTime>"
                                       "<Status>2</Status><Subject>会議</Subject><Comment></Comment></TSchedule>");
    QVERIFY2(xml.contains(QStringLiteral("<UniqID>7</UniqID><Schedules>") + one + one + QStringLiteral("</Schedules>")),
             qPrintable(xml));
    QVERIFY(!xml.contains(QStringLiteral("xsi:type")));
}

// Most broken shapes give the one generic error. A wrong root names the expected and the found
// element as namespace:name, with an empty namespace giving ":html". A missing result quotes the
// wrapper's XML exactly as received, indentation inside it included.
void TestSoapMessage::malformedAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("no document") << QByteArray() << "SOAP 応答が不正";
    QTest::newRow("not XML") << QByteArray("<html><body>Server Error") << "SOAP 応答が不正";
    QTest::newRow("wrong root")
        << QByteArray("<html><body/></html>")
        << "DocumentElement http://schemas.xmlsoap.org/soap/envelope/:Envelope がくるべきところに :html を見つけました";
    QTest::newRow("SOAP 1.2 envelope")
        << QByteArray("<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body/></e:Envelope>")
        << "DocumentElement http://schemas.xmlsoap.org/soap/envelope/:Envelope がくるべきところに "
           "http://www.w3.org/2003/05/soap-envelope:Envelope を見つけました";
    // Whitespace alone inside the envelope gets its own message, different from the generic error
    // that an empty Body gets.
    QTest::newRow("envelope without children")
        << QByteArray("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"> </soap:Envelope>")
        << "不正な SOAP 要求";
    QTest::newRow("second Body") << QByteArray(
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><a/></s:Body>"
        "<s:Body><b/></s:Body></s:Envelope>")
                                 << "SOAP 応答が不正";
    QTest::newRow("empty Body") << Envelope(QString()) << "SOAP 応答が不正";
    // Appending an element after the envelope gives the document a second root, which is rejected
    // even though the answer before it is valid.
    QTest::newRow("two roots") << Wrapped(QStringLiteral("SetLives"), QStringLiteral("<r>0</r>")) + "<x/>"
                               << "SOAP 応答が不正";
    QTest::newRow("Int64 result missing")
        << Wrapped(QStringLiteral("SetLives"), QString())
        << "SOAP レスポンスパケットには result エレメントが必要ですが \"<SetLivesResponse "
           "xmlns=\"http://tempuri.org/popup/POPUPSV\"></SetLivesResponse>\" を受信しました";
    QTest::newRow("indented, result missing")
        << Envelope(QStringLiteral(
                        "\n  <SetLivesResponse xmlns=\"%1\">\n    <A>1</A>\n    <B>2</B>\n  </SetLivesResponse>\n")
                        .arg(Ns))
        << "SOAP レスポンスパケットには result エレメントが必要ですが \"<SetLivesResponse "
           "xmlns=\"http://tempuri.org/popup/POPUPSV\">\n    <A>1</A>\n    <B>2</B>\n  </SetLivesResponse>\" "
           "を受信しました";
    QTest::newRow("Int64 result not a number")
        << Wrapped(QStringLiteral("SetLives"), QStringLiteral("<SetLivesResult>ok</SetLivesResult>"))
        << "'ok' は整数値ではありません";
}

void TestSoapMessage::malformedAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    // Every row ends in int64Result, so errors thrown while parsing in the constructor and errors
    // thrown while reading the result both reach ErrorOf.
    QCOMPARE(ErrorOf([&] { SoapResponse(body).int64Result(); }), error);
}

// A Fault body makes the constructor throw SoapFaultError. The message comes from faultstring, and
// detail keeps the detail element's own XML, tags included.
void TestSoapMessage::faultCarriesItsParts()
{
    const QByteArray body = Envelope(
        QStringLiteral("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>x</faultstring>"
                       "<faultactor>portal</faultactor><detail><why>db</why></detail></soap:Fault>"));
    try {
        SoapResponse r(body);
        QFAIL("a fault must fail the call");
    } catch (const SoapFaultError& fault) {
        QCOMPARE(fault.message(), QStringLiteral("x"));
        QCOMPARE(fault.faultCode, QStringLiteral("soap:Server"));
        QCOMPARE(fault.faultActor, QStringLiteral("portal"));
        QCOMPARE(fault.detail, QStringLiteral("<detail><why>db</why></detail>"));
    }
    // A fault with no text of its own still says something.
    QCOMPARE(ErrorOf([] {
                 // With no faultstring, the message falls back to the faultcode text, here
                 // "soap:Client".
                 SoapResponse(Envelope(QStringLiteral("<soap:Fault><faultcode>soap:Client</faultcode></soap:Fault>")));
             }),
             QStringLiteral("soap:Client"));
}

// The rule shown by these rows: an only child is the result whatever its name; among several
// children, the one named Result or return, in any letter case, is the result; otherwise there is
// none.
void TestSoapMessage::resultElementChoice_data()
{
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the only child, whatever its name") << "<Anything>5</Anything>"
                                                       << "5";
    QTest::newRow("Result among several") << "<Note>x</Note><Result>6</Result>"
                                          << "6";
    QTest::newRow("return in any case") << "<Note>x</Note><RETURN>7</RETURN>"
                                        << "7";
    QTest::newRow("several, none is the result") << "<A>1</A><B>2</B>"
                                                 << "missing";
    QTest::newRow("no child") << ""
                              << "missing";
}

void TestSoapMessage::resultElementChoice()
{
    QFETCH(QString, inner);
    QFETCH(QString, expected);
    const SoapResponse r(Wrapped(QStringLiteral("MsgDel"), inner));
    // int64Result is reached only when hasResult is true, because on a missing result it would
    // throw instead of yielding "missing".
    QCOMPARE(r.hasResult() ? QString::number(r.int64Result()) : QStringLiteral("missing"), expected);
}

void TestSoapMessage::emptyArrayIsNotAnError()
{
    Recorded rec;
    // An empty result element is a valid empty array and raises no events.
    QVERIFY(SoapResponse(Wrapped(QStringLiteral("MailList"), QStringLiteral("<MailListResult/>")))
                .mailHeaderArray(rec.events())
                .isEmpty());
    QVERIFY(rec.unhandled.isEmpty() && rec.missing.isEmpty());
    // A wrapper with no result element fails, unlike the empty array above, and quotes the
    // wrapper's XML in the error.
    QVERIFY(
        ErrorOf([&] {
            SoapResponse(Wrapped(QStringLiteral("MailList"), QString())).mailHeaderArray(rec.events());
        }).startsWith(QStringLiteral("SOAP レスポンスパケットには result エレメントが必要ですが \"<MailListResponse")));
    // A login answer without a user record fails like the other results.
    QVERIFY(ErrorOf([&] {
                SoapResponse(Wrapped(QStringLiteral("Login"), QString())).userInfoResult(rec.events());
            }).startsWith(QStringLiteral("SOAP レスポンスパケットには result エレメントが必要ですが")));
}

void TestSoapMessage::arrayItemsAreAllElementChildren()
{
    Recorded rec;
    // Every element child becomes an item whatever its name (TMsgComment and Item here). The
    // whitespace text between items is skipped, and fields are matched by name in any order.
    const auto items = SoapResponse(Wrapped(QStringLiteral("MsgBoard"),
                                            QStringLiteral(
                                                "<MsgBoardResult>\n  <TMsgComment><ID>1</ID><AddTime>1</AddTime>"
                                                "<From>a</From><Subject>s</Subject><Comment>c</Comment></TMsgComment>\n"
                                                "  <Item><Comment>c2</Comment><Subject>s2</Subject><From>b</From>"
                                                "<AddTime>2</AddTime><ID>9007199254740993</ID></Item>\n"
                                                "</MsgBoardResult>")))
                           .msgCommentArray(rec.events());
    QCOMPARE(items.size(), 2);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so an exact match shows that the
    // ID is read as a 64-bit integer.
    QCOMPARE(items[1].ID, Q_INT64_C(9007199254740993)); // all 64 bits, fields in any order
    QCOMPARE(items[1].Comment, QStringLiteral("c2"));
    QVERIFY(rec.unhandled.isEmpty() && rec.missing.isEmpty());
}

void TestSoapMessage::recordsThatDoNotFit()
{
    Recorded rec;
    // Email is absent, so it is reported as missing and left empty. The empty Contact counts as
    // received, and Extra, which matches no field, is reported with its attributes and children.
    const TUserInfo user = SoapResponse(Wrapped(QStringLiteral("Login"),
                                                QStringLiteral("<LoginResult><UniqID>5</UniqID><Name>山田😀</Name>"
                                                               "<Contact/><Extra a=\"1\">x<y/></Extra><Info>i</Info>"
                                                               "</LoginResult>")))
                               .userInfoResult(rec.events());
    QCOMPARE(rec.missing, QStringList{QStringLiteral("TUserInfo|Email")});
    QCOMPARE(rec.unhandled, QStringList{QStringLiteral("TUserInfo|<Extra a=\"1\">x<y/></Extra>")});
    QCOMPARE(user.UniqID, 5);
    QCOMPARE(user.Name, QStringLiteral("山田😀"));
    QCOMPARE(user.Email, QString());
    QCOMPARE(user.Info, QStringLiteral("i"));

    // The XML shown is the element as it arrived, whatever the document's encoding.
    const QByteArray tail = QStringLiteral("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                           "<soap:Body><R><LoginResult><Name>Jos\u00e9</Name><Odd>\u00e9t\u00e9</Odd>"
                                           "</LoginResult></R></soap:Body></soap:Envelope>")
                                .toUtf8();
    // The same answer twice: once UTF-8 after a byte order mark, and once declared ISO-8859-1 with
    // é as a single byte. The reported XML must still be the same text. The wrapper here is just
    // R, yet it is accepted.
    for (const QByteArray& body :
         {QByteArray("\xEF\xBB\xBF") + tail,
          QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + QString::fromUtf8(tail).toLatin1()}) {
        Recorded odd;
        QCOMPARE(SoapResponse(body).userInfoResult(odd.events()).Name, QStringLiteral("Jos\u00e9"));
        QCOMPARE(odd.unhandled, QStringList{QStringLiteral("TUserInfo|<Odd>\u00e9t\u00e9</Odd>")});
    }

    // One report per record: three mails each lacking From.
    Recorded three;
    const QString mail = QStringLiteral(
        "<TMailHeader><ID>m</ID><RecvTime>1</RecvTime><Subject>s</Subject></TMailHeader>");
    const auto mails = SoapResponse(Wrapped(QStringLiteral("MailList"),
                                            QStringLiteral("<MailListResult>") + mail + mail + mail
                                                + QStringLiteral("</MailListResult>")))
                           .mailHeaderArray(three.events());
    QCOMPARE(mails.size(), 3);
    // Missing fields are reported once per record, not once per type, so three incomplete mails
    // give three events.
    QCOMPARE(three.missing, QStringList(3, QStringLiteral("TMailHeader|From")));
}

void TestSoapMessage::recordEventsInOrder()
{
    // One answer shows only its first event, so the order is what the user
    // sees: missing fields in the record's order, then the elements no field
    // took, in the answer's order.
    QStringList events;
    RecordEvents log;
    log.unhandledNode = [&](const QString& t, const QString& xml) {
        events << QStringLiteral("extra ") + t + u'|' + xml;
    };
    log.memberDataNotReceived = [&](const QString& t, const QString& f) {
        events << QStringLiteral("missing ") + t + u'|' + f;
    };
    // The first record lacks ID and Status and adds Room and Note. The second has every field, in
    // scrambled order, and raises nothing.
    const auto items = SoapResponse(Wrapped(QStringLiteral("Schedule"),
                                            QStringLiteral(
                                                "<ScheduleResult><TSchedule><Room>r</Room><Comment>c</Comment>"
                                                "<EndTime>2.5</EndTime><StartTime>-1E3</StartTime><Subject>s</Subject>"
                                                "<Note/></TSchedule><TSchedule><Status>3</Status><ID>-7</ID>"
                                                "<StartTime>1</StartTime><EndTime>2</EndTime><Subject/><Comment/>"
                                                "</TSchedule></ScheduleResult>")))
                           .scheduleArray(log);
    QCOMPARE(
        events,
        (QStringList{QStringLiteral("missing TSchedule|ID"), QStringLiteral("missing TSchedule|Status"),
                     QStringLiteral("extra TSchedule|<Room>r</Room>"), QStringLiteral("extra TSchedule|<Note/>")}));
    QCOMPARE(items.size(), 2);
    // A missing integer field is left at 0, and "-1E3" in StartTime is read as -1000.
    QCOMPARE(items[0].ID, 0);
    QCOMPARE(items[0].StartTime, -1000.0);
    QCOMPARE(items[0].EndTime, 2.5);
    QCOMPARE(items[0].Subject, QStringLiteral("s"));
    QCOMPARE(items[0].Comment, QStringLiteral("c"));
    QCOMPARE(items[1].ID, -7);
    QCOMPARE(items[1].Status, 3);
}

// The reported XML starts at the element's own "<" whatever comes before it: whitespace, a
// comment, text, or CDATA that itself holds "<x>". It keeps the prefix, the namespace declaration,
// the quote style and any inner whitespace. A ">" inside an attribute value must not end the tag.
void TestSoapMessage::unhandledElementAsItArrived_data()
{
    // The record's children, between <LoginResult> and <UniqID>.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");
    QTest::newRow("packed") << "<Extra>abc</Extra>"
                            << "<Extra>abc</Extra>";
    QTest::newRow("indented") << "\n    <Extra>abc</Extra>\n    "
                              << "<Extra>abc</Extra>";
    QTest::newRow("after a comment") << "<!-- c --><Extra>abc</Extra>"
                                     << "<Extra>abc</Extra>";
    QTest::newRow("after character data") << "text<Extra>abc</Extra>"
                                          << "<Extra>abc</Extra>";
    QTest::newRow("after CDATA") << "<![CDATA[<x>]]><Extra/>"
                                 << "<Extra/>";
    QTest::newRow("prefixed, attribute holding >") << "\n<p:Extra xmlns:p=\"urn:p\" a='>'>\n</p:Extra>"
                                                   << "<p:Extra xmlns:p=\"urn:p\" a='>'>\n</p:Extra>";
}

void TestSoapMessage::unhandledElementAsItArrived()
{
    QFETCH(QString, before);
    QFETCH(QString, shown);
    Recorded rec;
    // The record carries all five fields, so the element under test is the only event and
    // rec.unhandled holds exactly one entry.
    SoapResponse(
        Wrapped(QStringLiteral("Login"),
                QStringLiteral("\n  <LoginResult>%1<UniqID>5</UniqID><Name/><Email/><Contact/><Info/></LoginResult>\n")
                    .arg(before)))
        .userInfoResult(rec.events());
    QCOMPARE(rec.unhandled, QStringList{QStringLiteral("TUserInfo|") + shown});
}

void TestSoapMessage::booleanAndSpecialNumbers()
{
    Recorded rec;
    // SubMode is read from "1" and "FALSE", and AddTime from "NaN" and "-INF", which must come
    // back as a NaN and a negative infinity.
    const auto items =
        SoapResponse(
            Wrapped(
                QStringLiteral("ApprovalRequest"),
                QStringLiteral(
                    "<ApprovalRequestResult>"
                    "<TSanction><ID>a</ID><AddTime>NaN</AddTime><Title>t</Title><SubMode>1</SubMode></TSanction>"
                    "<TSanction><ID>b</ID><AddTime>-INF</AddTime><Title>u</Title><SubMode>FALSE</SubMode></TSanction>"
                    "</ApprovalRequestResult>")))
            .sanctionArray(rec.events());
    QCOMPARE(items.size(), 2);
    QVERIFY(items[0].SubMode);
    QVERIFY(std::isnan(items[0].AddTime));
    QVERIFY(!items[1].SubMode);
    QVERIFY(std::isinf(items[1].AddTime) && items[1].AddTime < 0);
}

void TestSoapMessage::hostileDocuments_data()
{
    QTest::addColumn<QByteArray>("body");
    // Each entity lolN holds ten references to lol(N-1), so lol9 would expand to 10^9 copies of
    // "lol", about 3 GB of text.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int i = 2; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + QByteArray::number(i - 1) + ';';
        laughs += "\">";
    }
    laughs += "]><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
              "<SetLivesResponse><r>&lol9;</r></SetLivesResponse></soap:Body></soap:Envelope>";
    QTest::newRow("entity expansion") << laughs;

    // Removes the closing tags so that the 10 000 nested a elements sit inside SetLivesResponse,
    // and then closes everything again.
    QByteArray deep = Envelope(QStringLiteral("<SetLivesResponse>")).replace("</soap:Body></soap:Envelope>", "");
    deep += QByteArray("<a>").repeated(10000) + "0" + QByteArray("</a>").repeated(10000);
    deep += "</SetLivesResponse></soap:Body></soap:Envelope>";
    QTest::newRow("10000 levels") << deep;

    // An entity that points at a local file outside the document.
    QTest::newRow("external entity") << QByteArray(
        "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<R><r>&e;</r></R></soap:Body></soap:Envelope>");
}

void TestSoapMessage::hostileDocuments()
{
    QFETCH(QByteArray, body);
    // Each hostile row must end in the generic error, both from parsing and from reading the
    // result.
    QCOMPARE(ErrorOf([&] { SoapResponse(body).int64Result(); }), QStringLiteral("SOAP 応答が不正"));
}

// A text over 1000 characters is shown as its first 1000 and "…"; exactly 1000 is shown whole. In
// the wrapper row the cut counts characters of the quoted XML. In the root row the namespace
// "urn:" + 1500 x and the name are cut separately, so the namespace keeps "urn:" and 996 x.
void TestSoapMessage::longServerTextsAreCut_data()
{
    // What a call reports: its error, or the XML handed to the unhandled-node
    // event of a login answer.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reported");
    const QString x1500(1500, u'x');
    const QString x1000(1000, u'x');
    const QString cut = x1000 + QStringLiteral("…");
    QTest::newRow("fault string") << Envelope(
        QStringLiteral("<soap:Fault><faultcode>c</faultcode><faultstring>%1</faultstring></soap:Fault>").arg(x1500))
                                  << cut;
    QTest::newRow("fault code standing in for the string")
        << Envelope(QStringLiteral("<soap:Fault><faultcode>%1</faultcode></soap:Fault>").arg(x1500)) << cut;
    const QString wrapper =
        QStringLiteral("<SetLivesResponse xmlns=\"%1\"><A>%2</A><B/></SetLivesResponse>").arg(Ns, x1500);
    QTest::newRow("wrapper without a result")
        << Envelope(wrapper)
        << QStringLiteral("SOAP レスポンスパケットには result エレメントが必要ですが \"") + wrapper.left(1000)
            + QStringLiteral("…\" を受信しました");
    QTest::newRow("result that is no number")
        << Wrapped(QStringLiteral("SetLives"), QStringLiteral("<R>%1</R>").arg(x1500))
        << QStringLiteral("'") + cut + QStringLiteral("' は整数値ではありません");
    QTest::newRow("root of another namespace and name")
        << QStringLiteral("<%1 xmlns=\"urn:%1\"/>").arg(x1500).toUtf8()
        << QStringLiteral("DocumentElement http://schemas.xmlsoap.org/soap/envelope/:Envelope がくるべきところに ")
            + QStringLiteral("urn:") + QString(996, u'x') + QStringLiteral("…:") + cut
            + QStringLiteral(" を見つけました");
    const QString extra = QStringLiteral("<Extra>%1</Extra>").arg(x1500);
    // The record holds every field plus Extra, so the only unhandled event carries Extra's XML,
    // cut at 1000 characters.
    QTest::newRow("unhandled element") << Wrapped(
        QStringLiteral("Login"),
        QStringLiteral("<R><UniqID>1</UniqID><Name/><Email/><Contact/><Info/>%1</R>").arg(extra))
                                       << extra.left(1000) + QStringLiteral("…");
    // What fits is shown whole.
    QTest::newRow("short fault string") << Envelope(
        QStringLiteral("<soap:Fault><faultstring>%1</faultstring></soap:Fault>").arg(x1000))
                                        << x1000;
}

void TestSoapMessage::longServerTextsAreCut()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, reported);
    Recorded rec;
    // The constructor throws for faults and wrong roots. When there is a result, userInfoResult
    // reports unhandled elements through rec. int64Result then throws for results that are missing
    // or not a number.
    const QString error = ErrorOf([&] {
        const SoapResponse response(body);
        if (response.hasResult())
            response.userInfoResult(rec.events());
        response.int64Result();
    });
    // When an unhandled event occurred, the payload after the first "|" is compared; otherwise the
    // error text is.
    QCOMPARE(rec.unhandled.isEmpty() ? error : rec.unhandled.join(u'\n').section(u'|', 1), reported);
}

void TestSoapMessage::elementAndNameLimits_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qsizetype>("maxElements");
    QTest::addColumn<bool>("accepted");
    // The root plus 999 children gives 1000 elements, so a limit of 1000 accepts it and 999
    // rejects it.
    const QByteArray tiny = "<r>" + QByteArray("<a/>").repeated(999) + "</r>"; // 1 000 elements
    QTest::newRow("at the element limit") << tiny << qsizetype(1000) << true;
    QTest::newRow("one element over") << tiny << qsizetype(999) << false;
    // The names count however few elements there are.
    auto named = [](qsizetype names) {
        QByteArray doc = "<r>";
        for (qsizetype i = 1; i < names; ++i)
            doc += "<n" + QByteArray::number(i) + "/>";
        return doc + "</r>";
    };
    QTest::newRow("at the name limit") << named(SoapDocument::MaxNames) << SoapDocument::MaxElements << true;
    QTest::newRow("one name over") << named(SoapDocument::MaxNames + 1) << SoapDocument::MaxElements << false;
}

void TestSoapMessage::elementAndNameLimits()
{
    QFETCH(QByteArray, body);
    QFETCH(qsizetype, maxElements);
    QFETCH(bool, accepted);
    // ErrorOf yields "<no error>" when the call returns normally.
    QCOMPARE(ErrorOf([&] { SoapDocument(body, maxElements); }),
             accepted ? QStringLiteral("<no error>") : QStringLiteral("SOAP 応答が不正"));
}

// Measures heap growth across building one response of 130 000 empty elements. The response is
// still alive when the measure is taken, so all it holds counts against the bound of eight times
// the answer's size.
void TestSoapMessage::tinyElementsTakeLittleMemory()
{
#ifdef __GLIBC__
    // Just under a power of two, so the element table has no room to spare.
    const QByteArray body = Wrapped(
        QStringLiteral("MailList"),
        QStringLiteral("<MailListResult>%1</MailListResult>").arg(QStringLiteral("<a/>").repeated(130'000)));
    const auto inUse = [] {
        // uordblks counts bytes allocated from the heap and hblkhd counts bytes in separately
        // mapped blocks, so one large table still shows up in the sum.
        const struct mallinfo2 info = mallinfo2();
        return static_cast<qint64>(info.uordblks + info.hblkhd);
    };
    const qint64 before = inUse();
    const SoapResponse response(body);
    const qint64 held = inUse() - before;
    QVERIFY(response.hasResult());
    // Some 130 bytes an element would be over thirty times the answer.
    QVERIFY2(held < 8 * body.size(),
             qPrintable(QStringLiteral("%1 bytes held for an answer of %2").arg(held).arg(body.size())));
#else
    // Other C libraries lack mallinfo2, so the case is skipped there.
    QSKIP("needs glibc's heap figures");
#endif
}

QTEST_GUILESS_MAIN(TestSoapMessage)
#include "tst_soap_message.moc"
