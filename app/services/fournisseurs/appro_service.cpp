#include "appro_service.h"

#include "core/utils/au_centime.h"
#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "core/utils/meme_quantite.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"
#include "services/fournisseurs/compte_fournisseur.h"
#include "services/stock/journal_stock.h"
#include "services/stock/stock_emballages.h"
#include "services/stock/types_emballage.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using Diagnostic::repondre;

namespace {

const QString kPayeTropHaut = u"Le montant payé dépasse le montant total de la commande"_s;

// approvisionnements.notes is a TEXT column.
constexpr int kLongueurNotes = 16383;

// A line's quantity and price, by the rules of their columns.
double quantiteLigne(double quantite) {
    return ValeursSaisies::quantite(quantite, u"Quantité"_s);
}

double prixLigne(double prix) {
    return ValeursSaisies::montant(prix, u"Prix unitaire"_s);
}

double montantLigne(double quantite, double prix) {
    return ValeursSaisies::montant(quantite * prix, u"Montant"_s);
}

double paiement(double montant) {
    return ValeursSaisies::montant(montant, u"Montant payé"_s);
}

QString refAppro(int approId) {
    return u"APPRO-"_s + QString::number(approId);
}

// A day given by a screen ("yyyy-MM-dd"): an empty text is no day; any other must be a day
// of 2000-01-01 to tomorrow.
QVariant jourValide(const QString &date, const QString &libelle) {
    const QString t = date.trimmed();
    if (t.isEmpty())
        return {};
    return ValeursSaisies::dateOperation(QDate::fromString(t, Qt::ISODate), libelle)
        .toString(Qt::ISODate);
}

// A new order is placed only with a supplier that exists and is in use.
void fournisseurEnService(Connexion &cx, int fournisseurId) {
    ValeursSaisies::reference(cx, ValeursSaisies::Reference::Fournisseur, fournisseurId, true);
}

// The supplier's account, locked before any product or packaging stock row; refused when
// the order's supplier no longer exists, so that nothing is booked for nobody.
void verrouillerFournisseur(Connexion &cx, std::optional<int> fournisseurId) {
    if (fournisseurId)
        CompteFournisseur::verrouiller(cx, *fournisseurId);
}

void lignesRequises(qsizetype nombre) {
    if (nombre == 0)
        throw SaisieRefusee(u"Aucun produit dans la commande."_s);
}

// Empties handed back, checked (a known packaging type, a readable count) and in packaging
// id order, the order in which their stock rows are locked; counts of 0 are no return.
QList<RetourVide> videsRendus(Connexion &cx, const QList<RetourVide> &retours) {
    QList<RetourVide> rendus;
    for (const RetourVide &retour : retours) {
        const double q = ValeursSaisies::quantite(retour.quantite, u"Quantité d'emballages"_s);
        if (q <= 0)
            continue;
        ValeursSaisies::reference(cx, ValeursSaisies::Reference::Emballage, retour.emballageId);
        rendus.append({retour.emballageId, q});
    }
    std::stable_sort(rendus.begin(), rendus.end(), [](const RetourVide &a, const RetourVide &b) {
        return a.emballageId < b.emballageId;
    });
    return rendus;
}

std::optional<int> fournisseurDe(Connexion &cx, int approId) {
    const QueryResult r = cx.query(
        u"SELECT fournisseur_id FROM approvisionnements WHERE id = :id"_s, {{u"id"_s, approId}});
    return r.isEmpty() ? std::nullopt : RowReader::intOrNone(r.first(), u"fournisseur_id"_s);
}

// Packaging that came in with `quantite` units of a product (nothing for q <= 0 or a
// product without packaging).
void emballagesEnvoyes(Connexion &cx, int approId, std::optional<int> fournisseurId, int produitId,
                       double quantite) {
    if (quantite <= 0)
        return;
    // Locking, so as the product is stored now, not as the transaction's first read saw it.
    const QueryResult r = cx.query(u"SELECT emballage_id FROM tarifs WHERE id = :id FOR UPDATE"_s,
                                   {{u"id"_s, produitId}});
    const std::optional<int> emballage =
        r.isEmpty() ? std::nullopt : RowReader::intOrNone(r.first(), u"emballage_id"_s);
    if (!emballage)
        return;
    if (fournisseurId)
        CompteFournisseur::ajouterEmballages(cx, *fournisseurId, *emballage, quantite, 0);
    cx.query(u"INSERT INTO appro_emballages (appro_id, emballage_id, qte_envoyees) "
             "VALUES (:aid, :eid, :qte) "
             "ON DUPLICATE KEY UPDATE qte_envoyees = qte_envoyees + :qte"_s,
             {{u"aid"_s, approId}, {u"eid"_s, *emballage}, {u"qte"_s, quantite}});
}

// Empties handed back to the supplier with an order, as videsRendus checked them. Only what
// the shop holds can leave: the stock is read under its row's lock (the form's figure may be
// old), more than it is refused, and the supplier is credited with exactly what left it. The
// types are read in shared mode before their stock, in the one lock order, so that the
// refusal names a type that is still there.
void emballagesRetournes(Connexion &cx, int approId, std::optional<int> fournisseurId,
                         const QList<RetourVide> &rendus) {
    QList<int> ids;
    for (const RetourVide &retour : rendus)
        ids << retour.emballageId;
    const QMap<int, TypeEmballageEnregistre> types = TypesEmballage::verrouiller(cx, ids);
    StockEmballages::verrouiller(cx, ids);
    for (const RetourVide &retour : rendus) {
        const auto type = types.constFind(retour.emballageId);
        if (type == types.cend())
            throw Refus(u"Type d'emballage introuvable (n° %1)."_s.arg(retour.emballageId));
        const double q = retour.quantite;
        StockEmballages::rendreAuFournisseur(cx, retour.emballageId, type->nom, q);
        if (fournisseurId)
            CompteFournisseur::ajouterEmballages(cx, *fournisseurId, retour.emballageId, 0, q);
        cx.query(u"INSERT INTO appro_emballages (appro_id, emballage_id, qte_retournees) "
                 "VALUES (:aid, :eid, :qte) "
                 "ON DUPLICATE KEY UPDATE qte_retournees = qte_retournees + :qte"_s,
                 {{u"aid"_s, approId}, {u"eid"_s, retour.emballageId}, {u"qte"_s, q}});
    }
}

// A line of an order as stored, read under lock: a line changed on another workstation
// since this transaction began reads as now stored.
struct LigneStockee {
    int id = 0;
    int produitId = 0;
    double quantite = 0.0;
    double qteRecue = 0.0;
    double prix = 0.0;
};

QList<LigneStockee> lignesStockees(Connexion &cx, int approId) {
    QList<LigneStockee> lignes;
    for (const Row &r : cx.query(u"SELECT id, boisson_id, quantite, qte_recue, prix_unitaire "
                                 "FROM lignes_approvisionnement WHERE appro_id = :id ORDER BY id "
                                 "FOR UPDATE"_s,
                                 {{u"id"_s, approId}})
                            .rows)
        lignes.append({static_cast<int>(RowReader::integer(r, u"id"_s)),
                       static_cast<int>(RowReader::integer(r, u"boisson_id"_s)),
                       RowReader::real(r, u"quantite"_s), RowReader::real(r, u"qte_recue"_s),
                       RowReader::real(r, u"prix_unitaire"_s)});
    return lignes;
}

QList<int> produitsDe(const QList<LigneStockee> &lignes) {
    QList<int> produits;
    for (const LigneStockee &l : lignes)
        produits.append(l.produitId);
    return produits;
}

QList<int> produitsDe(const QList<LigneMarchandise> &lignes) {
    QList<int> produits;
    for (const LigneMarchandise &l : lignes)
        produits.append(l.produitId);
    return produits;
}

// Inserts a goods line received at once, moves the stock in with its journal row and its
// packaging. Returns the line amount.
double receptionDirecte(Connexion &cx, int approId, std::optional<int> fournisseurId,
                        const LigneMarchandise &ligne, const QString &motif,
                        const QVariant &userId) {
    const double q = quantiteLigne(ligne.quantite);
    const double p = prixLigne(ligne.prixUnitaire);
    ValeursSaisies::produitConnu(cx, ligne.produitId);
    cx.query(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, qte_recue, "
             "prix_unitaire, montant) VALUES (:aid, :bid, :qte, :qte, :prix, :montant)"_s,
             {{u"aid"_s, approId},
              {u"bid"_s, ligne.produitId},
              {u"qte"_s, q},
              {u"prix"_s, p},
              {u"montant"_s, montantLigne(q, p)}});
    JournalStock::Ligne l;
    l.produitId = ligne.produitId;
    l.type = u"entree"_s;
    l.quantite = q;
    l.motif = motif;
    l.reference = refAppro(approId);
    l.createdBy = userId;
    // A price left at 0 is no price: the product keeps its purchase price.
    JournalStock::deplacer(cx, l, q, p > 0 ? std::optional<double>(p) : std::nullopt);
    emballagesEnvoyes(cx, approId, fournisseurId, ligne.produitId, q);
    return montantLigne(q, p);
}

} // namespace

ApproService::ApproService(DatabaseService &db, const AuthService &auth) : _db(db), _auth(auth) {}

// ---- placing, receiving, cancelling, resuming ----
//
// Each write checks the signed-in user's right first, inside its transaction. Then, when
// they are taken: the order's own row, the supplier's account, the products (by id), the
// packaging types handed back (shared), the shop's packaging stock (by type id).

std::optional<int> ApproService::saveAppro(int fournisseurId, const QList<LigneCommande> &lignes,
                                           const QString &notes, const QString &dateCommande) {
    return repondre(lcAppro, nullptr, std::optional<int>(), _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth, SousDroit::FournisseurBonCommande);
            fournisseurEnService(cx, fournisseurId);
            lignesRequises(lignes.size());
            const QVariant date = jourValide(dateCommande, u"Date de commande"_s);
            const QString texteNotes = ValeursSaisies::texte(notes, u"Notes"_s, kLongueurNotes);
            const int id = static_cast<int>(
                cx.query(u"INSERT INTO approvisionnements (fournisseur_id, statut, notes, "
                         "date_commande) VALUES (:fid, :statut, :notes, :date)"_s,
                         {{u"fid"_s, fournisseurId},
                          {u"statut"_s, u"en_attente"_s},
                          {u"notes"_s, texteNotes},
                          {u"date"_s, date}})
                    .lastInsertId);
            double total = 0.0;
            for (const LigneCommande &ligne : lignes) {
                const double q = quantiteLigne(ligne.quantite);
                const double p = prixLigne(ligne.prixUnitaire.value_or(0.0));
                ValeursSaisies::produitConnu(cx, ligne.produitId);
                cx.query(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, "
                         "prix_unitaire, montant) VALUES (:aid, :bid, :qte, :prix, :montant)"_s,
                         {{u"aid"_s, id},
                          {u"bid"_s, ligne.produitId},
                          {u"qte"_s, q},
                          {u"prix"_s, p},
                          {u"montant"_s, montantLigne(q, p)}});
                total += montantLigne(q, p);
            }
            cx.query(u"UPDATE approvisionnements SET montant_total = :total WHERE id = :id"_s,
                     {{u"total"_s, ValeursSaisies::montant(auCentime(total), u"Total"_s)},
                      {u"id"_s, id}});
            return std::optional<int>(id);
        });
    });
}

bool ApproService::recevoirAppro(int approId, const QString &dateLivraison,
                                 const QList<RetourVide> &retours,
                                 const QList<LigneRecue> &lignesRecues) {
    return repondre(lcAppro, "✗ recevoirAppro: ", false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            const int userId = GardeAcces::exiger(cx, _auth, SousDroit::FournisseurReceptionner);
            const QVariant date = jourValide(dateLivraison, u"Date de réception"_s);
            // The order's row. Receiving first is the guard: two clicks or two workstations
            // receive once.
            if (cx.query(u"UPDATE approvisionnements SET statut = 'recu' "
                         "WHERE id = :id AND statut = 'en_attente'"_s,
                         {{u"id"_s, approId}})
                    .affectedRows != 1)
                throw SaisieRefusee(
                    u"La commande a été reçue, annulée ou supprimée entre-temps."_s);
            const std::optional<int> fournisseur = fournisseurDe(cx, approId);
            verrouillerFournisseur(cx, fournisseur);
            const QList<RetourVide> rendus = videsRendus(cx, retours);

            // Only a line of this order is received, and only it adds to the debt.
            QHash<int, int> produitDeLigne;
            for (const Row &r : cx.query(u"SELECT id, boisson_id FROM lignes_approvisionnement "
                                         "WHERE appro_id = :aid"_s,
                                         {{u"aid"_s, approId}})
                                    .rows)
                produitDeLigne.insert(static_cast<int>(RowReader::integer(r, u"id"_s)),
                                      static_cast<int>(RowReader::integer(r, u"boisson_id"_s)));
            QList<int> produits;
            QSet<int> donnees;
            for (const LigneRecue &recue : lignesRecues) {
                // Given twice, a line would bring its goods and its debt in twice.
                if (produitDeLigne.contains(recue.ligneId) && donnees.contains(recue.ligneId))
                    throw SaisieRefusee(u"Une ligne de la commande est donnée deux fois."_s);
                donnees.insert(recue.ligneId);
                produits.append(produitDeLigne.value(recue.ligneId));
            }
            // The products, by id.
            JournalStock::verrouiller(cx, produits);

            double total = 0.0;
            for (const LigneRecue &recue : lignesRecues) {
                const double q = quantiteLigne(recue.qteRecue);
                const double p = prixLigne(recue.prixUnitaire);
                const int produit = produitDeLigne.value(recue.ligneId);
                if (produit == 0)
                    continue;
                total += montantLigne(q, p);
                cx.query(
                    u"UPDATE lignes_approvisionnement SET qte_recue=:qte, prix_unitaire=:prix, "
                    "montant=:montant WHERE id=:id"_s,
                    {{u"qte"_s, q},
                     {u"prix"_s, p},
                     {u"montant"_s, montantLigne(q, p)},
                     {u"id"_s, recue.ligneId}});
                JournalStock::Ligne l;
                l.produitId = produit;
                l.type = u"entree"_s;
                l.quantite = q;
                l.motif = u"Réception approvisionnement"_s;
                l.reference = refAppro(approId);
                l.createdBy = userId;
                // A price left at 0 is no price: the product keeps its purchase price.
                JournalStock::deplacer(cx, l, q, p > 0 ? std::optional<double>(p) : std::nullopt);
                emballagesEnvoyes(cx, approId, fournisseur, produit, q);
            }
            // The shop's packaging stock, by type id.
            emballagesRetournes(cx, approId, fournisseur, rendus);
            total = ValeursSaisies::montant(auCentime(total), u"Total"_s);
            cx.query(u"UPDATE approvisionnements SET date_livraison=:date, montant_total=:montant "
                     "WHERE id=:id"_s,
                     {{u"date"_s, date}, {u"montant"_s, total}, {u"id"_s, approId}});
            if (fournisseur && total > 0)
                CompteFournisseur::ecrire(cx, {*fournisseur, u"debit"_s, total,
                                               u"Réception commande stock"_s, refAppro(approId),
                                               userId});
            return true;
        });
    });
}

bool ApproService::annulerAppro(int approId) {
    return repondre(lcAppro, "✗ annulerAppro: ", false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth, SousDroit::FournisseurAnnulerCommande);
            // No row changed: the order was received, cancelled or removed meanwhile.
            if (cx.query(u"UPDATE approvisionnements SET statut = :s "
                         "WHERE id = :id AND statut NOT IN ('recu', 'partiel', 'annule')"_s,
                         {{u"s"_s, u"annule"_s}, {u"id"_s, approId}})
                    .affectedRows != 1)
                throw SaisieRefusee(
                    u"La commande a été reçue, annulée ou supprimée entre-temps."_s);
            return true;
        });
    });
}

bool ApproService::reprendreAppro(int approId) {
    return repondre(lcAppro, "✗ reprendreAppro: ", false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth, SousDroit::FournisseurReprendreCommande);
            if (cx.query(u"UPDATE approvisionnements SET statut = :s "
                         "WHERE id = :id AND statut = 'annule'"_s,
                         {{u"s"_s, u"en_attente"_s}, {u"id"_s, approId}})
                    .affectedRows != 1)
                throw SaisieRefusee(u"La commande a été reprise ou supprimée entre-temps."_s);
            return true;
        });
    });
}

// ---- direct orders and received orders ----

std::optional<int> ApproService::enregistrerCommandeDirecte(const QString &dateLivraison,
                                                            const QList<RetourVide> &retours,
                                                            int fournisseurId,
                                                            const QList<LigneMarchandise> &lignes,
                                                            double montantPaye) {
    return repondre(
        lcAppro, "✗ enregistrerCommandeDirecte: ", std::optional<int>(), _dernierEchec, [&] {
            return _db.transaction([&](Connexion &cx) {
                const int userId =
                    GardeAcces::exiger(cx, _auth, SousDroit::FournisseurEnregistrerCommande);
                const QVariant date = jourValide(dateLivraison, u"Date de réception"_s);
                fournisseurEnService(cx, fournisseurId);
                lignesRequises(lignes.size());
                const double paye = paiement(montantPaye);
                verrouillerFournisseur(cx, fournisseurId);
                const QList<RetourVide> rendus = videsRendus(cx, retours);
                const int id = static_cast<int>(
                    cx.query(u"INSERT INTO approvisionnements (fournisseur_id, statut, notes, "
                             "date_livraison) VALUES (:fid, :statut, :notes, :date)"_s,
                             {{u"fid"_s, fournisseurId},
                              {u"statut"_s, u"recu"_s},
                              {u"notes"_s, QString(u""_s)},
                              {u"date"_s, date}})
                        .lastInsertId);
                // The products, by id.
                JournalStock::verrouiller(cx, produitsDe(lignes));
                double total = 0.0;
                for (const LigneMarchandise &ligne : lignes)
                    total += receptionDirecte(cx, id, fournisseurId, ligne,
                                              u"Réception commande directe"_s, userId);
                // The shop's packaging stock, by type id.
                emballagesRetournes(cx, id, fournisseurId, rendus);
                total = ValeursSaisies::montant(auCentime(total), u"Total"_s);
                cx.query(u"UPDATE approvisionnements SET montant_total = :total WHERE id = :id"_s,
                         {{u"total"_s, total}, {u"id"_s, id}});
                const QString ref = refAppro(id);
                if (total > 0)
                    CompteFournisseur::ecrire(cx, {fournisseurId, u"debit"_s, total,
                                                   u"Commande directe (marchandise reçue)"_s, ref,
                                                   userId});
                if (paye > 0) {
                    if (paye > total)
                        throw Refus(kPayeTropHaut);
                    CompteFournisseur::ecrire(cx, {fournisseurId, u"paiement"_s, paye,
                                                   u"Paiement commande directe"_s, ref, userId});
                }
                return std::optional<int>(id);
            });
        });
}

namespace {

const QString kRecharger = u" Fermez la fenêtre, rechargez et recommencez."_s;

// Amounts are DECIMAL(15,2): closer than that, two are the same.
bool memeMontant(double a, double b) {
    return auCentime(a) == auCentime(b);
}

// The line is still the one the page loaded.
bool commeChargee(const LigneStockee &stockee, const StockApproLigne &chargee) {
    return stockee.produitId == chargee.produitId &&
           memeQuantite(stockee.qteRecue, chargee.qteRecue) &&
           memeQuantite(stockee.quantite, chargee.quantite) &&
           memeMontant(stockee.prix, chargee.prixUnitaire);
}

// Why a lowering cannot take its packaging back: the order's count of the product's type no
// longer matches its lines of that type, so a packaging was changed since the reception (the
// rows keep no type per line). The types the order counts beyond its lines are where the
// packaging came in as.
QString emballageChange(Connexion &cx, int approId, const QString &produit, int emballage,
                        bool ceProduit) {
    const QueryResult actuel =
        cx.query(u"SELECT nom FROM emballages WHERE id = :eid"_s, {{u"eid"_s, emballage}});
    const QString nouveau = u"« "_s +
                            (actuel.isEmpty() ? QString::number(emballage)
                                              : RowReader::text(actuel.first(), u"nom"_s)) +
                            u" »"_s;
    QStringList anciens;
    for (const Row &r :
         cx.query(u"SELECT e.nom, ae.qte_envoyees - COALESCE((SELECT SUM(l.qte_recue) "
                  "FROM lignes_approvisionnement l JOIN tarifs t ON t.id = l.boisson_id "
                  "WHERE l.appro_id = ae.appro_id AND t.emballage_id = ae.emballage_id), 0) "
                  "AS surplus FROM appro_emballages ae JOIN emballages e ON e.id = ae.emballage_id "
                  "WHERE ae.appro_id = :aid AND ae.emballage_id <> :eid "
                  "HAVING surplus > 0.0005 ORDER BY e.nom"_s,
                  {{u"aid"_s, approId}, {u"eid"_s, emballage}})
             .rows)
        anciens << u"« "_s + RowReader::text(r, u"nom"_s) + u" »"_s;
    const QString avant = anciens.isEmpty() ? u"sans emballage"_s : anciens.join(u" ou "_s);
    if (ceProduit)
        return u"L'emballage de « "_s + produit + u" » a changé depuis la réception ("_s + avant +
               u" → "_s + nouveau + u") : la quantité reçue ne peut plus être diminuée."_s;
    return u"L'emballage d'un produit de cette commande a changé depuis la réception (les "_s +
           nouveau + u" reçus ne correspondent plus à ses lignes) : la quantité reçue de « "_s +
           produit + u" » ne peut plus être diminuée."_s;
}

// Takes back the packaging that came in with `quantite` units of a product, as stored and read
// under its lock. The order must count, of the product's packaging type, what its lines of
// that type received: the lowering's share then came with that type, and is taken back from
// the order and the supplier alike. When it counts less, a product's packaging changed since
// the reception, and the packaging to take back is no longer known: the lowering is refused.
void emballagesRepris(Connexion &cx, int approId, std::optional<int> fournisseurId,
                      const JournalStock::Produit &produit, double quantite) {
    if (!produit.emballageId || quantite <= 0)
        return;
    const int emballage = *produit.emballageId;
    const QVariantMap cle{{u"aid"_s, approId}, {u"eid"_s, emballage}};
    const QueryResult r = cx.query(u"SELECT qte_envoyees FROM appro_emballages "
                                   "WHERE appro_id = :aid AND emballage_id = :eid FOR UPDATE"_s,
                                   cle);
    const double envoyees = r.isEmpty() ? 0.0 : RowReader::real(r.first(), u"qte_envoyees"_s);
    // The order's lines of that type as they now stand, this product's lowering made.
    const double restantes = RowReader::real(
        cx.query(u"SELECT COALESCE(SUM(l.qte_recue), 0) AS n FROM lignes_approvisionnement l "
                 "JOIN tarifs t ON t.id = l.boisson_id "
                 "WHERE l.appro_id = :aid AND t.emballage_id = :eid"_s,
                 cle)
            .first(),
        u"n"_s);
    if (restantes + quantite > envoyees + 0.0005)
        throw Refus(
            emballageChange(cx, approId, produit.nom, emballage, quantite > envoyees + 0.0005));
    if (fournisseurId)
        CompteFournisseur::retirerEmballages(cx, *fournisseurId, emballage, quantite, 0);
    QVariantMap valeurs = cle;
    valeurs.insert(u"qte"_s, quantite);
    cx.query(u"UPDATE appro_emballages SET qte_envoyees = qte_envoyees - :qte "
             "WHERE appro_id = :aid AND emballage_id = :eid"_s,
             valeurs);
}

// One product of a changed order, rewritten: its stored lines as they end (the user's
// figures for those changed, none for those removed, the stored ones for the others) and the
// lines added.
struct ProduitRevu {
    QList<LigneStockee> avant;
    QList<LigneStockee> apres; // id 0: a line to add
};

// Why a line the user changed or removed is no longer stored: removed on another workstation,
// or replaced there by a line of the same product added since the order was loaded, whose
// stored figures are told.
QString ligneDisparue(const StockApproLigne &ligne, const QList<LigneStockee> &stockees,
                      const QHash<int, StockApproLigne> &chargees) {
    QStringList remplacantes;
    for (const LigneStockee &s : stockees)
        if (s.produitId == ligne.produitId && !chargees.contains(s.id))
            remplacantes << Formatters::quantite(s.qteRecue) + u" reçu(s) à "_s +
                                Formatters::montant(s.prix);
    if (remplacantes.isEmpty())
        return u"La ligne « "_s + ligne.produitNom +
               u" » a été retirée de cette commande sur un autre poste."_s + kRecharger;
    return u"La ligne « "_s + ligne.produitNom +
           u" » de cette commande a été remplacée sur un autre poste (enregistré : "_s +
           remplacantes.join(u", "_s) + u")."_s + kRecharger;
}

} // namespace

bool ApproService::modifierCommandeRecue(const StockAppro &chargee,
                                         const QList<LigneMarchandise> &lignes,
                                         double montantPaye) {
    return repondre(lcAppro, "✗ modifierCommandeRecue: ", false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth, SousDroit::FournisseurModifierCommande);
            const int approId = chargee.id;
            // The order's row, locked while it is changed: its lines and its account are read
            // and judged under this lock, so that a cancellation or another change running at
            // the same time waits and then sees the outcome.
            const QueryResult a = cx.query(u"SELECT fournisseur_id, montant_total, statut "
                                           "FROM approvisionnements WHERE id = :id FOR UPDATE"_s,
                                           {{u"id"_s, approId}});
            if (a.isEmpty())
                throw Refus(u"Commande introuvable."_s);
            const QString statut = RowReader::text(a.first(), u"statut"_s);
            if (statut != u"recu"_s && statut != u"partiel"_s)
                throw Refus(u"Seule une commande reçue peut être modifiée."_s);
            lignesRequises(lignes.size());
            const double paye = paiement(montantPaye);
            const std::optional<int> fournisseur =
                RowReader::intOrNone(a.first(), u"fournisseur_id"_s);
            verrouillerFournisseur(cx, fournisseur);
            const double ancienTotal = RowReader::real(a.first(), u"montant_total"_s);
            const QString ref = refAppro(approId);

            // The lines as the user leaves them, by the line they were loaded from.
            QHash<int, LigneStockee> saisies;
            QList<LigneStockee> ajoutees;
            for (const LigneMarchandise &l : lignes) {
                const LigneStockee s{l.ligneId, l.produitId, quantiteLigne(l.quantite), 0.0,
                                     prixLigne(l.prixUnitaire)};
                if (l.ligneId == 0)
                    ajoutees.append(s);
                else if (saisies.contains(l.ligneId))
                    throw Refus(u"Une ligne de la commande est donnée deux fois."_s);
                else
                    saisies.insert(l.ligneId, s);
            }
            QHash<int, StockApproLigne> chargees;
            for (const StockApproLigne &l : chargee.lignes)
                chargees.insert(l.id, l);
            for (auto it = saisies.cbegin(); it != saisies.cend(); ++it)
                if (!chargees.contains(it.key()))
                    throw Refus(u"Une ligne ne fait pas partie de cette commande."_s);

            // Only the lines the user changed or removed are judged, against the line as
            // stored now: one changed on another workstation since the page loaded it is
            // refused with what is stored.
            const QList<LigneStockee> stockees = lignesStockees(cx, approId);
            QHash<int, LigneStockee> parId;
            for (const LigneStockee &l : stockees)
                parId.insert(l.id, l);
            QHash<int, std::optional<LigneStockee>> changees; // none: removed
            for (const StockApproLigne &l : chargee.lignes) {
                const auto saisie = saisies.constFind(l.id);
                if (saisie != saisies.cend() &&
                    memeQuantite(saisie->quantite, l.quantiteAffichee()) &&
                    memeMontant(saisie->prix, l.prixUnitaire))
                    continue;
                const auto stockee = parId.constFind(l.id);
                if (stockee == parId.cend())
                    throw Refus(ligneDisparue(l, stockees, chargees));
                if (!commeChargee(*stockee, l))
                    throw Refus(
                        u"La ligne « "_s + l.produitNom +
                        u" » de cette commande a changé sur un autre poste (enregistré : "_s +
                        Formatters::quantite(stockee->qteRecue) + u" reçu(s) à "_s +
                        Formatters::montant(stockee->prix) + u")."_s + kRecharger);
                changees.insert(l.id, saisie == saisies.cend()
                                          ? std::nullopt
                                          : std::optional<LigneStockee>(*saisie));
            }

            // The payment, likewise, only when the user changed it.
            const double payeStocke = CompteFournisseur::paye(cx, ref);
            const bool payeChange = !memeMontant(paye, chargee.montantPaye);
            if (payeChange && !memeMontant(payeStocke, chargee.montantPaye))
                throw Refus(u"Le montant payé sur cette commande a changé sur un autre poste "
                            "(enregistré : "_s +
                            Formatters::montant(payeStocke) + u")."_s + kRecharger);

            // The products touched are rewritten whole, their journal rows under the order
            // being per product: their earlier receipt leaves the stock (no row) and their
            // lines come in again with rows of their own.
            QMap<int, ProduitRevu> revus;
            // An entry, still empty, for each product a changed, removed or added line names.
            for (const LigneStockee &l : stockees)
                if (changees.contains(l.id))
                    revus[l.produitId];
            for (const LigneStockee &l : ajoutees)
                revus[l.produitId];
            for (const LigneStockee &l : stockees) {
                if (!revus.contains(l.produitId))
                    continue;
                ProduitRevu &p = revus[l.produitId];
                p.avant.append(l);
                if (!changees.contains(l.id)) {
                    p.apres.append(l);
                    continue;
                }
                const std::optional<LigneStockee> saisie = changees.value(l.id);
                if (!saisie)
                    continue;
                LigneStockee apres = l;
                apres.quantite = saisie->quantite;
                apres.qteRecue = saisie->quantite;
                apres.prix = saisie->prix;
                p.apres.append(apres);
            }
            for (LigneStockee l : ajoutees) {
                l.qteRecue = l.quantite;
                revus[l.produitId].apres.append(l);
            }
            if (revus.isEmpty() && !payeChange)
                return true;

            // The products, by id.
            const QHash<int, JournalStock::Produit> stockes =
                JournalStock::verrouiller(cx, revus.keys());
            double ecartTotal = 0.0;
            // A quantity lowered takes goods back out: not those sold since the receipt.
            for (auto it = revus.cbegin(); it != revus.cend(); ++it) {
                const auto p = stockes.constFind(it.key());
                if (p == stockes.cend())
                    continue;
                double reprise = 0.0;
                for (const LigneStockee &l : it->avant)
                    reprise += std::max(l.qteRecue, 0.0);
                for (const LigneStockee &l : it->apres)
                    reprise -= std::max(l.qteRecue, 0.0);
                if (reprise > 0.0)
                    JournalStock::exigerReprise(
                        *p, reprise,
                        u"%1 à reprendre sur cette commande"_s.arg(Formatters::quantite(reprise)),
                        u"Modification"_s);
            }
            for (auto it = revus.cbegin(); it != revus.cend(); ++it) {
                const int produit = it.key();
                double sortie = 0.0, entree = 0.0;
                for (const LigneStockee &l : it->avant) {
                    ecartTotal -= montantLigne(l.qteRecue, l.prix);
                    if (l.qteRecue > 0)
                        sortie += l.qteRecue;
                    if (!changees.contains(l.id) || changees.value(l.id))
                        continue;
                    cx.query(u"DELETE FROM lignes_approvisionnement WHERE id = :id"_s,
                             {{u"id"_s, l.id}});
                }
                if (produit != 0 && sortie > 0)
                    JournalStock::deplacerSansTrace(cx, produit, -sortie);
                JournalStock::supprimerReference(cx, ref, produit);
                for (const LigneStockee &l : it->apres) {
                    const bool ecrite = l.id == 0 || changees.contains(l.id);
                    if (ecrite)
                        ValeursSaisies::produitConnu(cx, produit);
                    const QVariantMap v{
                        {u"id"_s, l.id},     {u"aid"_s, approId},
                        {u"bid"_s, produit}, {u"qte"_s, l.qteRecue},
                        {u"prix"_s, l.prix}, {u"montant"_s, montantLigne(l.qteRecue, l.prix)}};
                    if (l.id == 0)
                        cx.query(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, "
                                 "quantite, qte_recue, prix_unitaire, montant) "
                                 "VALUES (:aid, :bid, :qte, :qte, :prix, :montant)"_s,
                                 v);
                    else if (ecrite)
                        cx.query(u"UPDATE lignes_approvisionnement SET quantite = :qte, "
                                 "qte_recue = :qte, prix_unitaire = :prix, montant = :montant "
                                 "WHERE id = :id"_s,
                                 v);
                    ecartTotal += montantLigne(l.qteRecue, l.prix);
                    if (produit == 0 || l.qteRecue <= 0)
                        continue;
                    entree += l.qteRecue;
                    JournalStock::Ligne j;
                    j.produitId = produit;
                    j.type = u"entree"_s;
                    j.quantite = l.qteRecue;
                    j.motif = u"Réception commande modifiée"_s;
                    j.reference = ref;
                    // A price left at 0 is no price: the product keeps its purchase price.
                    JournalStock::deplacer(cx, j, l.qteRecue,
                                           l.prix > 0 ? std::optional<double>(l.prix)
                                                      : std::nullopt);
                }
                // The packaging that came with the goods follows the difference only, so
                // that a count returned since is not put back.
                if (entree > sortie)
                    emballagesEnvoyes(cx, approId, fournisseur, produit, entree - sortie);
                else if (sortie > entree)
                    emballagesRepris(cx, approId, fournisseur, stockes.value(produit),
                                     sortie - entree);
            }
            const double total =
                ValeursSaisies::montant(auCentime(ancienTotal + ecartTotal), u"Total"_s);
            if (!revus.isEmpty())
                cx.query(u"UPDATE approvisionnements SET montant_total = :total WHERE id = :id"_s,
                         {{u"total"_s, total}, {u"id"_s, approId}});
            const double payeFinal = payeChange ? paye : payeStocke;
            if (auCentime(payeFinal) > total)
                throw Refus(kPayeTropHaut);
            if (!fournisseur)
                return true;

            const double delta =
                auCentime((total - ancienTotal) - (payeChange ? paye - payeStocke : 0.0));
            if (delta != 0.0)
                CompteFournisseur::deplacerSolde(cx, *fournisseur, delta);
            if (!revus.isEmpty()) {
                if (const auto debit = CompteFournisseur::premiere(cx, ref, u"debit"_s))
                    CompteFournisseur::modifierMontant(cx, debit->id, total);
                else if (total > 0)
                    CompteFournisseur::inscrire(cx, {*fournisseur, u"debit"_s, total,
                                                     u"Commande directe (marchandise reçue)"_s, ref,
                                                     QVariant()});
            }
            if (!payeChange)
                return true;
            // The first payment entry carries the change; an order paid in several entries
            // keeps the others.
            const auto premier = CompteFournisseur::premiere(cx, ref, u"paiement"_s);
            const double montant =
                auCentime(paye - (payeStocke - (premier ? premier->montant : 0.0)));
            if (montant < 0)
                throw Refus(u"Le montant payé ne peut pas descendre sous les autres paiements "
                            "de la commande."_s);
            if (premier && montant > 0)
                CompteFournisseur::modifierMontant(cx, premier->id, montant);
            else if (premier)
                CompteFournisseur::supprimer(cx, premier->id);
            else if (montant > 0)
                CompteFournisseur::inscrire(cx, {*fournisseur, u"paiement"_s, montant,
                                                 u"Paiement commande directe"_s, ref, QVariant()});
            return true;
        });
    });
}

bool ApproService::annulerCommandeRecue(int approId) {
    return repondre(lcAppro, "✗ annulerCommandeRecue: ", false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth, SousDroit::FournisseurAnnulerCommande);
            // The order's row. Cancelling first is the guard: a second cancellation changes
            // no row.
            if (cx.query(u"UPDATE approvisionnements SET statut = 'annule' "
                         "WHERE id = :id AND statut IN ('recu', 'partiel')"_s,
                         {{u"id"_s, approId}})
                    .affectedRows != 1) {
                const bool existe = !cx.query(u"SELECT id FROM approvisionnements WHERE id = :id"_s,
                                              {{u"id"_s, approId}})
                                         .isEmpty();
                throw Refus(existe ? u"Seule une commande reçue peut être annulée par cette "
                                     "méthode"_s
                                   : u"Commande introuvable"_s);
            }
            const std::optional<int> fournisseur = fournisseurDe(cx, approId);
            verrouillerFournisseur(cx, fournisseur);

            const QList<LigneStockee> lignes = lignesStockees(cx, approId);
            // The products, by id, as stored under their lock: goods sold since the receipt
            // cannot go back to the supplier, and taking them out would leave a stock below 0.
            const QHash<int, JournalStock::Produit> stockes =
                JournalStock::verrouiller(cx, produitsDe(lignes));
            QMap<int, double> aReprendre;
            for (const LigneStockee &ligne : lignes)
                if (ligne.produitId != 0 && ligne.qteRecue > 0)
                    aReprendre[ligne.produitId] += ligne.qteRecue;
            for (auto it = aReprendre.cbegin(); it != aReprendre.cend(); ++it)
                if (const auto p = stockes.constFind(it.key()); p != stockes.cend())
                    JournalStock::exigerReprise(
                        *p, it.value(),
                        u"%1 reçu(s) sur cette commande"_s.arg(Formatters::quantite(it.value())));
            for (const LigneStockee &ligne : lignes) {
                if (ligne.produitId == 0 || ligne.qteRecue <= 0)
                    continue;
                JournalStock::Ligne l;
                l.produitId = ligne.produitId;
                l.type = u"sortie"_s;
                l.quantite = ligne.qteRecue;
                l.motif = u"Annulation commande reçue"_s;
                l.reference = u"ANNUL-"_s + refAppro(approId);
                JournalStock::deplacer(cx, l, -ligne.qteRecue);
            }

            // The shop's packaging stock, by type id.
            const QueryResult emballages =
                cx.query(u"SELECT emballage_id, qte_envoyees, qte_retournees FROM appro_emballages "
                         "WHERE appro_id = :id ORDER BY emballage_id"_s,
                         {{u"id"_s, approId}});
            for (const Row &row : emballages.rows) {
                const int emballage = static_cast<int>(RowReader::integer(row, u"emballage_id"_s));
                const double envoyees = RowReader::real(row, u"qte_envoyees"_s);
                const double retournees = RowReader::real(row, u"qte_retournees"_s);
                if (emballage == 0)
                    continue;
                if (fournisseur && (envoyees > 0 || retournees > 0))
                    CompteFournisseur::retirerEmballages(cx, *fournisseur, emballage, envoyees,
                                                         retournees);
                if (retournees > 0)
                    cx.query(u"UPDATE stock_emballages SET qte_magasin = qte_magasin + :retn "
                             "WHERE emballage_id = :eid"_s,
                             {{u"retn"_s, retournees}, {u"eid"_s, emballage}});
            }
            cx.query(u"DELETE FROM appro_emballages WHERE appro_id = :id"_s, {{u"id"_s, approId}});

            if (!fournisseur)
                return true;
            const QString ref = refAppro(approId);
            // Earlier reversals of this order (cancelled, resumed, received again) count.
            const double net = auCentime(CompteFournisseur::net(cx, ref) +
                                         CompteFournisseur::net(cx, u"ANNUL-"_s + ref));
            if (net == 0.0)
                return true;
            // What is still owed on the order is settled; an order paid beyond its
            // debits (no operation here allows it) is squared by a debit instead. The
            // reversal carries its own reference, so it never reads as money paid for
            // the order.
            CompteFournisseur::ecrire(cx, {*fournisseur, net > 0 ? u"paiement"_s : u"debit"_s,
                                           std::abs(net), u"Annulation commande reçue"_s,
                                           u"ANNUL-"_s + ref, QVariant()});
            return true;
        });
    });
}

// ---- packaging offered for returned empties ----

namespace {

QList<EmballageDisponible> lireEmballages(const QueryResult &r) {
    QList<EmballageDisponible> liste;
    for (const Row &row : r.rows)
        liste.append({static_cast<int>(RowReader::integer(row, u"id"_s)),
                      RowReader::text(row, u"nom"_s), RowReader::real(row, u"qte_magasin"_s),
                      RowReader::integer(row, u"lie"_s) == 1});
    return liste;
}

} // namespace

Reponse<QList<EmballageDisponible>> ApproService::emballagesReception(const QList<int> &ligneIds) {
    return Diagnostic::lire(lcAppro, "✗ emballagesReception: ", [&] {
        // The IN list is made of integers only, never of text from outside.
        QStringList ids;
        for (int id : ligneIds)
            ids << QString::number(id);
        const QString liste = ids.isEmpty() ? u"0"_s : ids.join(u',');
        return lireEmballages(_db.query(
            u"SELECT e.id, e.nom, COALESCE(se.qte_magasin, 0) AS qte_magasin, "
            "CASE WHEN EXISTS (SELECT 1 FROM lignes_approvisionnement l "
            "JOIN tarifs t ON t.id = l.boisson_id WHERE l.id IN ("_s +
            liste +
            u") AND t.emballage_id = e.id) THEN 1 ELSE 0 END AS lie "
            "FROM emballages e LEFT JOIN stock_emballages se ON se.emballage_id = e.id "
            "WHERE e.actif = 1 AND e.type = 'emballage' AND COALESCE(se.qte_magasin, 0) > 0 "
            "ORDER BY lie DESC, e.nom, e.id"_s));
    });
}

Reponse<QList<EmballageDisponible>> ApproService::emballagesCommandeDirecte() {
    return Diagnostic::lire(lcAppro, "✗ emballagesCommandeDirecte: ", [&] {
        return lireEmballages(
            _db.query(u"SELECT e.id, e.nom, COALESCE(se.qte_magasin, 0) AS qte_magasin, 0 AS lie "
                      "FROM emballages e LEFT JOIN stock_emballages se ON se.emballage_id = e.id "
                      "WHERE e.actif = 1 AND e.type = 'emballage' ORDER BY e.nom, e.id"_s));
    });
}
