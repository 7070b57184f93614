/*
 * Lets the user pick defective products from the stock list, gather them in a basket of withdrawal
 * lines, and hand that basket to the validation callback. Clicking a row sets _produitSelectionne
 * and fills the entry row. ajouterLigne checks the quantity and price, then adds a LigneRetrait or
 * merges it into an existing one. majPanier rebuilds the basket table with minus, plus, quantity
 * and remove widgets on each row, which find their line again by product id. majPied keeps the
 * total and the Valider button in step and emits panierChange. valider locks the tab through
 * setSaving while _onValider runs, and empties the basket when it returns true.
 */
#include "screens/stock/defectueux_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/bornes_nombre.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture_nombre.h"
#include "core/widgets/bulle_message.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/teinte_cellule.h"
#include "screens/stock/format_quantite.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Stock colours in the product list: green above zero and orange at exactly zero; below zero uses
// the theme's error colour.
const QColor vert(0x27, 0xAE, 0x60);
const QColor orange(0xF3, 0x9C, 0x12);
// The role under which each list row's name item stores its product id, read back on a click.
const int roleId = Qt::UserRole;

// Basket column indices, in the same order as the header labels given to the basket table in
// construire.
enum ColonnePanier { CDesignation, CPrix, CQuantite, CPerte, CMotif, CRetirer };

// The tables are read-only, with no selection and no focus: the list reacts to clicks, and basket
// quantities are edited through cell widgets instead.
QTableWidget *nouvelleTable(const QStringList &entetes) {
    auto *t = new QTableWidget(0, int(entetes.size()));
    t->setHorizontalHeaderLabels(entetes);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->setShowGrid(false);
    t->setAlternatingRowColors(true);
    t->setWordWrap(false);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
}

QTableWidgetItem *item(const QString &texte, Qt::Alignment alignement = Qt::AlignLeft) {
    auto *i = new QTableWidgetItem(texte);
    i->setTextAlignment(alignement | Qt::AlignVCenter);
    return i;
}

// The validator only restricts characters, to digits, dot, comma, space and the no-break spaces
// U+00A0 and U+202F. The value is read and checked later, by LectureNombre or BornesNombre.
QLineEdit *champ(const QString &indice, bool nombre) {
    auto *e = new QLineEdit;
    e->setPlaceholderText(indice);
    if (nombre) {
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9., \\x{00A0}\\x{202F}]*")), e));
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    return e;
}

// Small square icon buttons, 26 by 26 with an 18 icon, used in the basket's quantity and remove
// cells.
QToolButton *petitBouton(const QString &icone, MaterialIcons::Teinte teinte, const QString &aide) {
    auto *b = new QToolButton;
    b->setIcon(MaterialIcons::icone(icone, teinte, 18));
    b->setToolTip(aide);
    b->setFixedSize(26, 26);
    return b;
}

} // namespace

// After the widgets are built, the list, entry row and basket are filled once; the basket starts
// empty, so Valider starts disabled.
DefectueuxTab::DefectueuxTab(const QList<StockProduit> &produits, Validation onValider,
                             QWidget *parent)
    : QWidget(parent), _produits(produits), _onValider(std::move(onValider)) {
    construire();
    majListeProduits();
    majMontant();
    majPanier();
}

void DefectueuxTab::construire() {
    // The card keeps its width between 1150 and 1460: a narrower window scrolls across it
    // rather than squeezing the basket's columns and the entry row.
    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(defile);
    auto *fond = new QWidget;
    auto *exterieur = new QHBoxLayout(fond);
    exterieur->setContentsMargins(24, 16, 24, 16);
    auto *carte = new QFrame;
    _carte = carte;
    carte->setProperty("card", true);
    carte->setMinimumSize(1150, 520);
    carte->setMaximumSize(1460, 900);
    exterieur->addWidget(carte);
    defile->setWidget(fond);

    auto *colonne = new QVBoxLayout(carte);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    auto *barre = new QLabel(QStringLiteral("Retrait de produit défectueux"));
    barre->setObjectName(QStringLiteral("titreCarte"));
    barre->setProperty("role", "cardTitle");
    colonne->addWidget(barre);

    auto *corps = new QHBoxLayout;
    corps->setContentsMargins(12, 12, 12, 12);
    corps->setSpacing(12);
    colonne->addLayout(corps, 1);

    // Products to pick from.
    auto *gauche = new QWidget;
    // Kept so that resizeEvent can widen the product list along with the card.
    _gauche = gauche;
    gauche->setFixedWidth(320);
    auto *g = new QVBoxLayout(gauche);
    g->setContentsMargins(0, 0, 0, 0);
    _rechercheEdit = new QLineEdit;
    _rechercheEdit->setPlaceholderText(QStringLiteral("Rechercher un produit…"));
    _rechercheEdit->setClearButtonEnabled(true);
    _rechercheEdit->addAction(
        MaterialIcons::icone(QStringLiteral("search"), MaterialIcons::Teinte::Discret),
        QLineEdit::LeadingPosition);
    g->addWidget(_rechercheEdit);
    _listeProduits = nouvelleTable(
        {QStringLiteral("Désignation"), QStringLiteral("Prix"), QStringLiteral("Stock")});
    _listeProduits->setObjectName(QStringLiteral("listeProduits"));
    _listeProduits->setAlternatingRowColors(false);
    // A long name takes a second line before it is cut.
    _listeProduits->setWordWrap(true);
    _listeProduits->setCursor(Qt::PointingHandCursor);
    _listeProduits->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _listeProduits->setColumnWidth(1, 80);
    _listeProduits->setColumnWidth(2, 60);
    _listeProduits->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _listeProduits->verticalHeader()->setDefaultSectionSize(34);
    // Kept so that setProduits can show a read failure in the list's empty state.
    _etatVideProduits = EtatVide::installer(_listeProduits, QStringLiteral("Aucun produit"));
    g->addWidget(_listeProduits, 1);
    corps->addWidget(gauche);

    auto *separateur = new QFrame;
    separateur->setFixedWidth(1);
    separateur->setProperty("dividerV", true);
    corps->addWidget(separateur);

    // Quick entry above the basket.
    auto *droite = new QVBoxLayout;
    droite->setSpacing(10);
    corps->addLayout(droite, 1);
    _zoneSaisie = new QWidget;
    auto *saisie = new QHBoxLayout(_zoneSaisie);
    saisie->setContentsMargins(0, 0, 0, 0);
    _nomSelection = new QLabel;
    _nomSelection->setMinimumWidth(160);
    _prixEdit = champ(QStringLiteral("Prix U."), true);
    _prixEdit->setFixedWidth(110);
    _prixEdit->setObjectName(QStringLiteral("prix"));
    auto *devise = new QLabel(QStringLiteral("FCFA"));
    devise->setProperty("role", "muted");
    _qteEdit = champ(QStringLiteral("Quantité"), true);
    _qteEdit->setFixedWidth(80);
    _qteEdit->setObjectName(QStringLiteral("quantite"));
    _qteEdit->setAlignment(Qt::AlignCenter);
    // The quantity field starts at 1, and is reset to 1 on each selection and after each add.
    _qteEdit->setText(QStringLiteral("1"));
    // Bubbles under the quantity and price fields show refusals from ajouterLigne; the user's next
    // edit of a field clears its bubble.
    _bulleQte = new BulleMessage(_qteEdit);
    _bullePrix = new BulleMessage(_prixEdit);
    _montant = new QLabel(QStringLiteral("—"));
    _montant->setFixedWidth(130);
    _montant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _montant->setProperty("role", "amountBox");
    _motifEdit = champ(QStringLiteral("Motif (optionnel)"), false);
    _motifEdit->setObjectName(QStringLiteral("motif"));
    _montant->setObjectName(QStringLiteral("montant"));
    _ajouter = new QPushButton(
        MaterialIcons::icone(QStringLiteral("add"), MaterialIcons::Teinte::SurPrimaire),
        QStringLiteral("Ajouter"));
    _ajouter->setObjectName(QStringLiteral("ajouter"));
    saisie->addWidget(_nomSelection, 1);
    saisie->addWidget(_prixEdit);
    saisie->addWidget(devise);
    saisie->addWidget(_qteEdit);
    saisie->addWidget(_montant);
    saisie->addWidget(_motifEdit, 1);
    saisie->addWidget(_ajouter);
    droite->addWidget(_zoneSaisie);

    _tablePanier = nouvelleTable({QStringLiteral("Désignation"), QStringLiteral("Prix U."),
                                  QStringLiteral("Quantité"), QStringLiteral("Perte"),
                                  QStringLiteral("Motif"), QString()});
    _tablePanier->setObjectName(QStringLiteral("panier"));
    QHeaderView *h = _tablePanier->horizontalHeader();
    h->setSectionResizeMode(CDesignation, QHeaderView::Stretch);
    h->setSectionResizeMode(CMotif, QHeaderView::Stretch);
    _tablePanier->setColumnWidth(CPrix, 120);
    _tablePanier->setColumnWidth(CQuantite, 110);
    _tablePanier->setColumnWidth(CPerte, 130);
    _tablePanier->setColumnWidth(CRetirer, 40);
    _tablePanier->horizontalHeaderItem(CPrix)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _tablePanier->horizontalHeaderItem(CPerte)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _tablePanier->verticalHeader()->setDefaultSectionSize(40);
    EtatVide::installer(_tablePanier,
                        QStringLiteral("Panier vide — cliquer sur un produit pour commencer"));
    droite->addWidget(_tablePanier, 1);

    auto *pied = new QHBoxLayout;
    _total = new QLabel;
    _total->setProperty("role", "totalLoss");
    _valider = new BusyButton(
        QStringLiteral("Valider"),
        MaterialIcons::icone(QStringLiteral("check"), MaterialIcons::Teinte::SurPrimaire));
    _valider->setObjectName(QStringLiteral("valider"));
    _total->setObjectName(QStringLiteral("total"));
    pied->addWidget(_total);
    pied->addStretch();
    pied->addWidget(_valider);
    droite->addLayout(pied);

    // The list is filtered again on every change of the search text.
    connect(_rechercheEdit, &QLineEdit::textChanged, this, [this] { majListeProduits(); });
    // A click in any cell of a row picks the product whose id is stored on that row's column-0
    // item.
    connect(_listeProduits, &QTableWidget::cellClicked, this, [this](int row, int) {
        selectionnerProduit(_listeProduits->item(row, 0)->data(roleId).toInt());
    });
    // Connected to textEdited, so only the user's own typing clears the bubble; the setText calls
    // elsewhere call majMontant themselves.
    connect(_prixEdit, &QLineEdit::textEdited, this, [this] {
        _bullePrix->afficher(QString());
        majMontant();
    });
    connect(_qteEdit, &QLineEdit::textEdited, this, [this] {
        _bulleQte->afficher(QString());
        majMontant();
    });
    // Enter in the quantity or reason field adds the line, like the Ajouter button; the price
    // field has no such shortcut.
    connect(_qteEdit, &QLineEdit::returnPressed, this, &DefectueuxTab::ajouterLigne);
    connect(_motifEdit, &QLineEdit::returnPressed, this, &DefectueuxTab::ajouterLigne);
    connect(_ajouter, &QPushButton::clicked, this, &DefectueuxTab::ajouterLigne);
    connect(_valider, &QPushButton::clicked, this, &DefectueuxTab::valider);
}

// The selection survives only if its product is still in the new list. The basket is left as it
// is, even for products that are no longer listed.
void DefectueuxTab::setProduits(const QList<StockProduit> &produits, const QString &echec) {
    _produits = produits;
    _etatVideProduits->setEchec(echec);
    if (_produitSelectionne && !produit(_produitSelectionne))
        _produitSelectionne = 0;
    majListeProduits();
    majMontant();
}

// Linear search by id; the pointer points into _produits and holds only until that list is
// replaced.
const StockProduit *DefectueuxTab::produit(int produitId) const {
    for (const StockProduit &p : _produits)
        if (p.id == produitId)
            return &p;
    return nullptr;
}

// Case-insensitive substring filter on the trimmed search text: "bie" keeps any name containing
// it, in any case. Repaints are held off while the rows are rebuilt.
void DefectueuxTab::majListeProduits() {
    const QString q = _rechercheEdit->text().trimmed().toLower();
    _listeProduits->setUpdatesEnabled(false);
    _listeProduits->clearContents();
    _listeProduits->setRowCount(0);
    for (const StockProduit &p : _produits) {
        if (!q.isEmpty() && !p.nom.toLower().contains(q))
            continue;
        const int r = _listeProduits->rowCount();
        _listeProduits->insertRow(r);
        auto *nom = item(p.nom);
        nom->setData(roleId, p.id);
        nom->setToolTip(p.nom);
        // The selected product is shown in bold, in the theme's olive colour.
        if (p.id == _produitSelectionne) {
            QFont f = nom->font();
            f.setBold(true);
            nom->setFont(f);
            TeinteCellule::texte(nom, &AppTheme::olive);
        }
        _listeProduits->setItem(r, 0, nom);
        _listeProduits->setItem(r, 1, item(FormatQuantite::groupe(p.prixAchat), Qt::AlignRight));
        auto *stock = item(FormatQuantite::texte(p.stockActuel), Qt::AlignHCenter);
        // Example: a stock of -2 shows in the error colour, 0 in orange and 5 in green; every
        // stock figure is bold.
        stock->setForeground(p.stockActuel < 0    ? AppTheme::current().error
                             : p.stockActuel == 0 ? orange
                                                  : vert);
        QFont fs = stock->font();
        fs.setBold(true);
        stock->setFont(fs);
        _listeProduits->setItem(r, 2, stock);
    }
    _listeProduits->setUpdatesEnabled(true);
}

void DefectueuxTab::selectionnerProduit(int produitId) {
    const StockProduit *p = produit(produitId);
    if (!p)
        return;
    _produitSelectionne = produitId;
    _qteEdit->setText(QStringLiteral("1"));
    // The price is prefilled with the purchase price rounded to a whole number, so 1250.6 gives
    // 1251; zero or a negative price leaves the field empty to be typed.
    _prixEdit->setText(p->prixAchat > 0 ? QString::number(std::llround(p->prixAchat)) : QString());
    _motifEdit->clear();
    majListeProduits();
    majMontant();
    // The 1 is selected, so typing a digit replaces it.
    _qteEdit->setFocus();
    _qteEdit->selectAll();
}

// Ajouter is enabled only with a product selected and no save running. The amount is quantity
// times price, with an unreadable field counting as 0, so 3 and 500 show 1500.
void DefectueuxTab::majMontant() {
    const StockProduit *p = produit(_produitSelectionne);
    _ajouter->setEnabled(p != nullptr && !_saving);
    if (!p) {
        _nomSelection->setText(QStringLiteral("← Cliquer sur un produit"));
        SuiviTheme::feuille(_nomSelection,
                            [](const AppTheme &) { return QStringLiteral("font-style: italic;"); });
        _nomSelection->setProperty("role", "muted");
        _montant->setText(QStringLiteral("—"));
        return;
    }
    _nomSelection->setText(p->nom);
    _nomSelection->setProperty("role", QVariant());
    SuiviTheme::feuille(_nomSelection, [](const AppTheme &t) {
        return QStringLiteral("font-weight: 700; color: %1;").arg(t.olive.name());
    });
    const double q = LectureNombre::lire(_qteEdit->text()).value_or(0.0);
    const double prix = LectureNombre::lire(_prixEdit->text()).value_or(0.0);
    _montant->setText(Formatters::montant(q * prix));
}

void DefectueuxTab::ajouterLigne() {
    const StockProduit *p = produit(_produitSelectionne);
    if (!p || _saving)
        return;
    // A reading that is horsColonne shows its erreur under the quantity field and stops the add.
    const BornesNombre::Lecture qte = BornesNombre::quantite().lire(_qteEdit->text(), std::nullopt);
    if (qte.horsColonne()) {
        _bulleQte->afficher(qte.erreur);
        return;
    }
    const std::optional<double> quantite = qte.valeur;
    // A missing, zero or negative quantity goes to a snack bar instead of the bubble.
    if (!quantite || *quantite <= 0) {
        SnackBar::erreur(this, QStringLiteral("Quantité invalide"));
        return;
    }
    // A typed price that cannot be read is refused rather than taken as 0; so is one that
    // the withdrawal's column cannot hold, or a negative one.
    const BornesNombre::Lecture lu = BornesNombre::prix().lire(_prixEdit->text());
    // An unreadable price gets a fixed message; any other refusal shows the erreur that
    // BornesNombre gave.
    if (!lu.valeur) {
        _bullePrix->afficher(lu.refus == BornesNombre::Refus::Illisible
                                 ? QStringLiteral("Prix invalide")
                                 : lu.erreur);
        return;
    }
    const double prix = *lu.valeur;
    const QString motif = _motifEdit->text().trimmed();
    // Each product has at most one basket line. Example: a line of 2 at 500, plus 3 at 450,
    // becomes 5 at 450; the reason is replaced only when a new one was typed.
    auto existante = std::find_if(_panier.begin(), _panier.end(),
                                  [&](const LigneRetrait &l) { return l.produitId == p->id; });
    if (existante != _panier.end()) {
        existante->quantite += *quantite;
        existante->prixUnitaire = prix;
        if (!motif.isEmpty())
            existante->motif = motif;
    } else {
        _panier.append(LigneRetrait{p->id, p->nom, *quantite, prix, motif});
    }
    // After an add, the selection and entry row are reset, so the next line needs a new click in
    // the list.
    _produitSelectionne = 0;
    _qteEdit->setText(QStringLiteral("1"));
    _prixEdit->clear();
    _motifEdit->clear();
    majListeProduits();
    majMontant();
    majPanier();
}

// The whole table is rebuilt from _panier. One validator, owned by the table, is shared by every
// row's quantity field and allows only digits, dot and comma.
void DefectueuxTab::majPanier() {
    _tablePanier->clearContents();
    _tablePanier->setRowCount(int(_panier.size()));
    const auto *filtre = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.,]*")), _tablePanier);
    for (int i = 0; i < _panier.size(); ++i) {
        const LigneRetrait &l = _panier[i];
        auto *nom = item(l.nom);
        nom->setToolTip(l.nom);
        _tablePanier->setItem(i, CDesignation, nom);
        _tablePanier->setItem(i, CPrix, item(Formatters::montant(l.prixUnitaire), Qt::AlignRight));
        _tablePanier->setItem(i, CPerte, item(Formatters::montant(l.perte()), Qt::AlignRight));
        auto *motif = item(l.motif.isEmpty() ? QStringLiteral("—") : l.motif);
        if (l.motif.isEmpty())
            motif->setForeground(AppTheme::current().textMuted);
        _tablePanier->setItem(i, CMotif, motif);

        auto *qte = new QWidget;
        auto *h = new QHBoxLayout(qte);
        h->setContentsMargins(2, 0, 2, 0);
        h->setSpacing(2);
        auto *moins = petitBouton(QStringLiteral("remove"), MaterialIcons::Teinte::Texte,
                                  QStringLiteral("Moins"));
        auto *plus = petitBouton(QStringLiteral("add"), MaterialIcons::Teinte::Texte,
                                 QStringLiteral("Plus"));
        auto *cellule = new QLineEdit(FormatQuantite::texte(l.quantite));
        cellule->setObjectName(QStringLiteral("quantitePanier"));
        cellule->setFixedWidth(44);
        cellule->setAlignment(Qt::AlignCenter);
        cellule->setValidator(filtre);
        cellule->setStyleSheet(QStringLiteral("padding: 2px;"));
        cellule->installEventFilter(this);
        h->addWidget(moins);
        h->addWidget(cellule);
        h->addWidget(plus);
        _tablePanier->setCellWidget(i, CQuantite, qte);

        // Each row's handlers capture the product id, not the row number, and look up the line's
        // current index when they run; -1 means the line is gone.
        const int id = l.produitId;
        auto index = [this, id] {
            for (int k = 0; k < _panier.size(); ++k)
                if (_panier[k].produitId == id)
                    return k;
            return -1;
        };
        connect(moins, &QToolButton::clicked, this, [this, index] {
            const int k = index();
            // Minus never takes a line out; the remove button does.
            if (k >= 0 && _panier[k].quantite > 1)
                setQte(k, _panier[k].quantite - 1);
        });
        connect(plus, &QToolButton::clicked, this, [this, index] {
            const int k = index();
            if (k >= 0)
                setQte(k, _panier[k].quantite + 1);
        });
        // While the user types, a readable positive value updates the line, its loss cell and the
        // footer, without rewriting the field; anything else waits until editing ends.
        connect(cellule, &QLineEdit::textEdited, this, [this, index](const QString &t) {
            const int k = index();
            const std::optional<double> q = LectureNombre::lire(t);
            if (k < 0 || !q || *q <= 0)
                return;
            _panier[k].quantite = *q;
            _tablePanier->item(k, CPerte)->setText(Formatters::montant(_panier[k].perte()));
            majPied();
        });
        // When editing ends, a valid value is applied through setQte; otherwise the field goes
        // back to the stored quantity, so "0" returns to "3".
        connect(cellule, &QLineEdit::editingFinished, this, [this, index, cellule] {
            const int k = index();
            if (k < 0)
                return;
            const std::optional<double> q = LectureNombre::lire(cellule->text());
            if (q && *q > 0)
                setQte(k, *q);
            else
                cellule->setText(FormatQuantite::texte(_panier[k].quantite));
        });

        auto *retirer = petitBouton(QStringLiteral("delete"), MaterialIcons::Teinte::Erreur,
                                    QStringLiteral("Retirer"));
        connect(retirer, &QToolButton::clicked, this, [this, index] {
            const int k = index();
            if (k >= 0)
                retirerDuPanier(k);
        });
        auto *centre = new QWidget;
        auto *hc = new QHBoxLayout(centre);
        hc->setContentsMargins(0, 0, 0, 0);
        hc->addWidget(retirer, 0, Qt::AlignCenter);
        _tablePanier->setCellWidget(i, CRetirer, centre);
    }
    majPied();
}

// Example: a width of 1348 leaves 1300 once the 24 + 24 outer margins are taken off, which is
// within the bounds, so the list gets 320 × 1300 / 1150 = 361 in integer division.
void DefectueuxTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The list widens with the card, never under its base width.
    _gauche->setFixedWidth(qMax(320, 320 * qBound(1150, width() - 48, 1460) / 1150));
}

// Only the basket's quantity fields have this filter installed. selectAll is queued with a zero
// timer, so it runs after the focusing click has placed the cursor.
bool DefectueuxTab::eventFilter(QObject *watched, QEvent *event) {
    // A click in a basket quantity selects it whole, ready to be retyped.
    if (event->type() == QEvent::FocusIn)
        if (auto *e = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, e, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, event);
}

// Updates the line, its field, its loss cell and the footer in place, without rebuilding the
// table, so the edited field keeps its focus.
void DefectueuxTab::setQte(int index, double quantite) {
    _panier[index].quantite = quantite;
    if (auto *qte = _tablePanier->cellWidget(index, CQuantite))
        if (auto *cellule = qte->findChild<QLineEdit *>())
            cellule->setText(FormatQuantite::texte(quantite));
    _tablePanier->item(index, CPerte)->setText(Formatters::montant(_panier[index].perte()));
    majPied();
}

void DefectueuxTab::retirerDuPanier(int index) {
    _panier.removeAt(index);
    // Rebuilt after the click that asked for it is over: the button belongs to the row.
    QTimer::singleShot(0, this, &DefectueuxTab::majPanier);
}

// The sum of every line's perte(); majPied shows it after "Total pertes".
double DefectueuxTab::totalPerte() const {
    double total = 0;
    for (const LigneRetrait &l : _panier)
        total += l.perte();
    return total;
}

// The number of lines with a positive quantity; it sets the Valider label and decides whether
// validation is allowed.
int DefectueuxTab::nbValides() const {
    return int(std::count_if(_panier.begin(), _panier.end(),
                             [](const LigneRetrait &l) { return l.quantite > 0; }));
}

void DefectueuxTab::majPied() {
    // The total stays blank while the basket is empty.
    _total->setText(_panier.isEmpty()
                        ? QString()
                        : QStringLiteral("Total pertes : ") + Formatters::montant(totalPerte()));
    const int n = nbValides();
    _valider->setText(n > 0 ? QStringLiteral("Valider (%1)").arg(n) : QStringLiteral("Valider"));
    // Valider is enabled only when no save is running and at least one line counts.
    _valider->setEnabled(!_saving && n > 0);
    emit panierChange();
}

void DefectueuxTab::setSaving(bool saving) {
    _saving = saving;
    // The basket, the entry row and the list are locked while a withdrawal is written.
    _zoneSaisie->setEnabled(!saving);
    _tablePanier->setEnabled(!saving);
    _listeProduits->setEnabled(!saving);
    _rechercheEdit->setEnabled(!saving);
    _valider->setBusy(saving);
    // majPied and majMontant check Valider and Ajouter again against the new _saving.
    majPied();
    majMontant();
}

void DefectueuxTab::valider() {
    if (_saving || nbValides() == 0)
        return;
    setSaving(true);
    QPointer<DefectueuxTab> moi(this);
    // _onValider receives the whole basket, and its result decides whether the basket is cleared;
    // on false, the lines stay for another try.
    const bool ok = _onValider(_panier);
    // The screen may have dropped the tab while the withdrawal was written.
    if (!moi)
        return;
    // The lock is lifted whatever the result, before the basket is cleared.
    setSaving(false);
    if (ok) {
        _panier.clear();
        majPanier();
    }
}
