/*
 * Builds a PortalScenario from a JSON scenario: top-level settings, users, the refusal answer,
 * result codes, basic-auth credentials and four lists of polls. Each list is a sequence of rounds,
 * and each round is a list of items read by its own lambda. Every time becomes a day count through
 * PortalDayCount, and relative times are all taken against the single now passed in. Any error met
 * deep inside is thrown as BadScenario and caught once in ParsePortalScenario, which reports the
 * message and returns no scenario at all.
 */
#include "portal_scenario.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
struct BadScenario {
    QString message;
};

// Missing or null means now, and a JSON number is taken as a day count already. Otherwise the text
// is either "now" with an optional sign and minutes, or a local time in one of three formats.
// "now+90" adds 5400 seconds, which raises the count by 0.0625.
double DayCountOf(const QJsonValue& value, const QDateTime& now, const QString& where)
{
    if (value.isUndefined() || value.isNull())
        return PortalDayCount(now);
    if (value.isDouble())
        return value.toDouble();
    const QString text = value.toString().trimmed();
    static const QRegularExpression relative(QStringLiteral("^now\\s*(?:([+-])\\s*(\\d+))?$"));
    if (const auto m = relative.match(text); m.hasMatch()) {
        // For a plain "now", captured(2) is empty, toLongLong gives 0, and the result is now
        // itself.
        const qint64 minutes = m.captured(2).toLongLong() * (m.captured(1) == u"-" ? -1 : 1);
        return PortalDayCount(now.addSecs(minutes * 60));
    }
    // Tried from most to least precise. fromString must match the whole text, so a time without
    // seconds fails the first format and matches the second.
    for (const QString& format :
         {QStringLiteral("yyyy/MM/dd HH:mm:ss"), QStringLiteral("yyyy/MM/dd HH:mm"), QStringLiteral("yyyy/MM/dd")}) {
        const QDateTime dt = QDateTime::fromString(text, format);
        if (dt.isValid())
            return PortalDayCount(dt);
    }
    // where names the list and poll, as in "mail[1]: not a time: soon".
    throw BadScenario{QStringLiteral("%1: not a time: %2").arg(where, text)};
}

// Only JSON numbers count: the string "5" falls back to def, and 3.9 truncates to 3.
qint64 IntegerOf(const QJsonValue& value, qint64 def)
{
    return value.isDouble() ? static_cast<qint64>(value.toDouble()) : def;
}

// Absent or null means no rounds. Otherwise the value must be an array of arrays. Items that are
// not objects become empty objects, so every field takes its default.
template <class Record, class ReadFn>
QList<QList<Record>> RoundsOf(const QJsonValue& value, const QString& where, ReadFn read)
{
    QList<QList<Record>> rounds;
    if (value.isUndefined() || value.isNull())
        return rounds;
    if (!value.isArray())
        throw BadScenario{QStringLiteral("%1: a list of polls is expected").arg(where)};
    int poll = 0;
    for (const QJsonValue& round : value.toArray()) {
        if (!round.isArray())
            throw BadScenario{QStringLiteral("%1[%2]: a list of items is expected").arg(where).arg(poll)};
        QList<Record> items;
        for (const QJsonValue& item : round.toArray())
            items.push_back(read(item.toObject(), QStringLiteral("%1[%2]").arg(where).arg(poll)));
        rounds.push_back(items);
        ++poll;
    }
    return rounds;
}
} // namespace

double PortalDayCount(const QDateTime& local)
{
    const QDateTime t = local.toLocalTime();
    // Whole days since the base date plus the elapsed fraction of the local day: 18:00 adds 0.75.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86'400'000.0;
}

std::optional<PortalScenario> ParsePortalScenario(const QByteArray& json, const QDateTime& now, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A syntax error reports the parser's text. Valid JSON that is not an object, such as a
    // top-level array, reports that an object is expected. error may be null.
    if (!doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("a JSON object is expected");
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    PortalScenario s;
    try {
        // Keys that are absent leave PortalScenario's defaults. A present value that is not a
        // string gives an empty string.
        if (root.contains(u"homeFrame"))
            s.homeFrameUrl = root.value(u"homeFrame").toString();
        // The same normalisation as the --folder option, which main applies after this and which
        // then wins.
        if (root.contains(u"folder")) {
            s.folder = root.value(u"folder").toString();
            if (!s.folder.startsWith(u'/'))
                s.folder.prepend(u'/');
            while (s.folder.endsWith(u'/'))
                s.folder.chop(1);
        }
        if (root.contains(u"namespace"))
            s.serviceNamespace = root.value(u"namespace").toString();
        // Without users the list stays empty. displayName falls back to name. A missing uniqId
        // reads as 0 and passes; an empty name or a negative uniqId rejects the whole scenario.
        for (const QJsonValue& u : root.value(u"users").toArray()) {
            const QJsonObject o = u.toObject();
            PortalUser user;
            user.name = o.value(u"name").toString();
            user.passwordMd5 = o.value(u"passwordMd5").toString();
            user.uniqId = IntegerOf(o.value(u"uniqId"), 0);
            user.displayName = o.value(u"displayName").toString(user.name);
            user.email = o.value(u"email").toString();
            user.contact = o.value(u"contact").toString();
            user.info = o.value(u"info").toString();
            if (user.name.isEmpty() || user.uniqId < 0)
                throw BadScenario{QStringLiteral("users: every user needs a name and a uniqId >= 0")};
            s.users.push_back(user);
        }
        const QJsonObject refused = root.value(u"refused").toObject();
        // A missing refused object, or a missing key in it, keeps the defaults already in s.
        s.refusedCode = IntegerOf(refused.value(u"uniqId"), s.refusedCode);
        s.refusedInfo = refused.value(u"info").toString(s.refusedInfo);
        const QJsonObject results = root.value(u"results").toObject();
        s.setLivesResult = IntegerOf(results.value(u"SetLives"), 0);
        s.notLivesResult = IntegerOf(results.value(u"NotLives"), 0);
        s.msgDelResult = IntegerOf(results.value(u"MsgDel"), 0);
        // Left at its default unless given as a number, unlike the three results above, which
        // become 0 when absent.
        if (results.value(u"AppointmentReg").isDouble())
            s.appointmentRegResult = IntegerOf(results.value(u"AppointmentReg"), 0);
        s.cycle = root.value(u"cycle").toBool(false);
        const QJsonObject auth = root.value(u"basicAuth").toObject();
        s.basicAuthUser = auth.value(u"user").toString();
        s.basicAuthPassword = auth.value(u"password").toString();

        s.mailRounds = RoundsOf<TMailHeader>(root.value(u"mail"), QStringLiteral("mail"),
                                             [&](const QJsonObject& o, const QString& where) {
                                                 TMailHeader m;
                                                 // toVariant().toString() accepts both numbers and
                                                 // strings here: 42 becomes "42". Schedule and
                                                 // message ids go through IntegerOf instead.
                                                 m.ID = o.value(u"id").toVariant().toString();
                                                 m.RecvTime = DayCountOf(o.value(u"recvTime"), now, where);
                                                 m.From = o.value(u"from").toString();
                                                 m.Subject = o.value(u"subject").toString();
                                                 return m;
                                             });
        s.scheduleRounds = RoundsOf<TSchedule>(root.value(u"schedule"), QStringLiteral("schedule"),
                                               [&](const QJsonObject& o, const QString& where) {
                                                   TSchedule e;
                                                   e.ID = IntegerOf(o.value(u"id"), 0);
                                                   e.StartTime = DayCountOf(o.value(u"startTime"), now, where);
                                                   e.EndTime = DayCountOf(o.value(u"endTime"), now, where);
                                                   e.Status = IntegerOf(o.value(u"status"), 0);
                                                   e.Subject = o.value(u"subject").toString();
                                                   e.Comment = o.value(u"comment").toString();
                                                   return e;
                                               });
        s.messageRounds = RoundsOf<TMsgComment>(root.value(u"messages"), QStringLiteral("messages"),
                                                [&](const QJsonObject& o, const QString& where) {
                                                    TMsgComment m;
                                                    m.ID = IntegerOf(o.value(u"id"), 0);
                                                    m.AddTime = DayCountOf(o.value(u"addTime"), now, where);
                                                    m.From = o.value(u"from").toString();
                                                    m.Subject = o.value(u"subject").toString();
                                                    m.Comment = o.value(u"comment").toString();
                                                    return m;
                                                });
        s.approvalRounds = RoundsOf<TSanction>(root.value(u"approvals"), QStringLiteral("approvals"),
                                               [&](const QJsonObject& o, const QString& where) {
                                                   TSanction a;
                                                   a.ID = o.value(u"id").toVariant().toString();
                                                   a.AddTime = DayCountOf(o.value(u"addTime"), now, where);
                                                   a.Title = o.value(u"title").toString();
                                                   a.SubMode = o.value(u"subMode").toBool(false);
                                                   return a;
                                               });
    } catch (const BadScenario& bad) {
        if (error)
            *error = bad.message;
        return std::nullopt;
    }
    return s;
}
