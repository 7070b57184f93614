#include "transferts_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "depots_tab.h"
#include "historique_transferts_tab.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "transfert_form_tab.h"

#include <QResizeEvent>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct DefinitionOnglet {
    int code;
    QString label;
    QString icone;
};

const DefinitionOnglet &definition(int id) {
    static const DefinitionOnglet table[TransfertsScreen::NbOnglets] = {
        {SousDroit::TransfertsDepots, u"Dépôts"_s, u"warehouse"_s},
        {SousDroit::TransfertsProduits, u"Transfert produits"_s, u"local_shipping"_s},
        {SousDroit::TransfertsEmballages, u"Transfert emballages"_s, u"local_shipping"_s},
        {SousDroit::TransfertsReceptionProduits, u"Réception produits"_s, u"move_to_inbox"_s},
        {SousDroit::TransfertsReceptionEmballages, u"Réception emballages"_s, u"move_to_inbox"_s},
        {SousDroit::TransfertsHistorique, u"Historique transferts"_s, u"history"_s},
        {SousDroit::TransfertsHistoriqueReceptions, u"Historique réceptions"_s, u"inventory"_s}};
    return table[id];
}

} // namespace

TransfertsScreen::TransfertsScreen(const ServicesPartages &services, int ongletInitial,
                                   QWidget *parent)
    : QWidget(parent), _services(services),
      _impression(ImpressionTransfert::systeme(*services.parametres)), _tab(new QTabBar),
      _zone(new QVBoxLayout) {
    setObjectName(u"TransfertsScreen"_s);
    // The rights are read once: the tab set stays for the life of the page.
    for (int id = 0; id < NbOnglets; ++id)
        if (services.auth->hasSousAccess(definition(id).code))
            _tabsVisibles.append(id);
    if (_tabsVisibles.isEmpty())
        _tabsVisibles = {OngletHistoriqueTransferts};

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    auto *bande = new QWidget;
    bande->setObjectName(u"bandeOngletsTransferts"_s);
    bande->setAttribute(Qt::WA_StyledBackground);
    SuiviTheme::feuille(bande, [=](const AppTheme &t) {
        return u"#bandeOngletsTransferts { background: %1; }"
               "QTabBar::tab { color: rgba(255,255,255,0.7); background: transparent; "
               "padding: 10px 16px; border: none; border-bottom: 3px solid transparent; }"
               "QTabBar::tab:selected { color: white; border-bottom: 3px solid %2; }"_s.arg(
                   QColor(0x1A, 0x3A, 0x5C).name(), t.secondary.name());
    });
    auto *lb = new QVBoxLayout(bande);
    lb->setContentsMargins(0, 0, 0, 0);
    _tab->setObjectName(u"ongletsTransferts"_s);
    _tab->setDrawBase(false);
    _tab->setExpanding(false);
    // On a laptop's width the seven tabs drop their icons, then shorten their labels with an
    // ellipsis, rather than hiding the last ones behind scroll arrows (ajusterOnglets).
    _tab->setUsesScrollButtons(false);
    _tab->setElideMode(Qt::ElideRight);
    // The labels' font is the bar's own, not the style sheet's: the bar shortens a label
    // by measuring it in its own font.
    QFont police = _tab->font();
    police.setPixelSize(13);
    police.setWeight(QFont::DemiBold);
    _tab->setFont(police);
    _tab->setIconSize(QSize(16, 16));
    for (int id : _tabsVisibles) {
        _icones.append(MaterialIcons::icone(definition(id).icone, Qt::white, 16));
        _tab->addTab(_icones.last(), definition(id).label);
    }
    lb->addWidget(_tab, 0, Qt::AlignHCenter);
    racine->addWidget(bande);
    racine->addLayout(_zone, 1);

    const int position = static_cast<int>(_tabsVisibles.indexOf(ongletInitial));
    _tab->setCurrentIndex(position < 0 ? 0 : position);
    afficher(_tab->currentIndex());
    connect(_tab, &QTabBar::currentChanged, this, &TransfertsScreen::afficher);
}

QWidget *TransfertsScreen::_contenuOnglet(int onglet) {
    TransfertService &service = *_services.transferts;
    switch (onglet) {
    case OngletDepots:
        return new DepotsTab(service, *_services.auth);
    case OngletTransfertProduits:
        return new TransfertFormTab(service, _impression, u"envoi"_s, u"produits"_s);
    case OngletTransfertEmballages:
        return new TransfertFormTab(service, _impression, u"envoi"_s, u"emballages"_s);
    case OngletReceptionProduits:
        return new TransfertFormTab(service, _impression, u"reception"_s, u"produits"_s);
    case OngletReceptionEmballages:
        return new TransfertFormTab(service, _impression, u"reception"_s, u"emballages"_s);
    case OngletHistoriqueTransferts:
        return new HistoriqueTransfertsTab(service, *_services.auth, _impression, u"envoi"_s);
    default:
        return new HistoriqueTransfertsTab(service, *_services.auth, _impression, u"reception"_s);
    }
}

void TransfertsScreen::afficher(int position) {
    // Only the selected tab lives: the one left is dropped with what was typed in it.
    delete _contenu;
    setProperty("saisieEnCours", false);
    _contenu = _contenuOnglet(_tabsVisibles.value(position, _tabsVisibles.first()));
    // A form's cart keeps the page as it is when the server comes back.
    if (auto *form = qobject_cast<TransfertFormTab *>(_contenu))
        connect(form, &TransfertFormTab::saisieChangee, this,
                [this](bool enCours) { setProperty("saisieEnCours", enCours); });
    _zone->addWidget(_contenu);
}

void TransfertsScreen::relire() {
    if (auto *form = qobject_cast<TransfertFormTab *>(_contenu))
        form->_charger();
    else if (auto *historique = qobject_cast<HistoriqueTransfertsTab *>(_contenu))
        historique->_charger();
    else if (auto *depots = qobject_cast<DepotsTab *>(_contenu))
        depots->_charger();
}

void TransfertsScreen::setOnglet(int onglet) {
    const int position = static_cast<int>(_tabsVisibles.indexOf(onglet));
    if (position >= 0)
        _tab->setCurrentIndex(position);
}

int TransfertsScreen::ongletCourant() const {
    return _tabsVisibles.value(_tab->currentIndex(), _tabsVisibles.first());
}

void TransfertsScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ajusterOnglets();
}

void TransfertsScreen::ajusterOnglets() {
    // The icons only where every label fits whole beside them: the style draws a shortened
    // label over its icon.
    if (_largeurAvecIcones == 0) {
        // Measured once, icons in place and the band's style sheet applied.
        _tab->ensurePolished();
        _largeurAvecIcones = _tab->sizeHint().width();
    }
    const bool avecIcones = _largeurAvecIcones <= width();
    if (avecIcones == _avecIcones)
        return;
    _avecIcones = avecIcones;
    for (int i = 0; i < _tab->count(); ++i)
        _tab->setTabIcon(i, avecIcones ? _icones.at(i) : QIcon());
}
