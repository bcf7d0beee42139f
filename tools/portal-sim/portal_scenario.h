#pragma once
// What the stand-in portal knows: its users, the lists it answers poll after
// poll, and the result codes of its operations. Filled in code by tests, or
// from a JSON file by the portal simulator.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "service/popupsv.h"

struct PortalUser {
    QString name;
    QString passwordMd5; // 32 hexadecimal digits, compared without regard to case
    qint64 uniqId = 0;
    QString displayName;
    QString email;
    QString contact;
    QString info;
};

struct PortalScenario {
    QString folder = QStringLiteral("/korvel");
    QString serviceNamespace = ServiceNamespace;
    QList<PortalUser> users;
    // The answer to a refused login.
    qint64 refusedCode = -1;
    QString refusedInfo = QStringLiteral("ユーザIDまたはパスワードが違います");

    qint64 setLivesResult = 0;
    qint64 notLivesResult = 0;
    qint64 msgDelResult = 0;
    // Unset: the number of entries sent.
    std::optional<qint64> appointmentRegResult;

    // One list per poll: the n-th call of an operation answers its n-th list,
    // and the last list again from then on (or the first again, with cycle).
    QList<ArrayOfTMailHeader> mailRounds;
    QList<ArrayOfTSchedule> scheduleRounds;
    QList<ArrayOfTMsgComment> messageRounds;
    QList<ArrayOfTSanction> approvalRounds;
    bool cycle = false;

    // When set, every request must carry these basic-authentication credentials.
    QString basicAuthUser;
    QString basicAuthPassword;
    bool requiresBasicAuth() const { return !basicAuthUser.isEmpty(); }

    // When set, the home page shows this address in a frame (a portal page
    // that embeds another site).
    QString homeFrameUrl;
};

// Days since 1899-12-30 00:00 in local time, as the service sends date-times.
double PortalDayCount(const QDateTime& local);

// Reads a scenario from JSON. Times are day counts, "yyyy/MM/dd hh:mm" texts,
// or "now", "now+N", "now-N" (N minutes from now). Returns nullopt and sets
// error when the file does not fit.
std::optional<PortalScenario> ParsePortalScenario(const QByteArray& json, const QDateTime& now, QString* error);
