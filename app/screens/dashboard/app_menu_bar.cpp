/*
 * Builds the desktop menu bar from a static table of menus and entries, keeping only what the
 * signed-in user's rights allow, and shows each menu as a title that opens a drop-down list.
 * Opening a menu adds two layers to the top-level window: a barrier covering everything below the
 * bar, which swallows clicks and closes on mouse release or Escape, and the list placed under its
 * title. _menuOuvert holds the open slot; every open and close goes through _ouvrir or _fermer,
 * which rebuild the layers and refresh the title highlights. On resize the titles tighten step by
 * step, and the clock hides when it no longer fits beside them.
 */
#include "app_menu_bar.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "etiquette_menu.h"
#include "horloge.h"
#include "puce_cave.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "user_menu_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

// One drop-down entry: the text and icon it shows, and the page and tab handed to the navigation
// callback when it is chosen.
struct EntreeMenu {
    QString label;
    QString icone;
    int page;
    int onglet;
    // Shown when any of these is granted, tried in order; none means always shown.
    QList<int> codes;
};

// One menu title. slot identifies it in _menus and in its object name menu_<slot>, whatever its
// position in the bar; Transferts, for example, is slot 8 but fourth in the bar.
struct DefinitionMenu {
    int slot;
    QString label;
    // Given to hasAccess, and the page whose display highlights the title.
    int module;
    // Help is offered to everybody, whatever the rights.
    bool testeModule;
    QList<EntreeMenu> entrees;
};

// The menus in the order of the bar. The tab numbers are the pages' own and do not
// follow the order of the entries.
const QList<DefinitionMenu> &definitions() {
    // Built on the first call and kept for the rest of the program; filtering against the user's
    // rights happens in the constructor, not here.
    static const QList<DefinitionMenu> menus{
        {0,
         QStringLiteral("Gestion de Vente"),
         Page::Vente,
         true,
         {
             {QStringLiteral("Vendre"),
              QStringLiteral("point_of_sale"),
              Page::Vente,
              0,
              {SousDroit::VenteEncaisser}},
             {QStringLiteral("Vendre en ligne"),
              QStringLiteral("wifi"),
              Page::Vente,
              1,
              {SousDroit::VenteEncaisser}},
             {QStringLiteral("Compte Client"),
              QStringLiteral("account_circle"),
              Page::Vente,
              2,
              {SousDroit::VenteComptesClients}},
             {QStringLiteral("Compte Affinité"),
              QStringLiteral("people"),
              Page::Vente,
              3,
              {SousDroit::VenteComptesClients}},
             {QStringLiteral("Retour de boissons"),
              QStringLiteral("undo"),
              Page::Vente,
              4,
              {SousDroit::VenteRetourBoisson}},
             {QStringLiteral("Journal des retours"),
              QStringLiteral("receipt_long"),
              Page::Vente,
              14,
              {SousDroit::VenteJournalRetours}},
             {QStringLiteral("Versement client"),
              QStringLiteral("payments"),
              Page::Vente,
              5,
              {SousDroit::VenteVersements}},
             {QStringLiteral("Versement Affinité"),
              QStringLiteral("people_outline"),
              Page::Vente,
              6,
              {SousDroit::VenteVersements}},
             {QStringLiteral("Historique des versements"),
              QStringLiteral("account_balance_wallet"),
              Page::Vente,
              7,
              {SousDroit::VenteHistoriqueVersements}},
             {QStringLiteral("Gestion des dépenses caisse"),
              QStringLiteral("money_off"),
              Page::Vente,
              8,
              {SousDroit::VenteDepensesCaisse, SousDroit::VenteDepensesComptables}},
             {QStringLiteral("Historique de vente"),
              QStringLiteral("receipt_long"),
              Page::Vente,
              9,
              {SousDroit::VenteHistorique}},
             {QStringLiteral("Historique des mouvements client"),
              QStringLiteral("swap_horiz"),
              Page::Vente,
              10,
              {SousDroit::VenteMouvementsClient}},
             {QStringLiteral("Performance des clients"),
              QStringLiteral("trending_up"),
              Page::Vente,
              11,
              {SousDroit::VentePerformanceClients}},
             {QStringLiteral("Vente d'emballages"),
              QStringLiteral("inventory_2"),
              Page::Vente,
              13,
              {SousDroit::VenteEmballages}},
         }},
        {1,
         QStringLiteral("Gestion Fournisseur"),
         Page::Fournisseurs,
         true,
         {
             {QStringLiteral("Compte Fournisseur"),
              QStringLiteral("business"),
              Page::Fournisseurs,
              0,
              {SousDroit::FournisseurCompte}},
             {QStringLiteral("Faire un bon de commande"),
              QStringLiteral("add_shopping_cart"),
              Page::Fournisseurs,
              1,
              {SousDroit::FournisseurBonCommande}},
             {QStringLiteral("Enregistrer une commande"),
              QStringLiteral("playlist_add_check"),
              Page::Fournisseurs,
              2,
              {SousDroit::FournisseurEnregistrerCommande}},
             {QStringLiteral("Historique des commandes"),
              QStringLiteral("history"),
              Page::Fournisseurs,
              3,
              {SousDroit::FournisseurHistoriqueCommandes}},
             {QStringLiteral("Historique des Versements"),
              QStringLiteral("account_balance"),
              Page::Fournisseurs,
              4,
              {SousDroit::FournisseurVersements}},
         }},
        {2,
         QStringLiteral("Stock"),
         Page::Stock,
         true,
         {
             {QStringLiteral("Stock"),
              QStringLiteral("inventory_2"),
              Page::Stock,
              0,
              {SousDroit::StockActuel}},
             {QStringLiteral("Retrait de produit défectueux"),
              QStringLiteral("remove_circle_outline"),
              Page::Stock,
              1,
              {SousDroit::StockRetraitDefectueux}},
             {QStringLiteral("Journal des retraits"),
              QStringLiteral("receipt_long"),
              Page::Stock,
              6,
              {SousDroit::StockJournalRetraits}},
             {QStringLiteral("Inventaire"),
              QStringLiteral("fact_check"),
              Page::Stock,
              2,
              {SousDroit::StockInventaire}},
             {QStringLiteral("Mouvements"),
              QStringLiteral("swap_horiz"),
              Page::Stock,
              3,
              {SousDroit::StockMouvements}},
             {QStringLiteral("Compte Emballage"),
              QStringLiteral("move_to_inbox"),
              Page::Stock,
              4,
              {SousDroit::StockCompteEmballages}},
             {QStringLiteral("Flux boissons"),
              QStringLiteral("trending_down"),
              Page::Stock,
              5,
              {SousDroit::StockFluxBoissons}},
         }},
        {8,
         QStringLiteral("Transferts"),
         Page::Transferts,
         true,
         {
             {QStringLiteral("Transfert de produits"),
              QStringLiteral("local_shipping"),
              Page::Transferts,
              1,
              {SousDroit::TransfertsProduits}},
             {QStringLiteral("Transfert d'emballages vides"),
              QStringLiteral("local_shipping"),
              Page::Transferts,
              2,
              {SousDroit::TransfertsEmballages}},
             {QStringLiteral("Réception de produits"),
              QStringLiteral("move_to_inbox"),
              Page::Transferts,
              3,
              {SousDroit::TransfertsReceptionProduits}},
             {QStringLiteral("Réception d'emballages vides"),
              QStringLiteral("inbox"),
              Page::Transferts,
              4,
              {SousDroit::TransfertsReceptionEmballages}},
             {QStringLiteral("Historique des transferts"),
              QStringLiteral("history"),
              Page::Transferts,
              5,
              {SousDroit::TransfertsHistorique}},
             {QStringLiteral("Historique des réceptions"),
              QStringLiteral("assignment"),
              Page::Transferts,
              6,
              {SousDroit::TransfertsHistoriqueReceptions}},
             {QStringLiteral("Dépôts"),
              QStringLiteral("warehouse"),
              Page::Transferts,
              0,
              {SousDroit::TransfertsDepots}},
         }},
        {3,
         QStringLiteral("Caisse"),
         Page::Caisse,
         true,
         {
             {QStringLiteral("Arret de caisse"),
              QStringLiteral("point_of_sale"),
              Page::Caisse,
              0,
              {SousDroit::CaisseVoir, SousDroit::CaisseArret, SousDroit::CaisseHistoriqueArrets}},
             {QStringLiteral("Rapport du jour"),
              QStringLiteral("bar_chart"),
              Page::Caisse,
              2,
              {SousDroit::CaisseRapportDuJour}},
             {QStringLiteral("Versement bancaire"),
              QStringLiteral("account_balance"),
              Page::Caisse,
              1,
              {SousDroit::CaisseVersementBancaire}},
         }},
        {4,
         QStringLiteral("Statistiques"),
         Page::Statistiques,
         true,
         {
             {QStringLiteral("KPIs"), QStringLiteral("insights"), Page::Statistiques, 0, {}},
             {QStringLiteral("Rapport"), QStringLiteral("description"), Page::Statistiques, 1, {}},
         }},
        {5,
         QStringLiteral("Données"),
         Page::Donnees,
         true,
         {
             // The data screen itself decides which of its views a code opens.
             {QStringLiteral("Sauvegarde"),
              QStringLiteral("backup"),
              Page::Donnees,
              0,
              {SousDroit::DonneesSauvegarde}},
             {QStringLiteral("Restauration"),
              QStringLiteral("restore"),
              Page::Donnees,
              1,
              {SousDroit::DonneesSauvegarde}},
             {QStringLiteral("Export Excel / CSV"),
              QStringLiteral("table_chart"),
              Page::Donnees,
              2,
              {SousDroit::DonneesExport}},
             {QStringLiteral("Import CSV"),
              QStringLiteral("upload_file"),
              Page::Donnees,
              3,
              {SousDroit::DonneesImport}},
             {QStringLiteral("Import KORVANEL"),
              QStringLiteral("history_edu"),
              Page::Donnees,
              4,
              {SousDroit::DonneesNettoyage}},
         }},
        {6,
         QStringLiteral("Paramètres"),
         Page::Parametres,
         true,
         {
             {QStringLiteral("Cave"),
              QStringLiteral("hotel"),
              Page::Parametres,
              0,
              {SousDroit::ParametresCave}},
             {QStringLiteral("Emballages"),
              QStringLiteral("inventory_2"),
              Page::Parametres,
              1,
              {SousDroit::ParametresEmballages}},
             {QStringLiteral("Utilisateurs"),
              QStringLiteral("people"),
              Page::Parametres,
              2,
              {SousDroit::ParametresUtilisateurs}},
             {QStringLiteral("Impression"),
              QStringLiteral("print"),
              Page::Parametres,
              3,
              {SousDroit::ParametresImpression}},
             {QStringLiteral("Paramètres de vente"),
              QStringLiteral("sell"),
              Page::Parametres,
              4,
              {SousDroit::ParametresVente}},
             {QStringLiteral("Caisse de vente"),
              QStringLiteral("point_of_sale"),
              Page::Parametres,
              5,
              {SousDroit::ParametresCaisses}},
         }},
        {7,
         QStringLiteral("Aide & Contact"),
         Page::Aide,
         false,
         {
             {QStringLiteral("Manuel d'utilisation"),
              QStringLiteral("menu_book"),
              Page::Aide,
              0,
              {}},
             {QStringLiteral("Nous contacter"), QStringLiteral("support_agent"), Page::Aide, 1, {}},
             {QStringLiteral("À propos"), QStringLiteral("info_outline"), Page::Aide, 2, {}},
         }},
    };
    return menus;
}

// An entry with no codes is always allowed; otherwise one granted code is enough. For example, the
// expenses entry shows for a user who has either VenteDepensesCaisse or VenteDepensesComptables.
bool entreeAutorisee(const AuthService &auth, const EntreeMenu &entree) {
    return entree.codes.isEmpty() ||
           std::any_of(entree.codes.cbegin(), entree.codes.cend(),
                       [&](int code) { return auth.hasSousAccess(code); });
}

// Right-group button with a white icon for the black bar. It is created without a parent and is
// reparented when added to the layout. TabFocus keeps a mouse click from taking focus, and
// autoRaise leaves only the hover background from the bar's style sheet.
QToolButton *boutonIcone(const QString &nom, const QString &icone, const QString &bulle) {
    auto *b = new QToolButton;
    b->setObjectName(nom);
    b->setIcon(MaterialIcons::icone(icone, Qt::white, 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(bulle);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    b->setAutoRaise(true);
    return b;
}

} // namespace

AppMenuBar::AppMenuBar(const ServicesPartages &services, int pageCourante, Navigation naviguer,
                       std::function<void()> onToggleTheme, bool isDark, QWidget *parent)
    : QWidget(parent), _services(services), _pageCourante(pageCourante),
      _naviguer(std::move(naviguer)), _onToggleTheme(std::move(onToggleTheme)), _isDark(isDark),
      _horloge(new Horloge), _groupeDroit(new QWidget) {
    setObjectName(QStringLiteral("appMenuBar"));
    setFixedHeight(kHauteur);
    // The Ignored horizontal policy lets the window give the bar less than the menus ask for;
    // _majHorloge then adapts the titles and the clock to that width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Applies to every tool button inside the bar, including those of the right group: a rounded
    // shape with a translucent white hover.
    setStyleSheet(QStringLiteral("QToolButton { border-radius: 16px; padding: 6px; }"
                                 "QToolButton:hover { background: rgba(255,255,255,30); }"));

    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(8, 0, 8, 0);
    ligne->setSpacing(0);

    // The rights are read once: they change only with the user, and a new user gets a
    // new dashboard.
    const AuthService &auth = *_services.auth;
    for (const DefinitionMenu &def : definitions()) {
        // A menu is dropped when its module is refused, unless testeModule is false, as for help.
        // A menu left with no allowed entries is dropped too, so no empty title appears.
        if (def.testeModule && !auth.hasAccess(def.module))
            continue;
        QList<SousItem> entrees;
        for (const EntreeMenu &e : def.entrees) {
            if (!entreeAutorisee(auth, e))
                continue;
            // Each action captures copies of the navigation callback, page and tab, and not this,
            // so it can still run after the bar is gone.
            entrees.append({e.label, e.icone, [nav = _naviguer, page = e.page, onglet = e.onglet] {
                                nav(page, onglet);
                            }});
        }
        if (entrees.isEmpty())
            continue;
        auto *etiquette = new EtiquetteMenu(def.label, this);
        etiquette->setObjectName(QStringLiteral("menu_%1").arg(def.slot));
        const int slot = def.slot;
        // Clicks and hovers report the slot, which is the key _menu searches by.
        connect(etiquette, &QAbstractButton::clicked, this, [this, slot] { _clic(slot); });
        connect(etiquette, &EtiquetteMenu::survole, this, [this, slot] { _survol(slot); });
        ligne->addWidget(etiquette);
        // _menus keeps bar order; this entries list is what the drop-down of this slot shows.
        _menus.append({slot, def.module, etiquette, entrees});
    }

    // The clock sits centred in the room left between the menus and the right group.
    ligne->addStretch(1);
    ligne->addWidget(_horloge);
    ligne->addStretch(1);

    // The right group is a single widget so that _majHorloge can measure its sizeHint as a whole.
    auto *droite = new QHBoxLayout(_groupeDroit);
    droite->setContentsMargins(0, 0, 0, 0);
    droite->setSpacing(4);
    droite->addWidget(new PuceCave(*_services.auth));
    droite->addSpacing(6);
    auto *theme =
        boutonIcone(QStringLiteral("basculerTheme"),
                    _isDark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"),
                    _isDark ? QStringLiteral("Mode clair") : QStringLiteral("Mode sombre"));
    connect(theme, &QToolButton::clicked, this, [this] {
        if (_onToggleTheme)
            _onToggleTheme();
    });
    droite->addWidget(theme);
    // Present for the notifications to come; it does nothing yet.
    droite->addWidget(boutonIcone(QStringLiteral("notifications"), QStringLiteral("notifications"),
                                  QStringLiteral("Notifications")));
    droite->addWidget(new UserMenuButton(_services));
    ligne->addWidget(_groupeDroit);

    // Highlights the title of the current page before the bar is first shown.
    _majEtiquettes();
}

// The barrier and the list are children of the window, not of the bar, so they are removed here
// rather than left behind.
AppMenuBar::~AppMenuBar() {
    _retirerCouches();
}

// Linear search by slot; returns nullptr for a slot the user's rights removed at construction.
const AppMenuBar::MenuPlace *AppMenuBar::_menu(int slot) const {
    for (const MenuPlace &m : _menus)
        if (m.slot == slot)
            return &m;
    return nullptr;
}

// Repeating the current page does nothing. The close is posted with a zero timer, so it runs once
// control returns to the event loop rather than inside the caller.
void AppMenuBar::setPageCourante(int page) {
    if (page == _pageCourante)
        return;
    _pageCourante = page;
    _majEtiquettes();
    // Navigation from elsewhere than the bar closes what the bar left open.
    if (_menuOuvert)
        QTimer::singleShot(0, this, [this] { _fermer(); });
}

// A click on the open title closes it; a click on any other title opens that menu in place of the
// open one.
void AppMenuBar::_clic(int slot) {
    if (_menuOuvert == slot)
        _fermer();
    else
        _ouvrir(slot);
}

// Hovering the title that is already open does nothing, so its layers are not rebuilt on every
// hover signal.
void AppMenuBar::_survol(int slot) {
    // Pointing opens nothing until a first click has opened a menu.
    if (_menuOuvert && *_menuOuvert != slot)
        _ouvrir(slot);
}

// Removes any previous layers first, so at most one barrier and one list exist at a time. A
// missing or hidden title leaves everything closed instead of opening.
void AppMenuBar::_ouvrir(int slot) {
    _retirerCouches();
    const MenuPlace *menu = _menu(slot);
    if (!menu || !menu->etiquette->isVisible()) {
        _menuOuvert.reset();
        _majEtiquettes();
        return;
    }
    QWidget *fenetre = window();
    // The barrier first, the list above it; both cover the page, not the bar.
    auto *barriere = new QWidget(fenetre);
    barriere->setObjectName(QStringLiteral("barriereMenu"));
    // The bar filters the barrier's events: presses are swallowed and the release closes the menu
    // (see eventFilter).
    barriere->installEventFilter(this);
    auto *echap = new QShortcut(QKeySequence(Qt::Key_Escape), barriere);
    // With WindowShortcut, Escape works while this window is active, wherever the focus is inside
    // it.
    echap->setContext(Qt::WindowShortcut);
    connect(echap, &QShortcut::activated, this, &AppMenuBar::_fermer);
    _barriere = barriere;

    auto *liste = new MenuDeroulant(menu->entrees, _isDark, fenetre);
    // Copied: choosing an entry may lead the dashboard to drop this bar.
    const QList<SousItem> entrees = menu->entrees;
    connect(liste, &MenuDeroulant::choisi, this, [this, entrees](int index) {
        _fermer();
        // value() returns a default SousItem for an index out of range, and its empty action is
        // skipped.
        const std::function<void()> action = entrees.value(index).action;
        if (action)
            action();
    });
    _liste = liste;

    // The window filter is installed once per window and moved if the bar now belongs to another
    // window; its resizes re-place the layers.
    if (_fenetreSurveillee != fenetre) {
        if (_fenetreSurveillee)
            _fenetreSurveillee->removeEventFilter(this);
        fenetre->installEventFilter(this);
        _fenetreSurveillee = fenetre;
    }
    // Must be set before _placerCouches, which reads it to find the title to align under.
    _menuOuvert = slot;
    _placerCouches();
    // The barrier is raised first and the list after it, so the list ends up above the barrier and
    // gets the clicks.
    barriere->show();
    barriere->raise();
    liste->show();
    liste->raise();
    _majEtiquettes();
}

// Safe to call with nothing open: it then only clears the slot and refreshes the highlights.
void AppMenuBar::_fermer() {
    _retirerCouches();
    _menuOuvert.reset();
    _majEtiquettes();
}

// Hides each layer at once and deletes it later. Both pointers are reset, so _placerCouches and
// eventFilter no longer match the old layers.
void AppMenuBar::_retirerCouches() {
    // Later: the click that closes may still be travelling through these layers.
    for (QWidget *couche : {static_cast<QWidget *>(_liste), _barriere.data()}) {
        if (couche) {
            couche->hide();
            couche->deleteLater();
        }
    }
    _liste.clear();
    _barriere.clear();
}

// Does nothing when no menu is open. Example: in a 1000x700 window with the bar's bottom edge at
// y=64, the barrier gets (0, 64, 1000, 636); qMax keeps its height at 0 if the bar reaches past
// the window's bottom.
void AppMenuBar::_placerCouches() {
    const MenuPlace *menu = _menuOuvert ? _menu(*_menuOuvert) : nullptr;
    if (!menu || !_barriere || !_liste)
        return;
    QWidget *fenetre = _barriere->parentWidget();
    const int bas = mapTo(fenetre, QPoint(0, height())).y();
    _barriere->setGeometry(0, bas, fenetre->width(), qMax(0, fenetre->height() - bas));
    const QPoint coin = menu->etiquette->mapTo(fenetre, QPoint(0, menu->etiquette->height()));
    // Under its title, moved left only as far as needed to stay inside the window.
    const int x = qMax(0, qMin(coin.x(), fenetre->width() - _liste->width()));
    _liste->move(x, coin.y());
}

// A title is highlighted when its module is the current page or when its menu is the open one, so
// two titles can be highlighted at once.
void AppMenuBar::_majEtiquettes() {
    for (const MenuPlace &m : _menus)
        m.etiquette->setSurligne(m.module == _pageCourante || _menuOuvert == m.slot);
}

// Only the barrier and the watched window are handled here. Barrier presses, double clicks and
// wheel events are swallowed so nothing beneath reacts, and the release closes the menu. Window
// resizes move the layers but are passed on.
bool AppMenuBar::eventFilter(QObject *objet, QEvent *event) {
    if (objet == _barriere) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::MouseButtonRelease:
            _fermer();
            return true;
        default:
            return false;
        }
    }
    if (objet == _fenetreSurveillee && event->type() == QEvent::Resize)
        _placerCouches();
    return QWidget::eventFilter(objet, event);
}

void AppMenuBar::paintEvent(QPaintEvent *) {
    // Black whatever the theme, which the white icons of boutonIcone depend on.
    QPainter(this).fillRect(rect(), Qt::black);
}

// A new width can change whether the clock fits, and the open list may need to move back inside
// the window.
void AppMenuBar::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    _majHorloge();
    _placerCouches();
}

void AppMenuBar::_majHorloge() {
    // Every title stays whole: the clock gives way first, then the titles draw closer
    // together and smaller, step by step; only past the last step would one be cut.
    struct Densite {
        int marge;
        int pixels;
        bool deuxLignes;
    };
    // Steps run from widest to tightest: side margin, font pixels, and whether a title may use two
    // lines.
    static constexpr Densite kDensites[] = {{9, 13, false}, {7, 13, false}, {6, 12, false},
                                            {5, 12, false}, {5, 12, true},  {4, 11, true}};
    // Width the menus can never use: the layout's side margins plus the right group.
    const int fixe = layout()->contentsMargins().left() + layout()->contentsMargins().right() +
                     _groupeDroit->sizeHint().width();
    const auto largeurMenus = [this] {
        int l = 0;
        for (const MenuPlace &m : _menus)
            l += m.etiquette->sizeHint().width();
        return l;
    };
    // Example: bar 1200, fixe 300, menus 820 at the first step, clock 120. Since 1200 < 1240 the
    // clock cannot fit, but 1120 <= 1200, so the loop stops at the first step and the clock hides.
    for (const Densite &d : kDensites) {
        for (const MenuPlace &m : _menus)
            m.etiquette->setDensite(d.marge, d.pixels, d.deuxLignes);
        const int menus = largeurMenus();
        // The clock is offered only at the widest step; once the titles have to tighten, it stays
        // hidden.
        if (d.marge == kDensites[0].marge &&
            width() >= fixe + menus + _horloge->sizeHint().width()) {
            _horloge->setVisible(true);
            return;
        }
        // break keeps the titles at this step; if no step fits, the loop ends with the tightest
        // step applied.
        if (width() >= fixe + menus)
            break;
    }
    _horloge->setVisible(false);
}

// A hidden bar closes its menu, so the layers held by the window do not stay over the page.
void AppMenuBar::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (_menuOuvert)
        _fermer();
}
