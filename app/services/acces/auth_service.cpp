#include "auth_service.h"

#include "core/utils/diagnostic.h"
#include "core/utils/mot_de_passe.h"
#include "models/acces/utilisateur.h"
#include "models/base/row_reader.h"
#include "services/acces/permissions.h"
#include "services/base/database_service.h"
#include "services/base/refus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString kIdentifiantsIncorrects = u"Identifiants incorrects"_s;
const QString kTropDeTentatives = u"Trop de tentatives échouées — compte verrouillé 15 min."_s;
const QString kSuperAdminRefuse = u"Identifiants incorrects ou compte non Super-Admin"_s;
const QString kSuperAdminSansMdpPersonnel =
    u"Ce compte Super-Admin n'a pas encore son propre mot de passe : connectez-vous une "
    u"première fois pour le choisir, puis recommencez."_s;

const QString kChangementNonDemande =
    u"Aucun changement de mot de passe n'est demandé pour ce compte : passez par « Changer mon "
    u"mot de passe »."_s;

// The account was switched off or deleted on another workstation since the sign-in.
const QString kCompteFerme =
    u"Ce compte a été désactivé ou supprimé depuis la connexion : le mot de passe n'est pas "
    u"changé. Adressez-vous à un administrateur."_s;

// What a sign-in or a super administrator's check that failed on the database tells: the
// missing table or database when the server said so, `sinon` otherwise (a server out of
// reach included).
QString echecLecture(const std::exception &e, const QString &sinon) {
    if (const auto *db = dynamic_cast<const DatabaseException *>(&e))
        if (const QString manque = Diagnostic::texteManque(*db); !manque.isEmpty())
            return manque;
    return sinon;
}

// What a password change that failed tells: its refusal, the database's reason, or a
// general failure (logged).
QString echecChangement(const std::exception &e) {
    const EchecOperation pourquoi = Diagnostic::pourEcran(e);
    if (!pourquoi.message.isEmpty())
        return pourquoi.message;
    Diagnostic::ligne(lcAuth, "[AUTH] Changement de mot de passe : " + Diagnostic::texte(e));
    return u"Erreur lors du changement de mot de passe."_s;
}

constexpr int kEchecsAvantVerrou = 5;
constexpr int kDureeVerrouSecondes = 900;
constexpr int kLongueurMinimale = 6;

} // namespace

AuthService::AuthService(DatabaseService &db, QObject *parent)
    : AuthService(db, InstallationSettings::load(), parent) {}

AuthService::AuthService(DatabaseService &db, const InstallationSettings &installation,
                         QObject *parent)
    : QObject(parent), _db(db), _installation(installation),
      _horloge([] { return QDateTime::currentDateTime(); }) {}

void AuthService::setHorloge(std::function<QDateTime()> horloge) {
    _horloge = horloge ? std::move(horloge) : [] { return QDateTime::currentDateTime(); };
}

QDateTime AuthService::_maintenant() const {
    return _horloge();
}

bool AuthService::_estMarqueur(const QString &hash) const {
    // An empty marker setting must not turn an empty stored hash into an open door.
    return !_installation.markerHash.isEmpty() && hash == _installation.markerHash;
}

bool AuthService::_verifierMdp(const QString &motDePasse, const QString &hash) const {
    if (_estMarqueur(hash)) {
        Diagnostic::ligne(lcAuth, "[AUTH] Ce compte porte encore le hash marqueur : définissez un "
                                  "vrai mot de passe administrateur.");
        return motDePasse == _installation.fallbackPassword;
    }
    return MotDePasse::verifier(motDePasse, hash);
}

std::optional<QString> AuthService::refusNouveauMotDePasse(const QString &nouveau) const {
    // The screens' own rules, kept here too so that no caller can store a weaker password.
    if (nouveau.size() < kLongueurMinimale)
        return u"Minimum 6 caractères"_s;
    if (!_installation.fallbackPassword.isEmpty() &&
        nouveau.trimmed().toLower() == _installation.fallbackPassword.toLower())
        return u"Ce mot de passe est trop simple"_s;
    return std::nullopt;
}

std::optional<QString> AuthService::_messageVerrou(const QVariant &verrouJusqua,
                                                   const QDateTime &maintenant) const {
    const std::optional<QDateTime> jusqua = RowReader::dateTimeOrNone(verrouJusqua);
    if (!jusqua)
        return std::nullopt;
    const qint64 restantMs = maintenant.msecsTo(*jusqua);
    if (restantMs <= 0)
        return std::nullopt;
    const qint64 minutes = restantMs / 60000 + 1;
    return u"Compte temporairement verrouillé après plusieurs échecs — réessayez dans %1 min."_s
        .arg(minutes);
}

bool AuthService::_compterEchec(int id, const QDateTime &maintenant) {
    // Incremented in place and read back under the row lock, so failures made at the same
    // time on several workstations are each counted.
    return _db.transaction([&](Connexion &cx) {
        const QVariantMap cle{{u"id"_s, id}};
        cx.query(u"UPDATE utilisateurs SET tentatives_echouees = tentatives_echouees + 1 "
                 u"WHERE id = :id"_s,
                 cle);
        const QueryResult r =
            cx.query(u"SELECT tentatives_echouees FROM utilisateurs WHERE id = :id"_s, cle);
        const qint64 n = r.isEmpty() ? 0 : RowReader::integer(r.first(), u"tentatives_echouees"_s);
        if (n < kEchecsAvantVerrou)
            return false;
        // DATETIME column: plain local text, which MariaDB reads in every SQL mode.
        const QString jusqua = maintenant.addSecs(kDureeVerrouSecondes)
                                   .toLocalTime()
                                   .toString(u"yyyy-MM-dd HH:mm:ss"_s);
        cx.query(u"UPDATE utilisateurs SET tentatives_echouees = 0, verrouille_jusqu_a = :jusqua "
                 u"WHERE id = :id"_s,
                 {{u"id"_s, id}, {u"jusqua"_s, jusqua}});
        Diagnostic::ligne(lcAuth, u"[AUTH] Compte %1 verrouillé jusqu'à %2"_s.arg(id).arg(jusqua));
        return true;
    });
}

Resultat AuthService::connecter(const QString &login, const QString &motDePasse) {
    try {
        // The inner join on caves refuses sign-in on a database that was never set up.
        const QueryResult r = _db.query(
            u"SELECT u.id, u.nom, u.prenom, u.role, u.mot_de_passe, u.permissions, u.caisse_id, "
            u"u.tentatives_echouees, u.verrouille_jusqu_a, u.changement_mdp_requis, "
            u"c.nom AS cave_nom, ca.nom AS caisse_nom "
            u"FROM utilisateurs u LEFT JOIN caisses ca ON ca.id = u.caisse_id JOIN caves c "
            u"WHERE u.login = :login AND u.actif = 1 LIMIT 1"_s,
            {{u"login"_s, login}});
        if (r.isEmpty())
            return Resultat::echec(kIdentifiantsIncorrects);
        const Row &row = r.first();
        const int id = static_cast<int>(RowReader::integer(row, u"id"_s));
        const QDateTime maintenant = _maintenant();

        if (const auto verrou = _messageVerrou(row.value(u"verrouille_jusqu_a"_s), maintenant))
            return Resultat::echec(*verrou);

        const QString hash = RowReader::text(row, u"mot_de_passe"_s);
        const bool marqueur = _estMarqueur(hash);
        if (!_verifierMdp(motDePasse, hash))
            return Resultat::echec(_compterEchec(id, maintenant) ? kTropDeTentatives
                                                                 : kIdentifiantsIncorrects);

        // A success ends any run of failures, even one counted elsewhere since our read;
        // a lock that has run out is cleared only together with a pending count.
        const bool effacerVerrou = RowReader::integer(row, u"tentatives_echouees"_s) > 0;
        _db.query(u"UPDATE utilisateurs SET derniere_connexion = NOW(), tentatives_echouees = 0"_s +
                      (effacerVerrou ? u", verrouille_jusqu_a = NULL"_s : QString()) +
                      u" WHERE id = :id"_s,
                  {{u"id"_s, id}});

        _userId = id;
        _caveNom = RowReader::text(row, u"cave_nom"_s, u"KORVANEL"_s);
        _role = RowReader::text(row, u"role"_s, u"caissier"_s);
        _nom = RowReader::text(row, u"nom"_s);
        _prenom = RowReader::text(row, u"prenom"_s);
        _caisseId = RowReader::intOrNone(row, u"caisse_id"_s);
        _caisseNom = RowReader::textOrNone(row, u"caisse_nom"_s);
        _permissions = Utilisateur::_parsePermissions(row.value(u"permissions"_s));

        QJsonArray codes;
        for (int c : std::as_const(_permissions))
            codes.append(c);
        QSettings prefs;
        prefs.setValue(u"user_id"_s, id);
        prefs.setValue(u"cave_nom"_s, *_caveNom);
        prefs.setValue(u"user_role"_s, *_role);
        prefs.setValue(u"user_nom"_s, _nom);
        prefs.setValue(u"user_prenom"_s, _prenom);
        prefs.setValue(u"permissions"_s,
                       QString::fromUtf8(QJsonDocument(codes).toJson(QJsonDocument::Compact)));
        if (_caisseId) {
            prefs.setValue(u"user_caisse_id"_s, *_caisseId);
            prefs.setValue(u"user_caisse_nom"_s, _caisseNom.value_or(QString()));
        } else {
            prefs.remove(u"user_caisse_id"_s);
            prefs.remove(u"user_caisse_nom"_s);
        }

        _changementMdpRequis = marqueur || RowReader::integer(row, u"changement_mdp_requis"_s) != 0;
        Diagnostic::ligne(lcAuth, u"[AUTH] Connecté : %1 (%2)"_s.arg(login, *_role));
        emit changed();
        return Resultat::ok();
    } catch (const std::exception &e) {
        Diagnostic::ligne(lcAuth, "[AUTH] Erreur connexion : " + Diagnostic::texte(e));
        return Resultat::echec(echecLecture(e, u"Base de données inaccessible"_s));
    }
}

void AuthService::deconnecter() {
    QSettings prefs;
    for (const QString &cle : {u"user_id"_s, u"user_role"_s, u"permissions"_s, u"user_caisse_id"_s,
                               u"user_caisse_nom"_s})
        prefs.remove(cle);
    // Name and shop stay: the sign-in screen greets with them.
    _userId.reset();
    _role.reset();
    _caisseId.reset();
    _caisseNom.reset();
    _permissions.clear();
    _changementMdpRequis = false;
    emit changed();
}

Resultat AuthService::changerMotDePasse(const QString &actuel, const QString &nouveau) {
    if (!_userId)
        return Resultat::echec(u"Non connecté"_s);
    if (const auto refus = refusNouveauMotDePasse(nouveau))
        return Resultat::echec(*refus);
    try {
        const QString hash = MotDePasse::hacher(nouveau);
        // The current password is judged against the account as stored, under its lock until
        // the new one is written: a password set meanwhile on another workstation (an
        // administrator's reset) is never overwritten on the strength of the one it replaced,
        // and an account switched off since the sign-in changes nothing.
        _db.transaction([&](Connexion &cx) {
            const QVariantMap cle{{u"id"_s, *_userId}};
            const QueryResult r = cx.query(u"SELECT mot_de_passe FROM utilisateurs "
                                           u"WHERE id = :id AND actif = 1 FOR UPDATE"_s,
                                           cle);
            if (r.isEmpty())
                throw Refus(kCompteFerme);
            if (!_verifierMdp(actuel, RowReader::text(r.first(), u"mot_de_passe"_s)))
                throw Refus(u"Mot de passe actuel incorrect"_s);
            cx.query(u"UPDATE utilisateurs SET mot_de_passe = :hash, changement_mdp_requis = 0 "
                     u"WHERE id = :id"_s,
                     {{u"id"_s, *_userId}, {u"hash"_s, hash}});
        });
        return Resultat::ok(u"Mot de passe modifié"_s);
    } catch (const std::exception &e) {
        return Resultat::echec(echecChangement(e));
    }
}

Resultat AuthService::forcerChangementMdp(const QString &nouveau) {
    if (!_userId)
        return Resultat::echec(u"Non connecté"_s);
    if (const auto refus = refusNouveauMotDePasse(nouveau))
        return Resultat::echec(*refus);
    try {
        const QString hash = MotDePasse::hacher(nouveau);
        // Without the current password, this change is only for an account that must still
        // choose its own, as stored now: a session left open must not serve to take it over.
        _db.transaction([&](Connexion &cx) {
            const QVariantMap cle{{u"id"_s, *_userId}};
            const QueryResult r = cx.query(u"SELECT mot_de_passe, changement_mdp_requis FROM "
                                           u"utilisateurs WHERE id = :id AND actif = 1 "
                                           u"FOR UPDATE"_s,
                                           cle);
            if (r.isEmpty())
                throw Refus(kCompteFerme);
            if (!_estMarqueur(RowReader::text(r.first(), u"mot_de_passe"_s)) &&
                RowReader::integer(r.first(), u"changement_mdp_requis"_s) == 0)
                throw Refus(kChangementNonDemande);
            cx.query(u"UPDATE utilisateurs SET mot_de_passe = :hash, changement_mdp_requis = 0 "
                     u"WHERE id = :id"_s,
                     {{u"id"_s, *_userId}, {u"hash"_s, hash}});
        });
    } catch (const std::exception &e) {
        return Resultat::echec(echecChangement(e));
    }
    _changementMdpRequis = false;
    emit changed();
    return Resultat::ok();
}

std::optional<int> AuthService::verifierSuperAdmin(const QString &login,
                                                   const QString &motDePasse) {
    _dernierMessageSuperAdmin.clear();
    try {
        const QueryResult r = _db.query(
            u"SELECT id, mot_de_passe, tentatives_echouees, verrouille_jusqu_a, "
            u"changement_mdp_requis "
            u"FROM utilisateurs WHERE login = :login AND role = 'super_admin' AND actif = 1 "
            u"LIMIT 1"_s,
            {{u"login"_s, login}});
        if (r.isEmpty()) {
            _dernierMessageSuperAdmin = kSuperAdminRefuse;
            return std::nullopt;
        }
        const Row &row = r.first();
        const int id = static_cast<int>(RowReader::integer(row, u"id"_s));
        const QDateTime maintenant = _maintenant();

        // The restore replaces the whole database: it gets the same guard as sign-in.
        if (const auto verrou = _messageVerrou(row.value(u"verrouille_jusqu_a"_s), maintenant)) {
            _dernierMessageSuperAdmin = *verrou;
            return std::nullopt;
        }
        const QString hash = RowReader::text(row, u"mot_de_passe"_s);
        if (!_verifierMdp(motDePasse, hash)) {
            _dernierMessageSuperAdmin =
                _compterEchec(id, maintenant) ? kTropDeTentatives : kSuperAdminRefuse;
            return std::nullopt;
        }
        // A first password is known to whoever set the installation up or read its
        // files: only a password the account chose itself may replace the database.
        if (_estMarqueur(hash) || RowReader::integer(row, u"changement_mdp_requis"_s) != 0) {
            _dernierMessageSuperAdmin = kSuperAdminSansMdpPersonnel;
            return std::nullopt;
        }
        if (RowReader::integer(row, u"tentatives_echouees"_s) > 0)
            _db.query(u"UPDATE utilisateurs SET tentatives_echouees = 0, verrouille_jusqu_a = NULL "
                      u"WHERE id = :id"_s,
                      {{u"id"_s, id}});
        return id;
    } catch (const std::exception &e) {
        Diagnostic::ligne(lcAuth, "[AUTH] verifierSuperAdmin: " + Diagnostic::texte(e));
        _dernierMessageSuperAdmin = echecLecture(e, kSuperAdminRefuse);
        return std::nullopt;
    }
}

Permissions::Droits AuthService::droits() const {
    return {_role, _permissions};
}

bool AuthService::hasAccess(int module) const {
    return droits().detient(module);
}

bool AuthService::hasSousAccess(int code) const {
    return code >= 100 && droits().detient(code);
}

QString AuthService::roleLabel() const {
    if (!_role)
        return QString();
    const QString r = _role->toLower();
    if (r == u"super_admin" || r == u"admin")
        return u"Administrateur"_s;
    if (r == u"gerant")
        return u"Gérant"_s;
    if (r == u"caissier")
        return u"Caissier"_s;
    if (r == u"comptable")
        return u"Comptable"_s;
    return *_role;
}

QString AuthService::userNomComplet() const {
    QStringList parts;
    if (!_prenom.isEmpty())
        parts << _prenom;
    if (!_nom.isEmpty())
        parts << _nom;
    return parts.join(u' ');
}
