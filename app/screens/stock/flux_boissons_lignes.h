#pragma once

#include "models/ventes/produit_sorti_categorie.h"

#include <QList>
#include <QString>

#include <optional>

// Which kinds of movement the drinks-flow report covers.
struct OptionsFlux {
    bool ventes = true;
    bool defectueux = false;
    bool entrees = false;
    bool transferts = false;

    int nombre() const { return int(ventes) + int(defectueux) + int(entrees) + int(transferts); }
    bool aucune() const { return nombre() == 0; }
};

// The columns of the report, left to right; a group shows only when its option is on.
enum class ColonneFlux {
    Categorie,
    Produit,
    PrixAchat,
    QteEntree,
    MontantEntree,
    TotalAchat,
    PrixVente,
    QteVendue,
    MontantVendu,
    TotalVendu,
    QteDefect,
    MontantDefect,
    TotalDefect,
    QteTransferee,
    QteRecue,
};

// One printed line: a product takes as many lines as its longest list of prices, the
// k-th sale price paired with the k-th purchase price.
struct LigneFlux {
    bool premiere = true; // first line of its product
    QString produitNom;
    std::optional<ProduitSortiLignePrix> vente;
    std::optional<ProduitSortiLigneAchat> achat;
    double qteDefectueux = 0;
    double montantDefectueux = 0;
    double qteTransferee = 0;
    double qteRecue = 0;
};

// One category block over the lines [debut, fin).
struct GroupeFlux {
    QString categorie;
    int debut = 0;
    int fin = 0;
    double totalAchat = 0;
    double totalVendu = 0;
    double totalDefectueux = 0;
};

struct FluxAplati {
    QList<LigneFlux> lignes;
    QList<GroupeFlux> groupes;
};

FluxAplati aplatirFlux(const QList<ProduitSortiCategorie> &categories);
QList<ColonneFlux> colonnesFlux(const OptionsFlux &options);
// The category-wide columns, drawn as one cell over the whole block.
bool colonneDeBloc(ColonneFlux colonne);

// French grouping: amounts whole ("1 250"), quantities with at most two decimals ("2,5").
QString montantFlux(double montant);
QString quantiteFlux(double quantite);

// What a line shows in a per-line column: "-" for a missing or non-positive price,
// quantity or amount; the defective and transfer figures only on the product's first
// line and only when positive. Empty for the block columns.
QString texteLigneFlux(const LigneFlux &ligne, ColonneFlux colonne);
// The block columns' text: the category and its totals.
QString texteGroupeFlux(const GroupeFlux &groupe, ColonneFlux colonne);
// Prices and amounts to the right, quantities centred, names to the left.
Qt::Alignment alignementFlux(ColonneFlux colonne);
