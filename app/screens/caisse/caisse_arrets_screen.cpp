/*
 * Builds the closing page: a themed title, a tab bar and a zone that holds the single live tab
 * widget. afficher deletes the current tab widget and creates the one for the selected index.
 * majOnglets adds or removes "Historique" as the user's right changes, and it runs again on each
 * AuthService::changed.
 */
#include "caisse_arrets_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/suivi_theme.h"
#include "en_cours_tab.h"
#include "historique_arrets_tab.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CaisseArretsScreen::CaisseArretsScreen(const ServicesPartages &services, QWidget *parent)
    : QWidget(parent), _services(services), _tab(new QTabBar), _zone(new QVBoxLayout) {
    setObjectName(u"CaisseArretsScreen"_s);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    auto *titre = new QLabel(u"Arret de caisse"_s);
    titre->setObjectName(u"titreArrets"_s);
    titre->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(titre, [=](const AppTheme &t) {
        return u"#titreArrets { background: %1; color: %2; font-weight: 600; "
               "font-size: 13pt; padding: 12px; }"_s.arg(t.titleBar.name(), t.titleBarText.name());
    });
    racine->addWidget(titre);
    _tab->setObjectName(u"ongletsArrets"_s);
    _tab->setExpanding(false);
    _tab->setUsesScrollButtons(true);
    _tab->setDrawBase(false);
    racine->addWidget(_tab, 0, Qt::AlignLeft);
    racine->addLayout(_zone, 1);
    _tab->addTab(u"En cours"_s);
    // Runs before afficher(0) and before currentChanged is connected, so a first "Historique" tab
    // never builds a widget here.
    majOnglets();
    afficher(0);
    connect(_tab, &QTabBar::currentChanged, this, &CaisseArretsScreen::afficher);
    // The right to the history may change while the page is shown.
    connect(_services.auth, &AuthService::changed, this, &CaisseArretsScreen::majOnglets);
}

void CaisseArretsScreen::majOnglets() {
    const bool acces = _services.auth->hasSousAccess(SousDroit::CaisseHistoriqueArrets);
    // Nothing happens when the right is unchanged. _accesHistorique starts false, so the first
    // call only adds the tab if the right is held.
    if (acces == _accesHistorique)
        return;
    _accesHistorique = acces;
    if (acces) {
        // Blocking signals keeps adding the tab from rebuilding the shown one.
        const QSignalBlocker bloque(_tab);
        _tab->addTab(u"Historique"_s);
    } else {
        // Removing the current "Historique" shows "En cours" again.
        _tab->removeTab(1);
    }
}

void CaisseArretsScreen::afficher(int index) {
    // The tab left ends here: "En cours" gives back a lock it holds.
    delete _contenu;
    // Index 1 can only be "Historique", since it is always added after "En cours"; any other index
    // shows "En cours".
    if (index == 1)
        _contenu =
            new HistoriqueArretsTab(*_services.caisse, *_services.parametres, *_services.auth);
    else
        _contenu = new EnCoursTab(*_services.caisse, *_services.parametres, *_services.auth);
    _zone->addWidget(_contenu);
}
