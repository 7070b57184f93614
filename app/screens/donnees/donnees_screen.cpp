/*
 * Builds the data page: a tab bar holding only the tabs whose sub-right the signed-in user has,
 * above an area that contains one tab's content at a time. The order of the definitions table
 * gives the meaning of the external tab index used at construction and by setOnglet; _indexPour
 * turns it into a position among the visible tabs. Each change of tab destroys the current content
 * and builds the next one. The screen keeps the backup-file listing: it loads it once after
 * construction and again on each refresh callback, and hands it to the tabs that need it.
 */
#include "donnees_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/ecran_en_construction.h"
#include "core/widgets/elements_page.h"
#include "export_tab.h"
#include "import_tab.h"
#include "korvanel_import/korvanel_import_tab.h"
#include "nettoyage_tab.h"
#include "restauration_tab.h"
#include "sauvegarde_tab.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/donnees/sauvegarde_service.h"
#include "services_partages.h"

#include <QLabel>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One tab as the table declares it: its key, its title, the sub-right that shows it, and its icon
// name.
struct DefinitionOnglet {
    QString cle;
    QString label;
    int code;
    QString icone;
};

const QList<DefinitionOnglet> &definitions() {
    // The position in this table is the index that ongletInitial and setOnglet refer to.
    static const QList<DefinitionOnglet> table = {
        {u"sauvegarde"_s, u"Sauvegarde"_s, SousDroit::DonneesSauvegarde, u"backup"_s},
        {u"restauration"_s, u"Restauration"_s, SousDroit::DonneesRestauration, u"restore"_s},
        {u"export"_s, u"Export"_s, SousDroit::DonneesExport, u"table_chart"_s},
        {u"import"_s, u"Import"_s, SousDroit::DonneesImport, u"upload"_s},
        {u"korvanel_import"_s, u"Import KORVANEL"_s, SousDroit::DonneesImportKorvanel,
         u"history_edu"_s},
        {u"nettoyage"_s, u"Nettoyage"_s, SousDroit::DonneesNettoyage, u"cleaning_services"_s},
    };
    return table;
}

} // namespace

DonneesScreen::DonneesScreen(const ServicesPartages &services, int ongletInitial, QWidget *parent)
    : QWidget(parent), _services(services), _interactions(InteractionsDonnees::parDefaut(this)) {
    setObjectName(u"DonneesScreen"_s);
    for (const DefinitionOnglet &d : definitions())
        if (_services.auth->hasSousAccess(d.code))
            _visibleKeys << d.cle;

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    // With no visible tab, the page shows only a label. _tabBar stays null, so cleCourante returns
    // an empty string and setOnglet does nothing.
    if (_visibleKeys.isEmpty()) {
        auto *l = new QLabel(u"Accès restreint"_s, this);
        l->setObjectName(u"accesRestreint"_s);
        l->setAlignment(Qt::AlignCenter);
        racine->addWidget(l);
        return;
    }
    _tabBar = ElementsPage::barreOnglets(racine, u"ongletsDonnees"_s, false, this);
    _zone = new QVBoxLayout;
    _zone->setContentsMargins(0, 0, 0, 0);
    racine->addLayout(_zone, 1);
    const QColor muet = AppTheme::current().textMuted;
    // Tabs are added in the order of _visibleKeys, so a tab's position is also its key's index in
    // that list.
    for (const QString &cle : std::as_const(_visibleKeys))
        for (const DefinitionOnglet &d : definitions())
            if (d.cle == cle)
                _tabBar->addTab(MaterialIcons::icone(d.icone, muet, 18), d.label);
    // The index is set before currentChanged is connected, so the first content is built by the
    // explicit call below rather than by the signal.
    _tabBar->setCurrentIndex(_indexPour(ongletInitial));
    connect(_tabBar, &QTabBar::currentChanged, this, &DonneesScreen::afficherOnglet);
    afficherOnglet(_tabBar->currentIndex());
    // Deferred to the event loop: the first backup tab is built with the listing still empty, and
    // it receives the files when this runs.
    QTimer::singleShot(0, this, &DonneesScreen::_rafraichirFichiers);
}

int DonneesScreen::_indexPour(int index) const {
    // Example: if the user lacks the restore right, the visible keys are sauvegarde, export, and
    // so on. Index 2 (export) gives position 1; index 1 (restauration) is not visible and gives 0,
    // as does any index out of range.
    if (index < 0 || index >= definitions().size())
        return 0;
    const qsizetype position = _visibleKeys.indexOf(definitions().at(index).cle);
    return position < 0 ? 0 : static_cast<int>(position);
}

QString DonneesScreen::cleCourante() const {
    return _tabBar ? _visibleKeys.value(_tabBar->currentIndex()) : QString();
}

void DonneesScreen::setOnglet(int onglet) {
    if (_tabBar)
        _tabBar->setCurrentIndex(_indexPour(onglet));
}

void DonneesScreen::_rafraichirFichiers() {
    // Only a backup tab currently shown receives the new listing directly; the other tabs that
    // take the files get them when they are built.
    _fichiers = _services.sauvegarde->listeSauvegardes();
    if (auto *t = qobject_cast<SauvegardeTab *>(_contenu.data()))
        t->setFichiers(_fichiers);
}

void DonneesScreen::afficherOnglet(int position) {
    if (_contenu) {
        // The old content is taken out of the layout and hidden at once, but deleted only later,
        // through the event loop; the QPointer becomes null after that deletion.
        _zone->removeWidget(_contenu);
        _contenu->hide();
        _contenu->deleteLater();
    }
    // A position outside the list gives an empty key, which falls through to the generic
    // placeholder.
    _contenu = _contenuPour(_visibleKeys.value(position));
    _zone->addWidget(_contenu);
}

QWidget *DonneesScreen::_contenuPour(const QString &cle) {
    if (cle == u"sauvegarde"_s)
        return new SauvegardeTab(
            *_services.sauvegarde, _fichiers, [this] { _rafraichirFichiers(); }, _interactions,
            _services.drive, this);
    // Without a drive service, the restore tab is not built and the key ends in the placeholder
    // titled "Restauration".
    if (cle == u"restauration"_s && _services.drive)
        return new RestaurationTab(*_services.sauvegarde, *_services.drive, _fichiers,
                                   _interactions, this);
    if (cle == u"export"_s)
        return new ExportTab(*_services.exports, _interactions, this);
    if (cle == u"import"_s)
        return new ImportTab(*_services.imports, _interactions, this);
    if (cle == u"nettoyage"_s)
        return new NettoyageTab(*_services.nettoyage, *_services.auth, _interactions, this);
    if (cle == u"korvanel_import"_s)
        return new KorvanelImportTab(*_services.korvanelImport, _interactions, this);
    for (const DefinitionOnglet &d : definitions())
        if (d.cle == cle)
            return new EcranEnConstruction(d.label, this);
    return new EcranEnConstruction(u"Données"_s, this);
}
