/*
 * Stores one counter sale in a single database transaction and reads the active catalogue for the
 * sale screen. saveVente clears the last failure, refuses an empty cart, then inside
 * _db.transaction checks the user's right and hands over to enregistrer. enregistrer normalises
 * the entry with saisie, checks payment modes, references and the register, and computes the
 * amounts with MontantsVente::calculer. It then locks accounts, their holdings, products,
 * packaging types and packaging stock in that order before writing the folio, its lines, packaging
 * rows, account updates and payment. Every check throws rather than returns, and saveVente turns
 * most exceptions into a logged failure kept in _dernierEchec.
 */
#include "vente_service.h"

#include "core/utils/au_centime.h"
#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "core/utils/meme_quantite.h"
#include "models/caisse/caisse_verrouillee_exception.h"
#include "models/ventes/repartition_paiement_exception.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/liste_sql.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"
#include "services/caisse/caisse_service.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/comptes_tiers.h"
#include "services/parametres/modes_paiement.h"
#include "services/stock/emballage_produit.h"
#include "services/stock/stock_emballages.h"
#include "services/stock/types_emballage.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// An empty text becomes a null QVariant, so the column stores NULL rather than an empty string.
QVariant texteOuNul(const QString &texte) {
    return texte.isEmpty() ? QVariant() : QVariant(texte);
}

// An absent id binds as NULL, so a walk-in sale leaves client_id and client_affinite_id empty.
QVariant idOuNul(std::optional<int> id) {
    return id ? QVariant(*id) : QVariant();
}

// A balance as the cashier says it: what the account owes, or its credit.
QString soldeEnMots(double solde) {
    // The sign is tested on the amount to the cent, so a residue below a cent reads as a zero
    // balance.
    if (auCentime(solde) > 0.0)
        return u"le compte doit maintenant "_s + Formatters::montant(solde);
    // A negative balance is a credit, shown as its positive amount through -solde.
    if (auCentime(solde) < 0.0)
        return u"son avoir est maintenant de "_s + Formatters::montant(-solde);
    return u"il est maintenant à "_s + Formatters::montant(0.0);
}

// The refusal of packaging rows that no longer follow the drinks sold: `type` as stored (none
// when it is gone), the units the drinks take of it, the units the sale delivers.
QString refusEmballagesLivres(const TypeEmballageEnregistre *type, int id, double doit,
                              double livre, const QStringList &boissons) {
    const QString suite =
        u" : la vente en livre "_s + Formatters::quantite(livre) + u", rechargez l'écran."_s;
    // Tested in this order: a type gone, then a type no longer offered, then a type no drink
    // needs; only the last case names the drinks and the count they take.
    if (!type)
        return u"L'emballage n° "_s + QString::number(id) + u" n'existe plus"_s + suite;
    if (!type->detenable)
        return u"L'emballage « "_s + type->nom +
               u" » n'est plus livré avec les boissons (inactif ou non livrable)"_s + suite;
    if (boissons.isEmpty())
        return u"Aucune boisson vendue ne se livre en « "_s + type->nom + u" »"_s + suite;
    return u"Les boissons vendues ("_s + boissons.join(u", "_s) + u") demandent "_s +
           Formatters::quantite(doit) + u" « "_s + type->nom + u" »"_s + suite;
}

// The columns of the catalogue's statement, by position.
enum ColonneProduit {
    // Each value is a column index into the SELECT in getProduits, Id being 0 and VenteADecouvert
    // 12, so this order must follow that column list exactly.
    Id,
    Nom,
    Categorie,
    Unite,
    PrixAchat,
    StockActuel,
    StockMinimum,
    PvStandard,
    PvSpecial1,
    PvSpecial2,
    PvSpecial3,
    EmballageId,
    VenteADecouvert
};

// A product read as StockProduit::fromJson reads it, from the columns in place: the catalogue
// holds thousands of products, and a map per row was most of the sale screen's opening.
StockProduit produitLu(const LigneLue &l) {
    StockProduit p;
    p.id = static_cast<int>(l.entier(Id));
    p.nom = l.texte(Nom);
    // A NULL category or unit leaves the field unset instead of reading it as empty text.
    if (!l.nul(Categorie))
        p.categorie = l.texte(Categorie);
    if (!l.nul(Unite))
        p.unite = l.texte(Unite);
    p.prixAchat = l.reel(PrixAchat);
    p.stockActuel = l.reel(StockActuel);
    p.stockMinimum = l.reel(StockMinimum);
    p.pvStandard = l.reel(PvStandard);
    p.pvSpecial1 = l.reel(PvSpecial1);
    p.pvSpecial2 = l.reel(PvSpecial2);
    p.pvSpecial3 = l.reel(PvSpecial3);
    bool ok = false;
    // The packaging id is parsed from its raw bytes; a NULL or non-numeric value leaves ok false
    // and emballageId unset.
    const qint64 emballage = l.octets(EmballageId).trimmed().toLongLong(&ok);
    if (ok)
        p.emballageId = static_cast<int>(emballage);
    // Only the exact bytes "1" mark a product that may be sold short; "0", NULL or any other text
    // reads as false.
    p.venteADecouvert = l.octets(VenteADecouvert) == "1";
    return p;
}

} // namespace

// Worked example: 3 × 500 gives a drinks total of 1500; a discount of 200 stays 200; a deposit of
// 100 gives a total of 1400; credit used 300 gives 1100 due. On a cash sale paying 1500 with 500
// asked for the account, versCompte is clamped to 400, the change.
MontantsVente MontantsVente::calculer(const NouvelleVente &v) {
    MontantsVente m;
    for (const LigneVente &l : v.lignes)
        m.totalBoissons += l.quantite * l.prixUnitaire;
    // The upper bound is floored at 0 so std::clamp never receives a bound below its lower one; a
    // negative discount becomes 0.
    m.remise = std::clamp(v.remise, 0.0, std::max(m.totalBoissons, 0.0));
    m.total = (m.totalBoissons - m.remise) + v.consignation;
    // Credit used beyond the total would make the amount due negative; it stops at 0.
    m.du = std::max(m.total - v.soldeUtilise + v.detteReglee, 0.0);
    m.repartition =
        v.montantEspeces + v.montantMobile + v.montantCarte + v.montantVirement + v.montantCheque;
    // Only the exact text "credit" picks the credit rules; any other mode is treated as a cash
    // sale here.
    const bool credit = v.mode == u"credit"_s;
    // On a cash sale the account keeps at most the change, montantPaye minus the amount due.
    m.versCompte =
        credit ? 0.0 : std::clamp(v.versCompte, 0.0, std::max(v.montantPaye - m.du, 0.0));
    // A credit sale leaves owed what the advance does not cover.
    m.resteCredit = credit ? std::max(m.du - v.montantPaye, 0.0) : 0.0;
    return m;
}

VenteService::VenteService(DatabaseService &db, const AuthService &auth) : _db(db), _auth(auth) {}

Reponse<QList<StockProduit>> VenteService::getProduits() {
    return Diagnostic::lire(lcVente, "getProduits error: ", [&] {
        QList<StockProduit> out;
        // Rows are streamed through the callback and read in place by produitLu, which relies on
        // this column order.
        _db.parcourir(u"SELECT id, nom, categorie, unite, prix_achat, stock_actuel, "
                      "stock_minimum, pv_standard, pv_special1, pv_special2, pv_special3, "
                      "emballage_id, vente_a_decouvert FROM tarifs WHERE actif = 1 ORDER BY nom"_s,
                      {}, [&out](const LigneLue &l) { out << produitLu(l); });
        return out;
    });
}

std::optional<int> VenteService::saveVente(const NouvelleVente &vente) {
    // Cleared first, so dernierEchec always describes this call and never an earlier one.
    _dernierEchec = {};
    // An empty cart is refused before any transaction is opened.
    if (vente.lignes.isEmpty()) {
        _dernierEchec.message = u"Panier vide : ajoutez au moins un produit."_s;
        return std::nullopt;
    }
    try {
        return _db.transaction([&](Connexion &cx) {
            // The right as stored now, before any row is locked.
            const int auteur = GardeAcces::exiger(cx, _auth, SousDroit::VenteEncaisser);
            return enregistrer(cx, vente, auteur);
        });
    } catch (const CaisseVerrouilleeException &) {
        throw;
    } catch (const RepartitionPaiementException &) {
        throw;
    } catch (const std::exception &e) {
        _dernierEchec = Diagnostic::pourEcran(e);
        Diagnostic::ligne(lcVente, u"saveVente error: "_s + Diagnostic::texte(e));
        return std::nullopt;
    }
}

NouvelleVente VenteService::saisie(const NouvelleVente &e) {
    using namespace ValeursSaisies;
    // The checks rewrite a copy; the caller's entry is left as handed over.
    NouvelleVente v = e;
    v.mode = valeurConnue(e.mode, {u"cash"_s, u"credit"_s}, u"Mode de paiement"_s);
    for (LigneVente &l : v.lignes) {
        // The name is cut to 60 characters only for the labels of the errors below.
        const QString nom = l.produit.nom.left(60);
        l.quantite = quantitePositive(l.quantite, u"Quantité de "_s + nom);
        l.prixUnitaire = montant(l.prixUnitaire, u"Prix unitaire de "_s + nom);
        // The result is discarded: only the validity of the line's amount is checked, since the
        // amount is derived from quantity and price.
        montant(l.montant(), u"Montant de "_s + nom);
        l.produit.nom = texte(l.produit.nom, u"Désignation"_s, 255);
    }
    for (VenteEmballage &em : v.emballages) {
        em.qteLivree = quantite(em.qteLivree, u"Emballages livrés"_s);
        em.qteRendue = quantite(em.qteRendue, u"Emballages rendus"_s);
    }
    // A negative discount is clamped to 0 with the rest of the discount rule.
    v.remise = montantSigne(e.remise, u"Remise"_s);
    v.consignation = montant(e.consignation, u"Consignation"_s);
    v.detteReglee = montant(e.detteReglee, u"Dette réglée"_s);
    v.soldeUtilise = montant(e.soldeUtilise, u"Avoir utilisé"_s);
    // An absent balance stays absent, which verifierSoldeOffert refuses later only when the sale
    // touches the balance.
    if (e.soldeCompteLu)
        v.soldeCompteLu = montantSigne(*e.soldeCompteLu, u"Solde du compte"_s);
    v.versCompte = montant(e.versCompte, u"Vers compte"_s);
    v.montantPaye = montant(e.montantPaye, u"Montant payé"_s);
    v.montantEspeces = montant(e.montantEspeces, u"Espèces"_s);
    v.montantMobile = montant(e.montantMobile, u"Mobile Money"_s);
    v.montantCarte = montant(e.montantCarte, u"Carte"_s);
    v.montantVirement = montant(e.montantVirement, u"Virement"_s);
    v.montantCheque = montant(e.montantCheque, u"Chèque"_s);
    v.clientNomCache = texte(e.clientNomCache, u"Nom du client"_s, 150);
    v.clientTelCache = texte(e.clientTelCache, u"Contact du client"_s, 50);

    // Computed from the normalised values, so the account rule below sees the clamped change and
    // credit rest.
    const MontantsVente m = MontantsVente::calculer(v);
    montant(m.total, u"Total"_s);
    // What stays owed, is kept, used or settled on an account needs the account.
    if (!v.clientId && !v.clientAffiniteId && !v.creerCompteAffinite &&
        (auCentime(m.resteCredit) > 0.0 || m.versCompte > 0.0 || v.soldeUtilise > 0.0 ||
         v.detteReglee > 0.0))
        throw SaisieRefusee(u"Client requis : une vente à crédit ou portée sur un compte doit "
                            "nommer le compte du client."_s);
    return v;
}

void VenteService::verifierReferences(Connexion &cx, const NouvelleVente &v) {
    using ValeursSaisies::Reference;
    // Every id the sale names is gathered so that a single call checks them all.
    QList<std::pair<Reference, int>> ids;
    if (v.caisseId)
        ids.append({Reference::Caisse, *v.caisseId});
    if (v.clientId)
        ids.append({Reference::Client, *v.clientId});
    if (v.clientAffiniteId)
        ids.append({Reference::Affinite, *v.clientAffiniteId});
    for (const LigneVente &l : v.lignes)
        ids.append({Reference::Produit, l.produit.id});
    // Packaging rows with nothing delivered and nothing returned are skipped, as
    // enregistrerEmballages stores none for them.
    for (const VenteEmballage &e : v.emballages)
        if (e.qteLivree != 0.0 || e.qteRendue != 0.0)
            ids.append({Reference::Emballage, e.emballage.id});
    ValeursSaisies::references(cx, ids);
}

int VenteService::enregistrer(Connexion &cx, const NouvelleVente &saisi, int auteur) {
    // enregistrer is public, so the entry is normalised here too, whatever the caller checked.
    NouvelleVente v = saisie(saisi);
    // The split's modes as the stored settings take them now, whatever the screen read.
    ModesPaiement::exigerActifs(cx, {{u"especes"_s, v.montantEspeces},
                                     {u"mobile"_s, v.montantMobile},
                                     {u"carte"_s, v.montantCarte},
                                     {u"virement"_s, v.montantVirement},
                                     {u"cheque"_s, v.montantCheque}});
    verifierReferences(cx, v);
    CaisseService::verifierCaisseLibre(cx, v.caisseId, CaisseService::Ecriture::Nouvelle);
    // Recomputed from the normalised sale, and used for both the split check and every stored
    // amount.
    const MontantsVente m = MontantsVente::calculer(v);
    // Compared to the cent, so that a sum of doubles never refuses an exact split.
    if (v.mode != u"credit"_s && auCentime(m.repartition - m.du) > 0.01)
        throw RepartitionPaiementException(u"La répartition des moyens de paiement ("_s +
                                           QString::number(std::llround(m.repartition)) +
                                           u") dépasse le montant dû ("_s +
                                           QString::number(std::llround(m.du)) + u")."_s);

    // Lock order: the accounts, then their holdings, then the products (with the packaging
    // types they read, shared), then the shop's packaging stock (in enregistrerEmballages). A
    // partner account the sale creates is its account's step.
    if (v.creerCompteAffinite && !v.clientId && !v.clientAffiniteId)
        v.clientAffiniteId =
            AffiniteService::creerPourVente(cx, v.clientNomCache, v.clientTelCache);
    // verifierSoldeOffert locks the account on both of its paths, so the account is held from here
    // on.
    if (v.clientId)
        verifierSoldeOffert(cx, TypeCompte::Client, *v.clientId, v);
    if (v.clientAffiniteId)
        verifierSoldeOffert(cx, TypeCompte::Affinite, *v.clientAffiniteId, v);
    // The packaging the account keeps is added to its holdings here, in the statement that
    // makes and locks them: the rest of the sale, refused, takes it back with the transaction.
    const QMap<int, double> restants = emballagesRestants(v);
    if (v.clientId)
        ComptesTiers::ajouterDetentions(cx, TypeCompte::Client, *v.clientId, restants);
    if (v.clientAffiniteId)
        ComptesTiers::ajouterDetentions(cx, TypeCompte::Affinite, *v.clientAffiniteId, restants);
    QList<int> ids;
    for (const LigneVente &l : v.lignes)
        ids << l.produit.id;
    // The locked product rows feed the three checks below and the stored names in sortirLignes.
    const QHash<int, JournalStock::Produit> produits = JournalStock::verrouiller(cx, ids);
    // Packaging, stock and prices are all checked before the first insert, so a refusal writes no
    // folio.
    verifierEmballages(cx, v, produits);
    verifierStocks(v, produits);
    verifierPrix(cx, v);

    // The folio is written already closed, with its closing time set by the server's NOW().
    const qint64 folioId =
        cx.query(u"INSERT INTO folios (client_id, client_affinite_id, client_nom_cache, "
                 "client_tel_cache, cree_par, caisse_id, statut, montant_total, remise, "
                 "montant_paye, mode_paiement, consignation, vers_compte, solde_utilise, "
                 "dette_reglee, montant_especes, montant_mobile, montant_carte, "
                 "montant_virement, montant_cheque, date_fermeture) VALUES (:cid, :caid, "
                 ":cnom, :ctel, :uid, :caisse, 'ferme', :total, :remise, :paye, :mode, "
                 ":consig, :vc, :su, :dr, :m_esp, :m_mob, :m_car, :m_vir, :m_chq, NOW())"_s,
                 {{u"cid"_s, idOuNul(v.clientId)},
                  {u"caid"_s, idOuNul(v.clientAffiniteId)},
                  {u"cnom"_s, texteOuNul(v.clientNomCache)},
                  {u"ctel"_s, texteOuNul(v.clientTelCache)},
                  {u"uid"_s, auteur},
                  {u"caisse"_s, idOuNul(v.caisseId)},
                  {u"total"_s, m.total},
                  {u"remise"_s, m.remise},
                  {u"paye"_s, v.montantPaye},
                  {u"mode"_s, v.mode},
                  {u"consig"_s, v.consignation},
                  {u"vc"_s, m.versCompte},
                  {u"su"_s, v.soldeUtilise},
                  {u"dr"_s, v.detteReglee},
                  {u"m_esp"_s, v.montantEspeces},
                  {u"m_mob"_s, v.montantMobile},
                  {u"m_car"_s, v.montantCarte},
                  {u"m_vir"_s, v.montantVirement},
                  {u"m_chq"_s, v.montantCheque}})
            .lastInsertId;
    // A missing or non-positive id is thrown like any other failure instead of being returned.
    if (folioId <= 0)
        throw std::runtime_error("Folio non créé");
    const int id = static_cast<int>(folioId);

    // Lines and packaging come after the folio because every row carries its id.
    sortirLignes(cx, id, v, auteur, produits);
    enregistrerEmballages(cx, id, v);

    // The account receives the change kept, the deposit, the unpaid credit, the debt settled and
    // the credit used, as computed above.
    if (v.clientId)
        ComptesTiers::appliquerVente(cx, TypeCompte::Client, *v.clientId, m.versCompte,
                                     v.consignation, m.resteCredit, v.detteReglee, v.soldeUtilise);
    if (v.clientAffiniteId)
        AffiniteService::mettreAJourApresVente(cx, *v.clientAffiniteId, m.versCompte,
                                               v.consignation, m.resteCredit, v.detteReglee,
                                               v.soldeUtilise);

    // A payment row is written only when something was paid; a credit sale with no advance has
    // none.
    if (v.montantPaye > 0.0)
        cx.query(u"INSERT INTO paiements (folio_id, montant, montant_paye, mode_reglement) "
                 "VALUES (:fid, :total, :paye, :mode)"_s,
                 {{u"fid"_s, id},
                  {u"total"_s, m.total},
                  {u"paye"_s, v.montantPaye},
                  {u"mode"_s, v.mode}});
    return id;
}

void VenteService::verifierSoldeOffert(Connexion &cx, TypeCompte type, int id,
                                       const NouvelleVente &v) {
    // A sale that neither settles debt nor uses credit only locks the account and checks no
    // balance.
    if (v.detteReglee <= 0.0 && v.soldeUtilise <= 0.0) {
        ComptesTiers::verrouiller(cx, type, id);
        return;
    }
    const double stocke = ComptesTiers::lireSoldes(cx, type, id).solde;
    if (!v.soldeCompteLu)
        throw SaisieRefusee(u"Solde du compte requis : la vente règle son ardoise ou utilise "
                            "son avoir."_s);
    const double lu = *v.soldeCompteLu;
    // Example: the screen showed 2000 owed, another workstation then took 1500, leaving 500
    // stored; the sale is refused with that new balance.
    if (auCentime(stocke) != auCentime(lu))
        throw Refus(u"Le solde de ce compte a changé sur un autre poste depuis le chargement de "
                    "l'écran : "_s +
                    soldeEnMots(stocke) + u"."_s);
    // Debt settled may not exceed a positive balance, credit used may not exceed a negated
    // negative one: with a balance of -300, no debt may be settled and at most 300 of credit used.
    if (auCentime(v.detteReglee) > auCentime(std::max(lu, 0.0)))
        throw SaisieRefusee(u"Ardoise incluse supérieure à ce que doit le compte ("_s +
                            Formatters::montant(std::max(lu, 0.0)) + u")."_s);
    if (auCentime(v.soldeUtilise) > auCentime(std::max(-lu, 0.0)))
        throw SaisieRefusee(u"Avoir utilisé supérieur à l'avoir du compte ("_s +
                            Formatters::montant(std::max(-lu, 0.0)) + u")."_s);
}

void VenteService::verifierEmballages(Connexion &cx, const NouvelleVente &v,
                                      const QHash<int, JournalStock::Produit> &produits) {
    // Packaging type -> units the drinks sold take, and the names of those drinks.
    QMap<int, double> attendu;
    QMap<int, QStringList> boissons;
    // A line whose product was not returned by the lock is skipped here.
    for (const LigneVente &l : v.lignes) {
        const auto p = produits.constFind(l.produit.id);
        if (p == produits.cend())
            continue;
        EmballageProduit::verifier(cx, p->nom, l.produit.emballageId, p->emballageId);
        if (p->emballageId) {
            // Units add up per packaging type, so two drinks in the same crate type count
            // together.
            attendu[*p->emballageId] += l.quantite;
            boissons[*p->emballageId] << p->nom;
        }
    }
    QMap<int, double> livre;
    for (const VenteEmballage &e : v.emballages)
        livre[e.emballage.id] += e.qteLivree;
    // Types delivered that no drink takes are added, so a stray delivery is also refused.
    QList<int> types = attendu.keys();
    for (int id : livre.keys())
        if (!attendu.contains(id))
            types << id;
    const QMap<int, TypeEmballageEnregistre> stockes = TypesEmballage::verrouiller(cx, types);
    for (int id : std::as_const(types)) {
        const auto t = stockes.constFind(id);
        // A type counts as offered only when it is stored and detenable.
        const bool offert = t != stockes.cend() && t->detenable;
        // A type that is not offered goes out with nothing, as on the screens.
        const double doit = offert ? attendu.value(id) : 0.0;
        // Example: 12 bottles taking type 4 sold, but only 10 of type 4 delivered, is refused.
        if (!memeQuantite(doit, livre.value(id)))
            throw Refus(refusEmballagesLivres(t == stockes.cend() ? nullptr : &*t, id, doit,
                                              livre.value(id), boissons.value(id)));
    }
    // Empties brought back of a type removed meanwhile would enter a stock that no page shows.
    for (const VenteEmballage &e : v.emballages)
        if (e.qteRendue > 0.0 && !stockes.contains(e.emballage.id))
            throw Refus(u"L'emballage n° %1 n'existe plus : la vente en reprend %2, rechargez "
                        "l'écran."_s.arg(QString::number(e.emballage.id),
                                         Formatters::quantite(e.qteRendue)));
    // Deposit values are compared only when the screen worked out the deposit itself.
    if (!v.consignationCalculee)
        return;
    for (const VenteEmballage &e : v.emballages) {
        const TypeEmballageEnregistre t = stockes.value(e.emballage.id);
        // Only rows leaving packaging with the customer compare the value their deposit used with
        // the stored one.
        if (e.qteLivree - e.qteRendue > 0.0 && auCentime(t.valeur) != auCentime(e.emballage.valeur))
            throw Refus(TypesEmballage::valeurModifiee(t.nom, t.valeur));
    }
}

void VenteService::verifierStocks(const NouvelleVente &v,
                                  const QHash<int, JournalStock::Produit> &produits) {
    QMap<int, double> demande;
    // Quantities add up per product, so a product on two lines is checked on its total.
    for (const LigneVente &l : v.lignes)
        demande[l.produit.id] += l.quantite;
    for (auto it = demande.cbegin(); it != demande.cend(); ++it) {
        const auto p = produits.constFind(it.key());
        // A tolerance of 0.0005 absorbs rounding: with a stock of 10, a demand of 10.0004 passes
        // and 10.001 is refused.
        if (p == produits.cend() || p->venteADecouvert || it.value() <= p->stockActuel + 0.0005)
            continue;
        throw Refus(u"Stock insuffisant pour « "_s + p->nom + u" » : disponible "_s +
                    Formatters::quantite(p->stockActuel) + u", demandé "_s +
                    Formatters::quantite(it.value()) + u"."_s);
    }
}

void VenteService::verifierPrix(Connexion &cx, const NouvelleVente &v) {
    QList<int> ids;
    // Only lines whose price came from the tariff are checked; a price typed by the cashier is
    // kept.
    for (const LigneVente &l : v.lignes)
        if (l.prixDuTarif)
            ids << l.produit.id;
    // Only the account screen prices by the customer's type.
    if (ids.isEmpty() || !v.clientId)
        return;
    QVariantMap valeurs;
    // The IN list's markers are built from the ids, with their bound values in valeurs.
    const QString marques = ListeSql::marques(ids, u"p"_s, valeurs);
    // Both rows are locked already: locking reads answer them as last committed.
    const QueryResult c = cx.query(u"SELECT type_client FROM clients WHERE id = :id FOR UPDATE"_s,
                                   {{u"id"_s, *v.clientId}});
    // A client row that is not found leaves an empty price type for prixPourType.
    const QString type = c.isEmpty() ? QString() : RowReader::text(c.first(), u"type_client"_s);
    QHash<int, StockProduit> tarifs;
    for (const Row &row :
         cx.query(u"SELECT id, nom, pv_standard, pv_special1, pv_special2, pv_special3 FROM "
                  "tarifs WHERE id IN ("_s +
                      marques + u") FOR UPDATE"_s,
                  valeurs)
             .rows) {
        const StockProduit p = StockProduit::fromJson(row);
        tarifs.insert(p.id, p);
    }
    for (const LigneVente &l : v.lignes) {
        // Lines whose tariff row was not found are skipped.
        if (!l.prixDuTarif || !tarifs.contains(l.produit.id))
            continue;
        const StockProduit &p = tarifs[l.produit.id];
        const double prix = p.prixPourType(type);
        // Prices are compared to the cent, so rounding in doubles never refuses an unchanged
        // tariff.
        if (auCentime(prix) != auCentime(l.prixUnitaire))
            throw Refus(u"Le prix de « "_s + p.nom +
                        u" » pour ce client a changé sur un autre poste depuis le chargement de "
                        "l'écran : il est maintenant de "_s +
                        Formatters::montant(prix) + u"."_s);
    }
}

void VenteService::sortirLignes(Connexion &cx, int folioId, const NouvelleVente &v, int auteur,
                                const QHash<int, JournalStock::Produit> &produits) {
    // Each journal row of this sale carries the folio number, for example "F#57" for folio 57.
    const QString reference = u"F#"_s + QString::number(folioId);
    for (const LigneVente &l : v.lignes) {
        // The name as stored, a label of the product that the screen only showed.
        const auto p = produits.constFind(l.produit.id);
        // The screen's name is used only when the product was not among the locked rows.
        const QString nom = p == produits.cend() ? l.produit.nom : p->nom;
        cx.query(u"INSERT INTO folio_lignes (folio_id, boisson_id, type, description, quantite, "
                 "prix_unitaire, montant) VALUES (:fid, :bid, 'boisson', :desc, :q, :pu, :mt)"_s,
                 {{u"fid"_s, folioId},
                  {u"bid"_s, l.produit.id},
                  {u"desc"_s, nom},
                  {u"q"_s, l.quantite},
                  {u"pu"_s, l.prixUnitaire},
                  {u"mt"_s, l.montant()}});
        JournalStock::Ligne j;
        j.produitId = l.produit.id;
        j.type = u"sortie"_s;
        j.quantite = l.quantite;
        j.motif = u"Vente"_s;
        j.reference = reference;
        j.createdBy = auteur;
        // The journal row records a positive quantity while the stock moves by its negative, an
        // exit.
        JournalStock::deplacer(cx, j, -l.quantite);
    }
}

void VenteService::enregistrerEmballages(Connexion &cx, int folioId, const NouvelleVente &v) {
    // The shop's packaging stock, after the products, in type id order.
    QList<int> vides;
    for (const VenteEmballage &e : v.emballages)
        if (e.qteRendue > 0.0)
            vides << e.emballage.id;
    // One type alone is locked by its own upsert.
    if (vides.size() > 1)
        StockEmballages::verrouiller(cx, vides);
    for (const VenteEmballage &e : v.emballages) {
        // Rows with nothing delivered and nothing returned store nothing, as verifierReferences
        // skipped them.
        if (e.qteLivree == 0.0 && e.qteRendue == 0.0)
            continue;
        cx.query(u"INSERT INTO folio_emballages (folio_id, emballage_id, qte_livree, qte_rendue) "
                 "VALUES (:fid, :eid, :liv, :ren)"_s,
                 {{u"fid"_s, folioId},
                  {u"eid"_s, e.emballage.id},
                  {u"liv"_s, e.qteLivree},
                  {u"ren"_s, e.qteRendue}});
        // Delivered packaging leaves the shop full, counted with the drinks' stock; only
        // the empties brought back enter the packaging stock.
        if (e.qteRendue > 0.0)
            StockEmballages::ajouterMagasin(cx, e.emballage.id, e.qteRendue);
    }
}

QMap<int, double> VenteService::emballagesRestants(const NouvelleVente &v) {
    QMap<int, double> out;
    for (const VenteEmballage &e : v.emballages) {
        // Example: 12 delivered and 5 returned leave 7 with the account; more returned than
        // delivered gives a negative rest, kept as well.
        const double reste = e.qteLivree - e.qteRendue;
        if (reste != 0.0)
            out[e.emballage.id] += reste;
    }
    return out;
}
