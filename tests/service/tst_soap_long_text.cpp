// Texts longer than the reader keeps: the first part of the text is kept,
// cut at a whole character, and everything after it reads as if nothing had
// been left out (texts, and the XML of elements shown in reports).
#include <QtTest>

#include "fakes/error_of.h"
#include "service/soap_response.h"

namespace {
// The reader keeps this many bytes of a text in these tests.
constexpr qsizetype Cap = 16;

struct Read {
    QString a;    // the text of <a>
    QString b;    // the text of <b>
    QString aXml; // the XML of <a>
    QString bXml; // the XML of <b>
};

// <r><a>…</a><b x="1">…</b></r> with the given head, read with the cap.
Read ReadDoc(const QByteArray& head, const QByteArray& aContent, qsizetype cap)
{
    const QByteArray xml = head + "<r><a>" + aContent + "</a><b x=\"1\">&lt;&#233;&gt;</b></r>";
    const SoapDocument doc(xml, SoapDocument::MaxElements, cap);
    int b = -1;
    for (int child : doc.children(SoapDocument::Root))
        b = child;
    return {doc.text(1).toString(), doc.text(b).toString(), doc.xmlOf(1).toString(), doc.xmlOf(b).toString()};
}
} // namespace

class TestSoapLongText : public QObject {
    Q_OBJECT
private slots:
    void longTextIsCutAtAWholeCharacter_data();
    void longTextIsCutAtAWholeCharacter();
    void brokenAfterACutIsStillBroken();
};

void TestSoapLongText::longTextIsCutAtAWholeCharacter_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("content"); // of <a>
    QTest::addColumn<QString>("kept");       // what <a> reads as

    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    QTest::newRow("at the cap: whole") << utf8 << QByteArray(Cap, 'x') << QString(Cap, u'x');
    QTest::newRow("ASCII") << utf8 << QByteArray(100, 'x') << QString(Cap, u'x');
    QTest::newRow("no declaration") << QByteArray() << QByteArray(100, 'x') << QString(Cap, u'x');
    // "あ" is three bytes: the cut at 16 falls inside the sixth.
    QTest::newRow("inside a UTF-8 sequence")
        << utf8 << QStringLiteral("ああああああああああ").toUtf8() << QStringLiteral("あああああ");
    QTest::newRow("inside a reference") << utf8 << QByteArray("xxxxxxxxxxxxx&amp;yyyyyyyyyyyyyyyyyyy")
                                        << QStringLiteral("xxxxxxxxxxxxx");
    QTest::newRow("after a reference") << utf8 << QByteArray("xxxxx&amp;yyyyyyyyyyyyyyyyyyyyyyyyyy")
                                       << QStringLiteral("xxxxx&yyyyyy");
    // Each keeps its end: a section, comment or instruction left open
    // would swallow the rest of the answer.
    QTest::newRow("in CDATA, after a \">\"")
        << utf8 << QByteArray("<![CDATA[<b>" + QByteArray(100, 'x') + "]]>") << "<b>" + QString(13, u'x');
    QTest::newRow("in a comment") << utf8 << QByteArray("<!-- > " + QByteArray(100, '-').replace("--", "-a") + "-->")
                                  << QString();
    QTest::newRow("in an instruction") << utf8 << QByteArray("<?pi > " + QByteArray(100, 'x') + "?>") << QString();
    // (<a> has a child here, so its own text is the one before it.)
    QTest::newRow("after a \">\" in a quoted value")
        << utf8 << QByteArray("<c y='>" + QByteArray(100, 'x') + "'/>" + QByteArray(100, 'z')) << QString();
    // Only a UTF-8 answer is cut; others read whole, as before.
    QTest::newRow("Shift_JIS: whole") << QByteArray("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>")
                                      << QByteArray(100, 'x') << QString(100, u'x');
}

void TestSoapLongText::longTextIsCutAtAWholeCharacter()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, content);
    QFETCH(QString, kept);
    const Read cut = ReadDoc(head, content, Cap);
    const Read whole = ReadDoc(head, content, 1 << 20);
    QCOMPARE(cut.a, kept);
    // What follows the cut is read and shown as it arrived.
    QCOMPARE(cut.b, QStringLiteral("<é>"));
    QCOMPARE(cut.bXml, whole.bXml);
    QCOMPARE(cut.bXml, QStringLiteral("<b x=\"1\">&lt;&#233;&gt;</b>"));
    QCOMPARE(cut.aXml, whole.aXml);
}

void TestSoapLongText::brokenAfterACutIsStillBroken()
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?><r><a>" + QByteArray(100, 'x');
    for (const QByteArray& tail : {QByteArray(), QByteArray("</a>"), QByteArray("</b></r>"), QByteArray("<</a></r>"),
                                   QByteArray("\xC3\x28</a></r>")}) // broken UTF-8 in the part left out
        QCOMPARE(ErrorOf([&] { SoapDocument(head + tail, SoapDocument::MaxElements, Cap); }),
                 QStringLiteral("SOAP 応答が不正"));
    QCOMPARE(SoapDocument(head + "</a></r>", SoapDocument::MaxElements, Cap).text(1), QString(Cap, u'x'));
}

QTEST_GUILESS_MAIN(TestSoapLongText)
#include "tst_soap_long_text.moc"
