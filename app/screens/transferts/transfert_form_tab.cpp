/*
 * A form tab for entering one transfer note. It works in one direction (`sens` "envoi" sends; any
 * other value receives) and for one nature ("produits", or otherwise empty packaging). `_charger`
 * reads the articles and depots from TransfertService, rebuilds the catalogue and the depot
 * choice, and matches the selection and the basket lines to the fresh read. Clicking a catalogue
 * row selects an article, and `_ajouter` merges a quantity into `_panier` after a stock test when
 * sending. `afficherPanier` rebuilds every basket row, and `majPied` recomputes the packaging
 * band, the summary and whether validation is enabled. `_valider` builds a SaisieTransfert, saves
 * it, resets and reloads the form, then offers to print the note.
 */
#include "transfert_form_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/lecture.h"
#include "core/utils/repris_par_id.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/teinte_cellule.h"
#include "services/transferts/transfert_service.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor kOrange(0xEF, 0x6C, 0x00);
const QColor kVert(0x2E, 0x7D, 0x32);
const QColor kRouge(0xD3, 0x2F, 0x2F);

// In the shade that reads on the theme's rows, with a margin: a lone small digit is drawn
// in thin strokes that never reach the full colour.
CouleurTheme couleurStock(double stock) {
    return [stock](const AppTheme &t) {
        return Contraste::encre(t,
                                stock < 0    ? kRouge
                                : stock == 0 ? kOrange
                                             : kVert,
                                Contraste::kTexte + 1);
    };
}

QValidator *validateurQuantite(QObject *parent) {
    // Accepts digits, dots and commas in any number and order, so "1.2.3" or an empty field get
    // through. lireQuantite then reads them as 0, which callers reject.
    return new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), parent);
}

QLabel *libelleChamp(const QString &texte) {
    auto *l = new QLabel(texte);
    l->setProperty("role", "fieldLabel");
    return l;
}

// A labelled one-line field of the header.
QWidget *_champ(const QString &libelle, QLineEdit *edit, const QString &indication) {
    auto *bloc = new QWidget;
    auto *l = new QVBoxLayout(bloc);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(libelleChamp(libelle));
    edit->setPlaceholderText(indication);
    l->addWidget(edit);
    return bloc;
}

// Only enabled: these cells can be neither selected nor edited, and vertical centring is always
// added.
QTableWidgetItem *cellule(const QString &texte, Qt::Alignment a = Qt::AlignLeft) {
    auto *item = new QTableWidgetItem(texte);
    item->setTextAlignment(a | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

void preparerTable(QTableWidget *t, const QStringList &entetes) {
    t->setColumnCount(int(entetes.size()));
    t->setHorizontalHeaderLabels(entetes);
    t->verticalHeader()->hide();
    t->setAlternatingRowColors(true);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::NoFocus);
    t->setShowGrid(false);
    t->verticalHeader()->setDefaultSectionSize(38);
    t->horizontalHeader()->setHighlightSections(false);
}

} // namespace

TransfertFormTab::TransfertFormTab(TransfertService &service, const ImpressionTransfert &impression,
                                   const QString &sens, const QString &nature, QWidget *parent)
    : QWidget(parent), _service(service), _impression(impression), _sens(sens), _nature(nature),
      _date(QDate::currentDate()), _pile(new QStackedWidget), _boiteDepot(new QWidget),
      _choixDepot(new QComboBox), _aucunDepot(new QLabel), _chauffeur(new QLineEdit),
      _dateBouton(new QPushButton), _catalogueBloc(new QWidget), _recherche(new QLineEdit),
      _tableCatalogue(new QTableWidget), _libelleSelection(new QLabel),
      _qteRapide(new QLineEdit(u"1"_s)), _ajouterBouton(new QPushButton(u"Ajouter"_s)),
      _tablePanier(new QTableWidget), _panierVide(new QLabel), _bandePleins(new QLabel),
      _resume(new QLabel), _validerBouton(new BusyButton(
                               _envoi() ? u"Valider le transfert"_s : u"Valider la réception"_s,
                               MaterialIcons::icone(u"check_circle"_s, Qt::white, 18))) {
    setObjectName(u"TransfertFormTab"_s);
    // The default picker; it can be replaced like the one on the history tab.
    choisirDate = [this](const QDate &courante) { return choisirJourTransfert(this, courante); };

    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    // The refresh button reloads the whole form through `_charger`.
    colonne->addWidget(barreTitreTransfert(_titre(), [this] { _charger(); }));

    // Page 0 is the loading indicator and page 1 the form; `_charger` switches between them.
    _pile->addWidget(pageChargementTransfert());

    auto *formulaire = new QWidget;
    auto *lf = new QVBoxLayout(formulaire);
    lf->setContentsMargins(16, 12, 16, 12);
    lf->setSpacing(12);
    lf->addWidget(construireEntete());
    auto *corps = new QHBoxLayout;
    corps->setSpacing(16);
    corps->addWidget(construireCatalogue());
    corps->addWidget(construireDroite(), 1);
    lf->addLayout(corps, 1);
    _pile->addWidget(formulaire);
    colonne->addWidget(_pile, 1);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    // The card is 1150 to 1460 px wide and 900 px high, shrinking in a lower window.
    racine->addWidget(new CarteTransfert(contenu, 1150, 1460, 900));

    // Shows the initial date, the empty selection and the empty basket before the first read fills
    // the catalogue and the depots.
    majDate();
    majSelection();
    afficherPanier();
    _charger();
}

QString TransfertFormTab::_titre() const {
    if (_envoi())
        return _produits() ? u"Transfert de produits vers un autre dépôt"_s
                           : u"Transfert d'emballages vides vers un autre dépôt"_s;
    return _produits() ? u"Réception de produits d'un autre dépôt"_s
                       : u"Réception d'emballages vides d'un autre dépôt"_s;
}

bool TransfertFormTab::_produits() const {
    // An exact comparison: any nature other than "produits" counts as empty packaging.
    return _nature == u"produits"_s;
}

bool TransfertFormTab::_envoi() const {
    return _sens == u"envoi"_s;
}

double TransfertFormTab::lireQuantite(const QString &texte) {
    bool ok = false;
    // A comma counts as the decimal point, so "2,5" gives 2.5. Text that does not parse, or a
    // non-finite result, gives 0.
    const double v = QString(texte).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QWidget *TransfertFormTab::construireEntete() {
    auto *entete = new QWidget;
    auto *l = new QHBoxLayout(entete);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);

    auto *ld = new QVBoxLayout(_boiteDepot);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->setSpacing(4);
    ld->addWidget(libelleChamp(_envoi() ? u"Dépôt destinataire *"_s : u"Reçu du dépôt *"_s));
    _choixDepot->setObjectName(u"choixDepot"_s);
    _choixDepot->setPlaceholderText(u"Choisir…"_s);
    _choixDepot->setMinimumWidth(240);
    // `activated` fires only on the user's choice, so the `setCurrentIndex` calls in `_charger`
    // and choisirDepot do not loop back here. The depot id is stored as the item's data.
    connect(_choixDepot, &QComboBox::activated, this,
            [this](int i) { choisirDepot(_choixDepot->itemData(i).toInt()); });
    _aucunDepot->setObjectName(u"aucunDepot"_s);
    SuiviTheme::feuille(_aucunDepot, [=](const AppTheme &t) {
        return u"font-style: italic; color: %1;"_s.arg(t.textMuted.name());
    });
    ld->addWidget(_choixDepot);
    ld->addWidget(_aucunDepot);
    l->addWidget(_boiteDepot, 2);

    // `_origine` exists only for a reception and stays null when sending; `_valider` checks the
    // direction before reading it.
    if (!_envoi()) {
        _origine = new QLineEdit;
        _origine->setObjectName(u"origine"_s);
        l->addWidget(_champ(u"N° du bon de transfert reçu *"_s, _origine, u"ex. TP-000012"_s), 1);
    }
    _chauffeur->setObjectName(u"chauffeur"_s);
    l->addWidget(_champ(u"Chauffeur / Transporteur"_s, _chauffeur, u"Nom, téléphone, véhicule…"_s),
                 2);

    auto *boiteDate = new QWidget;
    auto *ldt = new QVBoxLayout(boiteDate);
    ldt->setContentsMargins(0, 0, 0, 0);
    ldt->setSpacing(4);
    ldt->addWidget(libelleChamp(_envoi() ? u"Date du transfert"_s : u"Date de réception"_s));
    _dateBouton->setObjectName(u"date"_s);
    _dateBouton->setProperty("variant", u"outlined"_s);
    SuiviTheme::icone(_dateBouton, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"calendar_today"_s, t.textMuted, 18);
    });
    connect(_dateBouton, &QPushButton::clicked, this, [this] {
        // A dismissed picker returns nothing and leaves the date unchanged.
        if (const std::optional<QDate> d = choisirDate(_date))
            setDate(*d);
    });
    ldt->addWidget(_dateBouton);
    l->addWidget(boiteDate, 1);
    return entete;
}

QWidget *TransfertFormTab::construireCatalogue() {
    const AppTheme &t = AppTheme::current();
    auto *l = new QVBoxLayout(_catalogueBloc);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    _recherche->setObjectName(u"rechercheCatalogue"_s);
    _recherche->setPlaceholderText(_produits() ? u"Rechercher un produit…"_s
                                               : u"Rechercher un emballage…"_s);
    _recherche->addAction(MaterialIcons::icone(u"search"_s, t.textMuted, 18),
                          QLineEdit::LeadingPosition);
    _recherche->setClearButtonEnabled(true);
    // Every keystroke refilters and rebuilds the catalogue table.
    connect(_recherche, &QLineEdit::textChanged, this, &TransfertFormTab::afficherCatalogue);
    l->addWidget(_recherche);
    _tableCatalogue->setObjectName(u"catalogue"_s);
    preparerTable(_tableCatalogue, {_produits() ? u"Désignation"_s : u"Emballage vide"_s,
                                    _produits() ? u"Unité"_s : u"Type"_s, u"Stock"_s});
    _tableCatalogue->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _tableCatalogue->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    _tableCatalogue->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    _tableCatalogue->setCursor(Qt::PointingHandCursor);
    connect(_tableCatalogue, &QTableWidget::cellClicked, this, [this](int rang, int) {
        // The row is mapped through a freshly computed `_filtres()`, the same list the table was
        // built from. The empty-state placeholder is row 0 of an empty list, so clicking it
        // selects nothing.
        const QList<ArticleTransfert> f = _filtres();
        if (rang >= 0 && rang < f.size())
            _selectionner(f.at(rang));
    });
    l->addWidget(_tableCatalogue, 1);
    _catalogueBloc->setFixedWidth(340);
    return _catalogueBloc;
}

QWidget *TransfertFormTab::construireDroite() {
    auto *droite = new QWidget;
    auto *l = new QVBoxLayout(droite);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);

    auto *saisie = new QHBoxLayout;
    _libelleSelection->setObjectName(u"selection"_s);
    saisie->addWidget(_libelleSelection, 1);
    _qteRapide->setObjectName(u"quantiteRapide"_s);
    _qteRapide->setPlaceholderText(u"Quantité"_s);
    _qteRapide->setAlignment(Qt::AlignCenter);
    _qteRapide->setFixedWidth(110);
    _qteRapide->setValidator(validateurQuantite(_qteRapide));
    connect(_qteRapide, &QLineEdit::returnPressed, this, &TransfertFormTab::_ajouter);
    saisie->addWidget(_qteRapide);
    _ajouterBouton->setObjectName(u"ajouter"_s);
    SuiviTheme::icone(_ajouterBouton, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"add_shopping_cart"_s, t.onPrimary, 18);
    });
    connect(_ajouterBouton, &QPushButton::clicked, this, &TransfertFormTab::_ajouter);
    saisie->addWidget(_ajouterBouton);
    l->addLayout(saisie);

    _tablePanier->setObjectName(u"panier"_s);
    // With products and sending there are six columns: name, unit, packaging, quantity (3), stock
    // after (4) and remove (5). For packaging, the packaging column is dropped, so quantity moves
    // to column 2. "Stock après" is always second to last and the remove button always last.
    QStringList entetes{_produits() ? u"Désignation"_s : u"Emballage vide"_s,
                        _produits() ? u"Unité"_s : u"Type"_s};
    if (_produits())
        entetes << u"Emballage"_s;
    entetes << u"Quantité"_s;
    if (_envoi())
        entetes << u"Stock après"_s;
    entetes << QString();
    preparerTable(_tablePanier, entetes);
    _tablePanier->verticalHeader()->setDefaultSectionSize(44);
    _tablePanier->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < _tablePanier->columnCount(); ++c)
        _tablePanier->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    _panierVide->setObjectName(u"panierVide"_s);
    _panierVide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_panierVide, [=](const AppTheme &t) {
        return u"font-style: italic; color: %1;"_s.arg(t.textMuted.name());
    });
    _panierVide->setText(_produits() ? u"Panier vide — cliquer sur un produit pour commencer"_s
                                     : u"Panier vide — cliquer sur un emballage pour commencer"_s);
    // Index 0 is the empty message and index 1 the table; afficherPanier finds this stack through
    // the table's parent.
    auto *pileP = new QStackedWidget;
    pileP->setObjectName(u"pilePanier"_s);
    pileP->addWidget(_panierVide);
    pileP->addWidget(_tablePanier);
    l->addWidget(pileP, 1);

    _bandePleins->setObjectName(u"bandePleins"_s);
    _bandePleins->setWordWrap(true);
    SuiviTheme::feuille(_bandePleins, [=](const AppTheme &t) {
        return u"QLabel { background: %1; border-radius: 6px; padding: 6px 10px; }"_s.arg(
            t.isDark ? t.surface.lighter(130).name() : QColor(0xFF, 0xF8, 0xE1).name());
    });
    l->addWidget(_bandePleins);

    auto *pied = new QHBoxLayout;
    _resume->setObjectName(u"resume"_s);
    pied->addWidget(_resume, 1);
    _validerBouton->setObjectName(u"valider"_s);
    connect(_validerBouton, &QPushButton::clicked, this, &TransfertFormTab::_valider);
    pied->addWidget(_validerBouton);
    l->addLayout(pied);
    return droite;
}

void TransfertFormTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const double ratio = width() / 1150.0;
    // Widens the catalogue in proportion beyond a 1150 px tab and never narrows it below 340 px: a
    // width of 1380 gives a ratio of 1.2 and 408 px.
    _catalogueBloc->setFixedWidth(int(340 * qMax(1.0, ratio)));
}

void TransfertFormTab::_snack(const QString &message) {
    // Keeps the last message shown; every message here is shown as an error.
    _dernierMessage = message;
    SnackBar::erreur(this, message);
}

void TransfertFormTab::_charger() {
    _loading = true;
    _pile->setCurrentIndex(0);
    const Reponse<QList<ArticleTransfert>> articles =
        _produits() ? _service.getProduits() : _service.getEmballagesVides();
    const Reponse<QList<Depot>> depots = _service.getDepots();
    _loading = false;
    _pile->setCurrentIndex(1);
    // The stock figures are this read's alone: a failed read lists no article, so no stock
    // nor "disponible" of an earlier read is offered to send from. The depots (names only)
    // stay as last read.
    _catalogue = articles.ouVide();
    _echecLecture = articles.message;
    // Depots are replaced only on a successful read, whereas the catalogue is replaced even on
    // failure.
    if (depots)
        _depots = *depots.valeur;
    // Only the first failure message is shown, so two failed reads raise a single snack bar.
    if (const QString echec = Lecture::premierEchec({articles.message, depots.message});
        !echec.isEmpty())
        _snack(echec);
    // The chosen depot stays chosen unless it has left the list.
    const std::optional<int> ancien = _depot ? std::optional(_depot->id) : std::nullopt;
    _depot.reset();
    for (const Depot &d : _depots)
        if (ancien && d.id == *ancien)
            _depot = d;
    // When exactly one depot exists and none was kept, it is chosen automatically.
    if (!_depot && _depots.size() == 1)
        _depot = _depots.first();

    _choixDepot->clear();
    for (const Depot &d : _depots)
        _choixDepot->addItem(d.libelle(), d.id);
    // An index of -1 clears the combo so its placeholder shows.
    _choixDepot->setCurrentIndex(_depot ? _choixDepot->findData(_depot->id) : -1);
    _choixDepot->setVisible(!_depots.isEmpty());
    _aucunDepot->setVisible(_depots.isEmpty());
    _aucunDepot->setText(
        Lecture::vide(depots.message, u"Aucun dépôt — créez-le dans l'onglet « Dépôts »"_s));
    // Also refreshes the orange frame: with no depot chosen, the frame stays on.
    choisirDepot(_depot ? _depot->id : 0);
    // Must run before afficherCatalogue, which reads the re-matched selection to mark its row.
    suivreCatalogue();
    afficherCatalogue();
}

void TransfertFormTab::suivreCatalogue() {
    const auto lu = [this](int id) -> const ArticleTransfert * {
        for (const ArticleTransfert &a : std::as_const(_catalogue))
            if (a.id == id)
                return &a;
        return nullptr;
    };
    _selection = reprisParId(_catalogue, _selection);
    // Lines whose article is missing from the new read keep their old data but get `stockLu`
    // false. They then show a dash under "Stock après", and `_setQte` no longer tests their stock.
    for (Ligne &l : _panier) {
        const ArticleTransfert *a = lu(l.article.id);
        l.stockLu = a != nullptr;
        if (a)
            l.article = *a;
    }
    for (int i = 0; i < _panier.size(); ++i)
        majStockApres(i);
    majPied();
}

void TransfertFormTab::choisirDepot(int depotId) {
    _depot.reset();
    // Matches by id, so the depot kept is taken from the list just read.
    for (const Depot &d : _depots)
        if (d.id == depotId)
            _depot = d;
    if (_depot)
        _choixDepot->setCurrentIndex(_choixDepot->findData(_depot->id));
    // An orange frame while the depot is missing.
    _boiteDepot->setStyleSheet(
        _depot ? QString() : u"QComboBox { border: 1px solid %1; }"_s.arg(kOrange.name()));
}

void TransfertFormTab::setDate(const QDate &date) {
    _date = date;
    majDate();
}

void TransfertFormTab::majDate() {
    _dateBouton->setText(_date.toString(u"dd/MM/yyyy"_s));
    // An orange border flags any date other than today.
    _dateBouton->setStyleSheet(
        _date == QDate::currentDate()
            ? QString()
            : u"QPushButton { border: 1px solid %1; }"_s.arg(kOrange.name()));
}

QList<ArticleTransfert> TransfertFormTab::_filtres() const {
    // The query is trimmed and lowercased, then matched as a substring of either the name or the
    // reference.
    const QString q = _recherche->text().trimmed().toLower();
    if (q.isEmpty())
        return _catalogue;
    QList<ArticleTransfert> liste;
    for (const ArticleTransfert &a : _catalogue)
        if (a.nom.toLower().contains(q) || a.reference.toLower().contains(q))
            liste << a;
    return liste;
}

double TransfertFormTab::_dansPanier(int articleId) const {
    // `_ajouter` merges quantities by id, so there is at most one line per article and the first
    // match is the only one.
    for (const Ligne &l : _panier)
        if (l.article.id == articleId)
            return l.quantite;
    return 0;
}

double TransfertFormTab::_total() const {
    double total = 0;
    for (const Ligne &l : _panier)
        total += l.quantite;
    return total;
}

void TransfertFormTab::afficherCatalogue() {
    const QList<ArticleTransfert> f = _filtres();
    _tableCatalogue->setRowCount(0);
    if (f.isEmpty()) {
        _tableCatalogue->setRowCount(1);
        _tableCatalogue->setSpan(0, 0, 1, 3);
        QString texte = _produits() ? u"Aucun produit"_s : u"Aucun emballage"_s;
        // The read failure is shown only when the catalogue itself is empty. An empty search
        // result shows "Aucun produit" or "Aucun emballage" instead.
        if (_catalogue.isEmpty() && !_echecLecture.isEmpty())
            texte = _echecLecture;
        auto *vide = cellule(texte, Qt::AlignHCenter);
        _tableCatalogue->setItem(0, 0, vide);
        return;
    }
    // Without this, the empty state's span would keep covering row 0's three columns.
    _tableCatalogue->clearSpans();
    _tableCatalogue->setRowCount(int(f.size()));
    for (int i = 0; i < f.size(); ++i) {
        const ArticleTransfert &a = f.at(i);
        const bool choisi = _selection && _selection->id == a.id;
        auto *nom = cellule(a.nom);
        if (choisi) {
            QFont g = nom->font();
            g.setBold(true);
            nom->setFont(g);
        }
        _tableCatalogue->setItem(i, 0, nom);
        _tableCatalogue->setItem(i, 1, cellule(a.unite));
        auto *stock = cellule(TransfertService::_fmt(a.stock), Qt::AlignRight);
        TeinteCellule::texte(stock, couleurStock(a.stock));
        _tableCatalogue->setItem(i, 2, stock);
        if (choisi)
            for (int c = 0; c < 3; ++c)
                TeinteCellule::fond(_tableCatalogue->item(i, c),
                                    [](const AppTheme &t) { return t.secondary.lighter(170); });
    }
}

void TransfertFormTab::majSelection() {
    if (!_selection) {
        _libelleSelection->setText(_produits() ? u"← Cliquer sur un produit"_s
                                               : u"← Cliquer sur un emballage"_s);
        SuiviTheme::feuille(_libelleSelection, [=](const AppTheme &t) {
            return u"font-style: italic; color: %1;"_s.arg(t.textMuted.name());
        });
    } else {
        QString texte = _selection->nom;
        if (_envoi())
            texte += u"   (disponible : "_s +
                     TransfertService::_fmt(_selection->stock - _dansPanier(_selection->id)) +
                     u")"_s;
        _libelleSelection->setText(texte);
        _libelleSelection->setStyleSheet(u"font-weight: 600;"_s);
    }
    _ajouterBouton->setEnabled(_selection.has_value());
}

void TransfertFormTab::_selectionner(const ArticleTransfert &article) {
    _selection = article;
    _qteRapide->setText(u"1"_s);
    majSelection();
    afficherCatalogue();
    _qteRapide->setFocus();
    _qteRapide->selectAll();
}

bool TransfertFormTab::_stockSuffisant(const ArticleTransfert &article, double total) {
    // A reception is never limited. Equality passes: a total of 10 against a stock of 10 is
    // accepted.
    if (!_envoi() || total <= article.stock)
        return true;
    _snack(u"Stock insuffisant pour « "_s + article.nom + u" » : "_s +
           TransfertService::_fmt(article.stock) + u" disponible(s)."_s);
    return false;
}

void TransfertFormTab::_ajouter() {
    if (!_selection)
        return;
    const double qte = lireQuantite(_qteRapide->text());
    if (qte <= 0) {
        _snack(u"Quantité invalide"_s);
        return;
    }
    // The test covers the total once merged: a stock of 10 with 7 in the basket refuses adding 4,
    // since 11 is more than 10.
    if (!_stockSuffisant(*_selection, _dansPanier(_selection->id) + qte))
        return;
    bool trouve = false;
    for (Ligne &l : _panier)
        if (l.article.id == _selection->id) {
            l.quantite += qte;
            trouve = true;
        }
    if (!trouve)
        _panier.append({*_selection, qte, nullptr});
    // The selection is cleared after each addition, so the Add button is disabled until another
    // article is clicked.
    _selection.reset();
    _qteRapide->setText(u"1"_s);
    majSelection();
    afficherCatalogue();
    afficherPanier();
}

void TransfertFormTab::afficherPanier() {
    if (auto *pile = qobject_cast<QStackedWidget *>(_tablePanier->parentWidget()))
        pile->setCurrentIndex(_panier.isEmpty() ? 0 : 1);
    // Every row is rebuilt from scratch. The table deletes the cell widgets it replaces, so each
    // line's `edit` is set again below.
    _tablePanier->setRowCount(int(_panier.size()));
    const int colQte = _produits() ? 3 : 2;
    for (int i = 0; i < _panier.size(); ++i) {
        Ligne &l = _panier[i];
        _tablePanier->setItem(i, 0, cellule(l.article.nom));
        _tablePanier->setItem(i, 1, cellule(l.article.unite));
        if (_produits())
            _tablePanier->setItem(
                i, 2, cellule(l.article.emballageNom.isEmpty() ? u"—"_s : l.article.emballageNom));

        auto *controle = new QWidget;
        auto *lq = new QHBoxLayout(controle);
        lq->setContentsMargins(4, 2, 4, 2);
        lq->setSpacing(2);
        auto *moins = new QToolButton;
        moins->setObjectName(u"moins"_s);
        SuiviTheme::icone(moins, [=](const AppTheme &t) {
            return MaterialIcons::icone(u"remove"_s, t.text, 16);
        });
        auto *plus = new QToolButton;
        plus->setObjectName(u"plus"_s);
        SuiviTheme::icone(
            plus, [=](const AppTheme &t) { return MaterialIcons::icone(u"add"_s, t.text, 16); });
        l.edit = new QLineEdit(TransfertService::_fmt(l.quantite));
        l.edit->setObjectName(u"quantite"_s);
        l.edit->setAlignment(Qt::AlignCenter);
        l.edit->setFixedWidth(80);
        l.edit->setValidator(validateurQuantite(l.edit));
        lq->addWidget(moins);
        lq->addWidget(l.edit);
        lq->addWidget(plus);
        _tablePanier->setCellWidget(i, colQte, controle);
        const int id = l.article.id;
        // Looks the line up by article id on every use, not by row, so handlers still hit the
        // right line after another one is removed. It returns -1 once the line is gone.
        auto index = [this, id] {
            for (int k = 0; k < _panier.size(); ++k)
                if (_panier[k].article.id == id)
                    return k;
            return -1;
        };
        connect(plus, &QToolButton::clicked, this, [this, index] {
            if (const int k = index(); k >= 0)
                _setQte(k, _panier[k].quantite + 1);
        });
        connect(moins, &QToolButton::clicked, this, [this, index] {
            // Only while the quantity is above 1, so the minus button never takes a line at 1 down
            // to zero; removing goes through the delete button.
            if (const int k = index(); k >= 0 && _panier[k].quantite > 1)
                _setQte(k, _panier[k].quantite - 1);
        });
        // Typed quantities count at once, without the stock test, which runs on leaving.
        connect(l.edit, &QLineEdit::textEdited, this, [this, index](const QString &texte) {
            const int k = index();
            const double v = lireQuantite(texte);
            // Text that reads as zero or invalid leaves the previous quantity in force while
            // typing.
            if (k >= 0 && v > 0) {
                _panier[k].quantite = v;
                majStockApres(k);
                majPied();
            }
        });
        connect(l.edit, &QLineEdit::editingFinished, this, [this, index] {
            const int k = index();
            if (k < 0)
                return;
            // On leaving the field, a valid value goes through `_setQte` and its stock test. An
            // invalid one puts the last accepted quantity back in the field.
            const double v = lireQuantite(_panier[k].edit->text());
            if (v > 0)
                _setQte(k, v);
            else
                _panier[k].edit->setText(TransfertService::_fmt(_panier[k].quantite));
        });
        majStockApres(i);

        auto *retirer = new QToolButton;
        retirer->setObjectName(u"retirer"_s);
        retirer->setIcon(MaterialIcons::icone(u"delete"_s, kRouge, 18));
        retirer->setToolTip(u"Retirer"_s);
        connect(retirer, &QToolButton::clicked, this, [this, index] { _retirer(index()); });
        _tablePanier->setCellWidget(i, _tablePanier->columnCount() - 1, retirer);
    }
    majPied();
    // Tells listeners whether the basket holds anything.
    emit saisieChangee(!_panier.isEmpty());
}

void TransfertFormTab::majStockApres(int index) {
    if (!_envoi() || index < 0)
        return;
    const Ligne &l = _panier.at(index);
    // For example, a stock of 10 and a quantity of 3 show 7 in green; a quantity of 10 shows 0 in
    // orange. A typed quantity, not yet tested, can show a negative value in red.
    const double apres = l.article.stock - l.quantite;
    auto *item =
        cellule(l.stockLu ? TransfertService::_fmt(apres) : Lecture::tiret(), Qt::AlignRight);
    if (l.stockLu)
        TeinteCellule::texte(item, couleurStock(apres));
    _tablePanier->setItem(index, _tablePanier->columnCount() - 2, item);
}

void TransfertFormTab::majPied() {
    // The full packaging that travels with the drinks, per name in order of appearance.
    QList<std::pair<QString, double>> pleins;
    if (_produits())
        for (const Ligne &l : _panier) {
            if (l.article.emballageNom.isEmpty())
                continue;
            // Quantities are summed per packaging name: two lines of 3 and 2 with the same
            // packaging show "5" before that name.
            auto it = std::find_if(pleins.begin(), pleins.end(), [&](const auto &p) {
                return p.first == l.article.emballageNom;
            });
            if (it == pleins.end())
                pleins.append({l.article.emballageNom, l.quantite});
            else
                it->second += l.quantite;
        }
    QStringList entrees;
    for (const auto &[nom, qte] : pleins)
        entrees << nfQTransfert(qte) + u" "_s + nom;
    _bandePleins->setText(u"Emballages pleins qui partent avec les produits : "_s +
                          entrees.join(u" · "_s));
    _bandePleins->setVisible(!pleins.isEmpty());
    _resume->setText(_panier.isEmpty() ? QString()
                                       : QString::number(_panier.size()) + u" article(s) — "_s +
                                             nfQTransfert(_total()) + u" unité(s)"_s);
    // Validation needs a non-empty basket and no save in progress.
    _validerBouton->setEnabled(!_panier.isEmpty() && !_busy);
    // Refreshes the selection's "disponible" figure, which depends on the basket.
    majSelection();
}

void TransfertFormTab::_setQte(int index, double quantite) {
    if (index < 0 || index >= _panier.size())
        return;
    Ligne &l = _panier[index];
    // A stock that could not be read bounds nothing here: the save judges the stored one.
    if (!l.stockLu || _stockSuffisant(l.article, quantite))
        l.quantite = quantite;
    if (l.edit)
        l.edit->setText(TransfertService::_fmt(l.quantite));
    majStockApres(index);
    majPied();
}

void TransfertFormTab::_retirer(int index) {
    if (index < 0 || index >= _panier.size())
        return;
    _panier.removeAt(index);
    afficherPanier();
}

void TransfertFormTab::_valider() {
    // The depot is required in both directions; the received note's number is also required for a
    // reception.
    if (!_depot) {
        _snack(_envoi() ? u"Choisissez le dépôt destinataire"_s
                        : u"Choisissez le dépôt de provenance"_s);
        return;
    }
    if (!_envoi() && _origine->text().trimmed().isEmpty()) {
        _snack(u"Saisissez le N° du bon de transfert reçu"_s);
        return;
    }
    // `_busy` keeps `majPied` from re-enabling the button while the save runs.
    _busy = true;
    _validerBouton->setBusy(true);
    SaisieTransfert s;
    s.sens = _sens;
    s.nature = _nature;
    s.depot = *_depot;
    s.date = _date;
    s.bonOrigine = _origine ? _origine->text() : QString();
    s.notes = _chauffeur->text();
    for (const Ligne &l : _panier)
        s.lignes.append({l.article, l.quantite});
    const QPointer<TransfertFormTab> garde(this);
    const EnregistrementTransfert r = _service.enregistrer(s);
    // If the tab was destroyed during the save, it returns before touching any member.
    if (!garde)
        return;
    _busy = false;
    _validerBouton->setBusy(false);
    if (!r.enregistre) {
        _snack(r.message);
        // On failure the form is kept as it was, and the button is re-enabled.
        majPied();
        return;
    }
    // Stored (even when it could not be read back): the form starts afresh, so that
    // validating again cannot record a second note.
    _panier.clear();
    if (_origine)
        _origine->clear();
    _chauffeur->clear();
    setDate(QDate::currentDate());
    afficherPanier();
    // Reloads so the catalogue's stock reflects the note just saved.
    _charger();
    // Printing is offered only when the saved note came back; otherwise its message is shown.
    if (r.transfert)
        proposerImpressionBon(this, _impression, *r.transfert);
    else
        _snack(r.message);
}
