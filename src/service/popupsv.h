#pragma once
// The portal's notification service as the agent sees it: the nine operations
// of POPUPSoap on the records of core/portal_records.h.
#include <QString>

#include "build_config.h"
#include "core/portal_records.h"

// The namespace the portal service declares; fixed when the agent is configured.
inline const QString ServiceNamespace = QStringLiteral(KORVEL_SERVICE_NAMESPACE);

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
