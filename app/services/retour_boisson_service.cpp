/*
 * Records a drink return from a customer in one transaction. It validates the lines and the split
 * of the refund between the customer account and the payment means, locks the customer's account
 * and the products, and writes one retour_boisson row per line. Each line adds its quantity back
 * to stock and takes packaging back from the customer's holding. A final movement credits the
 * account part to the customer. saveRetour is the public entry point; it turns refusals into
 * _dernierEchec and lets a locked-register exception propagate.
 */
#include "retour_boisson_service.h"

#include "core/utils/au_centime.h"
#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "models/caisse_verrouillee_exception.h"
#include "services/caisse_service.h"
#include "services/comptes_tiers.h"
#include "services/database_service.h"
#include "services/journal_stock.h"

#include <QStringList>

#include <stdexcept>

using namespace Qt::StringLiterals;

// The sum of the lines' amounts, with no rounding. It is the figure the split is checked against.
double NouveauRetour::total() const {
    double t = 0.0;
    for (const LigneRetour &l : lignes)
        t += l.montant();
    return t;
}

// A refund with parts compte 10 and especes 5 gives "mixte". Only compte gives "compte". When no
// part is positive the result falls back to "especes".
QString NouveauRetour::modeRemboursement() const {
    const QList<std::pair<QString, double>> parts{
        {u"compte"_s, montantCompte},     {u"especes"_s, montantEspeces},
        {u"mobile"_s, montantMobile},     {u"carte"_s, montantCarte},
        {u"virement"_s, montantVirement}, {u"cheque"_s, montantCheque}};
    QStringList cles;
    for (const auto &[cle, montant] : parts)
        if (montant > 0.0)
            cles << cle;
    if (cles.isEmpty())
        return u"especes"_s;
    return cles.size() == 1 ? cles.first() : u"mixte"_s;
}

RetourBoissonService::RetourBoissonService(DatabaseService &db) : _db(db) {}

// The empty list passed in is the fallback value given to Diagnostic::repondre.
QList<Client> RetourBoissonService::getClients() {
    return Diagnostic::repondre(
        lcVente, "RetourBoissonService.getClients error: ", QList<Client>(), [&] {
            QList<Client> out;
            for (const Row &row :
                 _db.query(u"SELECT id, nom, telephone, adresse, type_client, solde, actif "
                           "FROM clients WHERE actif = 1 ORDER BY nom"_s)
                     .rows)
                out << Client::fromJson(row);
            return out;
        });
}

QList<StockProduit> RetourBoissonService::getProduits() {
    return Diagnostic::repondre(
        lcVente, "RetourBoissonService.getProduits error: ", QList<StockProduit>(), [&] {
            QList<StockProduit> out;
            for (const Row &row :
                 _db.query(u"SELECT * FROM tarifs WHERE actif = 1 ORDER BY nom"_s).rows)
                out << StockProduit::fromJson(row);
            return out;
        });
}

bool RetourBoissonService::saveRetour(const NouveauRetour &retour) {
    // The previous failure is cleared first, so a success leaves no old message behind.
    _dernierEchec = {};
    // An empty return is rejected before any transaction is opened, and no message is recorded.
    if (retour.lignes.isEmpty())
        return false;
    try {
        _db.transaction([&](Connexion &cx) { enregistrer(cx, retour); });
        return true;
    } catch (const CaisseVerrouilleeException &) {
        // Rethrown untouched so that the caller can react to the locked register itself.
        throw;
    } catch (const ExceptionMessage &e) {
        _dernierEchec.message = e.message();
        return false;
    } catch (const std::exception &e) {
        _dernierEchec = Diagnostic::pourEcran(e);
        Diagnostic::ligne(lcVente,
                          u"RetourBoissonService.saveRetour error: "_s + Diagnostic::texte(e));
        return false;
    }
}

void RetourBoissonService::enregistrer(Connexion &cx, const NouveauRetour &r) {
    // Everything except the account part, that is, the money paid out.
    const double horsCompte =
        r.montantEspeces + r.montantMobile + r.montantCarte + r.montantVirement + r.montantCheque;
    // Only money leaving the till needs the register free.
    if (horsCompte > 0.0)
        CaisseService::verifierCaisseLibre(cx, r.caisseId);

    for (const LigneRetour &l : r.lignes)
        if (l.quantite <= 0.0 || l.prixUnitaire < 0.0)
            throw ExceptionMessage(u"Quantité ou prix invalide pour "_s + l.produit.nom);
    for (double part : {r.montantCompte, r.montantEspeces, r.montantMobile, r.montantCarte,
                        r.montantVirement, r.montantCheque})
        if (part < 0.0)
            throw ExceptionMessage(u"Un montant ne peut pas être négatif."_s);
    const double total = r.total();
    // Only over-allocation is refused. With a total of 100 and a split of compte 60 plus especes
    // 50, the difference is 10, above 0.01, so the return is refused. A split below the total
    // passes.
    if (auCentime(r.montantCompte + horsCompte - total) > 0.01)
        throw ExceptionMessage(u"La répartition dépasse le total à rembourser ("_s +
                               Formatters::montant(total) + u")."_s);
    if (r.montantCompte > 0.0 && !r.clientId)
        throw ExceptionMessage(u"Sélectionnez un client"_s);
    // The customer account is locked before the products. It is locked even when there is no
    // account part, because packaging is taken from that customer later in the loop.
    if (r.clientId)
        ComptesTiers::verrouiller(cx, TypeCompte::Client, *r.clientId);

    QList<int> produits;
    for (const LigneRetour &l : r.lignes)
        produits << l.produit.id;
    // Locking every product before any write takes the locks in JournalStock's id order, whatever
    // the order of the lines.
    JournalStock::verrouiller(cx, produits);

    // The mode is computed once for the whole return, so every line stores the same mode.
    const QString mode = r.modeRemboursement();
    const QString jour = r.jour.isValid() ? r.jour.toString(u"yyyy-MM-dd"_s)
                                          : QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    QVariant tete;
    for (const LigneRetour &l : r.lignes) {
        // Each payment part is prorated by the line's share. A 40 line in a 100 total gives a part
        // of 0.4, so especes 50 becomes 20 on that line. When all lines are priced 0 the share is
        // 0.
        const double part = total > 0.0 ? l.montant() / total : 0.0;
        // Today (or a workstation clock ahead of the server) takes the server's time; a day
        // picked in the past is stored as that day.
        const qint64 id =
            cx.query(u"INSERT INTO retour_boisson (client_id, boisson_id, quantite, "
                     "prix_unitaire, montant, mode_remboursement, montant_compte, "
                     "montant_especes, montant_mobile, montant_carte, montant_virement, "
                     "montant_cheque, notes, cree_par, caisse_id, retour_id, created_at) VALUES "
                     "(:cid, :bid, :q, :pu, :mt, :mode, :cpt, :esp, :mob, :car, :vir, :chq, '', "
                     ":uid, :caisse, :tete, IF(:jour >= CURDATE(), NOW(6), "
                     "CAST(:jour AS DATETIME(6))))"_s,
                     {{u"cid"_s, r.clientId ? QVariant(*r.clientId) : QVariant()},
                      {u"bid"_s, l.produit.id},
                      {u"q"_s, l.quantite},
                      {u"pu"_s, l.prixUnitaire},
                      {u"mt"_s, l.montant()},
                      {u"mode"_s, mode},
                      {u"cpt"_s, r.montantCompte * part},
                      {u"esp"_s, r.montantEspeces * part},
                      {u"mob"_s, r.montantMobile * part},
                      {u"car"_s, r.montantCarte * part},
                      {u"vir"_s, r.montantVirement * part},
                      {u"chq"_s, r.montantCheque * part},
                      {u"uid"_s, r.creePar},
                      {u"caisse"_s, r.caisseId ? QVariant(*r.caisseId) : QVariant()},
                      {u"tete"_s, tete},
                      {u"jour"_s, jour}})
                .lastInsertId;
        // The runtime_error aborts the transaction and reaches saveRetour's generic branch.
        if (id <= 0)
            throw std::runtime_error("ligne de retour non créée");
        // The first line's id becomes the retour_id of every following line; the first line itself
        // keeps a null retour_id.
        if (tete.isNull())
            tete = id;

        JournalStock::Ligne j;
        j.produitId = l.produit.id;
        j.type = u"entree"_s;
        j.quantite = l.quantite;
        j.motif = u"Retour client"_s;
        // The stock movement is tied to this line through the RET- reference.
        j.reference = u"RET-"_s + QString::number(id);
        JournalStock::deplacer(cx, j, l.quantite);

        // What was taken from the holding is kept on the line, so that a cancellation gives
        // back exactly that, whatever the product's packaging becomes.
        if (r.clientId && l.produit.emballageId) {
            const double repris = ComptesTiers::retirerEmballageBorne(
                cx, TypeCompte::Client, *r.clientId, *l.produit.emballageId, l.quantite);
            cx.query(u"UPDATE retour_boisson SET emballage_id = :eid, emballage_repris = :q "
                     "WHERE id = :id"_s,
                     {{u"eid"_s, *l.produit.emballageId}, {u"q"_s, repris}, {u"id"_s, id}});
        }
    }
    // The account part is applied once, negated, after all lines are written.
    if (r.montantCompte > 0.0 && r.clientId)
        ComptesTiers::mouvement(cx, TypeCompte::Client, *r.clientId, -r.montantCompte, 0.0);
}
