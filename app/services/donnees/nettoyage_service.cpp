/*
 * Runs the support account's cleaning of imported data: counting and removing duplicate imported
 * rows table by table, and emptying whole tables after a safety backup. Each operation first
 * checks the stored role inside its own transaction, before it reads or deletes anything. A
 * removal or an emptying takes the busy marker through occuper and gives it back through liberer.
 * A removal asks planifier for the rows to delete, then deletes them in batches. An emptying
 * checks its tables, takes the marker, asks the backup service for a copy and deletes only in that
 * service's callback, which frees the marker and then calls fini.
 */
#include "nettoyage_service.h"

#include "core/utils/diagnostic.h"
#include "models/base/row_reader.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/base/liste_sql.h"
#include "services/donnees/garde_arrets.h"
#include "services/donnees/sauvegarde_service.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Shared by occuper and resterOccupe, so a refusal reads the same whether it comes at the start or
// inside the deletion's transaction.
const QString kNettoyageEnCours = u"Un nettoyage est déjà en cours."_s;

// The base tables of the database as they are now.
QStringList tablesDeLaBase(Connexion &cx) {
    QStringList noms;
    // Limited to the current schema and to base tables, so a view is never listed, kept or
    // emptied.
    for (const Row &r : cx.query(u"SELECT TABLE_NAME AS nom FROM information_schema.TABLES "
                                 "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'"_s)
                            .rows)
        noms << RowReader::text(r, u"nom"_s);
    return noms;
}

// `noms` split into those among `presentes` and the others, each once, in their order.
void partagerTables(const QStringList &noms, const QStringList &presentes, QStringList &retenues,
                    QStringList &absentes) {
    retenues.clear();
    absentes.clear();
    for (const QString &n : noms) {
        // A name given twice lands once: noms {a, b, a} with presentes {a} gives retenues {a} and
        // absentes {b}.
        QStringList &liste = presentes.contains(n) ? retenues : absentes;
        if (!liste.contains(n))
            liste << n;
    }
}

// Why an emptying emptied nothing: its tables gone `quand` ("depuis la lecture de la liste").
QString texteRienVide(const QStringList &absentes, const QString &quand) {
    // With nothing absent and nothing kept, `noms` itself was empty.
    if (absentes.isEmpty())
        return u"Rien n'a été vidé : aucune table n'a été choisie."_s;
    return u"Rien n'a été vidé : aucune des tables choisies n'est plus dans la base (supprimée(s) "
           "%1 : %2)."_s.arg(quand, absentes.join(u", "_s));
}

} // namespace

// One change of the cleaning at a time, for as long as the object lives.
class NettoyageService::Occupation {
public:
    // If occuper throws, the object is never built and its destructor never runs, so a marker that
    // was never taken is never released.
    explicit Occupation(NettoyageService &service) : _service(service) { _service.occuper(); }
    ~Occupation() { _service.liberer(); }
    Occupation(const Occupation &) = delete;
    Occupation &operator=(const Occupation &) = delete;

private:
    NettoyageService &_service;
};

QString NettoyageService::TableNettoyable::filtre(const QString &alias) const {
    // The column goes in unquoted, not through identifiant: only the fixed entries of
    // tablesNettoyables reach it.
    const QString colonne = alias.isEmpty() ? colonneMarqueur : alias + u"."_s + colonneMarqueur;
    return colonne + u" "_s + conditionMarqueur;
}

// Built once on first use. Its order is the order of analyser's reports.
const QList<NettoyageService::TableNettoyable> &NettoyageService::tablesNettoyables() {
    // Each key ends with the legacy row's reference: two legacy rows alike on every figure
    // (two payments of 500 on one day) are two real rows, never a copy of one another. Rows
    // imported before the reference was kept have none, and group on the figures alone.
    static const QList<TableNettoyable> tables = {
        {u"caisses_arrets"_s,
         u"Arrêts de caisse"_s,
         u"notes"_s,
         u"LIKE 'Import KORVANEL%'"_s,
         {u"periode_debut"_s, u"sys_especes"_s, u"cnt_especes"_s, u"sys_mobile"_s, u"sys_carte"_s,
          u"sys_virement"_s, u"sys_credit"_s, u"ref_import"_s},
         {{u"stock_snapshots_arret"_s, u"arret_id"_s}}},
        {u"approvisionnements"_s,
         u"Commandes fournisseur"_s,
         u"notes"_s,
         u"= 'Import KORVANEL'"_s,
         {u"fournisseur_id"_s, u"montant_total"_s, u"date_livraison"_s, u"ref_import"_s},
         {{u"lignes_approvisionnement"_s, u"appro_id"_s}, {u"appro_emballages"_s, u"appro_id"_s}},
         {{u"mouvements_stock"_s, u"reference"_s, {u"APPRO-"_s, u"ANNUL-APPRO-"_s}},
          {u"fournisseur_transactions"_s, u"ref_source"_s, {u"APPRO-"_s, u"ANNUL-APPRO-"_s}}}},
        {u"versements_client"_s,
         u"Versements clients"_s,
         u"notes"_s,
         u"= 'Import KORVANEL'"_s,
         {u"client_id"_s, u"montant"_s, u"created_at"_s, u"ref_import"_s},
         {{u"versement_emballages"_s, u"versement_id"_s}}},
        {u"mouvements_stock"_s,
         u"Retraits défectueux / Corrections de stock"_s,
         u"motif"_s,
         u"LIKE '%KORVANEL%'"_s,
         {u"boisson_id"_s, u"type_mouvement"_s, u"quantite"_s, u"created_at"_s, u"ref_import"_s},
         {}},
        {u"fournisseur_transactions"_s,
         u"Remboursements fournisseurs"_s,
         u"motif"_s,
         u"= 'Import KORVANEL'"_s,
         {u"fournisseur_id"_s, u"montant"_s, u"created_at"_s, u"ref_import"_s},
         {{u"retour_embf"_s, u"transaction_id"_s}}},
    };
    return tables;
}

const QStringList &NettoyageService::tablesProtegees() {
    // Matched by exact name against what the caller passes to viderTables.
    static const QStringList tables = {u"utilisateurs"_s, u"caves"_s, u"db_version"_s};
    return tables;
}

NettoyageService::NettoyageService(DatabaseService &db, AuthService &auth,
                                   SauvegardeService &sauvegarde)
    : _db(db), _auth(auth), _sauvegarde(sauvegarde), _tour(db, u"nettoyage"_s) {}

NettoyageService::~NettoyageService() {
    // The emptying callback holds only a weak copy of `_vivant`, which dies with this object, so a
    // copy ending afterwards finds it expired and neither frees nor deletes anything.
    liberer();
}

void NettoyageService::occuper() {
    // Another workstation's cleaning is not waited for: it is told.
    if (!_tour.prendre())
        throw NettoyageRefuse(kNettoyageEnCours);
}

void NettoyageService::resterOccupe(Connexion &cx) const {
    if (!_tour.garder(cx))
        throw NettoyageRefuse(kNettoyageEnCours);
}

void NettoyageService::liberer() noexcept {
    // Declared noexcept because it runs from destructors, both this one and Occupation's.
    _tour.rendre();
}

QString NettoyageService::identifiant(const QString &nom) {
    // For example, a`b becomes `a``b`, so a name cannot close the quote early.
    QString n = nom;
    n.replace(u"`"_s, u"``"_s);
    return u"`"_s + n + u"`"_s;
}

void NettoyageService::verifierRole(Connexion &cx) const {
    // The account as stored now: one demoted or switched off since signing in is refused.
    const QueryResult r =
        _auth.userId() ? cx.query(u"SELECT role FROM utilisateurs WHERE id = :id AND actif = 1"_s,
                                  {{u"id"_s, *_auth.userId()}})
                       : QueryResult();
    // With no signed-in user the result stays empty and the call is refused. The role is compared
    // in lower case, so SUPER_ADMIN passes too. The right itself is then checked by GardeAcces.
    if (r.isEmpty() || RowReader::text(r.first(), u"role"_s).toLower() != u"super_admin"_s)
        throw NettoyageRefuse(u"Le nettoyage des données est réservé au compte de support."_s);
    GardeAcces::exiger(cx, _auth, SousDroit::DonneesNettoyage);
}

void NettoyageService::refuserSiCites(Connexion &cx, const TableNettoyable &t,
                                      const QList<qint64> &ids) {
    // Nothing leaves, so nothing can be cited.
    if (ids.isEmpty())
        return;
    QSet<qint64> cites;
    for (const auto &[table, colonne, prefixes] : t.citations) {
        QStringList references;
        QHash<QString, qint64> idDe;
        // Every prefix is paired with every id, and each text is mapped back to its id. With
        // prefixes APPRO- and ANNUL-APPRO- and ids 7 and 9, this gives APPRO-7, APPRO-9,
        // ANNUL-APPRO-7 and ANNUL-APPRO-9.
        for (const QString &prefixe : prefixes)
            for (const qint64 id : ids) {
                references << prefixe + QString::number(id);
                idDe.insert(references.last(), id);
            }
        QVariantMap valeurs;
        const QString marques = ListeSql::marques(references, u"r"_s, valeurs);
        // A locking read: it sees what was committed while the twins were waited for.
        for (const Row &r :
             cx.query(u"SELECT DISTINCT "_s + identifiant(colonne) + u" AS ref FROM "_s +
                          identifiant(table) + u" WHERE "_s + identifiant(colonne) + u" IN ("_s +
                          marques + u") LOCK IN SHARE MODE"_s,
                      valeurs)
                 .rows)
            cites.insert(idDe.value(RowReader::text(r, u"ref"_s)));
    }
    // No cited row: the removal goes on. Otherwise the throw leaves the transaction before any
    // DELETE has run.
    if (cites.isEmpty())
        return;
    QList<qint64> tries(cites.cbegin(), cites.cend());
    // A QSet has no order; sorting gives a steady message, such as "n° 8, n° 12".
    std::sort(tries.begin(), tries.end());
    QStringList numeros;
    for (const qint64 id : tries)
        numeros << u"n° "_s + QString::number(id);
    throw NettoyageRefuse(u"Doublons non supprimés : "_s + t.label + u" "_s +
                          numeros.join(u", "_s) +
                          u" encore cité(s) par des mouvements de stock ou le compte d'un "
                          "fournisseur (commande annulée ou modifiée depuis l'import). Rien n'a "
                          "été supprimé."_s);
}

const NettoyageService::TableNettoyable &NettoyageService::nettoyable(const QString &table,
                                                                      const QString &refus) const {
    // A linear search over the five entries. An unknown name throws `refus` followed by the name.
    for (const TableNettoyable &t : tablesNettoyables())
        if (t.table == table)
            return t;
    throw NettoyageRefuse(refus + table);
}

QList<TableInfo> NettoyageService::listerToutesLesTables() {
    return _db.transaction([&](Connexion &cx) {
        verifierRole(cx);
        const QueryResult r =
            cx.query(u"SELECT TABLE_NAME AS nom, TABLE_ROWS AS lignes "
                     "FROM information_schema.TABLES "
                     "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE' "
                     "ORDER BY TABLE_NAME"_s);
        QList<TableInfo> tables;
        for (const Row &row : r.rows)
            tables << TableInfo{RowReader::text(row, u"nom"_s),
                                RowReader::integer(row, u"lignes"_s)};
        return tables;
    });
}

NettoyageService::Plan NettoyageService::planifier(Connexion &cx, const TableNettoyable &t,
                                                   bool suppression) {
    const QString nom = identifiant(t.table);
    const QString cles = t.cles.join(u", "_s);
    // The kept row of each group of marked twins: the first inserted.
    const QString gardes = u"SELECT MIN(id) AS keep_id, "_s + cles + u" FROM "_s + nom +
                           u" WHERE "_s + t.filtre() + u" GROUP BY "_s + cles;
    QStringList egal;
    for (const QString &c : t.cles)
        egal << u"a."_s + c + u" <=> k."_s + c;
    // The extra columns GardeArrets reads from each twin, if any; an empty list adds nothing to
    // the SELECT.
    const QString colonnes = GardeArrets::colonnes(t.table, u"a"_s);
    // Twins that other rows may name are locked before the removal decides: an operation on
    // one of them running meanwhile is waited for, and what it wrote is then read.
    const bool tenir = suppression && !t.citations.isEmpty();
    // Every marked row but its group's keep_id, in id order. In the example, rows 8 and 12, each
    // with keep_id 3.
    const QList<Row> jumelles =
        cx.query(u"SELECT a.id, k.keep_id"_s + (colonnes.isEmpty() ? QString() : u", "_s) +
                 colonnes + u" FROM "_s + nom + u" a JOIN ("_s + gardes + u") k ON "_s +
                 egal.join(u" AND "_s) + u" WHERE "_s + t.filtre(u"a"_s) +
                 u" AND a.id <> k.keep_id ORDER BY a.id"_s + (tenir ? u" FOR UPDATE"_s : QString()))
            .rows;
    const GardeArrets::Garde garde = GardeArrets::garder(cx, t.table, jumelles, suppression);
    Plan plan;
    QSet<qint64> groupes;
    for (const Row &r : jumelles) {
        const qint64 id = RowReader::integer(r, u"id"_s);
        // A twin a stored closing needs stays; it is counted in gardees and not in the rows that
        // go.
        if (garde.ids.contains(id))
            continue;
        plan.partants << id;
        // Only groups with at least one leaving row are counted: a group whose twins are all kept
        // adds nothing.
        groupes.insert(RowReader::integer(r, u"keep_id"_s));
    }
    plan.groupes = static_cast<int>(groupes.size());
    plan.gardees = static_cast<int>(garde.ids.size());
    plan.garde = garde.texte;
    // Run after the closing guard, so only the rows that would really go are checked for
    // citations.
    if (tenir)
        refuserSiCites(cx, t, plan.partants);
    return plan;
}

QList<DoublonRapport> NettoyageService::analyser() {
    return _db.transaction([&](Connexion &cx) {
        verifierRole(cx);
        QList<DoublonRapport> rapports;
        for (const TableNettoyable &t : tablesNettoyables()) {
            // A read only: no lock, no busy marker, and no refusal for cited twins.
            const Plan p = planifier(cx, t, false);
            rapports << DoublonRapport{.table = t.table,
                                       .label = t.label,
                                       .n = p.groupes,
                                       .excedent = static_cast<int>(p.partants.size()),
                                       .gardees = p.gardees,
                                       .garde = p.garde};
        }
        return rapports;
    });
}

DoublonsSupprimes NettoyageService::nettoyerDoublons(const QString &table) {
    // Looked up before the marker is taken, so an unknown table is refused without taking it.
    const TableNettoyable &t = nettoyable(table, u"Table non nettoyable : "_s);
    // Held until the transaction has returned or thrown, and released by its destructor in both
    // cases.
    Occupation occupation(*this);
    return _db.transaction([&](Connexion &cx) {
        verifierRole(cx);
        resterOccupe(cx);
        // The plan is made again under the lock, inside this transaction, not taken from an
        // earlier analyser.
        const Plan p = planifier(cx, t, true);
        DoublonsSupprimes fin{0, p.gardees, p.garde};
        // By the rows' own ids, a few hundred at a time: only what goes is locked, and no
        // statement holds more values than the server takes.
        constexpr qsizetype kParLot = 500;
        // Example: 1,234 rows go in batches of 500, 500 and 234.
        for (qsizetype debut = 0; debut < p.partants.size(); debut += kParLot) {
            QVariantMap valeurs;
            const QString marques =
                ListeSql::marques(p.partants.mid(debut, kParLot), u"p"_s, valeurs);
            // Each row that belongs to a leaving row is deleted before that row itself, batch by
            // batch.
            for (const auto &[enfant, colonne] : t.enfants)
                cx.query(u"DELETE FROM "_s + identifiant(enfant) + u" WHERE "_s +
                             identifiant(colonne) + u" IN ("_s + marques + u")"_s,
                         valeurs);
            // Only the table's own rows are counted; rows removed from other tables are not.
            fin.supprimees += static_cast<int>(cx.query(u"DELETE FROM "_s + identifiant(t.table) +
                                                            u" WHERE id IN ("_s + marques + u")"_s,
                                                        valeurs)
                                                   .affectedRows);
        }
        return fin;
    });
}

void NettoyageService::viderTable(const QString &table, FinVidage fini) {
    QString nom;
    try {
        // Only the five cleanable tables may be emptied this way. Their stored name is passed on,
        // not the caller's text.
        nom = nettoyable(table, u"Table non autorisée pour le vidage : "_s).table;
    } catch (...) {
        // A refusal is handed to `fini` and not thrown, with no counts and no copy.
        fini({{}, {}, std::current_exception()});
        return;
    }
    viderExistantes({nom}, std::move(fini));
}

void NettoyageService::viderTables(const QStringList &noms, FinVidage fini) {
    try {
        // One protected name refuses the whole list before any table is read.
        for (const QString &n : noms)
            if (tablesProtegees().contains(n))
                throw NettoyageRefuse(u"Cette table n'est jamais vidée : "_s + n);
    } catch (...) {
        fini({{}, {}, std::current_exception()});
        return;
    }
    viderExistantes(noms, std::move(fini));
}

void NettoyageService::viderExistantes(const QStringList &noms, FinVidage fini) {
    QStringList retenues;
    QStringList absentes;
    try {
        // Checked before the copy too: a refused user starts no dump, and tables dropped
        // since the list was read are not copied for nothing. The deletion checks again.
        const QStringList presentes = _db.transaction([&](Connexion &cx) {
            verifierRole(cx);
            return tablesDeLaBase(cx);
        });
        // The first split, made only to decide whether to copy. The callback splits again after
        // the copy.
        partagerTables(noms, presentes, retenues, absentes);
        if (retenues.isEmpty())
            throw AucuneTableAVider(texteRienVide(absentes, u"depuis la lecture de la liste"_s) +
                                    u" Aucune sauvegarde de sécurité n'a été prise."_s);
        // Taken after the checks, so a refused call never holds the marker. A refusal here also
        // goes to `fini`.
        occuper();
    } catch (...) {
        fini({{}, {}, std::current_exception(), absentes});
        return;
    }
    // A weak copy: the callback never keeps the service alive and can tell whether it still
    // exists.
    const std::weak_ptr<bool> vivant = _vivant;
    // The copy is the service's, not its screen's: whoever asks for an emptying gets it, and
    // nothing is deleted without it.
    _sauvegarde.sauvegarderMaintenant([this, vivant, noms,
                                       fini = std::move(fini)](std::optional<QString> copie) {
        if (vivant.expired())
            return;
        Vidage v;
        if (!copie) {
            // The backup service's last message, if any, is appended after " Raison : ".
            const QString raison = _sauvegarde.dernierMessage().value_or(QString());
            v.echec = std::make_exception_ptr(CopieSecuriteImpossible(
                u"Sauvegarde de sécurité impossible — vidage annulé par prudence."_s +
                (raison.isEmpty() ? QString() : u" Raison : "_s + raison)));
        } else {
            v.copieSecurite = *copie;
            try {
                v.comptes = _db.transaction([&](Connexion &cx) {
                    verifierRole(cx);
                    // The copy may have taken a while: the marker, the role and the list of tables
                    // are all checked again.
                    resterOccupe(cx);
                    // A table dropped while the copy was written is left out and named.
                    QStringList tables;
                    // `v.absentes` is replaced here, so `fini` names what was missing at deletion
                    // time.
                    partagerTables(noms, tablesDeLaBase(cx), tables, v.absentes);
                    if (tables.isEmpty())
                        throw AucuneTableAVider(
                            texteRienVide(v.absentes, u"pendant la sauvegarde de sécurité"_s) +
                            u" Sauvegarde de sécurité prise : "_s + QFileInfo(*copie).fileName() +
                            u"."_s);
                    QList<std::pair<QString, int>> comptes;
                    for (const QString &n : tables) {
                        // For a cleanable table, every row of its child tables is deleted first.
                        // Other tables have no children listed and are emptied alone.
                        for (const TableNettoyable &t : tablesNettoyables())
                            if (t.table == n)
                                for (const auto &enfant : t.enfants)
                                    cx.query(u"DELETE FROM "_s + identifiant(enfant.first));
                        comptes.append(
                            {n, static_cast<int>(
                                    cx.query(u"DELETE FROM "_s + identifiant(n)).affectedRows)});
                    }
                    return comptes;
                });
            } catch (...) {
                // A refusal, a missing table or a failed DELETE ends up here. Counts are then not
                // stored, and the copy path stays in `v`.
                v.echec = std::current_exception();
            }
        }
        // Released before `fini`, so the caller's function may start another cleaning at once.
        liberer();
        fini(v);
    });
}
