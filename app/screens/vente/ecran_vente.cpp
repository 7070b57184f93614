/*
 * Builds and runs a point-of-sale screen: a product catalogue on the left; a quick-entry bar, a
 * cart table and a payment footer on the right; and a header band holding the customer, packaging
 * and payment-mode zones. Each user edit is passed to the cart object `_panier` or the payment
 * object `_reglement`, and then `rafraichir()` rewrites every widget from those two objects,
 * skipping most fields that have the focus so typing is not overwritten. `construire()` must run
 * first: it creates every widget and ends with a full load of products, packaging types, settings
 * and accounts. `disposer()` reshapes the layout on each resize. `_encaisser()` checks the sale,
 * saves it through the sale service, offers a receipt, then clears the screen and reloads.
 */
#include "screens/vente/ecran_vente.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture_nombre.h"
#include "core/utils/montant_formatter.h"
#include "core/utils/recu_vente_pdf.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_montant.h"
#include "core/widgets/defilement_vertical.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/dialog_choix_impression.h"
#include "core/widgets/dialog_confirmation.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/filet.h"
#include "core/widgets/label_elide.h"
#include "core/widgets/largeur_champ.h"
#include "core/widgets/lectures_manquantes.h"
#include "core/widgets/legende_champ.h"
#include "core/widgets/pile_caisse.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/titre_ecran.h"
#include "models/caisse/caisse_verrouillee_exception.h"
#include "models/ventes/repartition_paiement_exception.h"
#include "screens/vente/catalogue_vente_model.h"
#include "screens/vente/delegue_quantite_panier.h"
#include "screens/vente/panier_vente_model.h"
#include "services/acces/auth_service.h"
#include "services/parametres/parametres_service.h"
#include "services/ventes/vente_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// From this height on the screen has the room for its full sizes; below it (a laptop's
// window) the bands and the cart rows get tighter so that the cart keeps its lines in view.
constexpr int kHauteurAisee = 800;
// Below this width of the cart's column, the footer's totals stand above its payment.
constexpr int kLargeurFooterCote = 700;
// Below this width the catalogue gives the cart some of its width, so that the cart's
// headings stay whole.
constexpr int kLargeurEtroite = 1000;

// Used both as the catalogue's empty label text and, in `charger`, as the text handed to
// `EtatVide::afficher` together with the products read's failure message.
const QString kAucunProduit = QStringLiteral("Aucun produit");

// A money field of the sale screens: no placeholder, the footer shows what it expects.
QLineEdit *champMontant(const QString &suffixe = QStringLiteral("FCFA")) {
    // Built by the shared amount-field factory; only the placeholder is changed here, so an empty
    // field reads as empty.
    QLineEdit *e = ChampMontant::creer(suffixe);
    e->setPlaceholderText(QString());
    return e;
}

// A field of the footer: a row as tight as its text, so that the whole split fits under the
// cart on a laptop's screen.
QLineEdit *champPied(QLineEdit *e) {
    // Only sets a dynamic property and returns the same pointer, so calls nest as
    // `champPied(champMontant())`.
    e->setProperty("dense", true);
    return e;
}

// Right-aligned amount label; `gras` adds a bold rule through the label's own style sheet.
QLabel *montantLabel(bool gras = false) {
    auto *l = new QLabel;
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (gras)
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

// Example: `couleur(red, "font-weight: bold;")` gives "color: #ff0000; font-weight: bold;". With
// no `extra`, the fragment ends on "; " with nothing after it.
QString couleur(const QColor &c, const QString &extra = QString()) {
    return QStringLiteral("color: %1; %2").arg(c.name(), extra);
}

} // namespace

// The constructor only stores state and installs the default dialogs and receipt outputs; no
// widget exists until `construire()`. The operation date starts at the current moment.
EcranVente::EcranVente(const ServicesPartages &services, bool prixParType, const QString &titre,
                       QWidget *parent)
    : QWidget(parent), _services(services), _panier(prixParType), _reglement(_panier),
      _titre(titre), _dateOperation(QDateTime::currentDateTime()) {
    // Lists each packaging with its delivered minus returned count; for example, 5 delivered and 2
    // returned gives "3 restant(s)". The dialog's answer is returned, and `_encaisser` stops on
    // false.
    confirmerEmballagesNonRendus = [this](const QList<VenteEmballage> &rangs) {
        QStringList lignes{QStringLiteral("Cette vente laisse des emballages non rendus :")};
        for (const VenteEmballage &e : rangs)
            lignes << e.emballage.nom + " : " + Formatters::quantite(e.qteLivree - e.qteRendue) +
                          " restant(s)";
        lignes << QStringLiteral("Continuer l'encaissement ?");
        return DialogConfirmation::demander(this, {QStringLiteral("⚠ Emballages non rendus"),
                                                   lignes.join('\n'), QStringLiteral("Annuler"),
                                                   QStringLiteral("Continuer")});
    };
    // Returns the dialog's choice with the sale number in its title. `dialogImpression` acts only
    // on "apercu" or "imprimer"; any other value means no receipt.
    choisirImpression = [this](int id) {
        DialogChoixImpression d(QStringLiteral("Voulez-vous imprimer le reçu ?"), this,
                                QStringLiteral("✔ Vente %1 enregistrée").arg(id));
        // After a sale, declining means going on without a receipt.
        if (auto *b = d.findChild<QPushButton *>(QStringLiteral("annuler")))
            b->setText(QStringLiteral("Ignorer"));
        d.exec();
        return d.choix();
    };
    // The receipt outputs are held as replaceable members so that the rest of the screen calls
    // them without knowing how the receipt is shown or printed.
    apercu = [this](const RecuVenteData &d) { apercuRecuVente(this, d); };
    imprimer = [this](const RecuVenteData &d) { imprimerRecuVente(this, d); };
}

EcranVente::~EcranVente() = default;

// Widgets are built top to bottom: the title band as the stack's page header, the header band, a
// rule, then the body with the catalogue, a vertical rule and the right-hand column. The load runs
// last because it touches the catalogue, search field and cart model created here.
void EcranVente::construire() {
    _pile = new PileCaisse(this);
    _titreBande = new TitreEcran(_titre);
    _titreBande->setObjectName(QStringLiteral("titreVente"));
    _titreBande->setFixedHeight(36);
    auto *v = _pile->ajouterPage(_titreBande);
    v->addWidget(construireEntete());
    v->addWidget(new Filet(Qt::Horizontal));
    auto *corps = new QHBoxLayout;
    corps->setSpacing(0);
    _colonneCatalogue = construireCatalogue();
    corps->addWidget(_colonneCatalogue);
    _filetCatalogue = new Filet(Qt::Vertical);
    corps->addWidget(_filetCatalogue);
    auto *droite = new QVBoxLayout;
    droite->setSpacing(0);
    droite->addWidget(construireSaisieRapide());
    droite->addWidget(new Filet(Qt::Horizontal));
    // Stretch 1 gives the cart all spare height; the quick-entry bar and the footer keep their own
    // heights.
    droite->addWidget(construirePanier(), 1);
    droite->addWidget(construireFooter());
    corps->addLayout(droite, 1);
    v->addLayout(corps, 1);
    _charger();
}

// Client zone, packaging zone and payment zone side by side. Only the packaging zone stretches;
// the other two stay at the top of the band.
QWidget *EcranVente::construireEntete() {
    auto *bande = new QWidget;
    auto *h = new QHBoxLayout(bande);
    h->setContentsMargins(8, 6, 8, 6);
    _zoneClient = construireZoneClient();
    h->addWidget(_zoneClient, 0, Qt::AlignTop);
    h->addWidget(new Filet(Qt::Vertical));
    h->addWidget(construireZoneEmballages(), 1);
    h->addWidget(new Filet(Qt::Vertical));
    h->addWidget(construireZonePaiement(), 0, Qt::AlignTop);
    return bande;
}

// The packaging zone's controls write straight into the cart and then refresh. The cells
// themselves are built later by `construireCellulesEmballages`, once the packaging types are read.
QWidget *EcranVente::construireZoneEmballages() {
    auto *zone = new QWidget;
    auto *v = new QVBoxLayout(zone);
    v->setContentsMargins(4, 0, 4, 0);
    v->addWidget(new LegendeChamp(QStringLiteral("Emballages livrés")));
    // In place of the cells while the packaging types (or the sale settings) are unread.
    _lecturesIllisibles = new LecturesManquantes(
        QStringLiteral("Aucune vente n'est enregistrée avant leur lecture."));
    _lecturesIllisibles->setObjectName(QStringLiteral("lecturesIllisibles"));
    v->addWidget(_lecturesIllisibles);
    _cellulesEmb = new QGridLayout;
    _cellulesEmb->setSpacing(4);
    v->addLayout(_cellulesEmb);
    auto *ligne = new QHBoxLayout;
    _consignationCase = new QCheckBox(QStringLiteral("Consignation :"));
    _consignation = champMontant();
    _consignation->setObjectName(QStringLiteral("consignation"));
    _consignation->setMaximumWidth(130);
    _rendusCase = new QCheckBox(QStringLiteral("Emballages Rendus :"));
    _rendusCase->setLayoutDirection(Qt::RightToLeft);
    ligne->addWidget(_consignationCase);
    ligne->addWidget(_consignation);
    ligne->addSpacing(12);
    ligne->addWidget(_rendusCase);
    ligne->addStretch();
    v->addLayout(ligne);
    v->addStretch();
    // `rafraichir` sets this box's state with its signals blocked, so the handler runs only for
    // the cashier's own clicks.
    connect(_consignationCase, &QCheckBox::toggled, this, [this](bool on) {
        _panier.setConsignationActive(on);
        rafraichir();
    });
    // The field's own text, as the amount filter left it.
    connect(_consignation, &QLineEdit::textEdited, this, [this] {
        // `textEdited` is not emitted by `setText`, so the field's rewrite by `majTexte` during
        // `rafraichir` does not come back here.
        _panier.setConsignationTexte(_consignation->text());
        rafraichir();
    });
    connect(_rendusCase, &QCheckBox::toggled, this, [this](bool on) {
        _panier.setRendusAuto(on);
        rafraichir();
    });
    return zone;
}

// Rebuilds one cell per packaging line of the cart on every load, since the packaging types can
// change between reads.
void EcranVente::construireCellulesEmballages() {
    // Each layout item and its widget are deleted. The two maps are cleared right after, because
    // they still point at the deleted labels and fields.
    while (QLayoutItem *item = _cellulesEmb->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _netsEmb.clear();
    _rendusEmb.clear();
    // Four cells per row: the sixth packaging (i = 5) goes to row 1, column 1.
    const int parLigne = 4;
    int i = 0;
    for (const VenteEmballage &r : _panier.emballages()) {
        auto *cellule = new QFrame;
        cellule->setFrameShape(QFrame::StyledPanel);
        auto *c = new QGridLayout(cellule);
        c->setContentsMargins(4, 2, 4, 2);
        QString nom = r.emballage.nom;
        // Shortens the label: "Emballage casier" shows as "Emb casier", and the tooltip keeps the
        // full name.
        nom.replace(QStringLiteral("Emballage"), QStringLiteral("Emb"))
            .replace(QStringLiteral("emballage"), QStringLiteral("Emb"));
        auto *libelle = new QLabel(nom);
        libelle->setToolTip(r.emballage.nom);
        libelle->setMaximumWidth(120);
        c->addWidget(libelle, 0, 0, 1, 2);
        // The net count (delivered minus returned) is written later by `rafraichir`; here it only
        // gets its alignment and themed border.
        auto *net = new QLabel;
        net->setAlignment(Qt::AlignCenter);
        net->setMinimumWidth(40);
        SuiviTheme::feuille(net, [=](const AppTheme &) {
            return QStringLiteral("border: 1px solid %1; border-radius: 3px;")
                .arg(AppTheme::current().border.name());
        });
        auto *rendu = new QLineEdit;
        rendu->setAlignment(Qt::AlignCenter);
        rendu->setMaximumWidth(56);
        rendu->setToolTip(QStringLiteral("Rendus"));
        rendu->setObjectName(QStringLiteral("rendu_%1").arg(r.emballage.id));
        // Accepts digits, dot, comma and space, including an empty text; the cart parses what is
        // typed.
        rendu->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9., ]*")), rendu));
        // The screen's event filter empties this field on a click and writes "0" into the cart
        // when it loses the focus empty.
        rendu->installEventFilter(this);
        const int id = r.emballage.id;
        connect(rendu, &QLineEdit::textEdited, this, [this, id](const QString &t) {
            // While typing, an emptied field is sent as "0", so the cart never holds an empty
            // returned count; the field itself stays empty until its edit ends.
            _panier.setRendu(id, t.trimmed().isEmpty() ? QStringLiteral("0") : t);
            rafraichir();
        });
        // When the edit ends, an empty field is settled as "0" and `rafraichir` then shows the
        // cart's own text again, since the field no longer has the focus.
        connect(rendu, &QLineEdit::editingFinished, this, [this, rendu, id] {
            if (rendu->text().trimmed().isEmpty())
                _panier.setRendu(id, QStringLiteral("0"));
            rafraichir();
        });
        c->addWidget(net, 1, 0);
        c->addWidget(rendu, 1, 1);
        // Both maps are keyed by packaging id; `rafraichir` uses them to write nets and returns,
        // and `eventFilter` uses them to recognise a returns field.
        _netsEmb.insert(id, net);
        _rendusEmb.insert(id, rendu);
        _cellulesEmb->addWidget(cellule, i / parLigne, i % parLigne);
        ++i;
    }
    // The cells keep their own width; the room left stays at the right.
    _cellulesEmb->setColumnStretch(parLigne, 1);
}

QWidget *EcranVente::construireZonePaiement() {
    auto *zone = new QWidget;
    auto *v = new QVBoxLayout(zone);
    v->setContentsMargins(4, 0, 4, 0);
    v->addWidget(new LegendeChamp(QStringLiteral("Mode de paiement")));
    _modeChoix = new QComboBox;
    // The item data "cash" and "credit" are the mode strings passed to `_reglement`; `rafraichir`
    // maps "credit" back to index 1.
    _modeChoix->addItem(QStringLiteral("Cash"), QStringLiteral("cash"));
    _modeChoix->addItem(QStringLiteral("Crédit"), QStringLiteral("credit"));
    v->addWidget(_modeChoix);
    v->addWidget(new LegendeChamp(QStringLiteral("Date opération")));
    // A box showing the day; a click opens the calendar (from 2020 to tomorrow).
    _date = new QPushButton(
        MaterialIcons::icone(QStringLiteral("calendar_today"), AppTheme::current().textMuted, 18),
        _dateOperation.date().toString(QStringLiteral("dd/MM/yyyy")));
    _date->setObjectName(QStringLiteral("dateOperation"));
    _date->setCursor(Qt::PointingHandCursor);
    _date->setProperty("variant", QStringLiteral("outlined"));
    v->addWidget(_date);
    v->addStretch();
    // Also emitted by `setCurrentIndex`; `rafraichir` blocks the combo's signals when it sets the
    // index, so only the cashier's choice reaches `_reglement`.
    connect(_modeChoix, &QComboBox::currentIndexChanged, this, [this] {
        _reglement.setMode(_modeChoix->currentData().toString());
        rafraichir();
    });
    connect(_date, &QPushButton::clicked, this, [this] {
        // The allowed range runs from 1 January 2020 to the current moment plus 86400 seconds,
        // which is tomorrow. A cancelled dialog returns no day and leaves the date unchanged.
        const std::optional<QDate> jour =
            DialogChoixDate::demander(this, _dateOperation.date(), QDate(2020, 1, 1),
                                      QDateTime::currentDateTime().addSecs(86400).date());
        if (!jour)
            return;
        // The picked day is kept at midnight; `recu` reads it as the receipt's date.
        _dateOperation = QDateTime(*jour, QTime(0, 0));
        _date->setText(jour->toString(QStringLiteral("dd/MM/yyyy")));
    });
    zone->setMinimumWidth(150);
    return zone;
}

QWidget *EcranVente::construireCatalogue() {
    auto *col = new QWidget;
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(6, 6, 6, 6);
    _recherche = new QLineEdit;
    _recherche->setPlaceholderText(QStringLiteral("Rechercher un produit…"));
    _recherche->setClearButtonEnabled(true);
    _recherche->addAction(
        MaterialIcons::icone(QStringLiteral("search"), AppTheme::current().textMuted),
        QLineEdit::LeadingPosition);
    v->addWidget(_recherche);
    _catalogueModel = new CatalogueVenteModel(this);
    // The catalogue asks the cart for each product's price by customer type. `compteChange` calls
    // `prixModifies` after the type changes, so the shown prices follow.
    _catalogueModel->setPrix([this](const StockProduit &p) { return _panier.prixPourType(p); });
    _catalogueVue = _catalogueModel->creerVue();
    v->addWidget(_catalogueVue, 1);
    _catalogueVide = new QLabel(kAucunProduit);
    _catalogueVide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_catalogueVide, [](const AppTheme &t) {
        return QStringLiteral("font-style: italic; color: %1;").arg(t.textMuted.name());
    });
    v->addWidget(_catalogueVide, 1);
    // Filters on every change of the text. Either the empty label or the table is shown, never
    // both.
    connect(_recherche, &QLineEdit::textChanged, this, [this](const QString &t) {
        _catalogueModel->filtrer(t);
        _catalogueVide->setVisible(_catalogueModel->rowCount() == 0);
        _catalogueVue->setVisible(_catalogueModel->rowCount() > 0);
    });
    // A click picks the product for the quick-entry bar; it does not add it to the cart.
    connect(_catalogueVue, &QTableView::clicked, this, [this](const QModelIndex &i) {
        _selectionnerProduit(_catalogueModel->produit(i.row()));
    });
    // Enter on a catalogue row picks it, as a click does.
    connect(_catalogueVue, &QTableView::activated, this, [this](const QModelIndex &i) {
        _selectionnerProduit(_catalogueModel->produit(i.row()));
    });
    return col;
}

QWidget *EcranVente::construireSaisieRapide() {
    auto *bar = new QWidget;
    _barreSaisie = bar;
    bar->setFixedHeight(60);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(8, 8, 8, 8);
    _produitNom = new LabelElide;
    h->addWidget(_produitNom, 4);
    // One validator, owned by the bar, is shared by the price and quantity fields.
    auto *validateur =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9., ]*")), bar);
    _prix = new QLineEdit;
    _prix->setPlaceholderText(QStringLiteral("Prix U."));
    _prix->setAlignment(Qt::AlignRight);
    _prix->setValidator(validateur);
    _prix->setFixedWidth(110);
    _qte = new QLineEdit(QStringLiteral("1"));
    _qte->setPlaceholderText(QStringLiteral("Quantité"));
    _qte->setAlignment(Qt::AlignCenter);
    _qte->setValidator(validateur);
    // At least 80 px, or wider when the typical quantity text needs it.
    _qte->setFixedWidth(std::max(80, LargeurChamp::pour(_qte, LargeurChamp::quantiteType())));
    _totalLigne = montantLabel(true);
    _totalLigne->setMinimumWidth(90);
    auto *ajouter =
        new QPushButton(MaterialIcons::icone(QStringLiteral("add"), AppTheme::current().onPrimary),
                        QStringLiteral("Ajouter"));
    ajouter->setObjectName(QStringLiteral("primaire"));
    _ajouterBtn = ajouter;
    h->addWidget(_prix);
    h->addWidget(_qte);
    h->addWidget(_totalLigne);
    h->addWidget(ajouter);
    // Price and quantity changes recompute the line total shown beside them.
    connect(_prix, &QLineEdit::textChanged, this, [this] { rafraichir(); });
    connect(_qte, &QLineEdit::textChanged, this, [this] { rafraichir(); });
    // Enter in either field, or the button, adds the line; `_ajouterLigne` does nothing while no
    // product is picked.
    connect(_qte, &QLineEdit::returnPressed, this, &EcranVente::_ajouterLigne);
    connect(_prix, &QLineEdit::returnPressed, this, &EcranVente::_ajouterLigne);
    connect(ajouter, &QPushButton::clicked, this, &EcranVente::_ajouterLigne);
    return bar;
}

QWidget *EcranVente::construirePanier() {
    auto *zone = new QWidget;
    auto *v = new QVBoxLayout(zone);
    v->setContentsMargins(4, 4, 4, 4);
    _panierModel = new PanierVenteModel(_panier, this);
    // Called on a quantity typed in the cart. A non-empty text is the cart's refusal and is shown
    // as an error. `panierModifie` runs either way, so the table shows the quantity the cart
    // actually kept.
    _panierModel->quantiteSaisie = [this](int ligne, double q) {
        if (const QString refus = _panier.setQuantite(ligne, q); !refus.isEmpty())
            _snack(refus, true);
        panierModifie();
    };
    _panierVue = new QTableView;
    _panierVue->setModel(_panierModel);
    _panierVue->setSelectionMode(QAbstractItemView::NoSelection);
    _panierVue->setEditTriggers(QAbstractItemView::AllEditTriggers);
    _panierVue->setAlternatingRowColors(true);
    _panierVue->verticalHeader()->hide();
    _panierVue->verticalHeader()->setDefaultSectionSize(46);
    _panierVue->setShowGrid(false);
    _panierVue->setWordWrap(false);
    // The quantity column gets its own editor delegate; with `AllEditTriggers`, a cell enters edit
    // mode without a double click.
    _panierVue->setItemDelegateForColumn(PanierVenteModel::Quantite,
                                         new DelegueQuantitePanier(_panierVue));
    auto *e = _panierVue->horizontalHeader();
    e->setSectionResizeMode(QHeaderView::Fixed);
    e->setSectionResizeMode(PanierVenteModel::Nom, QHeaderView::Stretch);
    // Each column at least as wide as its heading and its widest expected value, so that
    // neither is cut: the amounts in bold with their currency, the quantity in its field.
    const QFontMetrics fm(_panierVue->font());
    QFont gras = _panierVue->font();
    gras.setBold(true);
    const QFontMetrics fmGras(gras);
    // A line's price or amount beyond millions is not expected at the counter.
    const QString montantType = QStringLiteral("9 999 999 FCFA");
    // 6 px of padding on each side of a cell.
    const int margeCellule = 2 * 6;
    e->setMinimumSectionSize(24);
    // Never narrower than the header's own size hint. For example, if "9 999 999 FCFA" measures
    // 100 px, the price column gets max(120, 112) = 120, unless its heading asks for more.
    const auto largeur = [e](int colonne, int voulue) {
        e->resizeSection(colonne, std::max(voulue, e->sectionSizeHint(colonne)));
    };
    largeur(PanierVenteModel::PrixU,
            std::max(120, fm.horizontalAdvance(montantType) + margeCellule));
    largeur(PanierVenteModel::Moins, 26);
    largeur(PanierVenteModel::Quantite, std::max(50, DelegueQuantitePanier::largeurRequise()));
    largeur(PanierVenteModel::Plus, 26);
    largeur(PanierVenteModel::Montant,
            std::max(130, fmGras.horizontalAdvance(montantType) + margeCellule));
    largeur(PanierVenteModel::Supprimer, 30);
    v->addWidget(_panierVue, 1);
    _panierVide = new QLabel(QStringLiteral("Panier vide — cliquer sur un produit pour commencer"));
    _panierVide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_panierVide, [](const AppTheme &t) {
        return QStringLiteral("font-style: italic; color: %1;").arg(t.textMuted.name());
    });
    v->addWidget(_panierVide, 1);
    // Only the plus, minus and delete columns act; a click elsewhere returns without a refresh.
    // The row check drops clicks on rows the cart no longer has.
    connect(_panierVue, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.row() >= _panier.lignes().size())
            return;
        const double q = _panier.lignes().at(i.row()).quantite;
        QString refus;
        if (i.column() == PanierVenteModel::Plus)
            refus = _panier.setQuantite(i.row(), q + 1);
        else if (i.column() == PanierVenteModel::Moins && q > 1)
            refus = _panier.setQuantite(i.row(), q - 1);
        else if (i.column() == PanierVenteModel::Supprimer)
            _panier.supprimerLigne(i.row());
        else
            return;
        if (!refus.isEmpty())
            _snack(refus, true);
        panierModifie();
    });
    return zone;
}

QWidget *EcranVente::construireFooter() {
    const AppTheme &t = AppTheme::current();
    auto *footer = new QFrame;
    _footer = footer;
    footer->setObjectName(QStringLiteral("footerVente"));
    // The totals and "Encaisser" stay in view while a message shows.
    SnackBar::proteger(footer);
    auto *bande = new QHBoxLayout(footer);
    bande->setContentsMargins(6, 4, 6, 4);
    bande->setSpacing(4);
    // The totals and the payment scroll when the window is short; the change due (where the
    // width allows) and "Encaisser" stay in view beside them.
    auto *corps = new QWidget;
    // A box layout so that `disposer` can switch it between side by side and stacked.
    _footerColonnes = new QBoxLayout(QBoxLayout::LeftToRight, corps);
    _footerColonnes->setContentsMargins(0, 0, 2, 0);
    auto *h = _footerColonnes;

    auto *gauche = new QVBoxLayout;
    gauche->setSpacing(2);
    // Builds a row with an optional icon, the label, a stretch and the value pushed to the right.
    auto rangee = [](const QString &libelle, QWidget *valeur, QWidget *icone = nullptr) {
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        if (icone)
            l->addWidget(icone);
        l->addWidget(new QLabel(libelle));
        l->addStretch();
        l->addWidget(valeur);
        return w;
    };
    _totalBoisson = montantLabel();
    gauche->addWidget(rangee(QStringLiteral("Total Boisson"), _totalBoisson));
    _ligneRemise = new QWidget;
    {
        auto *l = new QHBoxLayout(_ligneRemise);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        auto *ic = new QLabel;
        SuiviTheme::image(ic, [=](const AppTheme &t) {
            return MaterialIcons::icone(QStringLiteral("discount"), t.textMuted).pixmap(16, 16);
        });
        l->addWidget(ic);
        l->addWidget(new QLabel(QStringLiteral("Remise")));
        l->addStretch();
        // The percent and amount fields each feed `_reglement` on their own. `rafraichirFooter`
        // then rewrites whichever one does not have the focus, so the other mirrors the typed
        // value.
        _remisePct = champPied(new QLineEdit);
        _remisePct->setObjectName(QStringLiteral("remisePct"));
        _remisePct->setAlignment(Qt::AlignRight);
        // As wide as a whole percentage with two decimals, and an amount of the cart's size.
        LargeurChamp::ajuster(_remisePct, QStringLiteral("100,00"), true);
        _remiseFcfa = champPied(new QLineEdit);
        _remiseFcfa->setAlignment(Qt::AlignRight);
        LargeurChamp::ajuster(_remiseFcfa, LargeurChamp::montantType(), true);
        l->addWidget(_remisePct);
        l->addWidget(new QLabel(QStringLiteral("%")));
        l->addWidget(_remiseFcfa);
        l->addWidget(new QLabel(QStringLiteral("FCFA")));
        connect(_remisePct, &QLineEdit::textEdited, this, [this](const QString &s) {
            _reglement.saisirRemisePct(s);
            rafraichir();
        });
        connect(_remiseFcfa, &QLineEdit::textEdited, this, [this](const QString &s) {
            _reglement.saisirRemiseFcfa(s);
            rafraichir();
        });
    }
    gauche->addWidget(_ligneRemise);
    _consignationTotal = montantLabel();
    gauche->addWidget(rangee(QStringLiteral("Consignation"), _consignationTotal));
    _avoirUtilise = montantLabel();
    SuiviTheme::feuille(_avoirUtilise, [=](const AppTheme &t) { return couleur(t.accent); });
    auto *icAvoir = new QLabel;
    SuiviTheme::image(icAvoir, [=](const AppTheme &t) {
        return MaterialIcons::icone(QStringLiteral("account_balance_wallet"), t.primary)
            .pixmap(16, 16);
    });
    _ligneAvoir = rangee(QStringLiteral("Solde compte utilisé"), _avoirUtilise, icAvoir);
    gauche->addWidget(_ligneAvoir);
    _ardoiseIncluse = montantLabel();
    SuiviTheme::feuille(_ardoiseIncluse, [=](const AppTheme &t) { return couleur(t.error); });
    auto *icArdoise = new QLabel;
    SuiviTheme::image(icArdoise, [=](const AppTheme &t) {
        return MaterialIcons::icone(QStringLiteral("warning"), t.error).pixmap(16, 16);
    });
    _ligneArdoise = rangee(QStringLiteral("Ardoise incluse"), _ardoiseIncluse, icArdoise);
    gauche->addWidget(_ligneArdoise);
    gauche->addWidget(new Filet(Qt::Horizontal));
    _netARegler = montantLabel();
    SuiviTheme::feuille(_netARegler, [=](const AppTheme &t) {
        return couleur(t.olive, QStringLiteral("font-size: 20px; font-weight: bold;"));
    });
    auto *lt = new QLabel(QStringLiteral("Total à régler"));
    lt->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *rt = new QWidget;
    auto *rtl = new QHBoxLayout(rt);
    rtl->setContentsMargins(0, 0, 0, 0);
    rtl->addWidget(lt);
    rtl->addStretch();
    rtl->addWidget(_netARegler);
    gauche->addWidget(rt);
    gauche->addStretch();
    h->addLayout(gauche, 1);
    _footerFilet = new Filet(Qt::Vertical);
    h->addWidget(_footerFilet);

    auto *droite = new QVBoxLayout;
    droite->setSpacing(2);
    _droite = droite;
    // Builds a payment row with the label, an 8 px gap, and the control stretched over the rest. A
    // line edit is first widened to fit a typical amount.
    auto payRow = [](QLabel *libelle, QWidget *controle) {
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        // 120 wide, or the label's own width when its text needs more: never under its field.
        libelle->setMinimumWidth(std::max(120, libelle->minimumSizeHint().width()));
        l->addWidget(libelle);
        l->addSpacing(8);
        if (auto *champ = qobject_cast<QLineEdit *>(controle))
            LargeurChamp::ajuster(champ, LargeurChamp::montantType());
        l->addWidget(controle, 1);
        return w;
    };
    // Its longer text, so that the row is laid out for it.
    _libellePaye = new QLabel(QStringLiteral("Le client a payé"));
    // Unlike the other fields, this one listens to `textChanged`, so a rewrite by `majTexte` also
    // passes back through `setMontantPayeTexte` and `rafraichir`. `majTexte` writes only a text
    // that differs.
    _montantPaye = champPied(champMontant());
    // The event filter runs the payment-mode check when the cashier leaves this field.
    _montantPaye->installEventFilter(this);
    droite->addWidget(payRow(_libellePaye, _montantPaye));
    connect(_montantPaye, &QLineEdit::textChanged, this, [this] {
        _reglement.setMontantPayeTexte(_montantPaye->text());
        rafraichir();
    });
    // Shown only in credit mode; it holds the amount still owed after the advance.
    _blocCredit = new QWidget;
    {
        auto *l = new QVBoxLayout(_blocCredit);
        l->setContentsMargins(0, 0, 0, 0);
        _resteAPayer = montantLabel(true);
        SuiviTheme::feuille(_resteAPayer, [=](const AppTheme &t) {
            return couleur(t.warning, QStringLiteral("font-weight: bold;"));
        });
        l->addWidget(payRow(new QLabel(QStringLiteral("Reste à payer")), _resteAPayer));
    }
    droite->addWidget(_blocCredit);
    _blocCash = new QWidget;
    {
        auto *l = new QVBoxLayout(_blocCash);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        // One field per payment means from `ReglementVente::moyens()`. The "moyen" property is how
        // `eventFilter` tells these fields apart, and `_moyens` and `_lignesMoyens` share that
        // key.
        for (const QString &cle : ReglementVente::moyens()) {
            QLineEdit *e = champPied(champMontant());
            e->setProperty("moyen", cle);
            e->installEventFilter(this);
            _moyens.insert(cle, e);
            QWidget *r = payRow(new QLabel(ReglementVente::libelleMoyen(cle)), e);
            _lignesMoyens.insert(cle, r);
            l->addWidget(r);
            connect(e, &QLineEdit::textEdited, this, [this, cle, e] {
                _reglement.saisirMoyen(cle, e->text());
                rafraichir();
            });
        }
    }
    droite->addWidget(_blocCash);
    // The change due: under the split, or beside it above "Encaisser" (placerRendu).
    _blocRendu = new QWidget;
    {
        auto *l = new QVBoxLayout(_blocRendu);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        _vousLuiDevez = montantLabel(true);
        SuiviTheme::feuille(_vousLuiDevez, [=](const AppTheme &t) {
            return couleur(t.accent, QStringLiteral("font-weight: bold;"));
        });
        l->addWidget(payRow(new QLabel(QStringLiteral("Vous lui devez")), _vousLuiDevez));
        _versCompte = champPied(champMontant());
        _versCompte->setObjectName(QStringLiteral("versCompte"));
        _versCompte->installEventFilter(this);
        l->addWidget(payRow(new QLabel(libelleVersCompte()), _versCompte));
        connect(_versCompte, &QLineEdit::textEdited, this, [this] {
            _reglement.setVersCompteTexte(_versCompte->text());
            rafraichir();
        });
        _montantRendu = montantLabel(true);
        SuiviTheme::feuille(_montantRendu, [=](const AppTheme &t) {
            return couleur(t.success, QStringLiteral("font-weight: bold;"));
        });
        l->addWidget(payRow(new QLabel(QStringLiteral("Montant rendu")), _montantRendu));
    }
    droite->addWidget(_blocRendu);
    droite->addStretch();
    h->addLayout(droite, 1);
    // The totals and split scroll inside this area; the "Encaisser" column is added outside it, so
    // the button never scrolls away.
    _defilementFooter = new DefilementVertical(corps);
    _defilementFooter->setObjectName(QStringLiteral("defilementFooter"));
    bande->addWidget(_defilementFooter, 1);

    // Hidden until `placerRendu` moves the change block beside the split.
    _filetEncaisser = new Filet(Qt::Vertical);
    _filetEncaisser->hide();
    bande->addWidget(_filetEncaisser);
    auto *colonne = new QWidget;
    _colonneEncaisser = new QVBoxLayout(colonne);
    _colonneEncaisser->setContentsMargins(0, 0, 0, 0);
    _colonneEncaisser->setSpacing(6);
    _colonneEncaisser->addStretch();
    _encaisserBtn =
        new BusyButton(QStringLiteral("Encaisser"),
                       MaterialIcons::icone(QStringLiteral("point_of_sale"), t.onPrimary));
    _encaisserBtn->setObjectName(QStringLiteral("primaire"));
    _encaisserBtn->setMinimumHeight(56);
    connect(_encaisserBtn, &QPushButton::clicked, this, &EcranVente::_encaisser);
    _colonneEncaisser->addWidget(_encaisserBtn);
    bande->addWidget(colonne);

    // Tab runs through the payment fields in their order on screen.
    QWidget *precedent = _montantPaye;
    // The tab chain runs: amount paid, each payment means in list order, the account field, then
    // "Encaisser".
    for (const QString &cle : ReglementVente::moyens()) {
        setTabOrder(precedent, _moyens.value(cle));
        precedent = _moyens.value(cle);
    }
    setTabOrder(precedent, _versCompte);
    setTabOrder(_versCompte, _encaisserBtn);
    return footer;
}

// Handles only line edits. Every event is still passed on to the base filter, so none is swallowed
// here.
bool EcranVente::eventFilter(QObject *watched, QEvent *event) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QWidget::eventFilter(watched, event);
    const QString cle = edit->property("moyen").toString();
    if (event->type() == QEvent::MouseButtonPress) {
        // A click on the field that `_reglement` currently works out swaps which field is the
        // computed one. A click on any other payment field, the account field or a returns field
        // clears it. Only a payment means tells `_reglement` at once; the other two are settled on
        // focus-out.
        if (!cle.isEmpty() && cle == _reglement.champCalcule()) {
            _reglement.basculerChampCalcule(cle);
            rafraichir();
        } else if (!cle.isEmpty() || edit == _versCompte || _rendusEmb.values().contains(edit)) {
            // A tap empties the field for a fresh amount.
            edit->clear();
            if (!cle.isEmpty())
                _reglement.saisirMoyen(cle, QString());
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the amount-paid field runs the payment-mode check, which may show a notice.
        if (edit == _montantPaye) {
            // The focus leaving with the window (closed, or another one in front) is not the
            // cashier leaving the field: no message over a screen that may be going.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
                _evaluerModePaiement();
        } else if (edit->text().trimmed().isEmpty()) {
            if (!cle.isEmpty()) {
                _reglement.saisirMoyen(cle, QStringLiteral("0"));
            } else if (edit == _versCompte) {
                _reglement.setVersCompteTexte(QStringLiteral("0"));
            } else {
                // Only the returns fields reach this branch, as the filter is installed on no
                // other line edit besides the ones tested above.
                const int id = _rendusEmb.key(edit, 0);
                _panier.setRendu(id, QStringLiteral("0"));
            }
            rafraichir();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Runs `disposer` after the base handling, so the new size is already in effect.
void EcranVente::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    disposer();
}

// Does nothing before `construire` has built the cart. Example widths: at 1380 px, s = 1.2 and the
// catalogue gets 384 px; at 1100 px it gets 320 px; at 900 px (narrow) it gets max(260, 288) = 288
// px.
void EcranVente::disposer() {
    if (!_panierVue)
        return;
    const double s = std::max(1.0, width() / 1150.0);
    const int catalogue =
        width() < kLargeurEtroite ? std::max(260, int(width() * 0.32)) : int(320 * s);
    _colonneCatalogue->setFixedWidth(catalogue);
    largeurZoneClient();

    const bool aise = height() >= kHauteurAisee;
    // Shorter bands, rows and margins under 800 px of height.
    _titreBande->setFixedHeight(aise ? 36 : 28);
    _barreSaisie->setFixedHeight(aise ? 60 : 44);
    const int marge = aise ? 8 : 5;
    _barreSaisie->layout()->setContentsMargins(8, marge, 8, marge);
    _panierVue->verticalHeader()->setDefaultSectionSize(aise ? 46 : 30);
    // Runs after the row height changes, since the cart's minimum height is computed from that
    // height.
    hauteurPanier();
    // Squeezed, the footer still shows a row or two above its scroll bar.
    _defilementFooter->setHauteurMin(aise ? 120 : 56);

    // The cart's column: the screen's width but the catalogue and the rule between them. A
    // narrow one has no room for the totals beside the payment.
    const int colonnePanier =
        width() - 2 * _pile->frameWidth() - catalogue - _filetCatalogue->sizeHint().width();
    const bool cote = colonnePanier > kLargeurFooterCote;
    _footerColonnes->setDirection(cote ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _footerFilet->setFrameShape(cote ? QFrame::VLine : QFrame::HLine);
    // The change due beside the split where the cart's column holds, at their least widths,
    // the band of the totals and the split, and the change due with "Encaisser".
    const int rendu =
        std::max(_blocRendu->minimumSizeHint().width(), _encaisserBtn->minimumSizeHint().width());
    const QMargins m = _footer->layout()->contentsMargins();
    const int espace = _footer->layout()->spacing();
    const int requis = m.left() + _defilementFooter->minimumSizeHint().width() + espace +
                       _filetEncaisser->sizeHint().width() + espace + rendu + m.right();
    // The change block goes beside the split only when the columns are side by side and the whole
    // footer fits at its minimum widths.
    placerRendu(cote && colonnePanier >= requis);
}

// The current placement is read from the widget tree: the change block sits beside the split
// exactly when its parent differs from the split's. A call that asks for the current placement
// returns at once.
void EcranVente::placerRendu(bool aCote) {
    if (aCote == (_blocRendu->parentWidget() != _blocCash->parentWidget()))
        return;
    // Beside the split, above "Encaisser", the change due never scrolls out of sight; in a
    // narrower column it follows the split, inside the band that scrolls.
    if (aCote) {
        _droite->removeWidget(_blocRendu);
        _colonneEncaisser->insertWidget(0, _blocRendu);
    } else {
        _colonneEncaisser->removeWidget(_blocRendu);
        // Put back directly after the cash block, where `construireFooter` first placed it.
        _droite->insertWidget(_droite->indexOf(_blocCash) + 1, _blocRendu);
    }
    _filetEncaisser->setVisible(aCote);
    // Refreshes so the moved block's visibility and texts are applied again.
    rafraichir();
}

// A full reload that drops the cashier's entry.
void EcranVente::_charger() {
    charger(false);
}

// While `_chargement` is set, `rafraichir` returns early, so half-applied data is never shown. All
// reads are done first; only then are the packaging types, settings, catalogue and cart applied.
// The page shown depends on whether the session has a cash register id.
void EcranVente::charger(bool garderSaisie) {
    _chargement = true;
    _pile->montrerChargement();
    const auto lus = _services.vente->getProduits();
    const QList<StockProduit> produits = lus.ouVide();
    const auto types = chargerEmballages();
    const auto config = _services.parametres->lireConfig();
    chargerComptes();
    appliquerEmballages(types, produits, garderSaisie);
    appliquerConfig(config, garderSaisie);
    majLecturesIllisibles();
    _catalogueModel->setProduits(produits);
    _catalogueModel->filtrer(_recherche->text());
    EtatVide::afficher(_catalogueVide, kAucunProduit, lus.message);
    _panierModel->actualiser();
    _chargement = false;
    _pile->montrerPage(_services.auth->caisseId().has_value());
    rafraichir();
    // Back to the product search for the next sale (the loading page took the focus away).
    _recherche->setFocus();
}

// Keeps the read's failure message for `_encaisser` and the notice, reloads the cart with the
// types read, and rebuilds the cells for them.
void EcranVente::appliquerEmballages(const Reponse<QList<Emballage>> &types,
                                     const QList<StockProduit> &produits, bool garderSaisie) {
    _echecEmballages = types.message;
    _panier.charger(produits, types.ouVide(), garderSaisie);
    construireCellulesEmballages();
}

void EcranVente::appliquerConfig(const Reponse<ConfigCave> &config, bool garderSaisie) {
    _echecConfig = config.message;
    // The read's value is applied even when it failed; the kept message is what marks the settings
    // as unread.
    _reglement.setConfig(config.valeur, garderSaisie);
}

// Each entry pairs a label with a read's failure message; `_encaisser` treats an empty message as
// a successful read.
void EcranVente::majLecturesIllisibles() {
    _lecturesIllisibles->setLectures(
        {{QStringLiteral("Types d'emballage non lus"), _echecEmballages},
         {QStringLiteral("Paramètres de vente non lus"), _echecConfig}});
}

void EcranVente::_selectionnerProduit(const StockProduit &p) {
    _produitSelectionne = p;
    // The price is written with no decimals; a price of 1250.0 shows as "1250".
    _prix->setText(QString::number(_panier.prixPourType(p), 'f', 0));
    _qte->setText(QStringLiteral("1"));
    _catalogueModel->setSelectionne(p.id);
    rafraichir();
    // The quantity is reset to 1 and selected, so the next digits typed replace it.
    _qte->setFocus();
    _qte->selectAll();
}

void EcranVente::_ajouterLigne() {
    if (!_produitSelectionne)
        return;
    // On a refusal, the selection and fields are kept so the cashier can correct them.
    if (const QString refus =
            _panier.ajouterLigne(*_produitSelectionne, _qte->text(), _prix->text());
        !refus.isEmpty()) {
        _snack(refus, true);
        return;
    }
    // On success, the bar is cleared and the focus goes back to the search field for the next
    // product.
    _produitSelectionne.reset();
    _catalogueModel->setSelectionne(0);
    _qte->setText(QStringLiteral("1"));
    _prix->clear();
    panierModifie();
    _recherche->setFocus();
}

// `_reglement` recomputes first, then the table, its height and the widgets, so the refresh reads
// amounts that match the cart.
void EcranVente::panierModifie() {
    _reglement.panierModifie();
    _panierModel->actualiser();
    hauteurPanier();
    rafraichir();
}

void EcranVente::hauteurPanier() {
    // Its lines, up to six, stay in view; a short cart leaves the footer its whole height.
    const int lignes = std::clamp(int(_panier.lignes().size()), 1, int(kLignesPanierVisibles));
    _panierVue->setMinimumHeight(_panierVue->horizontalHeader()->sizeHint().height() +
                                 lignes * _panierVue->verticalHeader()->defaultSectionSize() +
                                 2 * _panierVue->frameWidth());
}

// Called when the selected account changes. Its balance goes to `_reglement`, its type sets the
// cart's price type, and the catalogue redraws its prices before the cart and totals are
// recomputed.
void EcranVente::compteChange(std::optional<double> solde, const QString &typeClient) {
    _reglement.setSoldeCompte(solde);
    _panier.setTypeClient(typeClient);
    _catalogueModel->prixModifies();
    panierModifie();
}

// `_reglement` decides whether the payment mode should change and returns a notice when there is
// one to show; the screen refreshes either way.
void EcranVente::_evaluerModePaiement() {
    if (const auto avis = _reglement.evaluerModePaiement(basculeModeAuto()))
        afficherAvis(*avis);
    rafraichir();
}

// An informational notice shows in the neutral colour; any other notice shows as an error.
void EcranVente::afficherAvis(const AvisVente &avis) {
    _snack(avis.message, !avis.information);
}

// The last message is kept in `_dernierMessage`. Errors go through `SnackBar::erreur`; other
// messages show on a fixed dark blue. Both last 3000 ms.
void EcranVente::_snack(const QString &message, bool erreur) {
    _dernierMessage = message;
    if (erreur)
        SnackBar::erreur(this, message, 3000);
    else
        SnackBar::afficher(this, message, QColor(0x1A, 0x3A, 0x5C), 3000);
}

// `_enregistrement` blocks a second save while one is running.
void EcranVente::_encaisser() {
    if (_enregistrement)
        return;
    // Packaging types or settings that could not be read are no "no packaging" and no "no
    // discount": they are read first, and the cashier sees what they give before the sale is
    // recorded.
    if (!_echecEmballages.isEmpty() || !_echecConfig.isEmpty()) {
        // Each failed read is tried again and the cart recomputed, then the method returns without
        // saving, so the cashier checks the result first.
        if (!_echecEmballages.isEmpty())
            appliquerEmballages(chargerEmballages(), _panier.produits(), true);
        if (!_echecConfig.isEmpty())
            appliquerConfig(_services.parametres->lireConfig(), true);
        majLecturesIllisibles();
        panierModifie();
        const auto [message, erreur] = _lecturesIllisibles->apresRelecture(QStringLiteral(
            "Emballages et paramètres de vente lus : vérifiez la vente, puis encaissez."));
        _snack(message, erreur);
        return;
    }
    // A notice from `verifierEncaissement` stops the sale, for example when a required customer is
    // missing.
    if (const auto avis = _reglement.verifierEncaissement(clientRequis(), clientChoisi())) {
        afficherAvis(*avis);
        return;
    }
    const QList<VenteEmballage> nonRendus = _panier.emballagesNonRendus();
    // Unreturned packaging needs the cashier's confirmation; a refusal cancels quietly.
    if (!nonRendus.isEmpty() && !confirmerEmballagesNonRendus(nonRendus))
        return;
    NouvelleVente vente = _reglement.nouvelleVente();
    // The account step can refuse the sale with a notice.
    if (const auto refus = preparerCompte(vente)) {
        afficherAvis(*refus);
        return;
    }
    vente.caisseId = _services.auth->caisseId();
    // The button shows busy before the blocking save.
    _enregistrement = true;
    rafraichir();
    // The screen may be deleted while the save or the print dialog runs; `garde` then turns null,
    // and the method stops before touching any member.
    QPointer<EcranVente> garde(this);
    std::optional<int> id;
    try {
        id = _services.vente->saveVente(vente);
    } catch (const CaisseVerrouilleeException &e) {
        _enregistrement = false;
        rafraichir();
        _snack(e.message(), true);
        return;
    } catch (const RepartitionPaiementException &e) {
        _enregistrement = false;
        rafraichir();
        _snack(e.message(), true);
        return;
    }
    if (!garde)
        return;
    _enregistrement = false;
    rafraichir();
    // No id means the save failed; the service's last failure tells why.
    if (!id) {
        // A refusal (a right, a value, a row gone, a figure moved on another workstation) or an
        // uncertain outcome says why.
        const EchecOperation pourquoi = _services.vente->dernierEchec();
        // What the sale was judged against is read again, the cashier's entry kept: the
        // account's balance, the packaging types and the products are then those stored.
        if (!pourquoi.incertain) {
            // After a plain refusal, the data is re-read with the cashier's entry kept. An
            // uncertain outcome is not reloaded.
            charger(true);
            panierModifie();
        }
        _snack(pourquoi.message.isEmpty() ? QStringLiteral("Erreur lors de l'enregistrement")
                                          : pourquoi.message,
               true);
        return;
    }
    // Only after the receipt choice is the screen cleared and fully reloaded for the next sale.
    dialogImpression(*id, vente);
    if (!garde)
        return;
    _reset();
    _charger();
}

// The receipt takes lines, packaging, mode and account movements from the saved sale, and the
// amounts paid, net and change from `_reglement`. Its date is the operation date chosen on screen.
RecuVenteData EcranVente::recu(int folioId, const NouvelleVente &vente,
                               const ConfigCave &cave) const {
    RecuVenteData d;
    d.id = folioId;
    d.clientNom = nomRecu();
    d.clientTel = contactRecu();
    d.createdAt = _dateOperation;
    d.lignes = vente.lignes;
    d.emballages = vente.emballages;
    d.modePaiement = vente.mode;
    d.netAPayer = _reglement.netARegler();
    d.montantPaye = _reglement.montantPaye();
    d.montantRendu = _reglement.montantRendu();
    d.versCompte = vente.versCompte;
    d.soldeUtilise = vente.soldeUtilise;
    d.detteReglee = vente.detteReglee;
    d.consignation = vente.consignation;
    d.cave = cave;
    d.caissier = _services.auth->userNomComplet();
    return d;
}

void EcranVente::dialogImpression(int folioId, const NouvelleVente &vente) {
    const QString choix = choisirImpression(folioId);
    // Any answer other than preview or print ends here with no receipt.
    if (choix != QLatin1String("apercu") && choix != QLatin1String("imprimer"))
        return;
    // Settings are read again for the receipt; when `ConfigImpression::lue` gives nothing, nothing
    // is shown or printed.
    const std::optional<ConfigCave> cave =
        ConfigImpression::lue(this, _services.parametres->lireConfig());
    if (!cave)
        return;
    const RecuVenteData d = recu(folioId, vente, *cave);
    if (choix == QLatin1String("apercu"))
        apercu(d);
    else
        imprimer(d);
}

// Clears the cart, packaging, quick-entry bar, payment and customer. The operation date is left as
// chosen.
void EcranVente::_reset() {
    _panier.vider();
    _panier.reinitialiserEmballages();
    _produitSelectionne.reset();
    _catalogueModel->setSelectionne(0);
    _qte->setText(QStringLiteral("1"));
    _prix->clear();
    _reglement.reinitialiser();
    reinitialiserClient();
    _panierModel->actualiser();
    rafraichir();
}

// Writing only a differing text leaves the cursor and selection alone and emits no `textChanged`
// for an unchanged value.
void EcranVente::majTexte(QLineEdit *edit, const QString &texte) {
    if (edit->text() != texte)
        edit->setText(texte);
}

void EcranVente::rafraichir() {
    // A cart with lines, or a customer picked (the page filled the field, so it does not
    // count as typed), is the user's own work: a retry of the server keeps the page as is.
    setProperty("saisieEnCours", !_panier.estVide() || clientChoisi());
    // Before the footer exists, `_encaisserBtn` is null, so calls made while the screen is being
    // built stop here.
    if (_chargement || !_encaisserBtn)
        return;
    // Quick entry.
    if (_produitSelectionne) {
        _produitNom->setComplet(_produitSelectionne->nom);
        _produitNom->setStyleSheet(QStringLiteral("font-weight: bold;"));
        QString prix = _prix->text();
        // Spaces are stripped from a copy of the price; unreadable values count as 0. For example,
        // quantity "2" and price "1 250" give 2 × 1250 = 2500.
        const double total = LectureNombre::lire(_qte->text()).value_or(0.0) *
                             LectureNombre::lire(prix.remove(' ')).value_or(0.0);
        _totalLigne->setText(Formatters::montant(total));
    } else {
        _produitNom->setComplet(QStringLiteral("← Cliquer sur un produit"));
        SuiviTheme::feuille(_produitNom, [](const AppTheme &t) {
            return QStringLiteral("font-style: italic; color: %1;").arg(t.textMuted.name());
        });
        _totalLigne->setText(QStringLiteral("—"));
    }
    _ajouterBtn->setEnabled(_produitSelectionne.has_value());
    _catalogueVide->setVisible(_catalogueModel->rowCount() == 0);
    _catalogueVue->setVisible(_catalogueModel->rowCount() > 0);
    _panierVide->setVisible(_panier.estVide());
    _panierVue->setVisible(!_panier.estVide());

    // Packaging.
    for (const VenteEmballage &r : _panier.emballages()) {
        if (QLabel *net = _netsEmb.value(r.emballage.id))
            net->setText(Formatters::quantite(r.qteLivree - r.qteRendue));
        // A returns field with the focus is not rewritten, so typing is not overwritten.
        if (QLineEdit *rendu = _rendusEmb.value(r.emballage.id); rendu && !rendu->hasFocus())
            majTexte(rendu, _panier.renduTexte(r.emballage.id));
    }
    {
        // The boxes are set with their signals blocked, so the toggled handlers do not run again.
        const QSignalBlocker b1(_consignationCase), b2(_rendusCase);
        _consignationCase->setChecked(_panier.consignationActive());
        _rendusCase->setChecked(_panier.rendusAuto());
    }
    majTexte(_consignation, _panier.consignationTexte());
    _consignation->setEnabled(_panier.consignationActive());
    // `this` is captured so the colour reads the consignation state each time the theme is
    // applied.
    SuiviTheme::feuille(_consignation, [=, this](const AppTheme &t) {
        return couleur(_panier.consignationActive() ? t.success : t.textMuted);
    });
    {
        const QSignalBlocker b(_modeChoix);
        // Index 1 is "Crédit" by the order in which the items were added.
        _modeChoix->setCurrentIndex(_reglement.mode() == QLatin1String("credit") ? 1 : 0);
    }

    // Footer.
    rafraichirFooter();
    rafraichirClient();
    largeurZoneClient();
}

void EcranVente::largeurZoneClient() {
    // The base width follows the catalogue's scale: at 1380 px it is 320 × 1.2 − 73 = 311.
    const int base = int(320 * std::max(1.0, width() / 1150.0) - 73);
    // Wider where the band has room, so that a long "Inclure cette ardoise (…)" reads whole.
    QWidget *bande = _zoneClient ? _zoneClient->parentWidget() : nullptr;
    if (!bande || !_pile)
        return;
    // The band's minimum width without this zone; whatever is left of the window can go to the
    // zone.
    const int autres = bande->layout()->minimumSize().width() - _zoneClient->minimumWidth();
    // `place` is never below `base`, which keeps the clamp's range valid.
    const int place = std::max(base, width() - 2 * _pile->frameWidth() - autres);
    _zoneClient->setFixedWidth(std::clamp(_zoneClient->minimumSizeHint().width(), base, place));
}

void EcranVente::rafraichirFooter() {
    const bool credit = _reglement.mode() == QLatin1String("credit");
    _totalBoisson->setText(Formatters::montant(_reglement.totalBoisson()));
    _ligneRemise->setVisible(_reglement.remiseActivee());
    if (!_remisePct->hasFocus())
        majTexte(_remisePct, _reglement.remisePctTexte());
    if (!_remiseFcfa->hasFocus())
        majTexte(_remiseFcfa, _reglement.remiseFcfaTexte());
    const double consignation = _reglement.consignationSaisie();
    _consignationTotal->setText(Formatters::montant(consignation));
    SuiviTheme::feuille(_consignationTotal, [=](const AppTheme &t) {
        return couleur(consignation > 0 ? t.success : t.textMuted);
    });
    _ligneAvoir->setVisible(_reglement.creditCompteDisponible() > 0);
    _avoirUtilise->setText("- " + Formatters::montant(_reglement.creditCompteDisponible()));
    _ligneArdoise->setVisible(_reglement.detteIncluse() > 0);
    _ardoiseIncluse->setText("+ " + Formatters::montant(_reglement.detteIncluse()));
    // Net to pay, which in the footer's own rows is the drinks total with the remise,
    // consignation, the used balance taken off and any included debt added.
    _netARegler->setText(Formatters::montant(_reglement.netARegler()));

    // The label and the shown amount change with the mode; in credit mode the amount paid is an
    // advance.
    _libellePaye->setText(credit ? QStringLiteral("Avance payée")
                                 : QStringLiteral("Le client a payé"));
    if (!_montantPaye->hasFocus())
        majTexte(_montantPaye, _reglement.montantPayeTexte());
    _blocCredit->setVisible(credit);
    _resteAPayer->setText(Formatters::montant(_reglement.resteAPayer()));
    // The payment split and the change show only in cash mode and once some amount is paid.
    const bool split = !credit && _reglement.montantPaye() > 0;
    _blocCash->setVisible(split);
    _blocRendu->setVisible(split);
    for (const QString &cle : ReglementVente::moyens()) {
        // Each means' row shows only when `_reglement` offers it.
        _lignesMoyens.value(cle)->setVisible(_reglement.moyenOffert(cle));
        QLineEdit *e = _moyens.value(cle);
        const bool calcule = cle == _reglement.champCalcule();
        // The computed field is always rewritten, even with the focus, because the cashier does
        // not type into it.
        if (calcule || !e->hasFocus())
            majTexte(e, _reglement.texteMoyen(cle));
        // The field worked out from the others: greyed, in the theme's shades.
        SuiviTheme::feuille(e, [calcule](const AppTheme &t) {
            return calcule ? QStringLiteral("font-style: italic; color: %1; background: %2;")
                                 .arg(t.textMuted.name(), t.headerBg.name())
                           : QString();
        });
    }
    _vousLuiDevez->setText(Formatters::montant(_reglement.vousLuiDevez()));
    if (!_versCompte->hasFocus())
        majTexte(_versCompte, _reglement.versCompteTexte());
    _montantRendu->setText(Formatters::montant(_reglement.montantRendu()));
    _encaisserBtn->setBusy(_enregistrement);
    // Enabled only when no save is running and the cart has lines.
    _encaisserBtn->setEnabled(!_enregistrement && !_panier.estVide());
}
