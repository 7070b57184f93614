/*
 * Runs the legacy import: analyser reads the source file asynchronously through LecteurAccess, and
 * importer writes its data in phases. Shared helpers turn raw cells into lists, numbers, trimmed
 * text and checked dates, refusing what cannot be read rather than storing zero, and build an
 * import ref per row so a rerun skips what an earlier run stored. Get-or-create lookups keep
 * per-run caches that are emptied at each run and after a rollback. importer takes the run lock,
 * reads the pending register, runs a checking transaction then one for the default register, and
 * only then walks the phases, each re-checking the lock through _garderLeTour.
 */
#include "korvanel_import_service.h"

#include "core/utils/diagnostic.h"
#include "core/utils/lecture_nombre.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/base/valeurs_saisies.h"

#include <QCryptographicHash>
#include <QDate>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Precondition: the result has at least one row.
int idDe(const QueryResult &r) {
    return r.first().value(u"id"_s).toInt();
}

// The id of the row of `table` named `nom`, added as active when there is none. `table` is
// one of this file's constant names, never outside input. An account added here from its name
// alone is flagged, so that its own legacy row fills it in on a later run.
int idOuAjout(Connexion &cx, const QString &table, const QString &nom, bool compte = false) {
    // Lookup is by exact name; the first match wins when names repeat.
    const QueryResult r =
        cx.query(u"SELECT id FROM "_s + table + u" WHERE nom = :nom LIMIT 1"_s, {{u"nom"_s, nom}});
    if (!r.isEmpty())
        return idDe(r);
    return static_cast<int>(
        cx.query(u"INSERT INTO "_s + table +
                     (compte ? u" (nom, actif, import_a_completer) VALUES (:nom, 1, 1)"_s
                             : u" (nom, actif) VALUES (:nom, 1)"_s),
                 {{u"nom"_s, nom}})
            .lastInsertId);
}

} // namespace

// _parcours receives the lock check and the cache reset as callbacks, and the run lock is named
// "import".
KorvanelImportService::KorvanelImportService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth),
      _parcours(
          db, [this](Connexion &cx) { _garderLeTour(cx); }, [this] { _oublierCaches(); }),
      _tour(db, u"import"_s) {}

void KorvanelImportService::analyser(const QString &chemin, const QString &motDePasse,
                                     QObject *contexte,
                                     std::function<void(const ResultatAnalyse &)> fini) {
    // A configured reader command replaces the default one when set.
    auto *lecteur = new LecteurAccess(_commande.value_or(LecteurAccess::commandeParDefaut()));
    // The callback is tied to `contexte`, so Qt drops it if `contexte` is destroyed before the
    // read ends.
    QObject::connect(lecteur, &LecteurAccess::termine, contexte, std::move(fini));
    lecteur->lire(chemin, motDePasse);
}

// Invalid or null gives an empty list, a scalar or map gives a one-item list, and a list wrapping
// a single list is unwrapped once, e.g. [[a,b]] gives [a,b].
QVariantList KorvanelImportService::_toList(const QVariant &valeur) {
    if (!valeur.isValid() || valeur.isNull())
        return {};
    if (valeur.typeId() != QMetaType::QVariantList)
        return {valeur};
    const QVariantList liste = valeur.toList();
    if (liste.size() == 1 && liste.first().typeId() == QMetaType::QVariantList)
        return liste.first().toList();
    return liste;
}

// Null or blank cells read as 0; any other text must read as a number or the row is refused.
double KorvanelImportService::_dbl(const QVariantMap &ligne, const QString &cle) {
    const QVariant v = ligne.value(cle);
    if (v.isNull())
        return 0;
    const QString texte = v.toString().trimmed();
    if (texte.isEmpty())
        return 0;
    const std::optional<double> n = LectureNombre::lire(texte);
    // Storing 0 for a figure that did not read would silently change an amount or a stock.
    if (!n)
        throw SaisieRefusee(cle + u" : nombre illisible « "_s + texte + u" »"_s);
    return *n;
}

QString KorvanelImportService::_str(const QVariant &valeur) {
    return valeur.isNull() ? QString() : valeur.toString().trimmed();
}

// Reads the first word as month/day/year and writes year-month-day with zero padding, so a
// two-digit year 21 becomes 0021; ranges are not checked here but by _dateReelle.
std::optional<QString> KorvanelImportService::_parseDateUS(const QString &texte) {
    if (texte.isEmpty())
        return std::nullopt;
    const QStringList parties = texte.section(u' ', 0, 0).split(u'/');
    if (parties.size() != 3)
        return std::nullopt;
    int n[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        n[i] = parties.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return u"%1-%2-%3"_s.arg(n[2], 4, 10, QChar(u'0'))
        .arg(n[0], 2, 10, QChar(u'0'))
        .arg(n[1], 2, 10, QChar(u'0'));
}

// Returns nothing when the date does not read; the time part is taken from `heure` without
// checking it.
std::optional<QString> KorvanelImportService::_parseDateHeureUS(const QString &date,
                                                                const QString &heure) {
    const std::optional<QString> jour = _parseDateUS(date);
    if (!jour)
        return std::nullopt;
    const QStringList parties = heure.split(u' ');
    const QString temps = parties.size() < 2 ? u"00:00:00"_s : parties.mid(1).join(u' ');
    return *jour + u' ' + temps;
}

// Validity is judged on the first ten characters only, so a trailing time is let through; the raw
// text in the message is cut to 40 characters.
QString KorvanelImportService::_dateReelle(const QString &cle, const QString &texte,
                                           const QString &lue) {
    if (!QDate::fromString(lue.left(10), u"yyyy-MM-dd"_s).isValid())
        throw SaisieRefusee(cle + u" : date impossible « "_s + texte.left(40) + u" »"_s);
    return lue;
}

// Spaces are removed and case folded, so "PS 1" gives ps1; any other value, empty included,
// becomes standard.
QString KorvanelImportService::_normaliserTypeClient(const QVariant &valeur) {
    QString t = _str(valeur).toLower();
    t.remove(u' ');
    if (t == u"ps1"_s || t == u"ps2"_s || t == u"ps3"_s)
        return t;
    return u"standard"_s;
}

// Only a trailing C followed by digits counts, e.g. 12C3 gives 3 while C3X gives nothing; a number
// too large for int gives nothing.
std::optional<int> KorvanelImportService::_numeroCaisseDe(const QString &idOperation) {
    static const QRegularExpression fin(u"C(\\d+)$"_s);
    const QRegularExpressionMatch m = fin.match(idOperation);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A readable `numero` on the pending register wins; otherwise the register seen most often among
// operation ids is chosen.
int KorvanelImportService::_determinerNumeroCaisse(const QVariant &caissePending,
                                                   const QVariant &operations) {
    if (caissePending.typeId() == QMetaType::QVariantMap) {
        bool ok = false;
        const int n = caissePending.toMap().value(u"numero"_s).toString().toInt(&ok);
        if (ok)
            return n;
    }
    QHash<int, int> comptes;
    QList<int> ordre;
    for (const QVariant &v : _toList(operations)) {
        const std::optional<int> n = _numeroCaisseDe(_str(v.toMap().value(u"IdOperation"_s)));
        if (!n)
            continue;
        if (!comptes.contains(*n))
            ordre << *n;
        ++comptes[*n];
    }
    // Ties go to the number seen first, as only a strictly larger count replaces it, e.g. C2, C3,
    // C2 gives 2; with no register in any id the result is 1.
    int meilleur = 1;
    int max = 0;
    for (int n : std::as_const(ordre))
        if (comptes.value(n) > max) {
            max = comptes.value(n);
            meilleur = n;
        }
    return meilleur;
}

void KorvanelImportService::_oublierCaches() {
    // A rolled-back row may have cached ids of rows that no longer exist.
    _cacheEmballages.clear();
    _cacheBanques.clear();
    _cacheComptes.clear();
    _cacheCaisses.clear();
    _compteArchiveId.reset();
}

// Builds the row-label function _parcours uses: the trimmed text of one column.
ParcoursImport::Cle KorvanelImportService::_colonne(const QString &cle) {
    return [cle](const QVariantMap &ligne) { return _str(ligne.value(cle)); };
}

// Any row in `table` carrying this import ref means the row was stored by an earlier run.
bool KorvanelImportService::_dejaImporte(Connexion &cx, const QString &table, const QString &ref) {
    // `table` is one of this file's constant names, never outside input.
    return !cx.query(u"SELECT 1 AS n FROM "_s + table + u" WHERE ref_import = :ref LIMIT 1"_s,
                     {{u"ref"_s, ref}})
                .isEmpty();
}

// Refs are matched by index with `lignes`; an id of up to 150 characters gives "prefix:id",
// otherwise the row is hashed.
QStringList KorvanelImportService::_refs(const QString &prefixe, const QVariantList &lignes,
                                         const QString &cleId) {
    QStringList refs;
    QHash<QByteArray, int> vus;
    for (const QVariant &v : lignes) {
        const QVariantMap ligne = v.toMap();
        const QString id = cleId.isEmpty() ? QString() : _str(ligne.value(cleId));
        if (!id.isEmpty() && id.size() <= 150) {
            refs << prefixe + u':' + id;
            continue;
        }
        // A QVariantMap iterates in key order, so the same row always gives the same bytes;
        // separators keep keys and values apart, and null is a single zero byte so it differs from
        // an empty string.
        QByteArray contenu;
        for (auto it = ligne.cbegin(); it != ligne.cend(); ++it)
            contenu +=
                it.key().toUtf8() + '\x1f' +
                (it.value().isNull() ? QByteArray("\x00", 1) : it.value().toString().toUtf8()) +
                '\x1e';
        const QByteArray empreinte =
            QCryptographicHash::hash(contenu, QCryptographicHash::Sha1).toHex();
        // Identical rows get numbered suffixes -1, -2, ..., so duplicates stay distinct and keep
        // their refs across runs while their count stays the same.
        const int n = ++vus[empreinte];
        refs << prefixe + u'#' + QString::fromLatin1(empreinte) + u'-' + QString::number(n);
    }
    return refs;
}

// ---- get-or-create and lookups ----

int KorvanelImportService::_obtenirOuCreerCaisse(Connexion &cx, int numero) {
    // Cached by register number; the cache is cleared at each run and after a rollback.
    if (_cacheCaisses.contains(numero))
        return _cacheCaisses.value(numero);
    const int id = idOuAjout(cx, u"caisses"_s, u"Caisse "_s + QString::number(numero));
    _cacheCaisses.insert(numero, id);
    return id;
}

// `valeur` is used only when the packaging is created; an existing row keeps its value.
int KorvanelImportService::_obtenirOuCreerEmballage(Connexion &cx, const QString &nom,
                                                    double valeur) {
    if (_cacheEmballages.contains(nom))
        return _cacheEmballages.value(nom);
    const QueryResult r =
        cx.query(u"SELECT id FROM emballages WHERE nom = :nom LIMIT 1"_s, {{u"nom"_s, nom}});
    const int id =
        r.isEmpty()
            ? static_cast<int>(
                  cx.query(u"INSERT INTO emballages (nom, valeur, type, actif, livrable) VALUES "
                           "(:nom, :valeur, 'emballage', 1, 1)"_s,
                           {{u"nom"_s, nom}, {u"valeur"_s, valeur}})
                      .lastInsertId)
            : idDe(r);
    _cacheEmballages.insert(nom, id);
    return id;
}

int KorvanelImportService::_obtenirOuCreerFournisseur(Connexion &cx, const QString &nom) {
    return idOuAjout(cx, u"fournisseurs"_s, nom, true);
}

int KorvanelImportService::_obtenirOuCreerClient(Connexion &cx, const QString &nom) {
    return idOuAjout(cx, u"clients"_s, nom, true);
}

int KorvanelImportService::_obtenirOuCreerBanque(Connexion &cx, const QString &nom) {
    if (_cacheBanques.contains(nom))
        return _cacheBanques.value(nom);
    const int id = idOuAjout(cx, u"banques"_s, nom);
    _cacheBanques.insert(nom, id);
    return id;
}

// Never creates an account: an empty number or an unknown one gives nothing, and a miss is not
// cached, so it is queried again next time.
std::optional<int> KorvanelImportService::_obtenirCompteBancaire(Connexion &cx,
                                                                 const QString &numero) {
    if (numero.isEmpty())
        return std::nullopt;
    if (_cacheComptes.contains(numero))
        return _cacheComptes.value(numero);
    const QueryResult r =
        cx.query(u"SELECT id FROM comptes_bancaires WHERE numero_compte = :num LIMIT 1"_s,
                 {{u"num"_s, numero}});
    if (r.isEmpty())
        return std::nullopt;
    _cacheComptes.insert(numero, idDe(r));
    return idDe(r);
}

// Products are matched by exact name in tarifs, with no cache, so products added earlier in the
// same run are found.
std::optional<int> KorvanelImportService::_produitIdParNom(Connexion &cx, const QString &nom) {
    const QueryResult r =
        cx.query(u"SELECT id FROM tarifs WHERE nom = :nom LIMIT 1"_s, {{u"nom"_s, nom}});
    if (r.isEmpty())
        return std::nullopt;
    return idDe(r);
}

// A missing packaging counts as 0; a stored value that does not read as a number throws through
// _dbl.
double KorvanelImportService::_valeurEmballage(Connexion &cx, int id) {
    const QueryResult r =
        cx.query(u"SELECT valeur FROM emballages WHERE id = :id"_s, {{u"id"_s, id}});
    if (r.isEmpty())
        return 0;
    return _dbl(r.first(), u"valeur"_s);
}

// Only delivered quantities count; the returned columns ending in R are not looked at.
bool KorvanelImportService::_aDesEmballages(const QVariantMap &ligne) {
    for (const QString &cle : {u"Emb12"_s, u"Emb16"_s, u"Emb24"_s, u"EmbLibs"_s})
        if (_dbl(ligne, cle) != 0)
            return true;
    return false;
}

// ---- the run ----

std::optional<KorvanelImportResult>
KorvanelImportService::importer(const QVariantMap &donnees, const KorvanelImportOptions &options,
                                const Progression &progression) {
    // Every per-run cache and pending set is reset before the lock is taken, so nothing from a
    // previous run carries over.
    _cacheEmballages.clear();
    _cacheBanques.clear();
    _cacheComptes.clear();
    _operationsEnAttente.clear();
    _retoursEnAttente.clear();
    _compteArchiveId.reset();
    // Registers are looked up again on each run: one deleted since the last run (data
    // cleaning, a restore) must not leave its id cached.
    _cacheCaisses.clear();
    _bornes.clear();
    _dernierEchec.clear();
    // Keeps the on-screen message when there is one, else the raw text, as the run's last failure,
    // and logs it.
    const auto echec = [&](const std::exception &e) {
        const QString pourquoi = Diagnostic::pourEcran(e).message;
        _dernierEchec = pourquoi.isEmpty() ? Diagnostic::texte(e) : pourquoi;
        Diagnostic::ligne(lcDonnees, u"[KorvanelImport] importer: "_s + _dernierEchec);
    };
    try {
        // A refused lock ends the run before anything is written.
        if (!_tour.prendre()) {
            _dernierEchec = u"rien n'a été importé. Une importation est déjà en cours sur un autre "
                            "poste : relancez-la quand celle-ci sera terminée, seul ce qu'elle "
                            "n'aura pas apporté sera ajouté."_s;
            return std::nullopt;
        }
    } catch (const std::exception &e) {
        echec(e);
        return std::nullopt;
    }
    // From here every return releases the run lock.
    const auto rendre = qScopeGuard([this] { _tour.rendre(); });

    const QVariant caisse = donnees.value(u"caissePending"_s);
    // `caissePending` may be absent or null; any value other than an object is refused.
    if (!caisse.isNull() && caisse.typeId() != QMetaType::QVariantMap) {
        _dernierEchec = u"Document illisible : « caissePending » n'est pas un objet."_s;
        return std::nullopt;
    }
    const QVariantMap enAttente = caisse.toMap();
    // Pending operation and return ids are collected so later phases can tell pending rows from
    // main ones; rows without an id are left out.
    for (const QVariant &v : _toList(enAttente.value(u"operations"_s))) {
        const QString id = _str(v.toMap().value(u"IdOperation"_s));
        if (!id.isEmpty())
            _operationsEnAttente.insert(id);
    }
    for (const QVariant &v : _toList(enAttente.value(u"retoursClients"_s))) {
        const QString id = _str(v.toMap().value(u"IdRetour"_s));
        if (!id.isEmpty())
            _retoursEnAttente.insert(id);
    }
    const int numero = _determinerNumeroCaisse(caisse, donnees.value(u"operations"_s));
    _numeroCaisse = numero;
    // Computed before any transaction, from the document and the chosen register.
    _ouvertes = _debutsOuverts(donnees, numero);
    try {
        // First transaction: lock still held and import right checked, then the closing checks,
        // all only when a till phase is selected; a non-empty result is the refusal message and
        // stops the run.
        const std::optional<QString> refus = _db.transaction([&](Connexion &cx) {
            _garderLeTour(cx);
            GardeAcces::exiger(cx, _auth, SousDroit::DonneesImportKorvanel);
            if (!_phasesDeCaisse(options))
                return std::optional<QString>();
            if (const std::optional<QString> r = _refusArretsDuProgramme(cx))
                return r;
            if (const std::optional<QString> r = _refusCaisseEteinte(cx, numero))
                return r;
            // What this run's rows and closings, with those stored before, would need closed.
            const QHash<int, QHash<QString, QString>> bornes =
                _bornesArrets(cx, donnees, numero, &options);
            // Only the chosen register's day bounds are kept for the closings phase.
            _bornes = bornes.value(numero);
            return _refusArretsEntremeles(cx, numero, bornes);
        });
        if (refus) {
            _dernierEchec = *refus;
            return std::nullopt;
        }
        // The default register is created in its own transaction once every check has passed.
        _caisseDefautId = _db.transaction([&](Connexion &cx) {
            _garderLeTour(cx);
            return _obtenirOuCreerCaisse(cx, numero);
        });
    } catch (const std::exception &e) {
        // The cached register id may point to a row the rollback removed.
        _cacheCaisses.clear();
        echec(e);
        return std::nullopt;
    }
    _parcours.setProgression(progression);
    // The progression callback is removed on every way out.
    const auto sansProgression = qScopeGuard([this] { _parcours.setProgression({}); });

    KorvanelImportResult res;
    try {
        _phases(res, donnees, options, enAttente);
    } catch (const ImportInterrompu &e) {
        echec(e);
        return std::nullopt;
    }
    return res;
}

// Phase order matters: products come before orders, sales and withdrawals, which find products by
// name in tarifs.
void KorvanelImportService::_phases(KorvanelImportResult &res, const QVariantMap &donnees,
                                    const KorvanelImportOptions &options,
                                    const QVariantMap &enAttente) {
    auto liste = [&](const QString &cle) { return _toList(donnees.value(cle)); };
    auto present = [&](const QString &cle) {
        return donnees.contains(cle) && !donnees.value(cle).isNull();
    };
    // A disabled phase adds no result; an enabled phase whose key is absent or null adds an empty
    // result without running.
    auto phase = [&](bool active, const QString &label, const QString &cle, auto &&faire) {
        if (!active)
            return;
        res.resultats.append({label, cle.isEmpty() || present(cle) ? faire() : ImportResult{}});
    };
    // Packaging, client payments and sales run even without their key, as pending rows or other
    // columns can supply data.
    phase(options.emballages, u"Emballages"_s, {}, [&] {
        return _importerEmballages(donnees.value(u"emballage"_s), donnees.value(u"valeurEmb"_s));
    });
    phase(options.produits, u"Produits"_s, u"tarifs"_s,
          [&] { return _importerProduits(liste(u"tarifs"_s)); });
    phase(options.clients, u"Clients"_s, u"clients"_s,
          [&] { return _importerClients(liste(u"clients"_s)); });
    phase(options.clientsAffinite, u"Clients affinité"_s, u"clientsAffinite"_s,
          [&] { return _importerClientsAffinite(liste(u"clientsAffinite"_s)); });
    phase(options.fournisseurs, u"Fournisseurs"_s, u"fournisseurs"_s,
          [&] { return _importerFournisseurs(liste(u"fournisseurs"_s)); });
    phase(options.banques, u"Banques & comptes"_s, u"institutions"_s,
          [&] { return _importerBanques(liste(u"institutions"_s)); });
    phase(options.depenses, u"Dépenses"_s, u"depenses"_s,
          [&] { return _importerDepenses(liste(u"depenses"_s)); });
    phase(options.versementsBancaires, u"Versements bancaires"_s, u"versements"_s,
          [&] { return _importerVersementsBancaires(liste(u"versements"_s)); });
    phase(options.versementsClients, u"Versements clients"_s, {}, [&] {
        return _importerVersementsClients(liste(u"retoursClients"_s),
                                          _toList(enAttente.value(u"retoursClients"_s)));
    });
    phase(options.versementsAffinite, u"Versements affinité"_s, u"retoursAffinite"_s,
          [&] { return _importerVersementsAffinite(liste(u"retoursAffinite"_s)); });
    phase(options.versementsFournisseurs, u"Versements fournisseurs"_s, u"retoursFournisseurs"_s,
          [&] { return _importerVersementsFournisseurs(liste(u"retoursFournisseurs"_s)); });
    phase(options.commandesFournisseur, u"Commandes fournisseur"_s, u"commandesFournisseur"_s, [&] {
        return _importerCommandesFournisseur(liste(u"commandesFournisseur"_s), liste(u"achats"_s));
    });
    phase(options.historiqueVentes, u"Historique de vente"_s, {}, [&] {
        return _importerHistoriqueVentes(liste(u"operations"_s), liste(u"ventes"_s),
                                         _toList(enAttente.value(u"operations"_s)));
    });
    phase(options.retraitsDefectueux, u"Retraits défectueux"_s, u"defectueux"_s,
          [&] { return _importerRetraitsDefectueux(liste(u"defectueux"_s)); });
    phase(options.arretsCaisse, u"Arrêts de caisse"_s, u"arrets"_s,
          [&] { return _importerArretsCaisse(liste(u"arrets"_s)); });
    // The legacy rows a stored legacy closing counted leave their register's open period,
    // whichever run stored them: reported with the last till phase of the run.
    static const QStringList kPhasesDeCaisse{u"Dépenses"_s, u"Versements clients"_s,
                                             u"Versements affinité"_s, u"Historique de vente"_s,
                                             u"Arrêts de caisse"_s};
    // Scans results from the last backward, so old operations are closed out once, reported with
    // the latest till phase that ran; with none of them run, nothing is closed.
    for (auto it = res.resultats.rbegin(); it != res.resultats.rend(); ++it)
        if (kPhasesDeCaisse.contains(it->first)) {
            _cloturerOperationsAnciennes(it->second, donnees);
            break;
        }
}

// Losing the lock mid-run throws ImportInterrompu, which importer turns into the run's failure
// message.
void KorvanelImportService::_garderLeTour(Connexion &cx) const {
    if (!_tour.garder(cx))
        throw ImportInterrompu(
            u"l'importation a été interrompue : la connexion au serveur a été perdue et une "
            "importation a été lancée sur un autre poste entre-temps. Ce qui a été importé "
            "jusque-là reste ; relancez-la quand l'autre sera terminée, seul ce qui manque sera "
            "ajouté."_s);
}
