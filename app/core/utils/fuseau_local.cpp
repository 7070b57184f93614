/*
 * Points TZ at the zone file once, before any local time is converted, and tzset makes the C
 * library read it.
 */
#include "core/utils/fuseau_local.h"

#include <QFile>
#include <QtGlobal>
#include <ctime>

void FuseauLocal::fixer() {
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    tzset();
}
