#pragma once

#include "flux_boissons_lignes.h"
#include "models/parametres/config_cave.h"
#include "models/ventes/produit_sorti_categorie.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QList>

// Everything the drinks-flow document is built from. It is copied whole into the
// background worker, which sees nothing else: no screen, no database.
struct FluxPdfArgs {
    ConfigCave config; // name and address for the banner, formatFacture for the paper
    QList<ProduitSortiCategorie> categories;
    bool ventes = true;
    bool defectueux = false;
    bool entrees = false;
    bool transferts = false;
    QDateTime debut;
    QDateTime fin;
};

// How the document is cut into pages, decided before anything is drawn.
struct PlanFluxPdf {
    bool a5 = false;
    bool paysage = false;
    qreal taille = 7;         // base text size
    int capacitePremiere = 0; // rows on the first page
    int capaciteSuivante = 0; // rows on each later page
    QList<int> lignesParPage; // rows of each page holding rows
    int pageTotal = 0;        // page (from 0) of the grand total row
    int pages() const { return pageTotal + 1; }
};

// Landscape for 3 or 4 options, or 2 on A5; rows per page from the page height; the
// grand total follows the last row when 32 points are left, else gets a page of its own.
PlanFluxPdf planFluxPdf(const QString &formatFacture, int nombreOptions, int nombreLignes);

// A column's width as the layout rules give it: the columns share the page's width in
// proportion to these.
qreal largeurColonneFluxPdf(ColonneFlux colonne);

// Line breaks become blanks, then the ends are trimmed.
QString pdfSafe(const QString &texte);

// Lays the document out and answers its bytes. Loads its own fonts, so it may run on
// any thread.
QByteArray genererFluxPdfBytesV2(const FluxPdfArgs &args);

// The same on a worker of the global pool, from a copy of `args`.
QFuture<QByteArray> genererFluxPdfEnArrierePlan(const FluxPdfArgs &args);
