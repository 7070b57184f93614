/*
 * Shows a searchable three-column product table (name, purchase price, stock) for choosing the
 * product of an order line. The search field and every setter go through remplir, which rebuilds
 * all rows from _produitsFiltres. The click handler computes the same filtered list again, so a
 * clicked row index names the product drawn on that row. The chosen product id is kept apart from
 * the list, so it survives a new read or a new search. That product is drawn bold on a tinted
 * background.
 */
#include "screens/fournisseur/catalogue_commande.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/teinte_cellule.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CatalogueCommande::CatalogueCommande(const QList<StockProduit> &produits, const QString &echec,
                                     QWidget *parent)
    : QWidget(parent), _produits(produits), _echec(echec), _recherche(new QLineEdit),
      _table(new QTableWidget), _vide(new QLabel(u"Aucun produit"_s)) {
    setObjectName(u"CatalogueCommande"_s);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    _recherche->setObjectName(u"rechercheProduit"_s);
    _recherche->setPlaceholderText(u"Rechercher un produit…"_s);
    _recherche->setClearButtonEnabled(true);
    _recherche->addAction(MaterialIcons::icone(u"search"_s, MaterialIcons::Teinte::Discret),
                          QLineEdit::LeadingPosition);
    // Each keystroke rebuilds the whole table from the filtered list.
    connect(_recherche, &QLineEdit::textChanged, this, &CatalogueCommande::remplir);
    l->addWidget(_recherche);
    _table->setObjectName(u"catalogue"_s);
    _table->setColumnCount(3);
    _table->setHorizontalHeaderLabels({u"Désignation"_s, u"P. Achat"_s, u"Stock"_s});
    _table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    _table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    _table->setColumnWidth(1, 80);
    _table->setColumnWidth(2, 60);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setDefaultSectionSize(34);
    // The view has no selection and no focus. A choice is reported through cellClicked and drawn
    // by the tint in remplir.
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setAlternatingRowColors(true);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setTextElideMode(Qt::ElideRight);
    connect(_table, &QTableWidget::cellClicked, this, [this](int ligne, int) {
        // Recomputed at click time from the current search text and products, the same inputs
        // remplir last used, so row i is the product shown on row i.
        const QList<StockProduit> liste = _produitsFiltres();
        if (ligne >= 0 && ligne < liste.size())
            emit produitChoisi(liste.at(ligne));
    });
    l->addWidget(_table, 1);
    _vide->setAlignment(Qt::AlignCenter);
    _vide->setStyleSheet(u"font-style: italic;"_s);
    l->addWidget(_vide);
    remplir();
}

QList<StockProduit> CatalogueCommande::_produitsFiltres() const {
    const QString r = _recherche->text();
    // An empty search returns every product in its original order. Otherwise names are matched as
    // substrings, ignoring case.
    if (r.isEmpty())
        return _produits;
    QList<StockProduit> liste;
    for (const StockProduit &p : _produits)
        if (p.nom.contains(r, Qt::CaseInsensitive))
            liste.append(p);
    return liste;
}

void CatalogueCommande::setProduits(const QList<StockProduit> &produits, const QString &echec) {
    _produits = produits;
    _echec = echec;
    remplir();
}

void CatalogueCommande::setSelection(std::optional<int> produitId) {
    _selection = produitId;
    remplir();
}

void CatalogueCommande::remplir() {
    const QList<StockProduit> liste = _produitsFiltres();
    // setRowCount drops rows beyond the new count, and setItem below replaces the items of the
    // rows kept, so no stale cell remains.
    _table->setRowCount(static_cast<int>(liste.size()));
    for (int i = 0; i < liste.size(); ++i) {
        const StockProduit &p = liste.at(i);
        const bool choisi = _selection && *_selection == p.id;
        auto *nom = new QTableWidgetItem(p.nom);
        QFont f = nom->font();
        f.setBold(choisi);
        nom->setFont(f);
        auto *prix = new QTableWidgetItem(Formatters::quantite(p.prixAchat));
        prix->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *stock = new QTableWidgetItem(Formatters::quantite(p.stockActuel));
        stock->setTextAlignment(Qt::AlignCenter);
        // Negative stock takes the theme's error colour, zero takes the fixed colour, and positive
        // stock takes success. So -2, 0 and 5 fall into the three cases in that order.
        TeinteCellule::texte(stock, [q = p.stockActuel](const AppTheme &th) {
            return q < 0 ? th.error : q == 0 ? QColor(0xF5, 0x7C, 0x00) : th.success;
        });
        // Only the chosen product's row gets the tint on all three cells: the theme's primary
        // colour at alpha 40.
        for (QTableWidgetItem *it : {nom, prix, stock})
            if (choisi)
                TeinteCellule::fond(it, [](const AppTheme &th) {
                    return QColor(th.primary.red(), th.primary.green(), th.primary.blue(), 40);
                });
        _table->setItem(i, 0, nom);
        _table->setItem(i, 1, prix);
        _table->setItem(i, 2, stock);
    }
    // The label also shows when a search matches nothing, not only when the read returned no
    // product. The read failure text goes to EtatVide::afficher.
    _vide->setVisible(liste.isEmpty());
    EtatVide::afficher(_vide, u"Aucun produit"_s, _echec);
}
