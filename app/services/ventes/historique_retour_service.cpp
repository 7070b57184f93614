#include "historique_retour_service.h"

#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/base/refus.h"
#include "services/caisse/caisse_service.h"
#include "services/comptes/comptes_tiers.h"
#include "services/stock/journal_stock.h"
#include "services/stock/types_emballage.h"

#include <QHash>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kIntrouvable = u"Retour introuvable ou déjà annulé."_s;

std::optional<int> entierOuRien(const Row &row, const QString &colonne) {
    const auto v = RowReader::integerOrNone(row, colonne);
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

double somme(const QList<LigneRetourBoisson> &lignes,
             const std::function<double(const LigneRetourBoisson &)> &champ) {
    double total = 0.0;
    for (const LigneRetourBoisson &l : lignes)
        total += champ(l);
    return total;
}

// Takes a cancelled line's drinks back out of the product's stock, read under its lock as
// stored (earlier lines of this return already taken): refused when they have left since.
void reprendreStock(Connexion &cx, int produitId, double quantite,
                    const QHash<int, JournalStock::Produit> &stockes) {
    const auto p = stockes.constFind(produitId);
    // A product gone has no stock to take from.
    if (p == stockes.cend())
        return;
    JournalStock::Produit stocke = *p;
    stocke.stockActuel = JournalStock::lireStock(cx, produitId);
    JournalStock::exigerReprise(stocke, quantite,
                                u"%1 retourné(s)"_s.arg(Formatters::quantite(quantite)));
    JournalStock::deplacerSansTrace(cx, produitId, -quantite);
}

} // namespace

LigneRetourBoisson LigneRetourBoisson::fromJson(const Row &row) {
    LigneRetourBoisson l;
    l.id = static_cast<int>(RowReader::integer(row, u"id"_s));
    l.produitNom = RowReader::text(row, u"produit_nom"_s);
    l.quantite = RowReader::real(row, u"quantite"_s);
    l.prixUnitaire = RowReader::real(row, u"prix_unitaire"_s);
    l.montant = RowReader::real(row, u"montant"_s);
    l.montantCompte = RowReader::real(row, u"montant_compte"_s);
    l.montantEspeces = RowReader::real(row, u"montant_especes"_s);
    l.montantMobile = RowReader::real(row, u"montant_mobile"_s);
    l.montantCarte = RowReader::real(row, u"montant_carte"_s);
    l.montantVirement = RowReader::real(row, u"montant_virement"_s);
    l.montantCheque = RowReader::real(row, u"montant_cheque"_s);
    l.creePar = entierOuRien(row, u"cree_par"_s);
    l.userNom = RowReader::text(row, u"user_nom"_s);
    l.statut = RowReader::text(row, u"statut"_s, u"actif"_s);
    l.retourId = entierOuRien(row, u"retour_id"_s);
    l.createdAt = RowReader::text(row, u"created_at"_s);
    return l;
}

double RetourHistorique::montantTotal() const {
    return somme(lignes, [](const auto &l) { return l.montant; });
}
double RetourHistorique::montantCompte() const {
    return somme(lignes, [](const auto &l) { return l.montantCompte; });
}
double RetourHistorique::montantEspeces() const {
    return somme(lignes, [](const auto &l) { return l.montantEspeces; });
}
double RetourHistorique::montantMobile() const {
    return somme(lignes, [](const auto &l) { return l.montantMobile; });
}
double RetourHistorique::montantCarte() const {
    return somme(lignes, [](const auto &l) { return l.montantCarte; });
}
double RetourHistorique::montantVirement() const {
    return somme(lignes, [](const auto &l) { return l.montantVirement; });
}
double RetourHistorique::montantCheque() const {
    return somme(lignes, [](const auto &l) { return l.montantCheque; });
}

QList<RetourHistorique> RetourHistorique::grouper(const QList<LigneRetourBoisson> &lignes) {
    QList<int> cles;
    QHash<int, QList<LigneRetourBoisson>> groupes;
    for (const LigneRetourBoisson &l : lignes) {
        const int cle = l.retourId.value_or(l.id);
        if (!groupes.contains(cle))
            cles << cle;
        groupes[cle] << l;
    }
    QList<RetourHistorique> out;
    for (int cle : cles) {
        const QList<LigneRetourBoisson> &groupe = groupes[cle];
        const LigneRetourBoisson *tete = &groupe.first();
        for (const LigneRetourBoisson &l : groupe)
            if (l.id == cle) {
                tete = &l;
                break;
            }
        out << RetourHistorique{cle,          tete->createdAt, tete->creePar, tete->userNom,
                                tete->statut, QString(),       groupe};
    }
    return out;
}

HistoriqueRetourService::HistoriqueRetourService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

Reponse<QList<RetourHistorique>>
HistoriqueRetourService::getRetours(const QDate &debut, const QDate &fin, const QString &statut) {
    return Diagnostic::lire(lcVente, "HistoriqueRetourService.getRetours error: ", [&] {
        QVariantMap valeurs{
            {u"du"_s, debut.startOfDay().toString(u"yyyy-MM-dd HH:mm:ss"_s)},
            {u"au"_s, fin.addDays(1).startOfDay().toString(u"yyyy-MM-dd HH:mm:ss"_s)}};
        // A return is listed on the day its user picked, the day the customer brought the
        // drinks back.
        QString conditions = u"rb.date_operation >= :du AND rb.date_operation < :au"_s;
        if (statut != u"tous"_s) {
            conditions += u" AND rb.statut = :statut"_s;
            valeurs.insert(u"statut"_s, statut);
        }
        const QList<Row> rows =
            _db.query(u"SELECT rb.id, rb.quantite, rb.prix_unitaire, rb.montant, "
                      u"rb.montant_compte, "
                      "rb.montant_especes, rb.montant_mobile, rb.montant_carte, "
                      "rb.montant_virement, rb.montant_cheque, rb.cree_par, rb.statut, "
                      "rb.retour_id, rb.date_operation AS created_at, COALESCE(t.nom, '') AS "
                      "produit_nom, "
                      "COALESCE(t.unite, 'unité') AS produit_unite, COALESCE(c.nom, "
                      "'Client de passage') AS client_nom, COALESCE(CONCAT(u.prenom, ' ', "
                      "u.nom), '') AS user_nom FROM retour_boisson rb LEFT JOIN tarifs t ON "
                      "t.id = rb.boisson_id LEFT JOIN clients c ON c.id = rb.client_id LEFT "
                      "JOIN utilisateurs u ON u.id = rb.cree_par WHERE "_s +
                          conditions + u" ORDER BY rb.date_operation DESC, rb.id DESC"_s,
                      valeurs)
                .rows;
        QList<LigneRetourBoisson> lignes;
        QHash<int, QString> clients;
        for (const Row &row : rows) {
            const LigneRetourBoisson l = LigneRetourBoisson::fromJson(row);
            const QString nom = RowReader::text(row, u"client_nom"_s);
            clients.insert(l.id, nom.isEmpty() ? u"Client de passage"_s : nom);
            lignes << l;
        }
        QList<RetourHistorique> out = RetourHistorique::grouper(lignes);
        for (RetourHistorique &r : out)
            r.clientNom = clients.value(r.id, u"Client de passage"_s);
        return out;
    });
}

bool HistoriqueRetourService::annulerRetour(int retourId) {
    _dernierEchec = {};
    try {
        return _db.transaction([&](Connexion &cx) {
            // The right as stored now, before the return's rows are locked.
            const int userId = GardeAcces::exiger(cx, _auth, SousDroit::VenteJournalRetours);
            // The return's rows stay locked until the end: a second workstation
            // cancelling at the same time waits, then finds them cancelled.
            const QList<Row> rows =
                cx.query(u"SELECT id, client_id, boisson_id, quantite, montant_compte, statut, "
                         "cree_par, retour_id, emballage_id, emballage_repris, caisse_id, "
                         "created_at, "
                         "COALESCE(montant_especes, 0) + COALESCE(montant_mobile, 0) + "
                         "COALESCE(montant_carte, 0) + COALESCE(montant_virement, 0) + "
                         "COALESCE(montant_cheque, 0) AS hors_compte FROM retour_boisson "
                         "WHERE (id = :rid OR retour_id = :rid) AND COALESCE(retour_id, id) = "
                         ":rid ORDER BY id FOR UPDATE"_s,
                         {{u"rid"_s, retourId}})
                    .rows;
            if (rows.isEmpty())
                throw Refus(kIntrouvable);
            GardeAcces::exigerAuteurOuGestionnaire(
                cx, userId, entierOuRien(rows.first(), u"cree_par"_s),
                u"Seul l'auteur du retour ou un gérant peut l'annuler"_s);
            // Money given back from the till comes back into it: not while its register is
            // being closed, whose totals count this return, nor once a closing has counted it.
            double horsCompte = 0.0;
            for (const Row &row : rows)
                horsCompte += RowReader::real(row, u"hors_compte"_s);
            if (horsCompte > 0.0) {
                const std::optional<int> caisse = entierOuRien(rows.first(), u"caisse_id"_s);
                CaisseService::verifierCaisseLibre(cx, caisse, CaisseService::Ecriture::Annulation);
                // Its lines are stored together; the first one is the oldest.
                CaisseService::verifierHorsArret(cx, caisse, rows.first().value(u"created_at"_s),
                                                 u"Annulation"_s, u"ce retour"_s);
            }

            std::optional<int> clientId;
            double compte = 0.0;
            bool annule = false;
            QList<int> produits;
            for (const Row &row : rows)
                produits << static_cast<int>(RowReader::integer(row, u"boisson_id"_s));
            for (const Row &row : rows)
                if (!RowReader::isNull(row, u"client_id"_s)) {
                    clientId = static_cast<int>(RowReader::integer(row, u"client_id"_s));
                    break;
                }
            // Lock order: the customer's account, then the holdings its lines gave back to,
            // then the products.
            if (clientId) {
                ComptesTiers::verrouiller(cx, TypeCompte::Client, *clientId);
                QList<int> repris;
                for (const Row &row : rows)
                    if (RowReader::text(row, u"statut"_s) != u"annule"_s &&
                        !RowReader::isNull(row, u"emballage_repris"_s) &&
                        RowReader::real(row, u"emballage_repris"_s) != 0.0)
                        if (const auto e = RowReader::intOrNone(row, u"emballage_id"_s))
                            repris << *e;
                ComptesTiers::detentionsVerrouillees(cx, TypeCompte::Client, *clientId, repris);
            }
            // The products as stored: an older line gives back to its product's packaging.
            const QHash<int, JournalStock::Produit> stockes =
                JournalStock::verrouiller(cx, produits);

            for (const Row &row : rows) {
                const int id = static_cast<int>(RowReader::integer(row, u"id"_s));
                const int produit = static_cast<int>(RowReader::integer(row, u"boisson_id"_s));
                if (id == 0 || produit == 0)
                    continue;
                // The status is the guard: each line is undone once.
                if (cx.query(u"UPDATE retour_boisson SET statut = 'annule' WHERE id = :id "
                             "AND statut <> 'annule'"_s,
                             {{u"id"_s, id}})
                        .affectedRows != 1)
                    continue;
                annule = true;
                const double quantite = RowReader::real(row, u"quantite"_s);
                compte += RowReader::real(row, u"montant_compte"_s);
                reprendreStock(cx, produit, quantite, stockes);
                if (!clientId)
                    continue;
                // Lines recorded with what they took give back exactly that. Older lines
                // give the quantity back to the product's packaging type, and only to a
                // holding the customer has: what they took is not known, and a holding the
                // customer never had is not made up.
                std::optional<qint64> emballage;
                double rendu = quantite;
                if (!RowReader::isNull(row, u"emballage_repris"_s)) {
                    emballage = RowReader::integerOrNone(row, u"emballage_id"_s);
                    rendu = RowReader::real(row, u"emballage_repris"_s);
                } else {
                    // By its exact key: a holding the customer has is locked alone, and one
                    // missing is not made (its gap, locked, holds no insert of this transaction).
                    const auto p = stockes.constFind(produit);
                    if (p != stockes.cend() && p->emballageId &&
                        ComptesTiers::detentionVerrouillee(cx, TypeCompte::Client, *clientId,
                                                           static_cast<int>(*p->emballageId)))
                        emballage = *p->emballageId;
                }
                // A type removed since would keep them on a holding that no page shows.
                if (emballage && rendu != 0.0 &&
                    TypesEmballage::verrouiller(cx, {static_cast<int>(*emballage)}).isEmpty())
                    throw Refus(u"Annulation impossible : le type d'emballage n° %1 repris au "
                                "client a été supprimé depuis le retour."_s.arg(*emballage));
                if (emballage && rendu != 0.0)
                    ComptesTiers::ajouterEmballage(cx, TypeCompte::Client, *clientId,
                                                   static_cast<int>(*emballage), rendu);
            }
            // Every line was cancelled already (by another workstation, say).
            if (!annule)
                throw Refus(kIntrouvable);
            if (clientId && compte > 0.0)
                ComptesTiers::mouvement(cx, TypeCompte::Client, *clientId, compte, 0.0);
            return true;
        });
    } catch (const ExceptionMessage &e) {
        _dernierEchec.message = e.message();
        return false;
    } catch (const std::exception &e) {
        _dernierEchec = Diagnostic::pourEcran(e);
        Diagnostic::ligne(lcVente, u"HistoriqueRetourService.annulerRetour error: "_s +
                                       Diagnostic::texte(e));
        return false;
    }
}
