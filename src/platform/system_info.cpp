/*
 * Turns a host name such as desk7.example.org into DESK7, at most 15 characters.
 */
#include "platform/system_info.h"

QString ShortComputerName(const QString& hostName)
{
    QString name = hostName.section(QLatin1Char('.'), 0, 0).toUpper();
    return name.left(15);
}
