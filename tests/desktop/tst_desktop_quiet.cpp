// The desktop's own do-not-disturb as the agent reads it, through the real
// GIO library (opened on first use) and the session bus. GIO keeps the schema
// list it found for the life of the process, so each case asks a fresh
// process of this same program.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/desktop_quiet.h"

namespace {

const char ProbeArgument[] = "--probe";

QString schemaWithBanners(const QString& shown)
{
    return QStringLiteral(
               "<schemalist>\n"
               "  <schema id=\"org.gnome.desktop.notifications\" path=\"/org/gnome/desktop/notifications/\">\n"
               "    <key name=\"show-banners\" type=\"b\"><default>%1</default></key>\n"
               "  </schema>\n"
               "</schemalist>\n")
        .arg(shown);
}

} // namespace

class TestDesktopQuiet : public QObject {
    Q_OBJECT
private slots:
    void gnomeBannersSwitch_data();
    void gnomeBannersSwitch();
};

void TestDesktopQuiet::gnomeBannersSwitch_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("expected");
    QTest::newRow("banners off: silenced") << schemaWithBanners(QStringLiteral("false")) << "silenced";
    QTest::newRow("banners on") << schemaWithBanners(QStringLiteral("true")) << "heard";
    QTest::newRow("no GNOME schema") << QString() << "heard";
    QTest::newRow("schema without the key")
        << QStringLiteral("<schemalist><schema id=\"org.gnome.desktop.notifications\" "
                          "path=\"/org/gnome/desktop/notifications/\"/></schemalist>\n")
        << "heard";
}

void TestDesktopQuiet::gnomeBannersSwitch()
{
    QFETCH(QString, schema);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString schemas = dir.filePath(QStringLiteral("schemas"));
    QVERIFY(QDir().mkpath(schemas));
    if (!schema.isEmpty()) {
        QFile xml(schemas + QStringLiteral("/org.gnome.desktop.notifications.gschema.xml"));
        QVERIFY(xml.open(QIODevice::WriteOnly));
        xml.write(schema.toUtf8());
        xml.close();
        QProcess compile;
        compile.start(QStringLiteral("glib-compile-schemas"), {schemas});
        QVERIFY(compile.waitForFinished());
        QCOMPARE(compile.exitCode(), 0);
    }

    // Only this folder's schemas, none of the machine's, kept in memory.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GSETTINGS_SCHEMA_DIR"), schemas);
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), dir.filePath(QStringLiteral("none")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("none")));
    // No session bus: the notification service's own flag is not asked here.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ProbeArgument)});
    QVERIFY(probe.waitForFinished());
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(), expected);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], ProbeArgument) == 0) {
        const bool silenced = MakeDesktopQuiet()->notificationsSilenced();
        std::fputs(silenced ? "silenced\n" : "heard\n", stdout);
        return 0;
    }
    TestDesktopQuiet test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop_quiet.moc"
