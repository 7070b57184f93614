/*
 * Records a customer's return of drinks and lists the active customers and products a return may
 * name. saveRetour runs everything inside one database transaction: it checks the user's right as
 * stored, then enregistrer normalises the input through saisie. Next it checks payment modes,
 * referenced rows, the register and the refund split. It then locks the customer's account, their
 * packaging holdings and the products, in that order, before writing one retour_boisson row per
 * line, a stock entry per line and the account movement. Refusals keep their text in
 * _dernierEchec, and a locked register is passed on as an exception.
 */
#include "retour_boisson_service.h"

#include "core/utils/au_centime.h"
#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "models/caisse/caisse_verrouillee_exception.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/valeurs_saisies.h"
#include "services/caisse/caisse_service.h"
#include "services/comptes/comptes_tiers.h"
#include "services/parametres/modes_paiement.h"
#include "services/stock/emballage_produit.h"
#include "services/stock/journal_stock.h"

#include <QStringList>

#include <stdexcept>

using namespace Qt::StringLiterals;

// Unrounded sum of the line amounts; an empty return gives 0.
double NouveauRetour::total() const {
    double t = 0.0;
    for (const LigneRetour &l : lignes)
        t += l.montant();
    return t;
}

// Only parts above 0 count, and the account part counts like a mode. For example, account 5000
// alone gives "compte", account 3000 with cash 2000 gives "mixte", and all parts at 0 give
// "especes".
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

RetourBoissonService::RetourBoissonService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

// Only customers with actif = 1, ordered by name. A query failure is logged under the given prefix
// by Diagnostic::lire.
Reponse<QList<Client>> RetourBoissonService::getClients() {
    return Diagnostic::lire(lcVente, "RetourBoissonService.getClients error: ", [&] {
        QList<Client> out;
        for (const Row &row :
             _db.query(u"SELECT id, nom, telephone, adresse, type_client, solde, actif "
                       "FROM clients WHERE actif = 1 ORDER BY nom"_s)
                 .rows)
            out << Client::fromJson(row);
        return out;
    });
}

// Reads every column of the active tarifs rows, ordered by name, into StockProduit.
Reponse<QList<StockProduit>> RetourBoissonService::getProduits() {
    return Diagnostic::lire(lcVente, "RetourBoissonService.getProduits error: ", [&] {
        QList<StockProduit> out;
        for (const Row &row :
             _db.query(u"SELECT * FROM tarifs WHERE actif = 1 ORDER BY nom"_s).rows)
            out << StockProduit::fromJson(row);
        return out;
    });
}

bool RetourBoissonService::saveRetour(const NouveauRetour &retour) {
    // Cleared first so that a success never leaves the text of an earlier refusal.
    _dernierEchec = {};
    // Refused before any transaction is opened.
    if (retour.lignes.isEmpty()) {
        _dernierEchec.message = u"Retour vide : ajoutez au moins un produit."_s;
        return false;
    }
    try {
        _db.transaction([&](Connexion &cx) {
            // The right as stored now, before any row is locked.
            const int auteur = GardeAcces::exiger(cx, _auth, SousDroit::VenteRetourBoisson);
            // The register is always the signed-in account's, never one carried by the return.
            enregistrer(cx, retour, auteur, _auth.caisseId());
        });
        return true;
    } catch (const CaisseVerrouilleeException &) {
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

// Works on a copy. Each value goes through ValeursSaisies, which throws on a refused value, and
// the product name in each label is cut to 60 characters. The results of the line amount and total
// checks are not kept: they only prove that those sums fit their columns.
NouveauRetour RetourBoissonService::saisie(const NouveauRetour &e) {
    using namespace ValeursSaisies;
    NouveauRetour r = e;
    for (LigneRetour &l : r.lignes) {
        const QString nom = l.produit.nom.left(60);
        l.quantite = quantitePositive(l.quantite, u"Quantité de "_s + nom);
        l.prixUnitaire = montant(l.prixUnitaire, u"Prix unitaire de "_s + nom);
        montant(l.montant(), u"Montant de "_s + nom);
    }
    montant(r.total(), u"Total"_s);
    r.montantCompte = montant(e.montantCompte, u"Compte"_s);
    r.montantEspeces = montant(e.montantEspeces, u"Espèces"_s);
    r.montantMobile = montant(e.montantMobile, u"Mobile"_s);
    r.montantCarte = montant(e.montantCarte, u"Carte"_s);
    r.montantVirement = montant(e.montantVirement, u"Virement"_s);
    r.montantCheque = montant(e.montantCheque, u"Chèque"_s);
    // No day given is today.
    if (!e.jour.isNull())
        r.jour = dateOperation(e.jour, u"Date du retour"_s);
    return r;
}

void RetourBoissonService::enregistrer(Connexion &cx, const NouveauRetour &saisi, int auteur,
                                       std::optional<int> caisseId) {
    // Every later step uses the normalised copy, never `saisi`.
    const NouveauRetour r = saisie(saisi);
    // The refund's modes as the stored settings take them now; the account part is no mode.
    ModesPaiement::exigerActifs(cx, {{u"especes"_s, r.montantEspeces},
                                     {u"mobile"_s, r.montantMobile},
                                     {u"carte"_s, r.montantCarte},
                                     {u"virement"_s, r.montantVirement},
                                     {u"cheque"_s, r.montantCheque}});
    using ValeursSaisies::Reference;
    // One existence check for the register, the customer and each product together.
    QList<std::pair<Reference, int>> ids;
    if (caisseId)
        ids.append({Reference::Caisse, *caisseId});
    if (r.clientId)
        ids.append({Reference::Client, *r.clientId});
    for (const LigneRetour &l : r.lignes)
        ids.append({Reference::Produit, l.produit.id});
    ValeursSaisies::references(cx, ids);

    const double horsCompte =
        r.montantEspeces + r.montantMobile + r.montantCarte + r.montantVirement + r.montantCheque;
    // Only money leaving the till needs the register free and switched on.
    if (horsCompte > 0.0)
        CaisseService::verifierCaisseLibre(cx, caisseId, CaisseService::Ecriture::Nouvelle);

    const double total = r.total();
    // The parts may fall short of the total, but rounded to the centime they may not exceed it by
    // more than 0.01. For example, a total of 10000 split as account 4000 and cash 6000.02 is 0.02
    // over and is refused.
    if (auCentime(r.montantCompte + horsCompte - total) > 0.01)
        throw ExceptionMessage(u"La répartition dépasse le total à rembourser ("_s +
                               Formatters::montant(total) + u")."_s);
    // An account part lowers a balance, so it needs a customer.
    if (r.montantCompte > 0.0 && !r.clientId)
        throw ExceptionMessage(u"Sélectionnez un client"_s);
    // Lock order: the customer's account, then the holdings the lines take crates from (of the
    // packaging the page read, checked below), then the products.
    if (r.clientId) {
        ComptesTiers::verrouiller(cx, TypeCompte::Client, *r.clientId);
        // Only lines whose product has packaging take crates from the holding.
        QList<int> repris;
        for (const LigneRetour &l : r.lignes)
            if (l.produit.emballageId)
                repris << *l.produit.emballageId;
        ComptesTiers::detentionsVerrouillees(cx, TypeCompte::Client, *r.clientId, repris);
    }
    QList<int> produitIds;
    for (const LigneRetour &l : r.lignes)
        produitIds << l.produit.id;
    // Locks the product rows and answers their stored data keyed by product id; the packaging
    // check below reads it.
    const QHash<int, JournalStock::Produit> produits = JournalStock::verrouiller(cx, produitIds);
    // The packaging taken back from the customer is the product's as the page read it: it
    // must still be the one stored.
    if (r.clientId)
        for (const LigneRetour &l : r.lignes)
            EmballageProduit::verifier(cx, produits.value(l.produit.id).nom, l.produit.emballageId,
                                       produits.value(l.produit.id).emballageId);

    // Computed once; every row of the return carries the same mode.
    const QString mode = r.modeRemboursement();
    // A return with no day gets today's date text, which the SQL compares with CURDATE() to take
    // the server's time.
    const QString jour = r.jour.isValid() ? r.jour.toString(u"yyyy-MM-dd"_s)
                                          : QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // Null for the first row, so its retour_id is stored as NULL; every later row then points to
    // the first row's id.
    QVariant tete;
    for (const LigneRetour &l : r.lignes) {
        // Each payment part is split in proportion to the line's share of the total. For example,
        // with a total of 10000, a line of 4000 and 10000 cash, the row stores 4000 cash. A total
        // of 0 gives each row parts of 0.
        const double part = total > 0.0 ? l.montant() / total : 0.0;
        // What was taken from the holding is kept on the line (0 when nothing could be), so
        // that a cancellation gives back exactly that, whatever the product's packaging
        // becomes; only lines stored before this was kept have none.
        double repris = 0.0;
        // The amount actually taken from the holding is what gets stored, so it may be less than
        // the quantity.
        if (r.clientId && l.produit.emballageId)
            repris = ComptesTiers::retirerEmballageBorne(cx, TypeCompte::Client, *r.clientId,
                                                         *l.produit.emballageId, l.quantite);
        // Today (or a workstation clock ahead of the server) takes the server's time; a day
        // picked in the past is what the account shows, stored as that day. The till counts
        // the refund when it is recorded: `created_at` is always now.
        const qint64 id =
            cx.query(
                  u"INSERT INTO retour_boisson (client_id, boisson_id, emballage_id, "
                  "emballage_repris, quantite, prix_unitaire, montant, mode_remboursement, "
                  "montant_compte, montant_especes, montant_mobile, montant_carte, "
                  "montant_virement, montant_cheque, notes, cree_par, caisse_id, retour_id, "
                  "created_at, date_operation) VALUES (:cid, :bid, :eid, :repris, :q, :pu, "
                  ":mt, :mode, :cpt, :esp, :mob, :car, :vir, :chq, '', :uid, :caisse, :tete, "
                  "NOW(6), IF(:jour >= CURDATE(), NOW(6), CAST(:jour AS DATETIME(6))))"_s,
                  {{u"cid"_s, r.clientId ? QVariant(*r.clientId) : QVariant()},
                   {u"bid"_s, l.produit.id},
                   {u"eid"_s, r.clientId && l.produit.emballageId ? QVariant(*l.produit.emballageId)
                                                                  : QVariant()},
                   {u"repris"_s, repris},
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
                   {u"uid"_s, auteur},
                   {u"caisse"_s, caisseId ? QVariant(*caisseId) : QVariant()},
                   {u"tete"_s, tete},
                   {u"jour"_s, jour}})
                .lastInsertId;
        // Thrown inside the transaction lambda, so saveRetour reports it as a failure.
        if (id <= 0)
            throw std::runtime_error("ligne de retour non créée");
        if (tete.isNull())
            tete = id;

        // Each line puts its quantity back into stock as an "entree", referenced as RET- followed
        // by that line's row id.
        JournalStock::Ligne j;
        j.produitId = l.produit.id;
        j.type = u"entree"_s;
        j.quantite = l.quantite;
        j.motif = u"Retour client"_s;
        j.reference = u"RET-"_s + QString::number(id);
        j.createdBy = auteur;
        JournalStock::deplacer(cx, j, l.quantite);
    }
    // The account part is booked as a negative movement on the customer's balance, after all the
    // rows are written.
    if (r.montantCompte > 0.0 && r.clientId)
        ComptesTiers::mouvement(cx, TypeCompte::Client, *r.clientId, -r.montantCompte, 0.0);
}
