/*
 * Shows the permission catalogue as a checkbox tree: one tri-state box per module and, for modules
 * with sub-permissions, a collapsible list of code boxes. The widget keeps the selected codes in
 * _permissions and the expanded modules in _ouverts. Every click changes those through
 * SelectionPermissions or _ouverts, then maj derives every box state, colour, arrow and list
 * visibility again from them. The widgets are built once in the constructor and found later
 * through maps keyed by module id or code. While _modifiable is false, selection changes are
 * refused, but expanding and collapsing still work.
 */
#include "arbre_permissions.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "selection_permissions.h"
#include "services/acces/permissions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A label that answers a click.
class LibelleCliquable : public QLabel {
public:
    // Set only on the label and arrow of modules with sub-permissions. Other labels leave it empty
    // and ignore clicks.
    std::function<void()> clic;
    using QLabel::QLabel;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (clic && e->button() == Qt::LeftButton)
            clic();
    }
};

QColor accent(const AppTheme &t) {
    // In dark themes the primary colour is lightened so that the accent stands out from the dark
    // background.
    return t.isDark ? t.primary.lighter(150) : t.primary;
}

} // namespace

ArbrePermissions::ArbrePermissions(const QList<int> &permissions, QWidget *parent)
    : QWidget(parent), _permissions(permissions),
      _ouverts(SelectionPermissions::modulesOuverts(permissions)), _tout(new QPushButton(this)) {
    setObjectName(u"arbrePermissions"_s);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    auto *cadre = new QFrame(this);
    cadre->setObjectName(u"cadrePermissions"_s);
    SuiviTheme::feuille(cadre, [=](const AppTheme &t) {
        return u"QFrame#cadrePermissions { border: 1px solid %1; border-radius: 10px; }"_s.arg(
            t.border.name());
    });
    racine->addWidget(cadre);
    auto *col = new QVBoxLayout(cadre);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(2);

    auto *entete = new QHBoxLayout;
    auto *cadenas = new QLabel(cadre);
    SuiviTheme::image(cadenas, [](const AppTheme &t) {
        return MaterialIcons::pixmap(u"lock_open"_s, accent(t), 20);
    });
    auto *titre = new QLabel(u"Modules et permissions accessibles"_s, cadre);
    titre->setStyleSheet(u"font-weight: 700;"_s);
    _tout->setObjectName(u"tout"_s);
    _tout->setProperty("variant", "text");
    _tout->setAutoDefault(false);
    _tout->setCursor(Qt::PointingHandCursor);
    _tout->setStyleSheet(u"text-decoration: underline;"_s);
    connect(_tout, &QPushButton::clicked, this, &ArbrePermissions::basculerTout);
    entete->addWidget(cadenas);
    entete->addWidget(titre, 1);
    entete->addWidget(_tout);
    col->addLayout(entete);
    col->addSpacing(6);
    for (const Permissions::ModuleCatalogue &m : Permissions::catalogue())
        col->addWidget(ligneModule(m.id));
    // maj runs once all rows exist, giving the button its text and every box its first state.
    maj();
}

QWidget *ArbrePermissions::ligneModule(int module) {
    // def stays null for an id absent from the catalogue and is used unchecked below, so module
    // must be a catalogue id, as the constructor passes.
    const Permissions::ModuleCatalogue *def = nullptr;
    for (const Permissions::ModuleCatalogue &m : Permissions::catalogue())
        if (m.id == module)
            def = &m;
    auto *bloc = new QWidget(this);
    bloc->setObjectName(u"module_%1"_s.arg(module));
    auto *col = new QVBoxLayout(bloc);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *ligne = new QHBoxLayout;
    ligne->setContentsMargins(0, 3, 0, 3);
    ligne->setSpacing(6);
    auto *boite = new QCheckBox(bloc);
    // Tri-state so that maj can show a partly selected module. The click itself goes to
    // _toggleModule, and maj then overwrites whatever state Qt cycled the box to.
    boite->setTristate(true);
    boite->setAccessibleName(def->label);
    connect(boite, &QCheckBox::clicked, this, [this, module] { _toggleModule(module); });
    _casesModules.insert(module, boite);
    auto *icone = new QLabel(bloc);
    icone->setObjectName(u"icone"_s);
    // The icon name is kept on the label so that maj can redraw it in the module's active or muted
    // colour.
    icone->setProperty("nomIcone", def->icone);
    auto *libelle = new LibelleCliquable(def->label, bloc);
    _libellesModules.insert(module, libelle);
    ligne->addWidget(boite);
    ligne->addWidget(icone);
    ligne->addWidget(libelle);
    if (!def->sousPermissions.isEmpty()) {
        libelle->setCursor(Qt::PointingHandCursor);
        // The label and the arrow share one callback that flips the module's expansion.
        libelle->clic = [this, module] { _toggleExpanded(module); };
        auto *fleche = new LibelleCliquable(bloc);
        fleche->setCursor(Qt::PointingHandCursor);
        fleche->clic = libelle->clic;
        _fleches.insert(module, fleche);
        ligne->addWidget(fleche);
    }
    ligne->addStretch(1);
    col->addLayout(ligne);

    if (def->sousPermissions.isEmpty())
        return bloc;
    auto *liste = new QWidget(bloc);
    auto *ll = new QVBoxLayout(liste);
    ll->setContentsMargins(30, 0, 0, 4);
    ll->setSpacing(0);
    for (const Permissions::Droit &d : def->sousPermissions) {
        // Ampersands are doubled so they display as text instead of being taken as shortcut
        // markers.
        auto *sous = new QCheckBox(QString(d.label).replace(u'&', u"&&"_s), liste);
        sous->setObjectName(u"code_%1"_s.arg(d.code));
        connect(sous, &QCheckBox::clicked, this,
                [this, module, code = d.code] { _toggleSub(module, code); });
        // Keyed by code alone, so a code found under two modules keeps only the last box built for
        // it.
        _casesSous.insert(d.code, sous);
        ll->addWidget(sous);
    }
    col->addWidget(liste);
    _listesSous.insert(module, liste);
    return bloc;
}

void ArbrePermissions::maj() {
    // "Tout décocher" is offered only when the selection holds as many codes as listeComplete. The
    // test compares sizes, not contents.
    _tout->setText(_permissions.size() == Permissions::listeComplete().size() ? u"Tout décocher"_s
                                                                              : u"Tout cocher"_s);
    _tout->setVisible(_modifiable);
    for (auto it = _casesModules.cbegin(); it != _casesModules.cend(); ++it) {
        const int module = it.key();
        const bool complet = SelectionPermissions::moduleComplet(_permissions, module);
        const bool partiel = SelectionPermissions::modulePartiel(_permissions, module);
        {
            const QSignalBlocker bloque(it.value());
            it.value()->setCheckState(complet   ? Qt::Checked
                                      : partiel ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
        }
        it.value()->setEnabled(_modifiable);
        // A module with any selected code is drawn in the accent colour, and one with none in the
        // muted text colour.
        const bool actif = complet || partiel;
        const auto couleur = [actif](const AppTheme &th) {
            return actif ? accent(th) : th.textMuted;
        };
        QLabel *libelle = _libellesModules.value(module);
        SuiviTheme::feuille(libelle, [couleur](const AppTheme &th) {
            return u"color: %1; font-weight: 600;"_s.arg(Contraste::encre(th, couleur(th)).name());
        });
        // The icon is found by its object name inside the module's row widget, where ligneModule
        // created it.
        auto *icone = libelle->parentWidget()->findChild<QLabel *>(u"icone"_s);
        SuiviTheme::image(icone, [icone, couleur](const AppTheme &th) {
            return MaterialIcons::pixmap(icone->property("nomIcone").toString(), couleur(th), 18);
        });
        if (QLabel *fleche = _fleches.value(module)) {
            const bool ouvert = _ouverts.contains(module);
            SuiviTheme::image(fleche, [=](const AppTheme &t) {
                return MaterialIcons::pixmap(ouvert ? u"expand_less"_s : u"expand_more"_s,
                                             t.textMuted, 20);
            });
            // Only modules with sub-permissions have an arrow, so only they have a list to show or
            // hide.
            _listesSous.value(module)->setVisible(ouvert);
        }
    }
    for (auto it = _casesSous.cbegin(); it != _casesSous.cend(); ++it) {
        // Each sub box follows whether its code is in _permissions. Checked boxes use the normal
        // text colour, unchecked ones the muted colour.
        const bool coche = _permissions.contains(it.key());
        const QSignalBlocker bloque(it.value());
        it.value()->setChecked(coche);
        it.value()->setEnabled(_modifiable);
        SuiviTheme::feuille(it.value(), [=](const AppTheme &t) {
            return u"color: %1;"_s.arg(coche ? t.text.name() : t.textMuted.name());
        });
    }
}

void ArbrePermissions::setPermissions(const QList<int> &permissions) {
    _permissions = permissions;
    maj();
}

void ArbrePermissions::setModifiable(bool modifiable) {
    _modifiable = modifiable;
    maj();
}

void ArbrePermissions::_toggleModule(int module) {
    // With editing off, the click still runs maj, which puts back the state Qt had toggled.
    if (_modifiable)
        SelectionPermissions::basculerModule(_permissions, module);
    maj();
}

void ArbrePermissions::_toggleSub(int module, int code) {
    if (_modifiable)
        SelectionPermissions::basculerSous(_permissions, module, code);
    maj();
}

void ArbrePermissions::_toggleExpanded(int module) {
    // remove returns false when the module was closed, so the same call opens a closed module and
    // closes an open one.
    if (!_ouverts.remove(module))
        _ouverts.insert(module);
    maj();
}

void ArbrePermissions::basculerTout() {
    if (!_modifiable)
        return;
    // A full selection is cleared and every module collapsed. Otherwise every code is selected and
    // each module with sub-permissions is expanded.
    if (_permissions.size() == Permissions::listeComplete().size()) {
        _permissions.clear();
        _ouverts.clear();
    } else {
        _permissions = Permissions::listeComplete();
        for (const Permissions::ModuleCatalogue &m : Permissions::catalogue())
            if (!m.sousPermissions.isEmpty())
                _ouverts.insert(m.id);
    }
    maj();
}
