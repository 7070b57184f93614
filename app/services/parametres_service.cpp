/*
 * Reads and writes the settings tables through DatabaseService and turns each failure into a
 * logged neutral answer. The helpers lire, lister and ecrire wrap each statement, so an exception
 * becomes a "[Parametres]" log line and a default result instead of escaping. Changes made of
 * several statements run inside db.transaction: a bank together with its accounts, or a user write
 * guarded by a rule check. The checked user changes lock the target row with FOR UPDATE before
 * EditionComptes decides. Logo files live in one folder, and a file is removed only when its
 * resolved path lies inside that folder.
 */
#include "parametres_service.h"

#include "core/utils/diagnostic.h"
#include "core/utils/mot_de_passe.h"
#include "services/connexion.h"
#include "services/database_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Runs one operation; any failure, a row a reader refuses included, answers `neutre` after
// the line "[Parametres] <operation> : <error>".
template <typename T, typename Work> T lire(const char *operation, T neutre, Work &&work) {
    // prefixe lives until repondre returns, so the pointer from constData stays valid for the
    // whole call.
    const QByteArray prefixe = QByteArray("[Parametres] ") + operation + " : ";
    return Diagnostic::repondre(lcParametres, prefixe.constData(), std::move(neutre),
                                std::forward<Work>(work));
}

// Maps every row with T::fromJson. If one row makes fromJson throw, the exception leaves the
// lambda and lire answers the empty list, so every row is lost, not just the bad one.
template <typename T>
QList<T> lister(DatabaseService &db, const char *operation, const QString &sql) {
    return lire(operation, QList<T>{}, [&] {
        const QueryResult r = db.query(sql);
        QList<T> liste;
        liste.reserve(r.rows.size());
        for (const Row &row : r.rows)
            liste.append(T::fromJson(row));
        return liste;
    });
}

// Answers true whenever db.query returns without throwing. An UPDATE or DELETE that matched no row
// therefore still answers true.
bool ecrire(DatabaseService &db, const char *operation, const QString &sql,
            const QVariantMap &valeurs) {
    return lire(operation, false, [&] {
        db.query(sql, valeurs);
        return true;
    });
}

// Booleans are bound as the integers 0 and 1.
int bit(bool b) {
    return b ? 1 : 0;
}

// True when `chemin`, with every symbolic link resolved, names a file inside `dossier`.
bool fichierDans(const QString &chemin, const QString &dossier) {
    // canonicalFilePath and canonicalPath give an empty string for a path that does not exist. A
    // missing file or folder therefore answers false instead of being compared against an empty
    // prefix.
    const QString fichierReel = QFileInfo(chemin).canonicalFilePath();
    const QString dossierReel = QDir(dossier).canonicalPath();
    if (fichierReel.isEmpty() || dossierReel.isEmpty())
        return false;
    // The trailing slash stops a sibling folder from matching. With the folder /data/logos,
    // /data/logos2/x.png fails and /data/logos/logo.png passes. isFile refuses a directory that
    // lies under the folder.
    return fichierReel.startsWith(dossierReel + u'/') && QFileInfo(fichierReel).isFile();
}

} // namespace

// An empty dossierLogos falls back to the default, which is computed once here and kept for the
// life of the service.
ParametresService::ParametresService(DatabaseService &db, const QString &dossierLogos)
    : _db(db), _dossierLogos(dossierLogos.isEmpty() ? dossierLogosParDefaut() : dossierLogos) {}

QString ParametresService::dossierLogosParDefaut() {
    // qEnvironmentVariable returns an empty string when APPDATA is unset, and that empty value
    // triggers the fallback.
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base + u"/KORVANEL/logos"_s;
}

ConfigCave ParametresService::getConfig() {
    return lire("getConfig", ConfigCave::vide(), [&] {
        // LIMIT 1 reads a single row. An empty table answers ConfigCave::vide(), the same value a
        // failure gives, so a caller cannot tell the two cases apart.
        const QueryResult r = _db.query(u"SELECT * FROM caves LIMIT 1"_s);
        return r.isEmpty() ? ConfigCave::vide() : ConfigCave::fromJson(r.first());
    });
}

bool ParametresService::sauvegarderConfig(const ConfigCave &c) {
    // The discount is checked before any SQL runs. A default discount of 120 logs a line and
    // answers false without touching the table.
    if (!remiseDefautValide(c.remiseDefautPct)) {
        qDebug().noquote() << u"[Parametres] sauvegarderConfig : remise par défaut hors de 0-100"_s;
        return false;
    }
    // Overwrites every listed column of row id=1 from c. A field left at its default in c replaces
    // the stored value.
    return ecrire(_db, "sauvegarderConfig",
                  u"UPDATE caves SET nom=:nom, adresse=:adr, ville=:ville, pays=:pays, "
                  "telephone=:tel, mobile1=:m1, mobile2=:m2, mobile3=:m3, email=:email, "
                  "site_web=:site, devise=:devise, taux_tva=:tva, rccm=:rccm, ifu=:ifu, "
                  "num_autorisation=:num_aut, regime_fiscal=:regime, format_facture=:fmt, "
                  "signataire=:sig, entete_facture=:entete, mentions_legales=:mentions, "
                  "remise_activee=:remise_act, remise_defaut_pct=:remise_pct, "
                  "mobile_money_actif=:mm_actif, carte_actif=:carte_actif, "
                  "virement_actif=:virement_actif, cheque_actif=:cheque_actif WHERE id=1"_s,
                  {{u"nom"_s, c.nom},
                   {u"adr"_s, c.adresse},
                   {u"ville"_s, c.ville},
                   {u"pays"_s, c.pays},
                   {u"tel"_s, c.telephone},
                   {u"m1"_s, c.mobile1},
                   {u"m2"_s, c.mobile2},
                   {u"m3"_s, c.mobile3},
                   {u"email"_s, c.email},
                   {u"site"_s, c.siteWeb},
                   {u"devise"_s, c.devise},
                   {u"tva"_s, c.tauxTva},
                   {u"rccm"_s, c.rccm},
                   {u"ifu"_s, c.ifu},
                   {u"num_aut"_s, c.numAutorisation},
                   {u"regime"_s, c.regimeFiscal},
                   {u"fmt"_s, c.formatFacture},
                   {u"sig"_s, c.signataire},
                   {u"entete"_s, c.enteteFacture},
                   {u"mentions"_s, c.mentionsLegales},
                   {u"remise_act"_s, bit(c.remiseActivee)},
                   {u"remise_pct"_s, c.remiseDefautPct},
                   {u"mm_actif"_s, bit(c.mobileMoneyActif)},
                   {u"carte_actif"_s, bit(c.carteActif)},
                   {u"virement_actif"_s, bit(c.virementActif)},
                   {u"cheque_actif"_s, bit(c.chequeActif)}});
}

QString ParametresService::extensionLogo(const QString &nomFichier) {
    // Only picture types: the name comes from the user and becomes part of a path.
    static const QStringList permises = {u"png"_s, u"jpg"_s, u"jpeg"_s,
                                         u"gif"_s, u"bmp"_s, u"webp"_s};
    // Uses the text after the last dot. "photo.JPG" gives "jpg". "archive.tar.gz" gives "gz",
    // which is not allowed and becomes "png". A name with no dot, or one ending in a dot, also
    // gives "png".
    const qsizetype point = nomFichier.lastIndexOf(u'.');
    if (point < 0)
        return u"png"_s;
    const QString extension = nomFichier.mid(point + 1).toLower();
    return permises.contains(extension) ? extension : u"png"_s;
}

std::optional<QString> ParametresService::uploadLogo(const QByteArray &octets,
                                                     const QString &nomFichier) {
    return lire("uploadLogo", std::optional<QString>{}, [&]() -> std::optional<QString> {
        // mkpath also succeeds when the folder already exists, so only a real creation failure
        // throws. lire logs that failure and answers none.
        if (!QDir().mkpath(_dossierLogos))
            throw std::runtime_error("dossier des logos impossible à créer");
        // The name is always logo.<ext>. A new upload with the same extension replaces the
        // previous file; one with a different extension leaves the old file in the folder.
        const QString chemin = _dossierLogos + u"/logo."_s + extensionLogo(nomFichier);
        // Written aside and renamed, so a failed write never leaves half a logo.
        QSaveFile fichier(chemin);
        // A short write counts as a failure. commit moves the temporary file onto the target only
        // when opening and writing both succeeded.
        if (!fichier.open(QIODevice::WriteOnly) || fichier.write(octets) != octets.size() ||
            !fichier.commit())
            throw std::runtime_error(fichier.errorString().toStdString());
        // logo_url is pointed at the file only after the commit. If this UPDATE throws, the new
        // file is already in place but logo_url keeps its old value and the call answers none.
        _db.query(u"UPDATE caves SET logo_url=:url WHERE id=1"_s, {{u"url"_s, chemin}});
        return chemin;
    });
}

bool ParametresService::supprimerLogo() {
    return lire("supprimerLogo", false, [&] {
        const QueryResult r = _db.query(u"SELECT logo_url FROM caves WHERE id=1"_s);
        // A missing row gives an empty url, which skips the file step and goes straight to
        // clearing the column.
        const QString url = r.isEmpty() ? QString() : RowReader::text(r.first(), u"logo_url"_s);
        // The column can be edited from outside; only a file of our own logos folder may
        // be deleted, whatever path or link it names.
        if (!url.isEmpty() && !url.startsWith(u"http"_s) && fichierDans(url, _dossierLogos)) {
            // Removes the resolved path, so a link inside the folder deletes its target, which
            // fichierDans has already placed inside the folder.
            QFile fichier(QFileInfo(url).canonicalFilePath());
            // A failed removal throws before the column is cleared. logo_url then still points at
            // the file, and the call answers false.
            if (!fichier.remove())
                throw std::runtime_error(fichier.errorString().toStdString());
        }
        // The column is cleared even when the path was remote, outside the folder or already gone.
        _db.query(u"UPDATE caves SET logo_url=NULL WHERE id=1"_s);
        return true;
    });
}

// A missing row and an empty name both answer none, so callers only ever receive a non-empty host
// name.
std::optional<QString> ParametresService::getPosteMaitreSauvegarde() {
    return lire("getPosteMaitreSauvegarde", std::optional<QString>{},
                [&]() -> std::optional<QString> {
                    const QueryResult r =
                        _db.query(u"SELECT sauvegarde_poste_maitre FROM caves WHERE id=1"_s);
                    if (r.isEmpty())
                        return std::nullopt;
                    const QString nom = RowReader::text(r.first(), u"sauvegarde_poste_maitre"_s);
                    if (nom.isEmpty())
                        return std::nullopt;
                    return nom;
                });
}

bool ParametresService::definirPosteMaitreSauvegarde(const QString &nomHote) {
    // An empty nomHote is stored as it is, and getPosteMaitreSauvegarde later reads it back as
    // none.
    return ecrire(_db, "definirPosteMaitreSauvegarde",
                  u"UPDATE caves SET sauvegarde_poste_maitre=:nom WHERE id=1"_s,
                  {{u"nom"_s, nomHote}});
}

QList<Caisse> ParametresService::getCaisses() {
    return lister<Caisse>(_db, "getCaisses", u"SELECT * FROM caisses ORDER BY nom"_s);
}

bool ParametresService::sauvegarderCaisse(const Caisse &caisse) {
    QVariantMap valeurs{{u"nom"_s, caisse.nom}, {u"actif"_s, bit(caisse.actif)}};
    // An id of 0 marks a record not yet stored, which is inserted. Any other id updates that row,
    // and an unknown id updates nothing yet still answers true.
    if (caisse.id == 0)
        return ecrire(_db, "sauvegarderCaisse",
                      u"INSERT INTO caisses (nom, actif) VALUES (:nom, :actif)"_s, valeurs);
    valeurs.insert(u"id"_s, caisse.id);
    return ecrire(_db, "sauvegarderCaisse",
                  u"UPDATE caisses SET nom=:nom, actif=:actif WHERE id=:id"_s, valeurs);
}

bool ParametresService::toggleActifCaisse(int id, bool actif) {
    return ecrire(_db, "toggleActifCaisse", u"UPDATE caisses SET actif=:actif WHERE id=:id"_s,
                  {{u"actif"_s, bit(actif)}, {u"id"_s, id}});
}

QList<Emballage> ParametresService::getEmballages() {
    return lister<Emballage>(_db, "getEmballages", u"SELECT * FROM emballages ORDER BY nom"_s);
}

bool ParametresService::sauvegarderEmballage(const Emballage &e) {
    QVariantMap valeurs{{u"nom"_s, e.nom},
                        {u"type"_s, e.type},
                        {u"valeur"_s, e.valeur},
                        {u"actif"_s, bit(e.actif)},
                        {u"livrable"_s, bit(e.livrable)}};
    if (e.id == 0)
        return ecrire(_db, "sauvegarderEmballage",
                      u"INSERT INTO emballages (nom, type, valeur, actif, livrable) "
                      "VALUES (:nom, :type, :valeur, :actif, :livrable)"_s,
                      valeurs);
    valeurs.insert(u"id"_s, e.id);
    return ecrire(_db, "sauvegarderEmballage",
                  u"UPDATE emballages SET nom=:nom, type=:type, valeur=:valeur, actif=:actif, "
                  "livrable=:livrable WHERE id=:id"_s,
                  valeurs);
}

bool ParametresService::supprimerEmballage(int id) {
    return ecrire(_db, "supprimerEmballage", u"DELETE FROM emballages WHERE id=:id"_s,
                  {{u"id"_s, id}});
}

// Filtered in SQL, so super-administrator rows never reach the list. Rows whose role is NULL are
// left out too, because NULL <> 'super_admin' is not true.
QList<Utilisateur> ParametresService::getUtilisateurs() {
    return lister<Utilisateur>(
        _db, "getUtilisateurs",
        u"SELECT * FROM utilisateurs WHERE role <> 'super_admin' ORDER BY nom, prenom"_s);
}

void ParametresService::ecrireUtilisateur(Connexion &cx, const Utilisateur &utilisateur,
                                          const std::optional<QString> &motDePasse) {
    const bool nouveau = utilisateur.id == 0;
    QJsonArray permissions;
    // Permission codes are stored as compact JSON text; for example, codes 3 and 7 become [3,7].
    for (int code : utilisateur.permissions)
        permissions.append(code);
    QVariantMap valeurs{
        {u"nom"_s, utilisateur.nom},
        {u"prenom"_s, utilisateur.prenom},
        {u"login"_s, utilisateur.login},
        {u"role"_s, roleUtilisateurName(utilisateur.role)},
        {u"caisse_id"_s, utilisateur.caisseId ? QVariant(*utilisateur.caisseId) : QVariant()},
        {u"perms"_s, QString::fromUtf8(QJsonDocument(permissions).toJson(QJsonDocument::Compact))},
        {u"actif"_s, bit(utilisateur.actif)}};
    // The hash is replaced only when a password is given and, for an existing account, is not
    // empty. For example, id 12 with "" keeps its stored hash, while id 0 with "" hashes the empty
    // text.
    const bool changeMdp = motDePasse && (nouveau || !motDePasse->isEmpty());
    if (changeMdp)
        valeurs.insert(u"mdp"_s, MotDePasse::hacher(*motDePasse));

    // Both callers refuse id 0 without a password, so :mdp is bound for every INSERT.
    if (nouveau) {
        cx.query(u"INSERT INTO utilisateurs (nom, prenom, login, mot_de_passe, role, "
                 "caisse_id, permissions, actif) VALUES (:nom, :prenom, :login, :mdp, "
                 ":role, :caisse_id, :perms, :actif)"_s,
                 valeurs);
        return;
    }
    valeurs.insert(u"id"_s, utilisateur.id);
    // The mot_de_passe clause is added only when changeMdp holds, so the statement names :mdp only
    // when it is bound.
    cx.query(u"UPDATE utilisateurs SET nom=:nom, prenom=:prenom, login=:login, "_s +
                 (changeMdp ? u"mot_de_passe=:mdp, "_s : QString()) +
                 u"role=:role, caisse_id=:caisse_id, permissions=:perms, actif=:actif "
                 "WHERE id=:id"_s,
             valeurs);
}

bool ParametresService::sauvegarderUtilisateur(const Utilisateur &utilisateur,
                                               const std::optional<QString> &motDePasse) {
    // A new account with no password is refused before any database work. An empty password still
    // passes here, unlike in the checked overload.
    if (utilisateur.id == 0 && !motDePasse)
        return false;
    return lire("sauvegarderUtilisateur", false, [&] {
        // The write runs on the transaction's connection. A throw inside ends in lire, which logs
        // it and answers false.
        _db.transaction([&](Connexion &cx) { ecrireUtilisateur(cx, utilisateur, motDePasse); });
        return true;
    });
}

std::optional<EditionComptes::Compte> ParametresService::compteVerrouille(Connexion &cx, int id) {
    // FOR UPDATE holds the row lock until the surrounding transaction ends, so the account checked
    // here cannot change before the write that follows.
    const QueryResult r =
        cx.query(u"SELECT id, role, permissions FROM utilisateurs WHERE id=:id FOR UPDATE"_s,
                 {{u"id"_s, id}});
    if (r.isEmpty())
        return std::nullopt;
    const Row &row = r.first();
    // The role stays as the stored text, which matches the text roleUtilisateurName produces for
    // apres. The permissions are parsed from the stored column.
    return EditionComptes::Compte{id, RowReader::text(row, u"role"_s),
                                  Utilisateur::_parsePermissions(row.value(u"permissions"_s))};
}

namespace {

const QString kErreurEnregistrement = u"Erreur lors de l'enregistrement"_s;
const QString kCompteIntrouvable = u"Utilisateur introuvable"_s;

// Runs a checked change of one account: `travail` answers the refusal, or none once it
// has written. A database failure answers `erreur`.
template <typename Work>
Resultat changerCompte(DatabaseService &db, const char *operation, const QString &erreur,
                       Work &&travail) {
    // Database failures become echec(erreur). A refusal is not an exception but the text travail
    // returns; db.transaction passes it back, and it reaches the caller as echec with that text.
    return lire(operation, Resultat::echec(erreur), [&] {
        const std::optional<QString> refus = db.transaction(travail);
        return refus ? Resultat::echec(*refus) : Resultat::ok();
    });
}

} // namespace

Resultat ParametresService::sauvegarderUtilisateur(const Utilisateur &utilisateur,
                                                   const std::optional<QString> &motDePasse,
                                                   const EditionComptes::Editeur &editeur) {
    // Unlike the bool overload, this one also refuses an empty password for a new account, and
    // does so before any transaction opens.
    if (utilisateur.id == 0 && (!motDePasse || motDePasse->isEmpty()))
        return Resultat::echec(u"Mot de passe requis"_s);
    // apres is the account as the save would leave it. EditionComptes compares it with avant,
    // which is read from the locked row.
    const EditionComptes::Compte apres{utilisateur.id, roleUtilisateurName(utilisateur.role),
                                       utilisateur.permissions};
    return changerCompte(_db, "sauvegarderUtilisateur", kErreurEnregistrement,
                         [&](Connexion &cx) -> std::optional<QString> {
                             std::optional<EditionComptes::Compte> avant;
                             // A new account has no stored row, so avant is passed empty.
                             if (utilisateur.id != 0) {
                                 avant = compteVerrouille(cx, utilisateur.id);
                                 // An id that no longer exists answers "Utilisateur introuvable"
                                 // instead of running an UPDATE that would match nothing.
                                 if (!avant)
                                     return kCompteIntrouvable;
                             }
                             if (auto refus =
                                     EditionComptes::refusEnregistrement(editeur, avant, apres))
                                 return refus;
                             // Written on the same connection cx, while the lock taken above is
                             // still held.
                             ecrireUtilisateur(cx, utilisateur, motDePasse);
                             return std::nullopt;
                         });
}

Resultat ParametresService::toggleActifUtilisateur(int id, bool actif,
                                                   const EditionComptes::Editeur &editeur) {
    return changerCompte(_db, "toggleActifUtilisateur", u"Erreur lors de la modification"_s,
                         [&](Connexion &cx) -> std::optional<QString> {
                             // The target row is locked before the rule check, so no concurrent
                             // change can land between the check and the UPDATE.
                             const auto cible = compteVerrouille(cx, id);
                             if (!cible)
                                 return kCompteIntrouvable;
                             // One Activation rule covers both enabling and disabling; the value
                             // of actif plays no part in the check.
                             if (auto refus = EditionComptes::refusAction(
                                     editeur, *cible, EditionComptes::Action::Activation))
                                 return refus;
                             cx.query(u"UPDATE utilisateurs SET actif=:actif WHERE id=:id"_s,
                                      {{u"actif"_s, bit(actif)}, {u"id"_s, id}});
                             return std::nullopt;
                         });
}

Resultat ParametresService::supprimerUtilisateur(int id, const EditionComptes::Editeur &editeur) {
    return changerCompte(_db, "supprimerUtilisateur", u"Erreur lors de la suppression"_s,
                         [&](Connexion &cx) -> std::optional<QString> {
                             const auto cible = compteVerrouille(cx, id);
                             if (!cible)
                                 return kCompteIntrouvable;
                             // The rule is checked on the locked row, so the account the rule
                             // approved is the one the DELETE removes.
                             if (auto refus = EditionComptes::refusAction(
                                     editeur, *cible, EditionComptes::Action::Suppression))
                                 return refus;
                             cx.query(u"DELETE FROM utilisateurs WHERE id=:id"_s, {{u"id"_s, id}});
                             return std::nullopt;
                         });
}

// Unchecked variant: it takes no lock and runs no rule check, and an unknown id still answers
// true.
bool ParametresService::toggleActifUtilisateur(int id, bool actif) {
    return ecrire(_db, "toggleActifUtilisateur",
                  u"UPDATE utilisateurs SET actif=:actif WHERE id=:id"_s,
                  {{u"actif"_s, bit(actif)}, {u"id"_s, id}});
}

// Unchecked variant: it runs no rule check and deletes whatever row carries this id.
bool ParametresService::supprimerUtilisateur(int id) {
    return ecrire(_db, "supprimerUtilisateur", u"DELETE FROM utilisateurs WHERE id=:id"_s,
                  {{u"id"_s, id}});
}

QList<Banque> ParametresService::getBanques() {
    return lister<Banque>(_db, "getBanques", u"SELECT * FROM banques ORDER BY nom"_s);
}

bool ParametresService::sauvegarderBanque(const Banque &banque) {
    QVariantMap valeurs{{u"nom"_s, banque.nom}, {u"actif"_s, bit(banque.actif)}};
    if (banque.id == 0)
        return ecrire(_db, "sauvegarderBanque",
                      u"INSERT INTO banques (nom, actif) VALUES (:nom, :actif)"_s, valeurs);
    valeurs.insert(u"id"_s, banque.id);
    return ecrire(_db, "sauvegarderBanque",
                  u"UPDATE banques SET nom=:nom, actif=:actif WHERE id=:id"_s, valeurs);
}

bool ParametresService::supprimerBanque(int id) {
    // One transaction: a refused bank deletion must not have taken its accounts away.
    return lire("supprimerBanque", false, [&] {
        // Both DELETE statements bind the same id map. If either one throws, the exception leaves
        // the transaction and lire answers false.
        _db.transaction([&](Connexion &cx) {
            const QVariantMap valeurs{{u"id"_s, id}};
            cx.query(u"DELETE FROM comptes_bancaires WHERE banque_id=:id"_s, valeurs);
            cx.query(u"DELETE FROM banques WHERE id=:id"_s, valeurs);
        });
        return true;
    });
}

QList<CompteBancaire> ParametresService::getComptesBancaires() {
    // Ordered by bank and then by title, so the accounts of each bank come out together.
    return lister<CompteBancaire>(
        _db, "getComptesBancaires",
        u"SELECT * FROM comptes_bancaires ORDER BY banque_id, intitule"_s);
}

bool ParametresService::sauvegarderCompteBancaire(const CompteBancaire &c) {
    QVariantMap valeurs{
        {u"int"_s, c.intitule}, {u"num"_s, c.numeroCompte}, {u"actif"_s, bit(c.actif)}};
    // bid is bound only for the INSERT, because the UPDATE statement below never names banque_id.
    if (c.id == 0) {
        valeurs.insert(u"bid"_s, c.banqueId);
        return ecrire(_db, "sauvegarderCompteBancaire",
                      u"INSERT INTO comptes_bancaires (banque_id, intitule, numero_compte, actif) "
                      "VALUES (:bid, :int, :num, :actif)"_s,
                      valeurs);
    }
    valeurs.insert(u"id"_s, c.id);
    return ecrire(_db, "sauvegarderCompteBancaire",
                  u"UPDATE comptes_bancaires SET intitule=:int, numero_compte=:num, "
                  "actif=:actif WHERE id=:id"_s,
                  valeurs);
}

bool ParametresService::supprimerCompteBancaire(int id) {
    return ecrire(_db, "supprimerCompteBancaire", u"DELETE FROM comptes_bancaires WHERE id=:id"_s,
                  {{u"id"_s, id}});
}
