#pragma once

#include "core/utils/installation_settings.h"
#include "services/acces/permissions.h"
#include "services/base/resultat.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The user signed in on this workstation, and the access questions every area asks about
// them. Sign-in failures are counted in the database per account, so attempts from all
// workstations add up; the fifth in a row locks the account for 15 minutes. Nothing here
// raises: every operation answers with its own French message. Notifies after a
// successful sign-in, a sign-out and a successful forced password change.
class DatabaseService;

class AuthService : public QObject {
    Q_OBJECT
public:
    // Takes the marker hash and fallback password from the installation settings.
    explicit AuthService(DatabaseService &db, QObject *parent = nullptr);
    AuthService(DatabaseService &db, const InstallationSettings &installation,
                QObject *parent = nullptr);

    // The clock for lock tests and lock deadlines; tests replace it.
    void setHorloge(std::function<QDateTime()> horloge);

    std::optional<int> userId() const { return _userId; }
    const std::optional<QString> &caveNom() const { return _caveNom; }
    // As stored; compare it lower-cased.
    const std::optional<QString> &role() const { return _role; }
    const QString &nom() const { return _nom; }
    const QString &prenom() const { return _prenom; }
    std::optional<int> caisseId() const { return _caisseId; }
    const std::optional<QString> &caisseNom() const { return _caisseNom; }
    // The user's own module ids and action codes; empty means the role's defaults.
    const QList<int> &permissions() const { return _permissions; }
    // Signed in on an account still holding a first password: its own must be chosen.
    bool changementMdpRequis() const { return _changementMdpRequis; }

    // The sign-in; the screen passes the login trimmed and the password as typed.
    Resultat connecter(const QString &login, const QString &motDePasse);
    void deconnecter();
    // The signed-in user's own change, judged against the account as stored under its lock;
    // no failure counting.
    Resultat changerMotDePasse(const QString &actuel, const QString &nouveau);
    // The change required after signing in with a first password (the fallback password
    // of a marker account, or one handed out by the set-up): refused unless the account, as
    // stored, still holds the marker or is flagged to change its password.
    Resultat forcerChangementMdp(const QString &nouveau);
    // Why a new password is refused by both changes above (too short, or the fallback
    // password in any letter case); none when it is acceptable.
    std::optional<QString> refusNouveauMotDePasse(const QString &nouveau) const;

    // The account's id for an active super administrator's login and password, once the
    // account has chosen its own password. Failures count towards the same lock as sign-ins;
    // the sign-in state is left alone. On none, dernierMessageSuperAdmin() says why in words
    // the restore dialog can show.
    std::optional<int> verifierSuperAdmin(const QString &login, const QString &motDePasse);
    const QString &dernierMessageSuperAdmin() const { return _dernierMessageSuperAdmin; }

    // The signed-in user's rights, as the checks below and the user administration read them.
    Permissions::Droits droits() const;
    bool hasAccess(int module) const;
    bool hasSousAccess(int code) const;
    QString roleLabel() const;
    QString userNomComplet() const;

signals:
    void changed();

private:
    bool _estMarqueur(const QString &hash) const;
    bool _verifierMdp(const QString &motDePasse, const QString &hash) const;
    QDateTime _maintenant() const;
    // The refusal message while the account's lock lies ahead, else none.
    std::optional<QString> _messageVerrou(const QVariant &verrouJusqua,
                                          const QDateTime &maintenant) const;
    // Counts one failure; true when it locked the account.
    bool _compterEchec(int id, const QDateTime &maintenant);

    DatabaseService &_db;
    InstallationSettings _installation;
    std::function<QDateTime()> _horloge;

    std::optional<int> _userId;
    std::optional<QString> _caveNom;
    std::optional<QString> _role;
    QString _nom;
    QString _prenom;
    std::optional<int> _caisseId;
    std::optional<QString> _caisseNom;
    QList<int> _permissions;
    bool _changementMdpRequis = false;

    QString _dernierMessageSuperAdmin;
};
