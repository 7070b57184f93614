#pragma once

#include "models/stock/emballage.h"
#include "models/stock/stock_produit.h"
#include "models/ventes/ligne_vente.h"
#include "models/ventes/vente_emballage.h"

#include <QList>
#include <QMap>
#include <QString>

// The cart of a counter sale and the packaging that follows it, without any widget: both
// sale screens drive it and draw what it holds. Every change of the cart re-derives the
// packaging delivered and, while the deposit box is ticked, the deposit amount.
class PanierVente {
public:
    // The account screen prices by the customer's type; the walk-in screen always at the
    // standard price.
    explicit PanierVente(bool prixParType) : _prixParType(prixParType) {}

    // A load: the catalogue and the packaging types offered. The cart's lines keep their
    // quantities and prices and take their products as just read. A new load puts the rows
    // back to zero; a load that keeps the entry (after a refused sale) keeps what the cashier
    // gave the rows, both boxes and a typed deposit: the returns typed for a type the load
    // does not offer (its read failed) come back with its row.
    void charger(const QList<StockProduit> &produits, const QList<Emballage> &emballages,
                 bool garderSaisie = false);

    const QList<StockProduit> &produits() const { return _produits; }
    // Products whose name contains the search text (lower-cased, trimmed); all when blank.
    QList<StockProduit> produitsFiltres(const QString &recherche) const;

    // The customer's price type ("standard", "ps1" ... ); setting it re-prices every line
    // on the account screen, replacing prices typed by hand.
    void setTypeClient(const QString &typeClient);
    double prixPourType(const StockProduit &p) const;

    // Adds `qteTexte` units at `prixTexte` (an unreadable price is 0), merging with the
    // product's line at the new price. Answers the refusal, empty when added.
    QString ajouterLigne(const StockProduit &p, const QString &qteTexte, const QString &prixTexte);
    // A line's new quantity; 0 or less is ignored. Passes the same stock test as an add,
    // so a product not sold short cannot be oversold from the cart. Answers the refusal.
    QString setQuantite(int index, double quantite);
    void supprimerLigne(int index);
    void vider();

    const QList<LigneVente> &lignes() const { return _lignes; }
    bool estVide() const { return _lignes.isEmpty(); }
    double totalBoisson() const;

    // Packaging rows, one per type offered, in the order of the types.
    const QList<VenteEmballage> &emballages() const { return _embPanier; }
    QString renduTexte(int emballageId) const { return _rendus.value(emballageId, "0"); }
    // The returned quantity typed for a type; a blank text is written back as "0".
    void setRendu(int emballageId, const QString &texte);
    bool rendusAuto() const { return _rendusAuto; }
    // "Emballages Rendus :": every returned quantity follows the delivered one, or is 0.
    void setRendusAuto(bool actif);
    // Packaging rows with more delivered than returned.
    QList<VenteEmballage> emballagesNonRendus() const;

    bool consignationActive() const { return _consignationActive; }
    void setConsignationActive(bool actif);
    const QString &consignationTexte() const { return _consignationTexte; }
    void setConsignationTexte(const QString &texte) {
        _consignationTexte = texte;
        _consignationCalculee = false;
    }
    // Whether the deposit charged is the one worked out from the rows, not one typed.
    bool consignationSuitLesLignes() const { return _consignationActive && _consignationCalculee; }
    // The deposit charged: 0 while the box is not ticked.
    double consignationSaisie() const;
    // Deposit for the units not returned, whole FCFA (halves away from zero).
    double consignationCalculee() const;

    // Rows back to 0 delivered, 0 returned; both boxes unticked, deposit "0".
    void reinitialiserEmballages();

private:
    // One row per type offered; every returned quantity typed is kept.
    void construireLignesEmballages();
    QString testerStock(const StockProduit &p, double dejaDansPanier, double demande) const;
    void recalculerEmballages();
    void lireRendus();

    bool _prixParType;
    QString _typeClient = QStringLiteral("standard");
    QList<StockProduit> _produits;
    QList<Emballage> _emballagesOfferts;
    QList<LigneVente> _lignes;
    QList<VenteEmballage> _embPanier;
    QMap<int, QString> _rendus;
    bool _rendusAuto = false;
    bool _consignationActive = false;
    QString _consignationTexte = QStringLiteral("0");
    bool _consignationCalculee = false;
};
