#pragma once

#include <QString>

// Values that a build must not carry as constants: read from
// <root>/config/installation.ini, with the shop's usual values as defaults.
struct InstallationSettings {
    int dbPort = 3306;
    QString dbDefaultPassword; // used while the secret store holds no application password
    QString markerHash;        // stored for an account whose password was never set
    QString fallbackPassword;  // the only password such an account accepts

    static InstallationSettings load();
    static InstallationSettings load(const QString &file);
};
