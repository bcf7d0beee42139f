#pragma once
// The records the portal's notification service sends and takes. Several parts
// of the agent keep and show them, so they sit below all of them.
#include <QList>
#include <QString>
#include <QtGlobal>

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
