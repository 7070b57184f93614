/*
 * Records a beverage return. A customer is chosen from a floating search pop-up, a product from
 * the catalogue with an editable price and quantity, and lines accumulate in a cart table. The
 * refund is split into typed parts (account, mobile, card, transfer, cheque), and cash is whatever
 * they leave of the total. `rafraichir` redraws every derived label and visibility after any
 * change. `construirePanier` rebuilds the table and the `_qteLignes` map from `_panier`.
 * `_charger` reads products, customers and settings, and `_valider` checks the entry before
 * calling `saveRetour` and then resets and reloads.
 */
#include "screens/retours/retour_boisson_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "core/utils/montant_formatter.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/filet.h"
#include "core/widgets/lectures_manquantes.h"
#include "core/widgets/legende_champ.h"
#include "core/widgets/pile_caisse.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/titre_ecran.h"
#include "models/caisse/caisse_verrouillee_exception.h"
#include "screens/vente/catalogue_vente_model.h"
#include "services/acces/auth_service.h"
#include "services/parametres/parametres_service.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// `cle` keys `_parts`, `_blocsParts` and the settings' `modeActif`; `libelle` heads the field.
struct PartRemboursement {
    QString cle;
    QString libelle;
};

// The typed parts, in the order of the footer; cash is what they leave.
const QList<PartRemboursement> &partsSaisies() {
    // "compte" is listed first. `partOfferte` always offers it, but `rafraichir` shows it only
    // once a customer is chosen.
    static const QList<PartRemboursement> parts{{u"compte"_s, u"Compte"_s},
                                                {u"mobile"_s, u"Mobile"_s},
                                                {u"carte"_s, u"Carte"_s},
                                                {u"virement"_s, u"Virement"_s},
                                                {u"cheque"_s, u"Chèque"_s}};
    return parts;
}

// Spaces of every kind removed, decimal comma or point; empty or unreadable reads as 0.
double lire(QString texte, bool sansEspaces) {
    if (sansEspaces)
        texte.remove(QRegularExpression(u"\\s"_s));
    texte.replace(u',', u'.');
    bool ok = false;
    const double v = texte.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// Only restricts the characters, so an empty field or "1.2.3" is accepted here and later reads as
// 0 through `lire`.
QValidator *validateurQuantite(QObject *parent) {
    return new QRegularExpressionValidator(QRegularExpression(u"[0-9., ]*"_s), parent);
}

// Serves both as the empty catalogue's label and as the text `EtatVide::afficher` falls back to.
const QString kAucunProduit = u"Aucun produit"_s;

// The order must match the header labels given to `_panierVue`; `NbCol` is the column count.
enum ColPanier { ColNom, ColPrix, ColMoins, ColQte, ColPlus, ColMontant, ColRetirer, NbCol };

} // namespace

// The pop-up is a child of the screen with no layout, so it floats over the page and is placed by
// hand. `_charger` runs last because it fills the widgets built above.
RetourBoissonScreen::RetourBoissonScreen(const ServicesPartages &services, QWidget *parent)
    : QWidget(parent), _services(services), _service(*services.retourBoisson),
      _dateRetour(QDateTime::currentDateTime()) {
    setObjectName(u"RetourBoissonScreen"_s);
    _pile = new PileCaisse(this);
    auto *v = _pile->ajouterPage(new TitreEcran(u"Retour de boissons"_s));
    v->addWidget(construireEntete());
    v->addWidget(new Filet(Qt::Horizontal));
    auto *corps = new QHBoxLayout;
    corps->setSpacing(0);
    _colonneCatalogue = construireCatalogue();
    corps->addWidget(_colonneCatalogue);
    corps->addWidget(new Filet(Qt::Vertical));
    corps->addWidget(construireDroite(), 1);
    v->addLayout(corps, 1);
    v->addWidget(new Filet(Qt::Horizontal));
    v->addWidget(construireFooter());

    // The customer pop-up floats over the page, under the customer field.
    _popup = new QListWidget(this);
    _popup->setObjectName(u"popupClientsRetour"_s);
    auto *ombre = new QGraphicsDropShadowEffect(_popup);
    ombre->setBlurRadius(12);
    ombre->setOffset(0, 3);
    _popup->setGraphicsEffect(ombre);
    _popup->hide();
    // The row indexes `_proposes`. The failure line appended after the customers has a row at or
    // past its size, so clicking it selects nobody.
    connect(_popup, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int i = _popup->row(item);
        if (i >= 0 && i < _proposes.size())
            _selectionnerClient(_proposes.at(i));
    });
    _charger();
}

QWidget *RetourBoissonScreen::construireEntete() {
    const AppTheme &t = AppTheme::current();
    auto *bande = new QWidget;
    auto *h = new QHBoxLayout(bande);
    h->setContentsMargins(10, 6, 10, 6);
    auto *gauche = new QVBoxLayout;
    gauche->addWidget(new LegendeChamp(u"Client"_s));
    _clientCtrl = new QLineEdit;
    _clientCtrl->setPlaceholderText(u"Rechercher un client…"_s);
    _clientCtrl->addAction(MaterialIcons::icone(u"search"_s, t.textMuted),
                           QLineEdit::LeadingPosition);
    // The clear action must stay the last action added: `rafraichir` finds it as
    // `actions().constLast()` to show it only while a customer is chosen.
    QAction *effacer = _clientCtrl->addAction(MaterialIcons::icone(u"close"_s, t.textMuted, 16),
                                              QLineEdit::TrailingPosition);
    effacer->setVisible(false);
    _clientCtrl->setMinimumWidth(260);
    _clientCtrl->installEventFilter(this);
    gauche->addWidget(_clientCtrl);
    h->addLayout(gauche, 2);
    h->addSpacing(16);
    auto *droite = new QVBoxLayout;
    droite->addWidget(new LegendeChamp(u"Date"_s));
    _dateBtn = new QPushButton(
        MaterialIcons::icone(u"calendar_today"_s, MaterialIcons::Teinte::SurPrimaire, 16),
        QString());
    _dateBtn->setObjectName(u"dateRetour"_s);
    droite->addWidget(_dateBtn);
    h->addLayout(droite);
    h->addStretch(1);

    // `textEdited` fires only on user typing, not on `setText`. Editing away from the chosen
    // customer's exact name drops the selection, while picking from the pop-up does not.
    connect(_clientCtrl, &QLineEdit::textEdited, this, [this](const QString &texte) {
        if (_client && texte != _client->nomComplet())
            _client.reset();
        if (texte.trimmed().isEmpty())
            _hideClientOverlay();
        else
            _showClientOverlay();
        rafraichir();
    });
    connect(effacer, &QAction::triggered, this, [this] {
        _client.reset();
        _clientCtrl->clear();
        _hideClientOverlay();
        rafraichir();
    });
    connect(_dateBtn, &QPushButton::clicked, this, [this] {
        // The day can be chosen from 1 January 2020 up to today.
        if (const auto jour = DialogChoixDate::demander(this, _dateRetour.date(), QDate(2020, 1, 1),
                                                        QDate::currentDate()))
            setDateRetour(*jour);
    });
    return bande;
}

QWidget *RetourBoissonScreen::construireCatalogue() {
    auto *col = new QWidget;
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(6, 6, 6, 6);
    _rechercheCtrl = new QLineEdit;
    _rechercheCtrl->setPlaceholderText(u"Rechercher un produit…"_s);
    _rechercheCtrl->setClearButtonEnabled(true);
    _rechercheCtrl->addAction(MaterialIcons::icone(u"search"_s, AppTheme::current().textMuted),
                              QLineEdit::LeadingPosition);
    v->addWidget(_rechercheCtrl);
    _catalogueModel = new CatalogueVenteModel(this);
    // The catalogue shows each product at its standard sale price, which also seeds the price
    // field on selection.
    _catalogueModel->setPrix([](const StockProduit &p) { return p.pvStandard; });
    _catalogueVue = _catalogueModel->creerVue();
    v->addWidget(_catalogueVue, 1);
    _catalogueVide = new QLabel(kAucunProduit);
    _catalogueVide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_catalogueVide, [](const AppTheme &t) {
        return u"font-style: italic; color: %1;"_s.arg(t.textMuted.name());
    });
    v->addWidget(_catalogueVide, 1);
    connect(_rechercheCtrl, &QLineEdit::textChanged, this, [this](const QString &t) {
        _catalogueModel->filtrer(t);
        rafraichir();
    });
    connect(_catalogueVue, &QTableView::clicked, this, [this](const QModelIndex &i) {
        _selectionnerProduit(_catalogueModel->produit(i.row()));
    });
    return col;
}

QWidget *RetourBoissonScreen::construireDroite() {
    auto *zone = new QWidget;
    auto *v = new QVBoxLayout(zone);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *bar = new QWidget;
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(8, 8, 8, 8);
    _produitNom = new QLabel;
    h->addWidget(_produitNom, 4);
    _prixCtrl = new QLineEdit;
    _prixCtrl->setPlaceholderText(u"Prix U."_s);
    _prixCtrl->setToolTip(u"Prix U. (FCFA)"_s);
    _prixCtrl->setAlignment(Qt::AlignRight);
    _prixCtrl->setValidator(validateurQuantite(_prixCtrl));
    _prixCtrl->setFixedWidth(110);
    _qteCtrl = new QLineEdit(u"1"_s);
    _qteCtrl->setPlaceholderText(u"Quantité"_s);
    _qteCtrl->setAlignment(Qt::AlignCenter);
    _qteCtrl->setValidator(validateurQuantite(_qteCtrl));
    _qteCtrl->setFixedWidth(80);
    _montantLigne = new QLabel;
    _montantLigne->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _montantLigne->setFixedWidth(130);
    _montantLigne->setStyleSheet(u"font-weight: bold;"_s);
    _ajouterBtn = new QPushButton(MaterialIcons::icone(u"add"_s, AppTheme::current().onPrimary),
                                  u"Ajouter"_s);
    _ajouterBtn->setObjectName(u"primaire"_s);
    h->addWidget(_prixCtrl);
    h->addWidget(_qteCtrl);
    h->addWidget(_montantLigne);
    h->addWidget(_ajouterBtn);
    v->addWidget(bar);
    v->addWidget(new Filet(Qt::Horizontal));
    connect(_prixCtrl, &QLineEdit::textChanged, this, [this] { rafraichir(); });
    connect(_qteCtrl, &QLineEdit::textChanged, this, [this] { rafraichir(); });
    // Enter in the quantity field adds the line, just like the button.
    connect(_qteCtrl, &QLineEdit::returnPressed, this, &RetourBoissonScreen::_ajouterLigne);
    connect(_ajouterBtn, &QPushButton::clicked, this, &RetourBoissonScreen::_ajouterLigne);

    // The table itself is read-only. Quantities are changed through the line edits and buttons set
    // as cell widgets.
    _panierVue = new QTableWidget(0, NbCol);
    _panierVue->setHorizontalHeaderLabels({u"Désignation"_s, u"Prix U."_s, QString(), u"Quantité"_s,
                                           QString(), u"Montant"_s, QString()});
    _panierVue->verticalHeader()->hide();
    _panierVue->verticalHeader()->setDefaultSectionSize(42);
    _panierVue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _panierVue->setSelectionMode(QAbstractItemView::NoSelection);
    _panierVue->setShowGrid(false);
    _panierVue->setWordWrap(false);
    _panierVue->setTextElideMode(Qt::ElideRight);
    auto *e = _panierVue->horizontalHeader();
    e->setSectionResizeMode(QHeaderView::Fixed);
    e->setSectionResizeMode(ColNom, QHeaderView::Stretch);
    e->resizeSection(ColPrix, 110);
    e->resizeSection(ColMoins, 34);
    e->resizeSection(ColQte, 72);
    e->resizeSection(ColPlus, 34);
    e->resizeSection(ColMontant, 120);
    e->resizeSection(ColRetirer, 40);
    v->addWidget(_panierVue, 1);
    _panierVide = new QLabel(u"Panier vide — cliquer sur un produit pour commencer"_s);
    _panierVide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_panierVide, [](const AppTheme &t) {
        return u"font-style: italic; color: %1;"_s.arg(t.textMuted.name());
    });
    v->addWidget(_panierVide, 1);
    return zone;
}

QWidget *RetourBoissonScreen::construireFooter() {
    const AppTheme &t = AppTheme::current();
    auto *footer = new QWidget;
    // The refund's split, its total and "Valider le retour" stay in view while a message shows.
    SnackBar::proteger(footer);
    auto *h = new QHBoxLayout(footer);
    h->setContentsMargins(10, 6, 10, 8);
    auto *gauche = new QVBoxLayout;
    auto *titre = new QLabel(u"Répartition du remboursement"_s);
    titre->setStyleSheet(u"font-weight: bold;"_s);
    gauche->addWidget(titre);
    _lecturesIllisibles =
        new LecturesManquantes(u"Aucun retour n'est enregistré avant leur lecture."_s);
    _lecturesIllisibles->setObjectName(u"lecturesIllisibles"_s);
    gauche->addWidget(_lecturesIllisibles);
    auto *champs = new QHBoxLayout;
    // Each field starts at "0" and is filtered by this screen, so a click empties it for typing.
    // Its block is kept by key so `rafraichir` can hide modes that are not offered.
    for (const PartRemboursement &p : partsSaisies()) {
        auto *bloc = new QWidget;
        auto *bv = new QVBoxLayout(bloc);
        bv->setContentsMargins(0, 0, 0, 0);
        bv->setSpacing(1);
        bv->addWidget(new LegendeChamp(p.libelle + u" (FCFA)"_s));
        auto *champ = new QLineEdit(u"0"_s);
        champ->setAlignment(Qt::AlignRight);
        champ->setMaximumWidth(120);
        MontantFormatter::attach(champ);
        champ->installEventFilter(this);
        bv->addWidget(champ);
        champs->addWidget(bloc);
        _parts.insert(p.cle, champ);
        _blocsParts.insert(p.cle, bloc);
        connect(champ, &QLineEdit::textChanged, this, [this] { rafraichir(); });
    }
    champs->addStretch();
    gauche->addLayout(champs);
    _especes = new QLabel;
    SuiviTheme::feuille(_especes, [=](const AppTheme &t) {
        return u"font-weight: bold; color: %1;"_s.arg(t.success.name());
    });
    gauche->addWidget(_especes);
    h->addLayout(gauche, 1);

    auto *droite = new QVBoxLayout;
    auto *lt = new QLabel(u"Total à rembourser"_s);
    lt->setAlignment(Qt::AlignRight);
    droite->addWidget(lt);
    _total = new QLabel;
    _total->setAlignment(Qt::AlignRight);
    SuiviTheme::feuille(_total, [=](const AppTheme &t) {
        return u"font-size: 22px; font-weight: bold; color: %1;"_s.arg(t.accent.name());
    });
    droite->addWidget(_total);
    _validerBtn =
        new BusyButton(u"Valider le retour"_s, MaterialIcons::icone(u"check"_s, t.onPrimary));
    _validerBtn->setObjectName(u"primaire"_s);
    _validerBtn->setMinimumHeight(44);
    droite->addWidget(_validerBtn);
    h->addLayout(droite);
    connect(_validerBtn, &QPushButton::clicked, this, &RetourBoissonScreen::_valider);
    return footer;
}

// Below 1150 px of width, the catalogue column stays at 320 px; above, it grows in proportion. At
// 1725 px, for example, 320 × 1.5 gives 480. An open pop-up is moved to follow the customer field.
void RetourBoissonScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (_colonneCatalogue)
        _colonneCatalogue->setFixedWidth(int(320 * std::max(1.0, width() / 1150.0)));
    if (_popup && _popup->isVisible())
        _showClientOverlay();
}

bool RetourBoissonScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _clientCtrl && event->type() == QEvent::FocusOut) {
        // Late enough for a click on the pop-up to land first.
        QTimer::singleShot(150, this, [this] {
            if (!_clientCtrl->hasFocus())
                _hideClientOverlay();
        });
    }
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // A click on a refund field empties it, so a new amount replaces the "0" instead of being
    // appended to it.
    if (edit && event->type() == QEvent::MouseButtonPress && _parts.values().contains(edit))
        edit->clear();
    // Gives the product id of a cart quantity field, or 0 for any other widget.
    const int produitId = _qteLignes.key(edit, 0);
    // Leaving a cart quantity field applies a positive value. Zero or an unreadable text restores
    // the line's current quantity instead of removing the line.
    if (edit && produitId && event->type() == QEvent::FocusOut) {
        for (int i = 0; i < _panier.size(); ++i)
            if (_panier.at(i).produit.id == produitId) {
                const double q = lire(edit->text(), false);
                if (q > 0)
                    _setPanierQte(i, q);
                else
                    edit->setText(Formatters::quantite(_panier.at(i).quantite));
            }
    }
    return QWidget::eventFilter(watched, event);
}

// Both reads happen before any state changes. `_clients` is replaced only after the cart lines
// have taken their re-read product.
void RetourBoissonScreen::_charger() {
    const auto produits = _service.getProduits();
    const auto clients = _service.getClients();
    _produits = produits.ouVide();
    // A cart line keeps its quantity and price and takes its product (its packaging) as
    // just read.
    for (LigneRetour &l : _panier)
        for (const StockProduit &p : std::as_const(_produits))
            if (p.id == l.produit.id) {
                l.produit = p;
                break;
            }
    _clients = clients.ouVide();
    // A non-empty message here makes the customer pop-up show the failure instead of hiding.
    _echecClients = clients.message;
    lireConfig();
    _catalogueModel->setProduits(_produits);
    // The new product list is filtered again by the search text already typed.
    _catalogueModel->filtrer(_rechercheCtrl->text());
    EtatVide::afficher(_catalogueVide, kAucunProduit, produits.message);
    _loading = false;
    // The page shown depends on whether the signed-in session has a till.
    _pile->montrerPage(_services.auth->caisseId().has_value());
    rafraichir();
}

void RetourBoissonScreen::lireConfig() {
    // Settings that could not be read switch no payment mode off: the modes stay as last
    // read (all offered before a first read), their amounts as typed, and the footer says
    // that no return is recorded until they are read.
    const auto config = _services.parametres->lireConfig();
    if (config.valeur) {
        _config = config.valeur;
        // After a successful read, a mode no longer offered has its field reset to "0", so no
        // hidden amount lingers.
        for (const PartRemboursement &p : partsSaisies())
            if (!partOfferte(p.cle))
                _parts.value(p.cle)->setText(u"0"_s);
    }
    // Called after every read, successful or not, with that read's message.
    _lecturesIllisibles->setLectures({{u"Moyens de remboursement non lus"_s, config.message}});
}

QList<Client> RetourBoissonScreen::_clientsFiltres() const {
    // Names match case-insensitively. The phone matches the trimmed, lowercased text as a plain
    // substring.
    const QString q = _clientCtrl->text().trimmed().toLower();
    if (q.isEmpty())
        return _clients;
    QList<Client> r;
    for (const Client &c : _clients)
        if (c.nomComplet().toLower().contains(q) || c.telephone.contains(q))
            r << c;
    return r;
}

void RetourBoissonScreen::_showClientOverlay() {
    _proposes = _clientsFiltres();
    _popup->clear();
    // Customers that could not be read are not offered as none: the pop-up says why.
    const bool illisibles = !_echecClients.isEmpty();
    if (_proposes.isEmpty() && !illisibles) {
        _popup->hide();
        return;
    }
    for (const Client &c : std::as_const(_proposes))
        _popup->addItem(c.nomComplet() + u"\n"_s + c.telephone);
    // The failure's words wrap within the pop-up's width (no customer is listed beside it).
    _popup->setWordWrap(illisibles);
    if (illisibles) {
        // Past the customers offered: a click on it picks nobody.
        auto *item = new QListWidgetItem(_echecClients, _popup);
        item->setFlags(Qt::ItemIsEnabled);
    }
    // Before the first layout the field has no height, so 42 stands in. Each row takes 44 px plus
    // 4 px of frame, up to 220: 3 customers give 136, while 6 would give 268 and are capped at
    // 220.
    const int hauteur = _clientCtrl->height() > 0 ? _clientCtrl->height() : 42;
    const QPoint bas = _clientCtrl->mapTo(this, QPoint(0, hauteur + 2));
    _popup->setGeometry(bas.x(), bas.y(), 300, std::min(220, _popup->count() * 44 + 4));
    _popup->show();
    _popup->raise();
}

void RetourBoissonScreen::_hideClientOverlay() {
    _popup->hide();
}

void RetourBoissonScreen::_selectionnerClient(const Client &c) {
    _client = c;
    // `setText` does not fire `textEdited`, so the selection just made is not dropped.
    _clientCtrl->setText(c.nomComplet());
    _hideClientOverlay();
    rafraichir();
}

void RetourBoissonScreen::setDateRetour(const QDate &jour) {
    // Only the day counts: it is stored at midnight, and only its date is saved.
    _dateRetour = QDateTime(jour, QTime(0, 0));
    rafraichir();
}

void RetourBoissonScreen::_selectionnerProduit(const StockProduit &p) {
    _produit = p;
    _qteCtrl->setText(u"1"_s);
    // The price is seeded as a whole number, so 1250.6 shows as "1251".
    _prixCtrl->setText(QString::number(std::round(p.pvStandard), 'f', 0));
    _catalogueModel->setSelectionne(p.id);
    rafraichir();
    _qteCtrl->setFocus();
}

// With no product chosen, this does nothing. The price is not checked, so a blank price adds the
// line at 0.
void RetourBoissonScreen::_ajouterLigne() {
    if (!_produit)
        return;
    const double q = lire(_qteCtrl->text(), false);
    const double prix = lire(_prixCtrl->text(), true);
    if (q <= 0) {
        _snack(u"Quantité invalide"_s, true);
        return;
    }
    auto it = std::find_if(_panier.begin(), _panier.end(),
                           [&](const LigneRetour &l) { return l.produit.id == _produit->id; });
    // Adding a product already in the cart sums the quantities and replaces the price. A line of 2
    // at 500 plus 3 at 600 becomes 5 at 600.
    if (it != _panier.end()) {
        it->quantite += q;
        it->prixUnitaire = prix;
    } else {
        _panier << LigneRetour{*_produit, q, prix};
    }
    // The selection and fields return to their empty state, ready for the next product.
    _produit.reset();
    _catalogueModel->setSelectionne(0);
    _qteCtrl->setText(u"1"_s);
    _prixCtrl->clear();
    construirePanier();
    rafraichir();
}

void RetourBoissonScreen::construirePanier() {
    // Setting the row count to 0 first discards the old rows' items and cell widgets, and
    // `_qteLignes` is refilled to point only at the new fields.
    _qteLignes.clear();
    _panierVue->setRowCount(0);
    _panierVue->setRowCount(int(_panier.size()));
    for (int i = 0; i < _panier.size(); ++i) {
        const LigneRetour &l = _panier.at(i);
        const int id = l.produit.id;
        auto *nom = new QTableWidgetItem(l.produit.nom);
        _panierVue->setItem(i, ColNom, nom);
        auto *prix = new QTableWidgetItem(Formatters::montant(l.prixUnitaire));
        prix->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _panierVue->setItem(i, ColPrix, prix);
        auto *moins = new QToolButton;
        moins->setText(u"−"_s);
        moins->setAutoRaise(true);
        _panierVue->setCellWidget(i, ColMoins, moins);
        auto *qte = new QLineEdit(Formatters::quantite(l.quantite));
        qte->setAlignment(Qt::AlignCenter);
        qte->setStyleSheet(u"font-weight: bold;"_s);
        qte->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), qte));
        qte->installEventFilter(this);
        _qteLignes.insert(id, qte);
        _panierVue->setCellWidget(i, ColQte, qte);
        auto *plus = new QToolButton;
        plus->setText(u"+"_s);
        plus->setAutoRaise(true);
        _panierVue->setCellWidget(i, ColPlus, plus);
        auto *montant = new QTableWidgetItem(Formatters::montant(l.montant()));
        montant->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _panierVue->setItem(i, ColMontant, montant);
        auto *retirer = new QToolButton;
        SuiviTheme::icone(
            retirer, [=](const AppTheme &t) { return MaterialIcons::icone(u"delete"_s, t.error); });
        retirer->setAutoRaise(true);
        retirer->setToolTip(u"Retirer"_s);
        _panierVue->setCellWidget(i, ColRetirer, retirer);
        // The line is found again by its product: indexes move when a line goes.
        const auto index = [this, id] {
            for (int k = 0; k < _panier.size(); ++k)
                if (_panier.at(k).produit.id == id)
                    return k;
            return -1;
        };
        connect(plus, &QToolButton::clicked, this, [this, index] {
            if (const int k = index(); k >= 0)
                _setPanierQte(k, _panier.at(k).quantite + 1);
        });
        // The minus button stops at 1; only the delete button or a typed 0 removes a line.
        connect(moins, &QToolButton::clicked, this, [this, index] {
            if (const int k = index(); k >= 0 && _panier.at(k).quantite > 1)
                _setPanierQte(k, _panier.at(k).quantite - 1);
        });
        // Rebuilding the cart deletes the button that asked: it is done once the click is over.
        connect(retirer, &QToolButton::clicked, this, [this, index] {
            QTimer::singleShot(0, this, [this, index] {
                if (const int k = index(); k >= 0)
                    _retirerDuPanier(k);
            });
        });
        // The text is read at once, but applied after the signal returns: a 0 removes the line and
        // rebuilds the table, which deletes this field.
        connect(qte, &QLineEdit::returnPressed, this, [this, index, qte] {
            const double q = lire(qte->text(), false);
            QTimer::singleShot(0, this, [this, index, q] {
                if (const int k = index(); k >= 0)
                    _setPanierQte(k, q);
            });
        });
    }
}

// Out-of-range indexes are ignored. A quantity of 0 or less removes the line.
void RetourBoissonScreen::_setPanierQte(int index, double quantite) {
    if (index < 0 || index >= _panier.size())
        return;
    if (quantite <= 0) {
        _retirerDuPanier(index);
        return;
    }
    LigneRetour &l = _panier[index];
    l.quantite = quantite;
    // A changed quantity updates its field and amount in place without rebuilding, so the focused
    // field survives.
    if (QLineEdit *e = _qteLignes.value(l.produit.id))
        e->setText(Formatters::quantite(quantite));
    if (QTableWidgetItem *m = _panierVue->item(index, ColMontant))
        m->setText(Formatters::montant(l.montant()));
    rafraichir();
}

void RetourBoissonScreen::_retirerDuPanier(int index) {
    if (index < 0 || index >= _panier.size())
        return;
    _panier.removeAt(index);
    construirePanier();
    rafraichir();
}

// A mode that is not offered counts as 0, whatever its field still holds.
double RetourBoissonScreen::part(const QString &cle) const {
    if (!partOfferte(cle))
        return 0.0;
    return lire(_parts.value(cle)->text(), true);
}

bool RetourBoissonScreen::partOfferte(const QString &cle) const {
    // Before any successful settings read, `_config` is empty and every mode is offered.
    return cle == u"compte"_s || !_config || _config->modeActif(cle);
}

double RetourBoissonScreen::_totalMontant() const {
    double t = 0.0;
    for (const LigneRetour &l : _panier)
        t += l.montant();
    return t;
}

// Cash is the total minus the typed parts, never below 0. With a total of 10000, 3000 mobile and
// 2000 card, cash is 5000; typed parts of 12000 give 0.
double RetourBoissonScreen::_especesVal() const {
    double saisi = 0.0;
    for (const PartRemboursement &p : partsSaisies())
        saisi += part(p.cle);
    return std::max(_totalMontant() - saisi, 0.0);
}

void RetourBoissonScreen::rafraichir() {
    // A cart with lines is the user's own work: a retry of the server keeps the page as is.
    setProperty("saisieEnCours", !_panier.isEmpty());
    if (_loading)
        return;
    _clientCtrl->actions().constLast()->setVisible(_client.has_value());
    _dateBtn->setText(_dateRetour.toString(u"dd/MM/yyyy"_s));
    if (_produit) {
        _produitNom->setText(_produit->nom);
        _produitNom->setStyleSheet(u"font-weight: bold;"_s);
        _montantLigne->setText(
            Formatters::montant(lire(_qteCtrl->text(), false) * lire(_prixCtrl->text(), true)));
    } else {
        _produitNom->setText(u"← Cliquer sur un produit"_s);
        SuiviTheme::feuille(_produitNom, [](const AppTheme &t) {
            return u"font-style: italic; color: %1;"_s.arg(t.textMuted.name());
        });
        _montantLigne->setText(u"—"_s);
    }
    _ajouterBtn->setEnabled(_produit.has_value());
    const bool catalogueVide = _catalogueModel->rowCount() == 0;
    _catalogueVide->setVisible(catalogueVide);
    _catalogueVue->setVisible(!catalogueVide);
    _panierVide->setVisible(_panier.isEmpty());
    _panierVue->setVisible(!_panier.isEmpty());
    // The account part appears only with a customer chosen; the other modes appear as the settings
    // offer them.
    _blocsParts.value(u"compte"_s)->setVisible(_client.has_value());
    for (const PartRemboursement &p : partsSaisies())
        if (p.cle != u"compte"_s)
            _blocsParts.value(p.cle)->setVisible(partOfferte(p.cle));
    _especes->setText(u"Espèces : "_s + Formatters::montant(_especesVal()));
    _total->setText(Formatters::montant(_totalMontant()));
    // A save in progress shows the button busy and blocks a second click.
    _validerBtn->setBusy(_saving);
    _validerBtn->setEnabled(!_saving);
}

void RetourBoissonScreen::_snack(const QString &message, bool erreur) {
    // Every message is kept in `_dernierMessage` before it shows for 3 seconds.
    _dernierMessage = message;
    SnackBar::afficher(this, message, erreur ? SnackBar::Genre::Erreur : SnackBar::Genre::Info,
                       3000);
}

void RetourBoissonScreen::_valider() {
    if (_saving)
        return;
    // Settings that could not be read are no "every mode offered": they are read first, and
    // the cashier sees the modes they offer before the return is recorded.
    if (_lecturesIllisibles->manquantes()) {
        lireConfig();
        rafraichir();
        const auto [message, erreur] = _lecturesIllisibles->apresRelecture(
            u"Moyens de remboursement lus : vérifiez la répartition, puis validez."_s);
        _snack(message, erreur);
        return;
    }
    // The checks run in order: settings, customer, cart, then the split. The first that fails
    // shows its message and stops.
    if (!_client) {
        _snack(u"Sélectionnez un client"_s, true);
        return;
    }
    if (_panier.isEmpty()) {
        _snack(u"Ajoutez au moins un produit"_s, true);
        return;
    }
    const double total = _totalMontant();
    double saisi = 0.0;
    for (const PartRemboursement &p : partsSaisies())
        saisi += part(p.cle);
    // A cent of tolerance absorbs rounding. With a total of 10000, parts of 10000.005 pass, while
    // 10000.02 are refused.
    if (saisi > total + 0.01) {
        _snack(u"La répartition dépasse le total à rembourser ("_s + Formatters::montant(total) +
                   u")."_s,
               true);
        return;
    }
    NouveauRetour r;
    r.clientId = _client->id;
    r.jour = _dateRetour.date();
    r.lignes = _panier;
    r.montantCompte = part(u"compte"_s);
    r.montantMobile = part(u"mobile"_s);
    r.montantCarte = part(u"carte"_s);
    r.montantVirement = part(u"virement"_s);
    r.montantCheque = part(u"cheque"_s);
    // Cash is computed, not typed, so the saved parts always add up to the total whenever the
    // split passed the check above.
    r.montantEspeces = _especesVal();
    // The busy state is drawn before `saveRetour` runs, since the call returns only once the save
    // is done.
    _saving = true;
    rafraichir();
    QPointer<RetourBoissonScreen> garde(this);
    bool ok = false;
    try {
        ok = _service.saveRetour(r);
    } catch (const CaisseVerrouilleeException &e) {
        _saving = false;
        rafraichir();
        _snack(e.message(), true);
        return;
    }
    // The save may destroy the screen, so nothing is touched after it unless `garde` still holds.
    if (!garde)
        return;
    _saving = false;
    rafraichir();
    if (!ok) {
        // When the outcome is uncertain, nothing is reloaded and the cart stays exactly as sent.
        const EchecOperation pourquoi = _service.dernierEchec();
        // The products are read again, the entry kept: their packaging is then the stored one.
        if (!pourquoi.incertain)
            _charger();
        _snack(pourquoi.message.isEmpty() ? u"Erreur lors de l'enregistrement"_s : pourquoi.message,
               true);
        return;
    }
    _snack(u"Retour enregistré"_s, false);
    // The entry is cleared before reloading, so `_charger` does not reapply products to lines
    // already saved.
    _reset();
    _charger();
}

void RetourBoissonScreen::_reset() {
    _hideClientOverlay();
    _panier.clear();
    construirePanier();
    _client.reset();
    _clientCtrl->clear();
    for (QLineEdit *e : std::as_const(_parts))
        e->setText(u"0"_s);
    // The date returns to the current moment, and every refund part returns to "0".
    _dateRetour = QDateTime::currentDateTime();
    rafraichir();
}
