#pragma once

#include "models/donnees/korvanel_import.h"
#include "services/base/tour_serveur.h"
#include "services/donnees/lecteur_access.h"
#include "services/donnees/parcours_import.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class AuthService;
class Connexion;
class DatabaseService;
enum class TypeCompte;

// Copies a decoded legacy document (see LecteurAccess) into the database, phase by phase.
// Each legacy row is written in one transaction of its own: a row that fails leaves nothing
// behind, gives one error line and the run goes on. Money and history rows carry the legacy
// row's key in `ref_import`, so a second run of the same document adds none of them again;
// catalogue and account rows are recognised by name, and a customer or supplier that a
// payment or an order had to create from its name alone is filled in by its own row on the
// next run (ImportResult::completes). Running it needs the legacy-import
// right of the signed-in user's account as stored when it starts.
//
// The rows a register's periods count (till expenses, customer and partner payments, sales,
// closings) are imported only while no closing of this program stands: a closing stores what
// its period's rows add up to, and a legacy row dated inside that period would change it. A
// run with one of those phases on is refused whole, before anything is written, once a
// closing of this program is stored (the legacy history goes in before the first closing);
// a closing stored on another workstation during the run refuses the rows of its register
// that come after it. A legacy closing stands between what it counted and what this program
// took: after the legacy till rows of its register dated after the previous legacy closing
// up to its own day, before this program's first row that counts on that register, and no
// later than the import runs; when both programs took money on the register in one stretch
// no such moment exists, and the run is refused before it writes. The legacy closings name no
// register and go to the run's; the legacy rows of any register that a stored legacy closing
// counted, whichever run stored them and on whichever register, are closed there by a mark (a
// closing of the old program's with no figure), placed by the same rule at the end of every
// run with a till phase, unless a closing or mark of that register already stands after
// them. A till row dated after the import is recorded at the import's moment, keeping its
// legacy day where the table has a column for it. Nor does a till phase run while the run's
// register (the one that takes the legacy's open stretch, its expenses and payments) is
// switched off, since no closing page lists it; a switch-off during the run refuses the rows
// still to come there.
//
// One run at a time across workstations: a run takes the shop's import turn (a lock on the
// server, let go with the connection of a workstation that dies) and is refused while
// another holds it; each row checks it still holds the turn before it writes.
class KorvanelImportService {
public:
    using Progression = ParcoursImport::Progression;

    KorvanelImportService(DatabaseService &db, const AuthService &auth);

    // Reads the legacy database at `chemin` in a child process; `fini` gets the analysis or
    // the French reason, unless `contexte` is gone by then.
    void analyser(const QString &chemin, const QString &motDePasse, QObject *contexte,
                  std::function<void(const ResultatAnalyse &)> fini);
    // The reader to run; tests put a stand-in command here.
    void setCommandeLecteur(const LecteurAccess::Commande &commande) { _commande = commande; }

    // The run; none when it could not start or was cut short outside the per-row handling
    // (the reason is then in dernierEchec()). Rows already written stay.
    std::optional<KorvanelImportResult> importer(const QVariantMap &donnees,
                                                 const KorvanelImportOptions &options,
                                                 const Progression &progression = {});
    const QString &dernierEchec() const { return _dernierEchec; }

    // Document and value readers, public for the tests.
    static QVariantList _toList(const QVariant &valeur);
    static int _len(const QVariant &valeur) { return static_cast<int>(_toList(valeur).size()); }
    // Null and blank read 0; "," is the decimal point; anything unreadable throws.
    static double _dbl(const QVariantMap &ligne, const QString &cle);
    static QString _str(const QVariant &valeur);
    static std::optional<QString> _parseDateUS(const QString &texte);
    static std::optional<QString> _parseDateHeureUS(const QString &date, const QString &heure);
    // `lue`, read from the legacy `texte` of column `cle`, once its day exists in the
    // calendar: a legacy date is kept however old, but 13/45/2026 names no day and refuses
    // its row.
    static QString _dateReelle(const QString &cle, const QString &texte, const QString &lue);
    static QString _normaliserTypeClient(const QVariant &valeur);
    static int _determinerNumeroCaisse(const QVariant &caissePending, const QVariant &operations);
    // The number after a final capital C of an operation id, when there is one.
    static std::optional<int> _numeroCaisseDe(const QString &idOperation);

private:
    using Compte = ParcoursImport::Compte;

    void _oublierCaches();
    // The phases switched on in `options`, in their order; throws ImportInterrompu.
    void _phases(KorvanelImportResult &res, const QVariantMap &donnees,
                 const KorvanelImportOptions &options, const QVariantMap &enAttente);
    // A row's key: the text of its column `cle`.
    static ParcoursImport::Cle _colonne(const QString &cle);

    // Shared get-or-create helpers and lookups, all on the row's transaction.
    int _obtenirOuCreerCaisse(Connexion &cx, int numero);
    int _obtenirOuCreerEmballage(Connexion &cx, const QString &nom, double valeur);
    int _obtenirOuCreerFournisseur(Connexion &cx, const QString &nom);
    int _obtenirOuCreerClient(Connexion &cx, const QString &nom);
    int _obtenirOuCreerBanque(Connexion &cx, const QString &nom);
    std::optional<int> _obtenirCompteBancaire(Connexion &cx, const QString &numero);
    static std::optional<int> _produitIdParNom(Connexion &cx, const QString &nom);
    static double _valeurEmballage(Connexion &cx, int id);
    static bool _aDesEmballages(const QVariantMap &ligne);
    // The run's turn, checked first in each of its transactions: ImportInterrompu when the
    // connection was lost and another workstation took the turn meanwhile.
    void _garderLeTour(Connexion &cx) const;
    // The till rules (see the class comment).
    static bool _phasesDeCaisse(const KorvanelImportOptions &options);
    // Why the till phases cannot run, once a closing of this program is stored; none otherwise.
    static std::optional<QString> _refusArretsDuProgramme(Connexion &cx);
    // Register number, then day of a legacy closing: the latest moment (as stored) of the
    // legacy till rows of that register the closing counted, those dated after the previous
    // legacy closing's day, up to its own. The legacy closings name no register: they counted
    // every one. The closings are those stored by any run, and with `aVenir` those of the file
    // this run is about to store; a row of `donnees` counts where a run stored it, or with
    // `aVenir` where this run will store it when its phase is on (rows that name no register
    // go to register `numero`). The legacy's open period is counted by none. Reads
    // `_operationsEnAttente` and `_retoursEnAttente`.
    QHash<int, QHash<QString, QString>> _bornesArrets(Connexion &cx, const QVariantMap &donnees,
                                                      int numero,
                                                      const KorvanelImportOptions *aVenir) const;
    // Why a legacy closing or the mark that closes its rows on a register of `bornes`
    // (_bornesArrets) cannot be placed: this program's first row on that register comes
    // before a legacy row it counted. Register `numero` is looked at first.
    static std::optional<QString>
    _refusArretsEntremeles(Connexion &cx, int numero,
                           const QHash<int, QHash<QString, QString>> &bornes);
    // After the till phases: on every register, the legacy rows a stored legacy closing
    // counted and that no closing or mark of that register stands after get a mark, one line
    // of `r` per register.
    void _cloturerOperationsAnciennes(ImportResult &r, const QVariantMap &donnees);
    // The mark that closes, on register `numero`, the legacy rows the old program closed up
    // to its last closing of `bornes`: stored once, after them and before this program's first
    // row there; none when the register's newest closing or mark stands after them already.
    Compte _cloturerCaisse(Connexion &cx, int numero, const QHash<QString, QString> &bornes);
    // The rows of `principales` whose key `cle` is not in `enAttente`'s keys `ids`, then the
    // rows of `enAttente`: a row still in the legacy's open period is taken from there, once.
    static QVariantList _avecEnAttente(const QVariantList &principales,
                                       const QVariantList &enAttente, const QSet<QString> &ids,
                                       const QString &cle);
    // This program's first row that counts on the register: its time as stored; none when
    // there is none. Rows the import brought (no author) are never this program's.
    static std::optional<QString> _premiereLigneDuProgramme(Connexion &cx, int caisseId);
    // Why the till phases cannot run, when the run's register « Caisse `numero` » is switched
    // off: what the run puts there would stay in an open period that no closing page lists.
    // None when it is active or does not exist yet.
    static std::optional<QString> _refusCaisseEteinte(Connexion &cx, int numero);
    // Inside a till row's transaction, before it writes: the register's row locked (shared,
    // or exclusive for a closing), then refused when a closing of this program stands on it,
    // or when it is the run's register and was switched off meanwhile.
    // A closing calls it first, so that every read after it sees what committed while it
    // waited (a sale in flight on the register).
    void _verifierCaisseSansArret(Connexion &cx, int caisseId, bool exclusif) const;
    // Register number: the earliest moment (as stored) of the file's rows of the legacy's
    // open stretch there, which no legacy closing counted (rows that name no register go to
    // register `numero`).
    static QHash<int, QString> _debutsOuverts(const QVariantMap &donnees, int numero);
    // Inside a row of the legacy's open stretch's transaction, after _verifierCaisseSansArret:
    // refused when a closing or mark already stands on the register after `moment` as stored
    // (a later file's open stretch may start before a closing an earlier file placed).
    static void _verifierApresArrets(Connexion &cx, int caisseId, const QString &moment);
    // The moment a legacy closing of `jour`, whose last counted legacy row on that register
    // stands at `borne`, is stored at, under the register's lock: before this program's first
    // row, and no later than the register's first legacy row it did not count (stored after
    // `borne`, or of the file's open stretch from `ouverte`). Throws Refus, naming the closing
    // as `arret`, when no moment separates what it counted from either.
    static QString _momentArret(Connexion &cx, int caisseId, const QString &jour,
                                const QString &borne, const QString &ouverte, const QString &arret);
    // The SQL value of a till row's time from placeholder `marque`: never after now.
    static QString _auPlusTardMaintenant(const QString &marque);
    // Whether a row of `table` already carries that legacy key.
    static bool _dejaImporte(Connexion &cx, const QString &table, const QString &ref);
    // The legacy key of each row: its own id when it has one, otherwise a fingerprint of its
    // content numbered among identical rows (so that two equal rows stay two).
    static QStringList _refs(const QString &prefixe, const QVariantList &lignes,
                             const QString &cleId = {});

    // Catalogue and accounts.
    ImportResult _importerEmballages(const QVariant &emballage, const QVariant &valeurEmb);
    ImportResult _importerProduits(const QVariantList &lignes);
    ImportResult _importerClients(const QVariantList &lignes);
    ImportResult _importerClientsAffinite(const QVariantList &lignes);
    ImportResult _importerFournisseurs(const QVariantList &lignes);
    ImportResult _importerBanques(const QVariantList &lignes);
    // Sets the shop's stock of packaging type `nom` (CasiersImportes::magasin): one taken, or
    // one skipped when it already held that quantity or was moved here since (then named).
    Compte _upsertStockEmballage(Connexion &cx, int id, const QString &nom, double quantite);
    std::optional<int> _emballageIdDepuisTaille(Connexion &cx, const QString &taille);
    // Sets the packaging the account holds (CasiersImportes::detentions); the line naming the
    // counts left as this program moved them, empty when none was.
    QString _importerEmballagesClient(Connexion &cx, int compteId, const QVariantMap &ligne,
                                      TypeCompte type);

    // Money.
    ImportResult _importerDepenses(const QVariantList &lignes);
    ImportResult _importerVersementsBancaires(const QVariantList &lignes);
    ImportResult _importerVersementsClients(const QVariantList &principales,
                                            const QVariantList &enAttente);
    ImportResult _importerVersementsAffinite(const QVariantList &lignes);
    ImportResult _importerVersementsFournisseurs(const QVariantList &lignes);
    int _obtenirCompteArchiveAffinite(Connexion &cx);
    void _importerEmballagesVersement(Connexion &cx, const QVariantMap &ligne, const QString &table,
                                      qint64 versementId);

    // History.
    ImportResult _importerCommandesFournisseur(const QVariantList &commandes,
                                               const QVariantList &achats);
    ImportResult _importerHistoriqueVentes(const QVariantList &principales,
                                           const QVariantList &lignesVente,
                                           const QVariantList &enAttente);
    ImportResult _importerRetraitsDefectueux(const QVariantList &lignes);
    ImportResult _importerArretsCaisse(const QVariantList &lignes);

    DatabaseService &_db;
    const AuthService &_auth;
    std::optional<LecteurAccess::Commande> _commande;
    ParcoursImport _parcours;
    QHash<QString, int> _cacheEmballages;
    QHash<QString, int> _cacheBanques;
    QHash<QString, int> _cacheComptes;
    int _caisseDefautId = 0;
    QSet<QString> _operationsEnAttente;
    QSet<QString> _retoursEnAttente;
    std::optional<int> _compteArchiveId;
    QHash<int, int> _cacheCaisses;
    // The run's register, and the bounds of the legacy closings on it (see _bornesArrets).
    int _numeroCaisse = 1;
    QHash<QString, QString> _bornes;
    // The file's open stretch on each register (see _debutsOuverts).
    QHash<int, QString> _ouvertes;
    QString _dernierEchec;
    TourServeur _tour;
};
