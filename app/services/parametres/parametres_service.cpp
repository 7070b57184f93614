#include "parametres_service.h"

#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/base/modification_fiche.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Runs one operation; any failure, a row a reader refuses included, answers `neutre` after
// the line "[Parametres] <operation> : <error>".
template <typename T, typename Work> T lire(const char *operation, T neutre, Work &&work) {
    const QByteArray prefixe = QByteArray("[Parametres] ") + operation + " : ";
    return Diagnostic::repondre(lcParametres, prefixe.constData(), std::move(neutre),
                                std::forward<Work>(work));
}

// A list read: none with the failure's text when it fails, after the same line.
template <typename T>
Reponse<QList<T>> lister(DatabaseService &db, const char *operation, const QString &sql) {
    const QByteArray prefixe = QByteArray("[Parametres] ") + operation + " : ";
    return Diagnostic::lire(lcParametres, prefixe.constData(), [&] {
        const QueryResult r = db.query(sql);
        QList<T> liste;
        liste.reserve(r.rows.size());
        for (const Row &row : r.rows)
            liste.append(T::fromJson(row));
        return liste;
    });
}

int bit(bool b) {
    return b ? 1 : 0;
}

// What counts units of a packaging type: the accounts' holdings (customers, partners,
// suppliers), then the shop's stock, for itself and kept for the partners.
struct Compteur {
    QString libelle;
    QString sql;
    bool magasin;
};

const QList<Compteur> &compteursEmballage() {
    static const QList<Compteur> compteurs{
        {u"clients"_s,
         u"SELECT quantite AS q FROM client_emballages WHERE emballage_id = :id FOR UPDATE"_s,
         false},
        {u"partenaires"_s,
         u"SELECT quantite AS q FROM client_affinite_emballages "
         "WHERE emballage_id = :id FOR UPDATE"_s,
         false},
        {u"fournisseurs"_s,
         u"SELECT qte_envoyees - qte_retournees AS q FROM fournisseur_emballages "
         "WHERE emballage_id = :id FOR UPDATE"_s,
         false},
        {u"magasin"_s,
         u"SELECT qte_magasin AS q FROM stock_emballages WHERE emballage_id = :id FOR UPDATE"_s,
         true},
        {u"stock des partenaires"_s,
         u"SELECT qte_affinite AS q FROM stock_emballages WHERE emballage_id = :id FOR UPDATE"_s,
         true}};
    return compteurs;
}

// Who still counts units of a packaging type, among the accounts or in the shop's stock, as
// "clients : 3", each read under lock, so that a count being written on another workstation is
// waited for and counted.
QStringList detenteursEmballage(Connexion &cx, int emballageId, bool magasin) {
    QStringList detenteurs;
    for (const Compteur &c : compteursEmballage()) {
        if (c.magasin != magasin)
            continue;
        bool compte = false;
        double total = 0.0;
        for (const Row &r : cx.query(c.sql, {{u"id"_s, emballageId}}).rows) {
            const double q = RowReader::real(r, u"q"_s);
            compte = compte || q != 0.0;
            total += q;
        }
        if (compte)
            detenteurs << c.libelle + u" : "_s + Formatters::quantite(total);
    }
    return detenteurs;
}

// The products that name a packaging type, as "2 produits l'utilisent encore (Castel, Flag)",
// empty when none does. The products of the type are read under a shared lock through the
// column's index, its gap included: a product being saved on another workstation is waited for
// and counted, and none can come to name the type until the caller's transaction ends. Products
// come before the packaging types in the lock order, as a sale and a product's save take them.
QString produitsDeLEmballage(Connexion &cx, int emballageId) {
    constexpr int kNommes = 5;
    QStringList noms;
    int nombre = 0;
    for (const Row &r : cx.query(u"SELECT nom FROM tarifs WHERE emballage_id = :id "
                                 "ORDER BY id LOCK IN SHARE MODE"_s,
                                 {{u"id"_s, emballageId}})
                            .rows) {
        if (++nombre <= kNommes)
            noms << RowReader::text(r, u"nom"_s);
    }
    if (nombre == 0)
        return QString();
    QString liste = noms.join(u", "_s);
    if (nombre > kNommes)
        liste += u"… et %1 autre(s)"_s.arg(nombre - kNommes);
    return (nombre == 1 ? u"1 produit l'utilise encore ("_s
                        : u"%1 produits l'utilisent encore ("_s.arg(nombre)) +
           liste + u")"_s;
}

// How many bank deposits meet `condition` (":id" its value), read under a shared lock, gaps
// included: a deposit being recorded or corrected on another workstation is waited for and
// counted. Called once the bank's or the account's row is locked, which a deposit's save reads
// under its shared lock before its own row.
int versementsCitant(Connexion &cx, const QString &condition, int id) {
    const QueryResult r = cx.query(u"SELECT id FROM versements_bancaires WHERE "_s + condition +
                                       u" LOCK IN SHARE MODE"_s,
                                   {{u"id"_s, id}});
    return static_cast<int>(r.rows.size());
}

QString nombreVersements(int n) {
    return n == 1 ? u"1 versement bancaire y est enregistré"_s
                  : u"%1 versements bancaires y sont enregistrés"_s.arg(n);
}

// A register switched off leaves the lists, the closing page's included: refused while a closing
// holds it or while active accounts still sell on it (named), since their sales would go to a
// register nobody can close any more. The register's row first, then the accounts, in the
// order an account's save takes them (it reads its register under a shared lock before its
// own row), each under lock so that a change being written elsewhere is waited for and seen.
void exigerCaisseInutilisee(Connexion &cx, int caisseId) {
    const QVariantMap cle{{u"id"_s, caisseId}};
    const QueryResult c =
        cx.query(u"SELECT nom, verrouillee_par FROM caisses WHERE id = :id FOR UPDATE"_s, cle);
    if (c.isEmpty())
        throw SaisieRefusee(u"Caisse introuvable (n° %1)."_s.arg(caisseId));
    const QString nom = RowReader::text(c.first(), u"nom"_s);
    if (!RowReader::isNull(c.first(), u"verrouillee_par"_s))
        throw Refus(
            u"« %1 » ne peut pas être désactivée : un arrêt de caisse est en cours."_s.arg(nom));
    QStringList comptes;
    for (const Row &r : cx.query(u"SELECT TRIM(CONCAT(COALESCE(prenom, ''), ' ', "
                                 "COALESCE(nom, ''))) AS n FROM utilisateurs WHERE caisse_id = "
                                 ":id AND actif = 1 ORDER BY id LOCK IN SHARE MODE"_s,
                                 cle)
                            .rows)
        comptes << RowReader::text(r, u"n"_s);
    if (!comptes.isEmpty())
        throw Refus(u"« %1 » ne peut pas être désactivée : elle est encore attribuée à %2. "
                    "Attribuez-leur une autre caisse d'abord."_s.arg(nom, comptes.join(u", "_s)));
}

// The one check of a register's active flag, whichever screen sets it (the list's switch, the
// edit dialog): switching it off must leave no closing and no active account behind.
void exigerActifCaissePermis(Connexion &cx, int caisseId, bool actif) {
    if (!actif)
        exigerCaisseInutilisee(cx, caisseId);
}

// True when `chemin`, with every symbolic link resolved, names a file inside `dossier`.
bool fichierDans(const QString &chemin, const QString &dossier) {
    const QString fichierReel = QFileInfo(chemin).canonicalFilePath();
    const QString dossierReel = QDir(dossier).canonicalPath();
    if (fichierReel.isEmpty() || dossierReel.isEmpty())
        return false;
    return fichierReel.startsWith(dossierReel + u'/') && QFileInfo(fichierReel).isFile();
}

} // namespace

ParametresService::ParametresService(DatabaseService &db, const AuthService &auth,
                                     const QString &dossierLogos)
    : _db(db), _auth(auth),
      _dossierLogos(dossierLogos.isEmpty() ? dossierLogosParDefaut() : dossierLogos) {}

QString ParametresService::dossierLogosParDefaut() {
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base + u"/KORVANEL/logos"_s;
}

template <typename Work> bool ParametresService::ecrire(const char *operation, Work &&travail) {
    const QByteArray prefixe = QByteArray("[Parametres] ") + operation + " : ";
    return Diagnostic::repondre(lcParametres, prefixe.constData(), false, _dernierEchec, [&] {
        _db.transaction(travail);
        return true;
    });
}

ConfigCave ParametresService::getConfig() {
    return lireConfig().valeur.value_or(ConfigCave::vide());
}

Reponse<ConfigCave> ParametresService::lireConfig() {
    return Diagnostic::lire(lcParametres, "[Parametres] getConfig : ", [&] {
        const QueryResult r = _db.query(u"SELECT * FROM caves LIMIT 1"_s);
        return r.isEmpty() ? ConfigCave::vide() : ConfigCave::fromJson(r.first());
    });
}

bool ParametresService::sauvegarderConfig(SaisieConfigCave::Groupe groupe,
                                          const ConfigCave &chargee, const ConfigCave &saisie) {
    return ecrire("sauvegarderConfig", [&](Connexion &cx) {
        using SaisieConfigCave::Groupe;
        GardeAcces::exiger(cx, _auth,
                           groupe == Groupe::Identite     ? SousDroit::ParametresCaveInformations
                           : groupe == Groupe::Impression ? SousDroit::ParametresImpression
                                                          : SousDroit::ParametresVente);
        ModificationFiche<ConfigCave> fiche(u"caves"_s, 1, u"Cette page de paramètres"_s, chargee,
                                            SaisieConfigCave::verifier(chargee, saisie, groupe));
        // A base that never had its settings row gets it from its first save.
        fiche.siAbsente(ConfigCave::vide());
        SaisieConfigCave::champs(fiche, groupe);
        fiche.appliquer(cx);
    });
}

QString ParametresService::extensionLogo(const QString &nomFichier) {
    // Only picture types: the name comes from the user and becomes part of a path.
    static const QStringList permises = {u"png"_s, u"jpg"_s, u"jpeg"_s,
                                         u"gif"_s, u"bmp"_s, u"webp"_s};
    const qsizetype point = nomFichier.lastIndexOf(u'.');
    if (point < 0)
        return u"png"_s;
    const QString extension = nomFichier.mid(point + 1).toLower();
    return permises.contains(extension) ? extension : u"png"_s;
}

std::optional<QString> ParametresService::uploadLogo(const QByteArray &octets,
                                                     const QString &nomFichier) {
    std::optional<QString> stocke;
    ecrire("uploadLogo", [&](Connexion &cx) {
        GardeAcces::exiger(cx, _auth, SousDroit::ParametresCaveInformations);
        if (octets.size() > kTailleMaxLogo)
            throw SaisieRefusee(u"Fichier trop volumineux (max 2 Mo)"_s);
        if (!QDir().mkpath(_dossierLogos))
            throw std::runtime_error("dossier des logos impossible à créer");
        const QString chemin = _dossierLogos + u"/logo."_s + extensionLogo(nomFichier);
        // Written aside and renamed, so a failed write never leaves half a logo.
        QSaveFile fichier(chemin);
        if (!fichier.open(QIODevice::WriteOnly) || fichier.write(octets) != octets.size() ||
            !fichier.commit())
            throw std::runtime_error(fichier.errorString().toStdString());
        cx.query(u"UPDATE caves SET logo_url=:url WHERE id=1"_s, {{u"url"_s, chemin}});
        stocke = chemin;
    });
    return stocke;
}

bool ParametresService::supprimerLogo() {
    return ecrire("supprimerLogo", [&](Connexion &cx) {
        GardeAcces::exiger(cx, _auth, SousDroit::ParametresCaveInformations);
        const QueryResult r = cx.query(u"SELECT logo_url FROM caves WHERE id=1"_s);
        const QString url = r.isEmpty() ? QString() : RowReader::text(r.first(), u"logo_url"_s);
        // The column can be edited from outside; only a file of our own logos folder may
        // be deleted, whatever path or link it names.
        if (!url.isEmpty() && !url.startsWith(u"http"_s) && fichierDans(url, _dossierLogos)) {
            QFile fichier(QFileInfo(url).canonicalFilePath());
            if (!fichier.remove())
                throw std::runtime_error(fichier.errorString().toStdString());
        }
        cx.query(u"UPDATE caves SET logo_url=NULL WHERE id=1"_s);
    });
}

std::optional<QString> ParametresService::getPosteMaitreSauvegarde() {
    return lirePosteMaitreSauvegarde().valeur.value_or(std::nullopt);
}

Reponse<std::optional<QString>> ParametresService::lirePosteMaitreSauvegarde() {
    return Diagnostic::lire(
        lcParametres, "[Parametres] getPosteMaitreSauvegarde : ", [&]() -> std::optional<QString> {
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
    return ecrire("definirPosteMaitreSauvegarde", [&](Connexion &cx) {
        GardeAcces::exigerAdministrateur(cx, _auth, u"Action réservée aux administrateurs."_s);
        cx.query(u"UPDATE caves SET sauvegarde_poste_maitre=:nom WHERE id=1"_s,
                 {{u"nom"_s, ValeursSaisies::texte(nomHote, u"Nom du poste"_s, 255)}});
    });
}

Reponse<QList<Caisse>> ParametresService::getCaisses() {
    return lister<Caisse>(_db, "getCaisses", u"SELECT * FROM caisses ORDER BY nom"_s);
}

bool ParametresService::sauvegarderCaisse(const Caisse &chargee, const Caisse &saisie) {
    return ecrire("sauvegarderCaisse", [&](Connexion &cx) {
        const bool nouvelle = saisie.id == 0;
        GardeAcces::exiger(cx, _auth,
                           nouvelle ? SousDroit::ParametresNouvelleCaisse
                                    : SousDroit::ParametresModifierCaisse);
        Caisse c = saisie;
        c.nom = ValeursSaisies::texteRequis(saisie.nom, u"Nom de la caisse"_s, 100);
        if (nouvelle) {
            cx.query(u"INSERT INTO caisses (nom, actif) VALUES (:nom, :actif)"_s,
                     {{u"nom"_s, c.nom}, {u"actif"_s, bit(c.actif)}});
            return;
        }
        ValeursSaisies::reference(cx, ValeursSaisies::Reference::Caisse, c.id);
        // The dialog's "Active" switch is the list's switch by another road.
        if (c.actif != chargee.actif)
            exigerActifCaissePermis(cx, c.id, c.actif);
        ModificationFiche<Caisse>(u"caisses"_s, c.id, u"Cette caisse"_s, chargee, c)
            .champ(u"nom"_s, &Caisse::nom)
            .champ(u"actif"_s, &Caisse::actif)
            .appliquer(cx);
    });
}

bool ParametresService::toggleActifCaisse(int id, bool actif) {
    return ecrire("toggleActifCaisse", [&](Connexion &cx) {
        GardeAcces::exiger(cx, _auth, SousDroit::ParametresModifierCaisse);
        ValeursSaisies::reference(cx, ValeursSaisies::Reference::Caisse, id);
        exigerActifCaissePermis(cx, id, actif);
        cx.query(u"UPDATE caisses SET actif=:actif WHERE id=:id"_s,
                 {{u"actif"_s, bit(actif)}, {u"id"_s, id}});
    });
}

Reponse<QList<Emballage>> ParametresService::getEmballages() {
    return lister<Emballage>(_db, "getEmballages", u"SELECT * FROM emballages ORDER BY nom"_s);
}

bool ParametresService::sauvegarderEmballage(const Emballage &chargee, const Emballage &saisie) {
    return ecrire("sauvegarderEmballage", [&](Connexion &cx) {
        GardeAcces::exiger(cx, _auth, SousDroit::ParametresEmballages);
        Emballage e = saisie;
        e.nom = ValeursSaisies::texteRequis(saisie.nom, u"Nom"_s, 100);
        e.type =
            ValeursSaisies::valeurConnue(saisie.type, {u"emballage"_s, u"palette"_s}, u"Type"_s);
        e.valeur = ValeursSaisies::montant(saisie.valeur, u"Valeur"_s);
        if (e.id == 0) {
            cx.query(u"INSERT INTO emballages (nom, type, valeur, actif, livrable) "
                     "VALUES (:nom, :type, :valeur, :actif, :livrable)"_s,
                     {{u"nom"_s, e.nom},
                      {u"type"_s, e.type},
                      {u"valeur"_s, e.valeur},
                      {u"actif"_s, bit(e.actif)},
                      {u"livrable"_s, bit(e.livrable)}});
            return;
        }
        ValeursSaisies::reference(cx, ValeursSaisies::Reference::Emballage, e.id);
        ModificationFiche<Emballage>(u"emballages"_s, e.id, u"Ce type d'emballage"_s, chargee, e)
            .champ(u"nom"_s, &Emballage::nom)
            .champ(u"type"_s, &Emballage::type)
            .champ(u"valeur"_s, &Emballage::valeur)
            .champ(u"actif"_s, &Emballage::actif)
            .champ(u"livrable"_s, &Emballage::livrable)
            .appliquer(cx);
    });
}

bool ParametresService::supprimerEmballage(int id) {
    return ecrire("supprimerEmballage", [&](Connexion &cx) {
        GardeAcces::exiger(cx, _auth, SousDroit::ParametresEmballages);
        ValeursSaisies::reference(cx, ValeursSaisies::Reference::Emballage, id);
        const QVariantMap cle{{u"id"_s, id}};
        // In the one lock order: the accounts' holdings, the type's row, then the shop's
        // stock. A payment holds its account's holdings and then waits for the type's shared
        // lock: the type locked first, the two would wait on each other.
        QStringList detenteurs = detenteursEmballage(cx, id, false);
        // Then the products, before the type as a sale or a product's save takes them.
        const QString produits = produitsDeLEmballage(cx, id);
        // The check above read a snapshot: another workstation may have deleted the type
        // since, and this read, locking, sees it gone.
        const QueryResult type =
            cx.query(u"SELECT nom FROM emballages WHERE id = :id FOR UPDATE"_s, cle);
        if (type.isEmpty())
            throw Refus(u"Ce type d'emballage n'existe plus."_s);
        const QString nom = RowReader::text(type.first(), u"nom"_s);
        detenteurs << detenteursEmballage(cx, id, true);
        // Deleted, the type would leave these counts on rows that no page shows and that
        // nobody can give back any more.
        if (!detenteurs.isEmpty())
            throw Refus(u"« "_s + nom + u" » ne peut pas être supprimé : il est encore compté ("_s +
                        detenteurs.join(u", "_s) +
                        u"). Rendez-le inactif pour le retirer des listes."_s);
        // A product left naming a type that no longer exists would be sold without its crates
        // and their deposit.
        if (!produits.isEmpty())
            throw Refus(u"« "_s + nom + u" » ne peut pas être supprimé : "_s + produits +
                        u". Rendez-le inactif pour le retirer des listes."_s);
        cx.query(u"DELETE FROM emballages WHERE id=:id"_s, cle);
    });
}

Reponse<QList<Utilisateur>> ParametresService::getUtilisateurs() {
    return lister<Utilisateur>(
        _db, "getUtilisateurs",
        u"SELECT * FROM utilisateurs WHERE role <> 'super_admin' ORDER BY nom, prenom"_s);
}

Reponse<QList<Banque>> ParametresService::getBanques() {
    return lister<Banque>(_db, "getBanques", u"SELECT * FROM banques ORDER BY nom"_s);
}

bool ParametresService::sauvegarderBanque(const Banque &chargee, const Banque &saisie) {
    return ecrire("sauvegarderBanque", [&](Connexion &cx) {
        GardeAcces::exiger(cx, _auth, SousDroit::ParametresCaveComptesBancaires);
        Banque b = saisie;
        b.nom = ValeursSaisies::texteRequis(saisie.nom, u"Nom de la banque"_s, 150);
        if (b.id == 0) {
            cx.query(u"INSERT INTO banques (nom, actif) VALUES (:nom, :actif)"_s,
                     {{u"nom"_s, b.nom}, {u"actif"_s, bit(b.actif)}});
            return;
        }
        ValeursSaisies::reference(cx, ValeursSaisies::Reference::Banque, b.id);
        ModificationFiche<Banque>(u"banques"_s, b.id, u"Cette banque"_s, chargee, b)
            .champ(u"nom"_s, &Banque::nom)
            .champ(u"actif"_s, &Banque::actif)
            .appliquer(cx);
    });
}

bool ParametresService::supprimerBanque(int id) {
    // One transaction: a refused bank deletion must not have taken its accounts away.
    return ecrire("supprimerBanque", [&](Connexion &cx) {
        GardeAcces::exiger(cx, _auth, SousDroit::ParametresCaveComptesBancaires);
        const QVariantMap valeurs{{u"id"_s, id}};
        // In the lock order of a deposit's save: the bank, its accounts, then the deposits.
        const QueryResult banque =
            cx.query(u"SELECT nom FROM banques WHERE id = :id FOR UPDATE"_s, valeurs);
        if (banque.isEmpty())
            throw SaisieRefusee(u"Banque introuvable (n° %1)."_s.arg(id));
        cx.query(u"SELECT id FROM comptes_bancaires WHERE banque_id = :id FOR UPDATE"_s, valeurs);
        const int n = versementsCitant(
            cx,
            u"banque_id = :id OR compte_bancaire_id IN (SELECT id FROM comptes_bancaires "
            "WHERE banque_id = :id)"_s,
            id);
        // The deposits would stay listed with no bank and no account number.
        if (n > 0)
            throw Refus(u"La banque « %1 » ne peut pas être supprimée : %2."_s.arg(
                RowReader::text(banque.first(), u"nom"_s), nombreVersements(n)));
        cx.query(u"DELETE FROM comptes_bancaires WHERE banque_id=:id"_s, valeurs);
        cx.query(u"DELETE FROM banques WHERE id=:id"_s, valeurs);
    });
}

Reponse<QList<CompteBancaire>> ParametresService::getComptesBancaires() {
    return lister<CompteBancaire>(
        _db, "getComptesBancaires",
        u"SELECT * FROM comptes_bancaires ORDER BY banque_id, intitule"_s);
}

bool ParametresService::sauvegarderCompteBancaire(const CompteBancaire &chargee,
                                                  const CompteBancaire &saisie) {
    return ecrire("sauvegarderCompteBancaire", [&](Connexion &cx) {
        GardeAcces::exiger(cx, _auth, SousDroit::ParametresCaveComptesBancaires);
        CompteBancaire c = saisie;
        c.intitule = ValeursSaisies::texteRequis(saisie.intitule, u"Intitulé du compte"_s, 150);
        c.numeroCompte = ValeursSaisies::texte(saisie.numeroCompte, u"Numéro de compte"_s, 100);
        if (c.id == 0) {
            // Under the bank's shared lock: the bank's deletion, which takes its accounts with
            // it, waits for this one and takes it too.
            ValeursSaisies::referenceVerrouillee(cx, ValeursSaisies::Reference::Banque, c.banqueId);
            cx.query(u"INSERT INTO comptes_bancaires (banque_id, intitule, numero_compte, actif) "
                     "VALUES (:bid, :int, :num, :actif)"_s,
                     {{u"bid"_s, c.banqueId},
                      {u"int"_s, c.intitule},
                      {u"num"_s, c.numeroCompte},
                      {u"actif"_s, bit(c.actif)}});
            return;
        }
        ValeursSaisies::reference(cx, ValeursSaisies::Reference::CompteBancaire, c.id);
        // Its bank is never changed.
        ModificationFiche<CompteBancaire>(u"comptes_bancaires"_s, c.id, u"Ce compte bancaire"_s,
                                          chargee, c)
            .champ(u"intitule"_s, &CompteBancaire::intitule)
            .champ(u"numero_compte"_s, &CompteBancaire::numeroCompte)
            .champ(u"actif"_s, &CompteBancaire::actif)
            .appliquer(cx);
    });
}

bool ParametresService::supprimerCompteBancaire(int id) {
    return ecrire("supprimerCompteBancaire", [&](Connexion &cx) {
        GardeAcces::exiger(cx, _auth, SousDroit::ParametresCaveComptesBancaires);
        const QueryResult compte = cx.query(
            u"SELECT intitule FROM comptes_bancaires WHERE id = :id FOR UPDATE"_s, {{u"id"_s, id}});
        if (compte.isEmpty())
            throw SaisieRefusee(u"Compte bancaire introuvable (n° %1)."_s.arg(id));
        const int n = versementsCitant(cx, u"compte_bancaire_id = :id"_s, id);
        if (n > 0)
            throw Refus(u"Le compte « %1 » ne peut pas être supprimé : %2."_s.arg(
                RowReader::text(compte.first(), u"intitule"_s), nombreVersements(n)));
        cx.query(u"DELETE FROM comptes_bancaires WHERE id=:id"_s, {{u"id"_s, id}});
    });
}
