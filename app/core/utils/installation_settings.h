#pragma once

#include <QString>

// Values that a build must not carry as constants: read from
// <root>/config/installation.ini, with the shop's usual values as defaults where a shared
// value is harmless. The database password, the marker and the fallback password have none:
// absent means not set.
struct InstallationSettings {
    int dbPort = 3306;
    QString dbDefaultPassword; // used while the secret store holds no application password
    // Stored for an account whose password was never set; empty: no account is such.
    QString markerHash;
    QString fallbackPassword; // the only password such an account accepts
    // The login of the administrator account the set-up creates; the manual shows it, and
    // to administrators the fallback password, which is the first password of that account.
    QString premierLogin;
    // The maker's version document for the update check; empty: no address configured.
    QString adresseVerificationMaj;
    // The maker's contact channels shown on the contact page; empty when not configured.
    QString contactWhatsapp;
    QString contactEmail;
    QString contactTelephone;
    QString contactSiteWeb; // a host name, such as "www.example.com"
    // The password of the previous generation's Access database (and of its cash file).
    QString motDePasseAncienneBase;
    // The folder of the Access reader script; empty: the one beside the program's sources.
    QString dossierLecteurAccess;
    // The shop's OAuth client of the installed-application type for the cloud drive, and
    // the drive's addresses (tests point them at a local server).
    QString driveClientId;
    QString driveClientSecret;
    QString driveAdresseAutorisation;
    QString driveAdresseJeton;
    QString driveAdresseRevocation;
    QString driveAdresseApi;   // ends before "/files", "/about"
    QString driveAdresseEnvoi; // the upload variant of the API address

    static InstallationSettings load();
    static InstallationSettings load(const QString &file);
};
