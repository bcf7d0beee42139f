// portal-sim: a stand-in Korvel portal on a loopback address, for demos and
// manual tries of the agent. It serves the notification service at
// <folder>/ws/POPUPSV.asmx, the home page <folder>/index.aspx and the login
// page <folder>/com/frm/com_disp_login.aspx, answering from a JSON scenario.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

#include "portal_http.h"
#include "portal_scenario.h"
#include "portal_service.h"

namespace {
// Prints to standard error with the tool's name in front and returns 2, the exit status main
// passes back for each startup failure.
int Fail(const QString& message)
{
    std::fprintf(stderr, "portal-sim: %s\n", qPrintable(message));
    return 2;
}

// One line of JSON per service call: the operation and its parameters as the
// agent sent them, so that a script can check what the portal was told.
QByteArray CallLogLine(const PortalCall& call)
{
    // Each child element of the operation becomes one key. A repeated element name keeps only the
    // last text, because QJsonObject::insert replaces.
    QJsonObject parameters;
    for (const PortalXml& child : call.operationElement.children)
        parameters.insert(child.name, child.text);
    const QJsonObject line{{QStringLiteral("operation"), call.operation},
                           {QStringLiteral("parameters"), parameters},
                           {QStringLiteral("status"), call.status}};
    // Compact JSON has no line breaks, so each call stays on one line of the log.
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}
} // namespace

// Steps run in this order: options, scenario, folder override, checks on address and port, log
// file, service and server, port file, and the printed URL. The port file and URL come after
// listen so that they carry the real port.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("portal-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in Korvel portal for the desktop agent."));
    parser.addHelpOption();
    const QCommandLineOption scenarioOption(
        QStringLiteral("scenario"),
        QStringLiteral("Scenario JSON file (see sample-scenario.json); times written "
                       "as now+N or now-N minutes are taken at start."),
        QStringLiteral("file"));
    const QCommandLineOption addressOption(QStringLiteral("address"),
                                           QStringLiteral("Loopback address to listen on (default 127.0.0.1)."),
                                           QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (default 0: a free one)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption folderOption(
        QStringLiteral("folder"), QStringLiteral("Top folder of the portal (default: the scenario's, else /korvel)."),
        QStringLiteral("path"));
    const QCommandLineOption portFileOption(QStringLiteral("port-file"),
                                            QStringLiteral("Write the port listened on into this file."),
                                            QStringLiteral("file"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not log requests."));
    const QCommandLineOption logOption(
        QStringLiteral("log"),
        QStringLiteral("Append every service call, with its parameters, to this file as one JSON line."),
        QStringLiteral("file"));
    parser.addOptions(
        {scenarioOption, addressOption, portOption, folderOption, portFileOption, quietOption, logOption});
    // process() prints and exits by itself on --help or unknown options, so the code below only
    // sees well-formed options.
    parser.process(app);

    // Without --scenario, a default-constructed PortalScenario is served.
    PortalScenario scenario;
    if (parser.isSet(scenarioOption)) {
        QFile file(parser.value(scenarioOption));
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        QString error;
        // Relative times are fixed against the clock once, here. now+5 therefore means five
        // minutes after the simulator started, however long it runs.
        const auto parsed = ParsePortalScenario(file.readAll(), QDateTime::currentDateTime(), &error);
        if (!parsed)
            return Fail(QStringLiteral("%1: %2").arg(file.fileName(), error));
        scenario = *parsed;
    }
    // The same normalisation as for the scenario's own folder: one leading slash and no trailing
    // ones. "korvel/" becomes "/korvel", and "/" becomes empty, so the pages are served at the
    // root.
    if (parser.isSet(folderOption)) {
        QString folder = parser.value(folderOption);
        if (!folder.startsWith(u'/'))
            folder.prepend(u'/');
        while (folder.endsWith(u'/'))
            folder.chop(1);
        scenario.folder = folder;
    }

    // QHostAddress parses only numeric addresses. "localhost" gives a null address and is refused
    // here.
    const QHostAddress address(parser.value(addressOption));
    // The portal's users and passwords here are made up; nobody beyond this
    // computer should be able to reach them.
    if (address.isNull() || !address.isLoopback())
        return Fail(QStringLiteral("%1 is not a loopback address").arg(parser.value(addressOption)));
    bool portOk = false;
    // 0 passes and lets the system choose a free port. toUInt fails on negative or non-numeric
    // text, and 65536 or more is refused.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return Fail(QStringLiteral("%1 is not a port").arg(parser.value(portOption)));

    // callLog stays closed without --log, and the callback checks isOpen. Append keeps lines from
    // earlier runs.
    QFile callLog;
    if (parser.isSet(logOption)) {
        callLog.setFileName(parser.value(logOption));
        if (!callLog.open(QIODevice::WriteOnly | QIODevice::Append))
            return Fail(QStringLiteral("cannot write %1: %2").arg(callLog.fileName(), callLog.errorString()));
    }

    PortalService service(scenario);
    const bool quiet = parser.isSet(quietOption);
    // Called after each served request. Only SOAP calls are logged, flushed line by line so a
    // script reading the file meanwhile sees each one at once, but every request is printed unless
    // --quiet is set.
    service.onServed = [quiet, &callLog](const PortalCall& call) {
        if (callLog.isOpen() && call.soap) {
            callLog.write(CallLogLine(call));
            callLog.flush();
        }
        if (quiet)
            return;
        QByteArray line = call.http.method + ' ' + call.http.target;
        if (call.soap)
            line += ' ' + call.operation.toUtf8();
        // A status of 0 stands for a request the service left unanswered, printed as "(no answer)"
        // instead of a number.
        line += " -> " + (call.status ? QByteArray::number(call.status) : QByteArray("(no answer)"));
        std::fprintf(stderr, "%s\n", line.constData());
    };
    // listen rather than startThreaded: the handler and onServed run on this thread's event loop,
    // the same thread that owns callLog.
    PortalHttpServer server([&service](const PortalHttpRequest& request) { return service.handle(request); });
    if (!server.listen(address, static_cast<quint16>(port)))
        return Fail(
            QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(server.errorString()));

    // With --port 0, the port actually chosen is only known after listen. QSaveFile replaces the
    // file whole on commit, so a reader never sees half a number.
    if (parser.isSet(portFileOption)) {
        QSaveFile portFile(parser.value(portFileOption));
        if (!portFile.open(QIODevice::WriteOnly) || portFile.write(QByteArray::number(server.port()) + '\n') < 0
            || !portFile.commit())
            return Fail(QStringLiteral("cannot write %1").arg(parser.value(portFileOption)));
    }
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + address.toString() + u']'
                                                                             : address.toString();
    std::printf("Portal URL: http://%s:%u%s\n", qPrintable(host), unsigned(server.port()), qPrintable(scenario.folder));
    std::fflush(stdout);
    return app.exec();
}
