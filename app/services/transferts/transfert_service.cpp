#include "transfert_service.h"

#include "core/utils/diagnostic.h"
#include "models/transferts/transfert_exception.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_exception.h"
#include "services/base/database_service.h"
#include "services/base/modification_fiche.h"
#include "services/base/valeurs_saisies.h"
#include "services/stock/journal_stock.h"
#include "services/stock/stock_emballages.h"
#include "services/stock/types_emballage.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kEnvoi = u"envoi"_s;
const QString kReception = u"reception"_s;
const QString kProduits = u"produits"_s;
const QString kEmballages = u"emballages"_s;

// Runs one statement, on the shared connection (plain reads, with its retry) or on the
// transaction's.
using Executeur = std::function<QueryResult(const QString &, const QVariantMap &)>;

Executeur sur(Connexion &cx) {
    return [&cx](const QString &sql, const QVariantMap &v) { return cx.query(sql, v); };
}

Executeur sur(DatabaseService &db) {
    return [&db](const QString &sql, const QVariantMap &v) { return db.query(sql, v); };
}

// The write right of a note's kind; refuses a kind the program does not know.
int droitEnregistrer(const QString &sens, const QString &nature) {
    if ((sens != kEnvoi && sens != kReception) || (nature != kProduits && nature != kEmballages))
        throw TransfertException(u"Type de transfert inconnu."_s);
    if (sens == kEnvoi)
        return nature == kProduits ? SousDroit::TransfertsProduits
                                   : SousDroit::TransfertsEmballages;
    return nature == kProduits ? SousDroit::TransfertsReceptionProduits
                               : SousDroit::TransfertsReceptionEmballages;
}

const QString kColonnesNote =
    u"SELECT t.*, COALESCE(d.telephone, '') AS depot_telephone FROM transferts t "
    "LEFT JOIN depots d ON d.id = t.depot_id "_s;

// The lines of these notes in one statement, grouped per note in line order. The ids are
// integers written into the statement, so its text varies and it is sent unprepared.
QHash<int, QList<TransfertLigne>> lignesDe(const Executeur &executer, const QList<int> &ids) {
    QHash<int, QList<TransfertLigne>> parNote;
    if (ids.isEmpty())
        return parNote;
    QStringList liste;
    liste.reserve(ids.size());
    for (int id : ids)
        liste << QString::number(id);
    const QueryResult r = executer(
        u"SELECT l.*, COALESCE(e.nom, '') AS emballage_plein_nom FROM transfert_lignes l "
        "LEFT JOIN emballages e ON e.id = l.emballage_plein_id WHERE l.transfert_id IN ("_s +
            liste.join(u',') + u") ORDER BY l.id"_s,
        {});
    for (const Row &row : r.rows)
        parNote[static_cast<int>(RowReader::integer(row, u"transfert_id"_s))].append(
            TransfertLigne::fromJson(row));
    return parNote;
}

// Notes of the rows of one statement, each with its lines.
QList<Transfert> notesAvecLignes(const Executeur &executer, const QList<Row> &rows) {
    QList<int> ids;
    ids.reserve(rows.size());
    for (const Row &row : rows)
        ids.append(static_cast<int>(RowReader::integer(row, u"id"_s)));
    const QHash<int, QList<TransfertLigne>> lignes = lignesDe(executer, ids);
    QList<Transfert> notes;
    notes.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        notes.append(Transfert::fromJson(rows.at(i), lignes.value(ids.at(i))));
    return notes;
}

std::optional<Transfert> noteParId(const Executeur &executer, int id, bool verrouiller = false) {
    const QueryResult r =
        executer(kColonnesNote + u"WHERE t.id = :id"_s + (verrouiller ? u" FOR UPDATE"_s : u""_s),
                 {{u"id"_s, id}});
    if (r.isEmpty())
        return std::nullopt;
    return notesAvecLignes(executer, r.rows).first();
}

// The number sought in a search text: all its digits in their order, 0 when they do not
// make an integer; none without a digit.
std::optional<qint64> numeroCherche(const QString &texte) {
    QString chiffres;
    for (QChar c : texte)
        if (c >= u'0' && c <= u'9')
            chiffres += c;
    if (chiffres.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 n = chiffres.toLongLong(&ok);
    return ok ? n : 0;
}

// The next number of a sequence, taken while holding the sequence's row until commit.
int prochainNumero(Connexion &cx, const QString &sens, const QString &nature) {
    const QVariantMap cle{{u"s"_s, sens}, {u"n"_s, nature}};
    const QString verrou =
        u"SELECT sens FROM transfert_sequences WHERE sens = :s AND nature = :n FOR UPDATE"_s;
    if (cx.query(verrou, cle).isEmpty()) {
        cx.query(u"INSERT IGNORE INTO transfert_sequences (sens, nature) VALUES (:s, :n)"_s, cle);
        cx.query(verrou, cle);
    }
    const QueryResult r = cx.query(u"SELECT COALESCE(MAX(numero), 0) + 1 AS n FROM transferts "
                                   "WHERE sens = :s AND nature = :n FOR UPDATE"_s,
                                   cle);
    const std::optional<qint64> n =
        r.isEmpty() ? std::nullopt : RowReader::integerOrNone(r.first(), u"n"_s);
    return n ? static_cast<int>(*n) : 1;
}

QString stockInsuffisant(const QString &quoi, const QString &nom, double dispo, double demande) {
    return u"Stock insuffisant "_s + quoi + u"« "_s + nom + u" » : "_s +
           TransfertService::_fmt(dispo) + u" disponible(s), "_s + TransfertService::_fmt(demande) +
           u" demandé(s)."_s;
}

// Moves one product line of a note being recorded: the locked stock is tested on a send,
// then moved through the journal with the note's number and moment.
void deplacerProduit(Connexion &cx, const SaisieTransfert &s, const LigneSaisieTransfert &l,
                     int transfertId, const Transfert &note, const QString &quand, int userId) {
    const bool envoi = s.sens == kEnvoi;
    const std::optional<double> stock = JournalStock::lireStockSiConnu(cx, l.article.id);
    if (!stock)
        throw TransfertException(u"Produit introuvable."_s);
    if (envoi && l.quantite > *stock)
        throw TransfertException(stockInsuffisant(u"pour "_s, l.article.nom, *stock, l.quantite));
    QString motif = envoi ? u"Transfert "_s + note.numeroBon() + u" vers "_s + s.depot.nom
                          : u"Réception "_s + note.numeroBon() + u" de "_s + s.depot.nom;
    if (!s.bonOrigine.trimmed().isEmpty())
        motif += u" (bon "_s + s.bonOrigine.trimmed() + u")"_s;
    JournalStock::Ligne j;
    j.produitId = l.article.id;
    j.type = envoi ? u"transfert_sortie"_s : u"transfert_entree"_s;
    j.quantite = l.quantite;
    j.motif = motif;
    j.reference = note.numeroBon();
    j.createdBy = userId;
    j.transfertId = transfertId;
    j.createdAt = quand;
    JournalStock::deplacer(cx, j, envoi ? -l.quantite : l.quantite);
}

void deplacerEmballage(Connexion &cx, const SaisieTransfert &s, const LigneSaisieTransfert &l) {
    const bool envoi = s.sens == kEnvoi;
    const double magasin = StockEmballages::lireMagasin(cx, l.article.id);
    if (envoi && l.quantite > magasin)
        throw TransfertException(
            stockInsuffisant(u"d'emballages vides "_s, l.article.nom, magasin, l.quantite));
    StockEmballages::ajouterMagasin(cx, l.article.id, envoi ? -l.quantite : l.quantite);
}

void insererLigne(Connexion &cx, int transfertId, bool produits, const LigneSaisieTransfert &l) {
    const ArticleTransfert &a = l.article;
    cx.query(u"INSERT INTO transfert_lignes (transfert_id, boisson_id, emballage_id, "
             "emballage_plein_id, designation_cache, reference_cache, unite_cache, quantite) "
             "VALUES (:tid, :bid, :eid, :epid, :designation, :reference, :unite, :qte)"_s,
             {{u"tid"_s, transfertId},
              {u"bid"_s, produits ? QVariant(a.id) : QVariant()},
              {u"eid"_s, produits ? QVariant() : QVariant(a.id)},
              {u"epid"_s, produits && a.emballageId ? QVariant(*a.emballageId) : QVariant()},
              {u"designation"_s, a.nom},
              {u"reference"_s, a.reference},
              {u"unite"_s, a.unite},
              {u"qte"_s, l.quantite}});
}

// Takes back one line of a note being cancelled; a reception whose goods have gone since
// cannot be taken back.
void reprendreLigne(Connexion &cx, const Transfert &note, const TransfertLigne &l) {
    const bool envoi = note.estEnvoi();
    const double delta = envoi ? l.quantite : -l.quantite;
    if (note.estProduits()) {
        if (!l.produitId)
            return;
        const double stock = JournalStock::lireStock(cx, *l.produitId);
        if (!envoi && l.quantite > stock)
            throw TransfertException(u"Annulation impossible : il ne reste que "_s +
                                     TransfertService::_fmt(stock) + u" « "_s + l.designation +
                                     u" » en stock ("_s + TransfertService::_fmt(l.quantite) +
                                     u" reçu(s))."_s);
        JournalStock::deplacerSansTrace(cx, *l.produitId, delta);
        return;
    }
    if (!l.emballageId)
        return;
    const double magasin = StockEmballages::lireMagasin(cx, *l.emballageId);
    if (!envoi && l.quantite > magasin)
        throw TransfertException(u"Annulation impossible : il ne reste que "_s +
                                 TransfertService::_fmt(magasin) + u" emballage(s) vide(s) « "_s +
                                 l.designation + u" » ("_s + TransfertService::_fmt(l.quantite) +
                                 u" reçu(s))."_s);
    StockEmballages::ajouterMagasin(cx, *l.emballageId, delta);
}

QList<ArticleTransfert> articles(const QueryResult &r) {
    QList<ArticleTransfert> liste;
    liste.reserve(r.rows.size());
    for (const Row &row : r.rows)
        liste.append(ArticleTransfert::fromJson(row));
    return liste;
}

QString dejaAnnule(const Transfert &note) {
    return note.numeroBon() + u" est déjà annulé."_s;
}

// transferts.notes and depots.notes are TEXT columns.
constexpr int kLongueurTexteLibre = 16383;

// The note as it may be stored: the lines that move something (a quantity above 0; an
// unreadable one is refused), articles that exist with texts that fit their columns, a day
// of 2000-01-01 to tomorrow, and the depot as it is stored, in use.
SaisieTransfert saisieVerifiee(Connexion &cx, const SaisieTransfert &saisie) {
    using ValeursSaisies::texte;
    SaisieTransfert s = saisie;
    s.lignes.clear();
    for (LigneSaisieTransfert l : saisie.lignes) {
        l.quantite = ValeursSaisies::quantiteSignee(l.quantite, u"Quantité"_s);
        if (l.quantite > 0)
            s.lignes.append(l);
    }
    if (s.lignes.isEmpty())
        throw TransfertException(u"Aucune quantité saisie."_s);
    ValeursSaisies::dateOperation(s.date, u"Date du transfert"_s);
    s.bonOrigine = texte(s.bonOrigine, u"Bon d'origine"_s, 100);
    s.notes = texte(s.notes, u"Notes"_s, kLongueurTexteLibre);
    ValeursSaisies::reference(cx, ValeursSaisies::Reference::Depot, s.depot.id, true);
    s.depot = Depot::fromJson(
        cx.query(u"SELECT * FROM depots WHERE id = :id"_s, {{u"id"_s, s.depot.id}}).first());
    // A product line's product is looked for under its lock (its own message); the texts
    // of every line are taken from the article as stored, under that lock too.
    for (const LigneSaisieTransfert &l : s.lignes)
        if (s.nature == kEmballages)
            ValeursSaisies::reference(cx, ValeursSaisies::Reference::Emballage, l.article.id);
    return s;
}

// The article of a line as stored now, read under the lock the note holds on its row: its
// name, reference, unit and, for a product, its full packaging are labels that the form only
// showed, and another workstation may have changed them since the form loaded.
ArticleTransfert articleStocke(bool produits, const ArticleTransfert &lu,
                               const QHash<int, JournalStock::Produit> &stockes,
                               const QMap<int, TypeEmballageEnregistre> &types) {
    using ValeursSaisies::texte;
    ArticleTransfert a = lu;
    if (produits) {
        const auto p = stockes.constFind(lu.id);
        if (p == stockes.cend())
            throw TransfertException(u"Produit introuvable."_s);
        a.nom = p->nom;
        a.reference = p->reference;
        a.unite = p->unite;
        a.emballageId = p->emballageId;
    } else {
        const auto t = types.constFind(lu.id);
        if (t == types.cend())
            throw TransfertException(u"Emballage introuvable."_s);
        a.nom = t->nom;
        a.reference.clear();
        a.unite = t->palette ? u"palette"_s : u"emballage"_s;
    }
    a.nom = texte(a.nom, u"Désignation"_s, 150);
    a.reference = texte(a.reference, u"Référence"_s, 60);
    a.unite = texte(a.unite, u"Unité"_s, 30);
    return a;
}

} // namespace

TransfertService::TransfertService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

template <typename T, typename Work> Reponse<T> TransfertService::lire(Work &&work) {
    return Diagnostic::lire(lcTransferts, "TransfertService error: ", std::forward<Work>(work));
}

template <typename Work> Resultat TransfertService::ecrire(Work &&work) {
    try {
        work();
        return Resultat::ok();
    } catch (const std::exception &e) {
        return Resultat::echec(messageEcriture(e));
    }
}

QString TransfertService::messageEcriture(const std::exception &e) {
    // A write the database rolled back for a reason the user can act on says that reason.
    const EchecOperation pourquoi = Diagnostic::pourEcran(e);
    if (pourquoi.message.isEmpty() || dynamic_cast<const ExceptionMessage *>(&e))
        return messageErreur(e);
    Diagnostic::ligne(lcTransferts, u"TransfertService error: "_s + Diagnostic::texte(e));
    return pourquoi.message;
}

QString TransfertService::messageErreur(const std::exception &e) {
    // A refusal (of the transfer rules, a right, a value) is told as it is.
    if (const auto *m = dynamic_cast<const ExceptionMessage *>(&e))
        return m->message();
    const QString texte = Diagnostic::texte(e);
    Diagnostic::ligne(lcTransferts, u"TransfertService error: "_s + texte);
    return u"Erreur lors de l'opération : "_s + texte;
}

QString TransfertService::_fmt(double quantite) {
    if (quantite == std::floor(quantite))
        return QString::number(quantite, 'f', 0);
    return QString::number(quantite, 'f', 2);
}

// ---- depots ----

Reponse<QList<Depot>> TransfertService::getDepots(bool inclureInactifs) {
    return lire<QList<Depot>>([&] {
        const QueryResult r = _db.query(u"SELECT * FROM depots "_s +
                                        (inclureInactifs ? u""_s : u"WHERE actif = 1 "_s) +
                                        u"ORDER BY actif DESC, nom"_s);
        QList<Depot> depots;
        depots.reserve(r.rows.size());
        for (const Row &row : r.rows)
            depots.append(Depot::fromJson(row));
        return depots;
    });
}

Resultat TransfertService::enregistrerDepot(const Depot &chargee, const Depot &saisie) {
    return ecrire([&] {
        _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth,
                               saisie.id == 0 ? SousDroit::TransfertsCreerDepot
                                              : SousDroit::TransfertsModifierDepot);
            const QString nom = saisie.nom.trimmed();
            if (nom.isEmpty())
                throw TransfertException(u"Le nom du dépôt est obligatoire."_s);
            using ValeursSaisies::texte;
            Depot d = saisie;
            d.nom = texte(nom, u"Nom du dépôt"_s, 150);
            d.ville = texte(saisie.ville, u"Ville"_s, 100);
            d.telephone = texte(saisie.telephone, u"Téléphone"_s, 50);
            d.responsable = texte(saisie.responsable, u"Responsable"_s, 150);
            d.notes = texte(saisie.notes, u"Notes"_s, kLongueurTexteLibre);
            if (d.id != 0)
                ValeursSaisies::reference(cx, ValeursSaisies::Reference::Depot, d.id);
            const QString doublon = u"Un dépôt nommé « "_s + nom + u" » existe déjà."_s;
            if (!cx.query(u"SELECT id FROM depots WHERE nom = :nom AND id <> :id LIMIT 1"_s,
                          {{u"nom"_s, nom}, {u"id"_s, d.id}})
                     .isEmpty())
                throw TransfertException(doublon);
            try {
                if (d.id != 0)
                    // Only what the form changed, each while still as it loaded it: a change
                    // made on another workstation meanwhile is never put back.
                    ModificationFiche<Depot>(u"depots"_s, d.id, u"Ce dépôt"_s, chargee, d)
                        .champ(u"nom"_s, &Depot::nom)
                        .champ(u"ville"_s, &Depot::ville)
                        .champ(u"telephone"_s, &Depot::telephone)
                        .champ(u"responsable"_s, &Depot::responsable)
                        .champ(u"notes"_s, &Depot::notes)
                        .appliquer(cx);
                else
                    cx.query(u"INSERT INTO depots (nom, ville, telephone, responsable, notes) "
                             "VALUES (:nom, :ville, :tel, :resp, :notes)"_s,
                             {{u"nom"_s, d.nom},
                              {u"ville"_s, d.ville},
                              {u"tel"_s, d.telephone},
                              {u"resp"_s, d.responsable},
                              {u"notes"_s, d.notes}});
            } catch (const DatabaseException &e) {
                // Another workstation stored that name since the test above.
                if (e.code() == 1062)
                    throw TransfertException(doublon);
                throw;
            }
        });
    });
}

Resultat TransfertService::setDepotActif(int depotId, bool actif) {
    return ecrire([&] {
        _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth, SousDroit::TransfertsActiverDepot);
            ValeursSaisies::reference(cx, ValeursSaisies::Reference::Depot, depotId);
            cx.query(u"UPDATE depots SET actif = :actif WHERE id = :id"_s,
                     {{u"actif"_s, actif ? 1 : 0}, {u"id"_s, depotId}});
        });
    });
}

// ---- articles ----

Reponse<QList<ArticleTransfert>> TransfertService::getProduits() {
    return lire<QList<ArticleTransfert>>([&] {
        const QueryResult r = _db.query(
            u"SELECT t.id, t.nom, t.reference, t.unite, t.stock_actuel AS stock, t.emballage_id, "
            "COALESCE(e.nom, '') AS emballage_nom FROM tarifs t "
            "LEFT JOIN emballages e ON e.id = t.emballage_id WHERE t.actif = 1 ORDER BY t.nom"_s);
        return articles(r);
    });
}

Reponse<QList<ArticleTransfert>> TransfertService::getEmballagesVides() {
    return lire<QList<ArticleTransfert>>([&] {
        const QueryResult r =
            _db.query(u"SELECT e.id, e.nom, '' AS reference, "
                      "CASE WHEN e.type = 'palette' THEN 'palette' ELSE 'emballage' END AS unite, "
                      "COALESCE(s.qte_magasin, 0) AS stock FROM emballages e "
                      "LEFT JOIN stock_emballages s ON s.emballage_id = e.id WHERE e.actif = 1 "
                      "ORDER BY e.nom"_s);
        return articles(r);
    });
}

// ---- notes ----

Reponse<QList<Transfert>> TransfertService::getTransferts(const FiltreTransferts &f) {
    return lire<QList<Transfert>>([&] {
        // The period as a range of the column itself, so that its index serves.
        QString sql =
            kColonnesNote +
            u"WHERE t.sens = :sens AND t.created_at >= :debut AND t.created_at < :apres"_s;
        QVariantMap v{{u"sens"_s, f.sens}, {u"debut"_s, f.debut}, {u"apres"_s, f.fin.addDays(1)}};
        if (f.nature) {
            sql += u" AND t.nature = :nature"_s;
            v.insert(u"nature"_s, *f.nature);
        }
        if (f.statut) {
            sql += u" AND t.statut = :statut"_s;
            v.insert(u"statut"_s, *f.statut);
        }
        const QString texte = f.recherche.trimmed();
        if (!texte.isEmpty()) {
            // What the user types is a LIKE pattern: "%" and "_" keep their meaning.
            sql += u" AND (t.depot_nom_cache LIKE :motif OR t.bon_origine LIKE :motif "
                   "OR t.agent_nom_cache LIKE :motif OR EXISTS (SELECT 1 FROM transfert_lignes l "
                   "WHERE l.transfert_id = t.id AND l.designation_cache LIKE :motif)"_s;
            v.insert(u"motif"_s, QString(u'%' + texte + u'%'));
            if (const std::optional<qint64> numero = numeroCherche(texte)) {
                sql += u" OR t.numero = :numero"_s;
                v.insert(u"numero"_s, *numero);
            }
            sql += u")"_s;
        }
        sql += u" ORDER BY t.created_at DESC, t.id DESC"_s;
        return notesAvecLignes(sur(_db), _db.query(sql, v).rows);
    });
}

Reponse<std::optional<Transfert>> TransfertService::getTransfert(int id) {
    return lire<std::optional<Transfert>>([&] { return noteParId(sur(_db), id); });
}

EnregistrementTransfert TransfertService::enregistrer(const SaisieTransfert &saisieRecue) {
    EnregistrementTransfert resultat;
    int id = 0;
    try {
        const int droit = droitEnregistrer(saisieRecue.sens, saisieRecue.nature);
        const bool produits = saisieRecue.nature == kProduits;
        const QString agent = _auth.userNomComplet();

        id = _db.transaction([&](Connexion &cx) {
            const int userId = GardeAcces::exiger(cx, _auth, droit);
            const SaisieTransfert s = saisieVerifiee(cx, saisieRecue);
            // Every stock row of the note is locked first, in id order: two notes never
            // wait on each other crosswise. Packaging types are read in shared mode before
            // their stock, in the one lock order (the removal of a type locks its row, then
            // its stock). The number sequence comes after them.
            QList<int> articles;
            for (const LigneSaisieTransfert &l : s.lignes)
                articles.append(l.article.id);
            QHash<int, JournalStock::Produit> stockes;
            QMap<int, TypeEmballageEnregistre> types;
            if (produits) {
                stockes = JournalStock::verrouiller(cx, articles);
            } else {
                types = TypesEmballage::verrouiller(cx, articles);
                StockEmballages::verrouiller(cx, articles);
            }
            Transfert note;
            note.sens = s.sens;
            note.nature = s.nature;
            note.numero = prochainNumero(cx, s.sens, s.nature);
            // The day chosen on the form at the server's time of day.
            const QString quand = RowReader::text(
                cx.query(u"SELECT TIMESTAMP(:jour, CURTIME()) AS quand"_s, {{u"jour"_s, s.date}})
                    .first(),
                u"quand"_s);
            const int transfertId = static_cast<int>(
                cx.query(u"INSERT INTO transferts (sens, nature, numero, depot_id, "
                         "depot_nom_cache, bon_origine, notes, cree_par, agent_nom_cache, "
                         "created_at) VALUES (:sens, :nature, :numero, :depot, :libelle, :origine, "
                         ":notes, :uid, :agent, :quand)"_s,
                         {{u"sens"_s, s.sens},
                          {u"nature"_s, s.nature},
                          {u"numero"_s, note.numero},
                          {u"depot"_s, s.depot.id},
                          {u"libelle"_s, s.depot.libelle()},
                          {u"origine"_s, s.bonOrigine},
                          {u"notes"_s, s.notes},
                          {u"uid"_s, userId},
                          {u"agent"_s, agent},
                          {u"quand"_s, quand}})
                    .lastInsertId);
            for (LigneSaisieTransfert l : s.lignes) {
                l.article = articleStocke(produits, l.article, stockes, types);
                if (produits)
                    deplacerProduit(cx, s, l, transfertId, note, quand, userId);
                else
                    deplacerEmballage(cx, s, l);
                insererLigne(cx, transfertId, produits, l);
            }
            return transfertId;
        });
    } catch (const ResultatIncertainException &e) {
        // The commit may have gone through: the form must not offer to record it again.
        resultat.enregistre = true;
        resultat.message = messageErreur(e) + u" Vérifiez l'historique avant de recommencer."_s;
        return resultat;
    } catch (const std::exception &e) {
        resultat.message = messageEcriture(e);
        return resultat;
    }

    resultat.enregistre = true;
    const Reponse<std::optional<Transfert>> relue = getTransfert(id);
    if (relue.ok() && relue.valeur->has_value())
        resultat.transfert = **relue.valeur;
    else
        resultat.message = u"Transfert enregistré mais introuvable."_s;
    return resultat;
}

Resultat TransfertService::annuler(int transfertId) {
    return ecrire([&] {
        const QString agent = _auth.userNomComplet();
        _db.transaction([&](Connexion &cx) {
            // The right depends on the note's direction, which never changes: it is read
            // without a lock, so that the right is checked before any row is locked.
            const QueryResult sens =
                cx.query(u"SELECT sens FROM transferts WHERE id = :id"_s, {{u"id"_s, transfertId}});
            if (sens.isEmpty())
                throw TransfertException(u"Transfert introuvable."_s);
            const int userId = GardeAcces::exiger(cx, _auth,
                                                  RowReader::text(sens.first(), u"sens"_s) == kEnvoi
                                                      ? SousDroit::TransfertsAnnulerTransfert
                                                      : SousDroit::TransfertsAnnulerReception);
            // The note's row, read under its lock: a second workstation cancelling the same
            // note waits here, then finds it cancelled. Its stock rows come after it.
            const std::optional<Transfert> note = noteParId(sur(cx), transfertId, true);
            if (!note)
                throw TransfertException(u"Transfert introuvable."_s);
            if (note->estAnnule())
                throw TransfertException(dejaAnnule(*note));
            QList<int> articles;
            for (const TransfertLigne &l : note->lignes)
                if (const std::optional<int> a = note->estProduits() ? l.produitId : l.emballageId)
                    articles.append(*a);
            if (note->estProduits()) {
                JournalStock::verrouiller(cx, articles);
            } else {
                // The empties go back to (or come out of) types that still exist, held in shared
                // mode before their stock so that none is removed meanwhile: a type removed
                // since would keep them on a stock row that no page shows.
                const QMap<int, TypeEmballageEnregistre> types =
                    TypesEmballage::verrouiller(cx, articles);
                for (const TransfertLigne &l : note->lignes)
                    if (l.emballageId && !types.contains(*l.emballageId))
                        throw TransfertException(
                            u"Annulation impossible : le type d'emballage « "_s + l.designation +
                            u" » a été supprimé depuis le transfert."_s);
                StockEmballages::verrouiller(cx, articles);
            }
            for (const TransfertLigne &l : note->lignes)
                reprendreLigne(cx, *note, l);
            JournalStock::annulerTransfert(cx, transfertId);
            if (cx.query(u"UPDATE transferts SET statut = 'annule', annule_at = NOW(), "
                         "annule_par = :uid, annule_agent_nom_cache = :agent "
                         "WHERE id = :id AND statut = 'valide'"_s,
                         {{u"uid"_s, userId}, {u"agent"_s, agent}, {u"id"_s, transfertId}})
                    .affectedRows != 1)
                throw TransfertException(dejaAnnule(*note));
        });
    });
}
