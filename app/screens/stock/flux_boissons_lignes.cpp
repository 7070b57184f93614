/*
 * Turns the report's category tree into flat printable lines and gives, for each column, the text
 * and alignment used by both the screen model and the PDF. aplatirFlux numbers the lines and
 * records each category's line range. colonnesFlux picks the columns from the options.
 * texteLigneFlux and texteGroupeFlux then fill the per-line cells and per-block cells from those
 * two lists.
 */
#include "flux_boissons_lignes.h"

#include "core/utils/formatters.h"

#include <algorithm>
#include <cmath>

namespace {

// present is tested before the value is used, and callers pass 0 when the optional is empty, so no
// empty optional is ever read.
QString siPositif(bool present, double valeur, QString (*format)(double)) {
    return present && valeur > 0 ? format(valeur) : QStringLiteral("-");
}

// Returns blank rather than "-": these product-wide figures are copied onto every line of a
// product, and only the line marked premiere shows them.
QString premiereSiPositive(const LigneFlux &l, double valeur, QString (*format)(double)) {
    return l.premiere && valeur > 0 ? format(valeur) : QString();
}

} // namespace

FluxAplati aplatirFlux(const QList<ProduitSortiCategorie> &categories) {
    FluxAplati f;
    for (const ProduitSortiCategorie &c : categories) {
        const int debut = int(f.lignes.size());
        for (const ProduitSortiProduit &p : c.produits) {
            const qsizetype n =
                std::max<qsizetype>({p.lignesVente.size(), p.lignesAchat.size(), 1});
            for (qsizetype k = 0; k < n; ++k) {
                LigneFlux l;
                l.premiere = k == 0;
                l.produitNom = p.nom;
                if (k < p.lignesVente.size())
                    l.vente = p.lignesVente[k];
                if (k < p.lignesAchat.size())
                    l.achat = p.lignesAchat[k];
                l.qteDefectueux = p.qteDefectueux;
                // The defective amount is valued at the standard price: 4 units at 1500 give 6000.
                l.montantDefectueux = p.qteDefectueux * p.prixStandard;
                l.qteTransferee = p.qteTransferee;
                l.qteRecue = p.qteRecue;
                f.lignes.append(l);
            }
        }
        const int fin = int(f.lignes.size());
        // A category with no products gets no block. So every block covers at least one line, and
        // the blocks tile the lines in order without gaps.
        if (fin > debut)
            f.groupes.append({c.nom, debut, fin, c.totalAchat, c.totalVendu, c.totalDefectueux});
    }
    return f;
}

// Order matters. Entries come before sales here, even though OptionsFlux lists sales first. The
// PDF's heading groups and grand-total row are built in this same order, with 4, 4, 3 and 2
// columns per group.
QList<ColonneFlux> colonnesFlux(const OptionsFlux &o) {
    using C = ColonneFlux;
    QList<C> c{C::Categorie, C::Produit};
    if (o.entrees)
        c << C::PrixAchat << C::QteEntree << C::MontantEntree << C::TotalAchat;
    if (o.ventes)
        c << C::PrixVente << C::QteVendue << C::MontantVendu << C::TotalVendu;
    if (o.defectueux)
        c << C::QteDefect << C::MontantDefect << C::TotalDefect;
    if (o.transferts)
        c << C::QteTransferee << C::QteRecue;
    return c;
}

bool colonneDeBloc(ColonneFlux c) {
    return c == ColonneFlux::Categorie || c == ColonneFlux::TotalAchat ||
           c == ColonneFlux::TotalVendu || c == ColonneFlux::TotalDefect;
}

QString montantFlux(double montant) {
    return Formatters::nombre(montant);
}

QString quantiteFlux(double quantite) {
    return Formatters::quantite(quantite);
}

QString texteLigneFlux(const LigneFlux &l, ColonneFlux c) {
    const bool a = l.achat.has_value();
    const bool v = l.vente.has_value();
    switch (c) {
    case ColonneFlux::Produit:
        return l.produitNom;
    case ColonneFlux::PrixAchat:
        return siPositif(a, a ? l.achat->prixAchat : 0, montantFlux);
    case ColonneFlux::QteEntree:
        return siPositif(a, a ? l.achat->qte : 0, quantiteFlux);
    case ColonneFlux::MontantEntree:
        return siPositif(a, a ? l.achat->montant : 0, montantFlux);
    case ColonneFlux::PrixVente:
        return siPositif(v, v ? l.vente->prixVente : 0, montantFlux);
    case ColonneFlux::QteVendue:
        return siPositif(v, v ? l.vente->qte : 0, quantiteFlux);
    case ColonneFlux::MontantVendu:
        return siPositif(v, v ? l.vente->montant : 0, montantFlux);
    case ColonneFlux::QteDefect:
        return premiereSiPositive(l, l.qteDefectueux, quantiteFlux);
    case ColonneFlux::MontantDefect:
        return premiereSiPositive(l, l.montantDefectueux, montantFlux);
    case ColonneFlux::QteTransferee:
        return premiereSiPositive(l, l.qteTransferee, quantiteFlux);
    case ColonneFlux::QteRecue:
        return premiereSiPositive(l, l.qteRecue, quantiteFlux);
    // Categorie and the three totals land here; their text comes from texteGroupeFlux.
    default:
        return QString();
    }
}

QString texteGroupeFlux(const GroupeFlux &g, ColonneFlux c) {
    switch (c) {
    case ColonneFlux::Categorie:
        return g.categorie;
    case ColonneFlux::TotalAchat:
        return montantFlux(g.totalAchat);
    case ColonneFlux::TotalVendu:
        return montantFlux(g.totalVendu);
    case ColonneFlux::TotalDefect:
        return montantFlux(g.totalDefectueux);
    default:
        return QString();
    }
}

Qt::Alignment alignementFlux(ColonneFlux c) {
    switch (c) {
    case ColonneFlux::Produit:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case ColonneFlux::PrixAchat:
    case ColonneFlux::MontantEntree:
    case ColonneFlux::PrixVente:
    case ColonneFlux::MontantVendu:
    case ColonneFlux::MontantDefect:
        return Qt::AlignRight | Qt::AlignVCenter;
    // Quantities and the block columns are centred.
    default:
        return Qt::AlignCenter;
    }
}
