/*
 * Hosts the packaging sale under a teal banner, where a tab bar switches a stacked page between
 * the sale tab (0) and the history tab (1). Both tabs report messages through _snack(), which
 * keeps the last text and shows a snack bar. When the sale tab reports a recorded sale, the screen
 * increments a counter, moves to the history tab and hands it the new value, which makes the
 * history reload.
 */
#include "screens/emballages/vente_emballage_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/snack_bar.h"
#include "screens/emballages/historique_ventes_emballage_tab.h"
#include "screens/emballages/vente_emballage_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QColor kTeal(0x00, 0x69, 0x5C);
}

VenteEmballageScreen::VenteEmballageScreen(const ServicesPartages &services, QWidget *parent)
    : QWidget(parent) {
    setObjectName(u"VenteEmballageScreen"_s);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *bande = new QWidget;
    bande->setObjectName(u"bandeVenteEmballage"_s);
    bande->setAttribute(Qt::WA_StyledBackground);
    bande->setStyleSheet(
        u"#bandeVenteEmballage { background: %1; }"
        "QLabel { color: white; font-size: 16px; font-weight: bold; }"
        "QTabBar::tab { color: rgba(255,255,255,0.75); background: transparent; font-size: 13px; "
        "font-weight: 600; padding: 10px 18px; border: none; border-bottom: 3px solid "
        "transparent; }"
        "QTabBar::tab:selected { color: white; border-bottom: 3px solid white; }"_s.arg(
            kTeal.name()));
    auto *hb = new QHBoxLayout(bande);
    hb->setContentsMargins(14, 0, 14, 0);
    auto *icone = new QLabel;
    icone->setPixmap(MaterialIcons::icone(u"inventory_2"_s, Qt::white, 22).pixmap(22, 22));
    hb->addWidget(icone);
    hb->addWidget(new QLabel(u"Vente d'emballages"_s));
    hb->addStretch();
    _tab = new QTabBar;
    _tab->setDrawBase(false);
    _tab->setExpanding(false);
    _tab->addTab(u"Vente"_s);
    _tab->addTab(u"Historique"_s);
    hb->addWidget(_tab);
    racine->addWidget(bande);

    const auto snack = [this](const QString &m, bool e) { _snack(m, e); };
    _pile = new QStackedWidget;
    _vente = new VenteEmballageTab(services, snack, [this] {
        // The counter increases on each recorded sale, so setVersion() always sees a new value and
        // rereads.
        ++_versionHistorique;
        _tab->setCurrentIndex(1);
        _historique->setVersion(_versionHistorique);
    });
    _historique = new HistoriqueVentesEmballageTab(services, snack);
    _pile->addWidget(_vente);
    _pile->addWidget(_historique);
    racine->addWidget(_pile, 1);
    // Tab index equals page index, so the bar drives the stack directly, starting on the sale
    // page.
    connect(_tab, &QTabBar::currentChanged, _pile, &QStackedWidget::setCurrentIndex);
}

void VenteEmballageScreen::_snack(const QString &message, bool erreur) {
    // The last text is kept before showing. Errors use the error style and other messages the
    // teal; both stay 3 seconds.
    _dernierMessage = message;
    if (erreur)
        SnackBar::erreur(this, message, 3000);
    else
        SnackBar::afficher(this, message, kTeal, 3000);
}
