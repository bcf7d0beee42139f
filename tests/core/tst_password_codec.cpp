// The stored-password encoding against vectors computed by an independent DES
// implementation (see password_vectors.py), and the code-page bytes it works on.
#include <QtTest>

#include "core/password_codec.h"
#include "platform/code_page.h"

// Checks the stored-password encoding in both directions, its MD5 digest, the per-computer key
// phrase and the CP932 conversion the encoding runs through.
class TestPasswordCodec : public QObject {
    Q_OBJECT
private slots:
    void vectors_data();
    void vectors();
    void decryptsOnlyCompleteGroups();
    void anotherComputerGivesOtherText();
    void md5Hex_data();
    void md5Hex();
    void keyPhraseSuffix();
    void cp932MapsWaveDashToFullwidthTilde();
};

// The stored form always decodes to as many bytes as the plain text encodes to, with no padding:
// "secret" gives eight base64 characters, six bytes, and "a" gives one byte. The same
// six-character text is twelve bytes in CP932 (sixteen base64 characters) and eighteen in UTF-8
// (twenty-four), so the code page decides what is encrypted. An empty text stores as empty.
void TestPasswordCodec::vectors_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("keyPhrase");
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QString>("stored");
    QTest::newRow("ascii") << "password"
                           << "TESTPC_kvpop" << QByteArray("UTF-8") << "gjLFQ85bTMI=";
    QTest::newRow("default auth user") << "Administrator"
                                       << "TESTPC_kvpop" << QByteArray("UTF-8") << "s37FyLNhU+sga1Tnzw==";
    QTest::newRow("empty") << ""
                           << "TESTPC_kvpop" << QByteArray("UTF-8") << "";
    QTest::newRow("japanese cp932") << QStringLiteral("パスワード～") << "TESTPC_kvpop" << QByteArray("CP932")
                                    << "cd7aE9ALBt1kJnlS";
    QTest::newRow("japanese utf8") << QStringLiteral("パスワード～") << "TESTPC_kvpop" << QByteArray("UTF-8")
                                   << "EYW7sZTfYqosmBkDBKhh0tGU";
    QTest::newRow("other computer") << "secret"
                                    << "OTHERPC_kvpop" << QByteArray("UTF-8") << "G0xDfepc";
    QTest::newRow("no computer name") << "a"
                                      << "_kvpop" << QByteArray("UTF-8") << "Eg==";
}

// Each vector runs both ways under one code page: encryption must give exactly the stored text,
// and decryption of that text must give the plain text back.
void TestPasswordCodec::vectors()
{
    QFETCH(QString, plain);
    QFETCH(QString, keyPhrase);
    QFETCH(QByteArray, codePage);
    QFETCH(QString, stored);
    const auto cp = MakeCodePage(codePage);
    QCOMPARE(EncryptSetting(plain, keyPhrase, *cp), stored);
    QCOMPARE(DecryptSetting(stored, keyPhrase, *cp), plain);
}

void TestPasswordCodec::decryptsOnlyCompleteGroups()
{
    const auto cp = MakeCodePage("UTF-8");
    // "gjLFQ85bTMI=" holds 8 bytes; a cut-off tail group is ignored, not guessed.
    QCOMPARE(DecryptSetting(QStringLiteral("gjLFQ85bTMI=gj"), QStringLiteral("TESTPC_kvpop"), *cp),
             QStringLiteral("password"));
    // Three characters make no complete base64 group, so nothing is decrypted and the result is an
    // empty string, not an error.
    QCOMPARE(DecryptSetting(QStringLiteral("gjL"), QStringLiteral("TESTPC_kvpop"), *cp), QString());
}

// Only inequality is asserted: a key phrase from another computer still decrypts without throwing,
// just to some other text.
void TestPasswordCodec::anotherComputerGivesOtherText()
{
    const auto cp = MakeCodePage("UTF-8");
    const QString stored = EncryptSetting(QStringLiteral("password"), QStringLiteral("PC1_kvpop"), *cp);
    QVERIFY(DecryptSetting(stored, QStringLiteral("PC2_kvpop"), *cp) != QStringLiteral("password"));
}

// The digest is taken over the text's bytes in the given code page, so the same two characters
// give different hex under CP932 and UTF-8; every expected value is 32 lowercase hex digits.
void TestPasswordCodec::md5Hex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QString>("hex");
    QTest::newRow("ascii") << "pass" << QByteArray("UTF-8") << "1a1dc91c907325c69271ddf0c944bc72";
    QTest::newRow("cp932") << QStringLiteral("パス") << QByteArray("CP932") << "8d56090ffb99b5c939b35b9d7442bf24";
    QTest::newRow("utf8") << QStringLiteral("パス") << QByteArray("UTF-8") << "7f33bb4eb509417d1600a945c1f4df0e";
    QTest::newRow("empty") << "" << QByteArray("UTF-8") << "d41d8cd98f00b204e9800998ecf8427e";
}

void TestPasswordCodec::md5Hex()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, codePage);
    QFETCH(QString, hex);
    QCOMPARE(Md5Hex(text, *MakeCodePage(codePage)), hex);
}

// The phrase is the given name, an underscore and five lowercase letters: six characters of name
// plus six of suffix make twelve, and mid(6) leaves the suffix for the pattern.
void TestPasswordCodec::keyPhraseSuffix()
{
    const QString phrase = KeyPhrase(QStringLiteral("TESTPC"));
    QVERIFY(phrase.startsWith(QStringLiteral("TESTPC_")));
    QCOMPARE(phrase.size(), 6 + 6);
    QVERIFY(QRegularExpression(QStringLiteral("^_[a-z]{5}$")).match(phrase.mid(6)).hasMatch());
}

void TestPasswordCodec::cp932MapsWaveDashToFullwidthTilde()
{
    const auto cp = MakeCodePage("CP932");
    // The encoded text ends in the two bytes that the next line decodes back to the full-width
    // tilde on its own, so that character survives a round trip.
    QCOMPARE(cp->fromUnicode(QStringLiteral("パスワード～")).toHex(), QByteArray("83708358838f815b83688160"));
    QCOMPARE(cp->toUnicode(QByteArray::fromHex("8160")), QStringLiteral("～"));
    // A byte sequence with no mapping still converts the rest.
    QCOMPARE(cp->toUnicode(QByteArray("a\x81")).left(1), QStringLiteral("a"));
    // A character the code page lacks becomes one mark, whatever its length.
    QCOMPARE(cp->fromUnicode(QStringLiteral("山\U00020BB7田😀é")), QByteArray("\x8e\x52?\x93\x63??"));
}

QTEST_GUILESS_MAIN(TestPasswordCodec)
#include "tst_password_codec.moc"
