#pragma once
// The portal's notification service as the agent sees it: its records, its
// arrays and the nine operations of POPUPSoap.
#include <QList>
#include <QString>
#include <QtGlobal>

#include "build_config.h"

// The namespace the portal service declares; fixed when the agent is configured.
inline const QString ServiceNamespace = QStringLiteral(KORVEL_SERVICE_NAMESPACE);

// Date-times travel as days since 1899-12-30 00:00 local time.
using TDateTime = double;

struct TUserInfo {
    qint64 UniqID = -1;
    QString Name;
    QString Email;
    QString Contact;
    QString Info;
};

struct TMailHeader {
    QString ID;
    TDateTime RecvTime = 0;
    QString From;
    QString Subject;
};

struct TSchedule {
    qint64 ID = 0;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    qint64 Status = 0;
    QString Subject;
    QString Comment;
};

struct TMsgComment {
    qint64 ID = 0;
    TDateTime AddTime = 0;
    QString From;
    QString Subject;
    QString Comment;
};

struct TSanction {
    QString ID;
    TDateTime AddTime = 0;
    QString Title;
    bool SubMode = false;
};

using ArrayOfTMailHeader = QList<TMailHeader>;
using ArrayOfTSchedule = QList<TSchedule>;
using ArrayOfTMsgComment = QList<TMsgComment>;
using ArrayOfTSanction = QList<TSanction>;

// The service's operations. Each call blocks until the answer has been read and
// throws KorvelError with the text the user is shown when the call fails.
// Failure codes inside results are not errors: the caller looks at them.
class POPUPSoap {
public:
    virtual ~POPUPSoap() = default;

    // A refused login is a record with a negative UniqID. An answer without any
    // user record is an error like the other missing results, so it can never
    // pass for a login.
    virtual TUserInfo Login(const QString& UserName, const QString& Password) = 0;
    virtual qint64 SetLives(qint64 UniqID) = 0;
    virtual qint64 NotLives(qint64 UniqID, const QString& Comment, const QString& ComeBack) = 0;
    virtual ArrayOfTMailHeader MailList(qint64 UniqID, bool Pop3Chk) = 0;
    virtual ArrayOfTSchedule Schedule(qint64 UniqID, qint64 BeforeMinute) = 0;
    virtual ArrayOfTMsgComment MsgBoard(qint64 UniqID) = 0;
    virtual qint64 MsgDel(qint64 UniqID, qint64 MsgID) = 0;
    virtual ArrayOfTSanction ApprovalRequest(qint64 UniqID) = 0;
    virtual qint64 AppointmentReg(qint64 UniqID, const ArrayOfTSchedule& Schedules) = 0;
};
