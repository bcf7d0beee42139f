// The real message box: texts from the portal show as written, never as
// formatted text or a link.
#include <QtTest>

#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include "desktop/qt_dialogs.h"

// Each case builds a box with QtDialogs::makeBox and inspects the returned QMessageBox and the
// QLabel children Qt creates inside it.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void portalTextsShowAsWritten_data();
    void portalTextsShowAsWritten();
    void hugeTextIsCut();
    void boxOfAHiddenOwnerIsCentredOnTheScreen();
};

// Each row carries markup of a different kind: an element, an anchor, a whole HTML page and a font
// tag. A rich-text label would render or link any of them, so each must come back character for
// character.
void TestDialogs::portalTextsShowAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("element in the XML-Node box")
        << QStringLiteral("XML-Node:TUserInfo(<Extra><b>big</b></Extra>)の処理に失敗しました");
    QTest::newRow("link in a reason phrase")
        << QStringLiteral("<a href=\"http://example.invalid/\">click</a> (503) - 'http://127.0.0.1/ws/POPUPSV.asmx'");
    QTest::newRow("whole page as a fault string")
        << QStringLiteral("<html><body><h1>Error</h1><img src=\"http://example.invalid/x.png\"></body></html>");
    QTest::newRow("user's name") << QStringLiteral("ログインに成功しました\n<font color=red>山田</font>");
}

// The text is checked at three levels: the box's own format and text, the label Qt names
// qt_msgbox_label, and every QLabel in the box, since the box may hold more labels than the one
// showing the text.
void TestDialogs::portalTextsShowAsWritten()
{
    QFETCH(QString, text);
    const std::unique_ptr<QMessageBox> box = QtDialogs::makeBox(nullptr, QStringLiteral("title"), text, MsgIcon::Error,
                                                                MsgButtons::Ok);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->text(), text);
    const auto* shown = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(shown);
    QCOMPARE(shown->text(), text);
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        QVERIFY2(!label->openExternalLinks(), qPrintable(label->objectName()));
        if (label->text().isEmpty())
            continue; // the icon
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Link interaction flags are checked apart from the format, because text-interaction flags
        // are set independently of Qt::PlainText.
        QVERIFY2(!(label->textInteractionFlags() & (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard)),
                 qPrintable(label->objectName()));
    }
}

void TestDialogs::hugeTextIsCut()
{
    // Whatever reaches a box uncut (a record's text, say), laying it out must
    // not hold the agent.
    const QString huge = QStringLiteral("ログインに失敗しました。(-1)\n") + QString(2'000'000, u'i');
    const std::unique_ptr<QMessageBox> box = QtDialogs::makeBox(nullptr, QStringLiteral("title"), huge, MsgIcon::Error,
                                                                MsgButtons::Ok);
    // Only the first 4000 UTF-16 units are kept, followed by one ellipsis character, so the box
    // holds 4001 units however long the rest is.
    QCOMPARE(box->text(), huge.left(4000) + QStringLiteral("…"));
}

void TestDialogs::boxOfAHiddenOwnerIsCentredOnTheScreen()
{
    // The main window is created hidden and never shown before the calendar
    // registration asks its question.
    QWidget owner;
    // The size is only there so the hidden owner has a geometry of its own, which the box must not
    // be centred on.
    owner.resize(345, 456);
    // The box is declared after the owner so it is destroyed first; the owner, as its parent,
    // would otherwise delete it as well.
    const std::unique_ptr<QMessageBox> box = QtDialogs::makeBox(&owner, QStringLiteral("title"),
                                                                QStringLiteral("question"), MsgIcon::Question,
                                                                MsgButtons::YesNo);
    // The box is shown so that its frame geometry is laid out and placed before it is measured.
    box->show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A one-pixel tolerance allows for rounding when an odd width or height is centred.
    QVERIFY(qAbs(box->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(box->frameGeometry().center().y() - screen.center().y()) <= 1);
    // The box is placed by the screen, yet it keeps the hidden window as its parent.
    QCOMPARE(box->parentWidget(), &owner);
    box->hide();
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
