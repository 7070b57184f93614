/*
 * Shows the cash registers as cards rebuilt from the cached list by redessiner, with an add button
 * above them. Creating, editing and switching on or off each go through a callback given by the
 * owner. After a save, the tab only shows a message, and the list itself changes only through
 * setCaisses. A successful toggle instead patches the cached flag, since the switch already shows
 * the new value. Sub-access codes 910 and 911 are read on every redraw: the first decides whether
 * the add button shows, the second whether rows can be edited or toggled.
 */
#include "caisses_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/texte_saisi.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/elements_page.h"
#include "core/widgets/interrupteur.h"
#include "dialog_formulaire.h"
#include "services/acces/auth_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace E = ElementsPage;

CaissesTab::CaissesTab(const AuthService &auth, const QList<Caisse> &caisses,
                       std::function<Resultat(const Caisse &, const Caisse &)> onSave,
                       std::function<Resultat(int, bool)> onToggleActif,
                       InteractionsParametres &interactions, QWidget *parent)
    : QWidget(parent), _auth(auth), _caisses(caisses), _onSave(std::move(onSave)),
      _onToggleActif(std::move(onToggleActif)), _interactions(interactions) {
    setObjectName(u"CaissesTab"_s);
    const AppTheme &t = AppTheme::current();
    QVBoxLayout *colonne = E::installerPage(this, 600);
    colonne->setSpacing(12);

    auto *entete = new QFrame(this);
    entete->setObjectName(u"bandeau"_s);
    // The sheet is a function of the theme rather than a fixed string; the banner tint is the
    // primary colour at alpha 60 of 255 in dark themes and 20 in light ones.
    SuiviTheme::feuille(entete, [=](const AppTheme &t) {
        return u"QFrame#bandeau { background: %1; border: 1px solid %2; border-radius: 10px; }"_s
            .arg(QColor(t.primary.red(), t.primary.green(), t.primary.blue(), t.isDark ? 60 : 20)
                     .name(QColor::HexArgb),
                 t.border.name());
    });
    auto *le = new QHBoxLayout(entete);
    le->setContentsMargins(14, 10, 10, 10);
    le->addWidget(E::icone(u"info"_s, &AppTheme::textMuted, 20, entete));
    auto *texte = new QLabel(u"Chaque caissier peut être rattaché à une caisse — utile si vous "
                             "gérez plusieurs tiroirs-caisses physiques."_s,
                             entete);
    texte->setWordWrap(true);
    le->addWidget(texte, 1);
    auto *ajouter =
        new QPushButton(MaterialIcons::icone(u"add"_s, t.onPrimary, 18), u"Ajouter"_s, entete);
    ajouter->setObjectName(u"ajouter"_s);
    ajouter->setAutoDefault(false);
    connect(ajouter, &QPushButton::clicked, this, &CaissesTab::_creerCaisse);
    le->addWidget(ajouter);
    // Kept so redessiner can show or hide it by right 910 on every drawing.
    _ajouter = ajouter;
    colonne->addWidget(entete);
    _liste = new QVBoxLayout;
    _liste->setSpacing(8);
    colonne->addLayout(_liste);
    colonne->addStretch(1);
    // Both _ajouter and _liste must exist before this first drawing, as redessiner uses them.
    redessiner();
}

// Names are compared trimmed and lower-cased, so " CAISSE 1" counts as taken; with "Caisse 1" and
// "caisse 3" present, n=1 is taken and n=2 is free, giving "Caisse 2", and an empty list gives
// "Caisse 1".
QString CaissesTab::nomNouvelleCaisse(const QList<Caisse> &caisses) {
    QSet<QString> pris;
    for (const Caisse &c : caisses)
        pris.insert(c.nom.trimmed().toLower());
    int n = 1;
    while (pris.contains(u"caisse %1"_s.arg(n)))
        ++n;
    return u"Caisse %1"_s.arg(n);
}

void CaissesTab::setCaisses(const QList<Caisse> &caisses) {
    _caisses = caisses;
    redessiner();
}

void CaissesTab::redessiner() {
    // The rights are read at each drawing.
    _ajouter->setVisible(_auth.hasSousAccess(910));
    const bool peutModifier = _auth.hasSousAccess(911);
    // The previous rows are removed first, so each call rebuilds the whole list from _caisses.
    E::vider(_liste);
    // An empty list shows a message instead of rows and returns before any row is built.
    if (_caisses.isEmpty()) {
        _liste->addWidget(E::messageVide(u"Aucune caisse créée"_s, this));
        return;
    }
    for (const Caisse &c : std::as_const(_caisses))
        _liste->addWidget(ligne(c, peutModifier));
}

QWidget *CaissesTab::ligne(const Caisse &caisse, bool peutModifier) {
    const AppTheme &t = AppTheme::current();
    // The card's object name carries the id, for example "caisse_7".
    QFrame *ligne = E::carte(u"caisse_%1"_s.arg(caisse.id), false, this);
    auto *l = new QHBoxLayout(ligne);
    l->setContentsMargins(14, 8, 12, 8);
    l->setSpacing(12);
    l->addWidget(E::icone(
        u"point_of_sale"_s,
        [](const AppTheme &th) { return th.isDark ? th.primary.lighter(150) : th.primary; }, 24,
        ligne));
    auto *nom = new QLabel(caisse.nom, ligne);
    nom->setStyleSheet(u"font-weight: 600;"_s);
    l->addWidget(nom, 1);
    // Without right 911 there is no edit button, and the switch below is still shown but disabled.
    if (peutModifier) {
        auto *modifier =
            E::boutonIcone(u"edit"_s, t.textMuted, u"Modifier"_s, u"modifier"_s, ligne);
        // The register is captured by value, so the form opens with the data as it was when this
        // row was drawn.
        connect(modifier, &QToolButton::clicked, this,
                [this, caisse] { _ouvrirFormulaire(caisse); });
        l->addWidget(modifier);
    }
    auto *actif = new Interrupteur(ligne);
    actif->setObjectName(u"actif"_s);
    actif->setAccessibleName(u"Active"_s);
    actif->setChecked(caisse.actif);
    actif->setEnabled(peutModifier);
    actif->setCouleur(t.success);
    connect(actif, &Interrupteur::clicked, this,
            [this, caisse](bool valeur) { _toggleActif(caisse, valeur); });
    l->addWidget(actif);
    return ligne;
}

void CaissesTab::_creerCaisse() {
    // Created without a dialog: id 0, the next free name, switched on, with a default Caisse
    // passed as the first argument.
    const Caisse c{0, nomNouvelleCaisse(_caisses), true};
    // Running the callback can lead to this tab being deleted, so the message is shown only if it
    // still exists.
    QPointer<CaissesTab> moi(this);
    const Resultat r = _onSave(Caisse{}, c);
    if (moi)
        E::message(this, r.success,
                   r.success ? u"Caisse créée"_s : E::echec(r, u"Erreur lors de la création"_s));
}

void CaissesTab::_ouvrirFormulaire(const Caisse &caisse) {
    DialogFormulaire d(u"Modifier la caisse"_s, 360, u"Enregistrer"_s, this);
    // The name is required and limited to 100 characters.
    ChampTexte *nom = d.ajouterChamp(u"Nom de la caisse"_s, u"ex. Caisse 1"_s, u"Requis"_s, 100);
    nom->setTexte(caisse.nom);
    Interrupteur *actif = d.ajouterInterrupteur(u"Active"_s, caisse.actif);
    actif->setObjectName(u"active"_s);
    QPointer<CaissesTab> moi(this);
    // Returns when the dialog is cancelled or when the tab was deleted while it was open.
    if (_interactions.executer(d) != QDialog::Accepted || !moi)
        return;
    const Resultat r = _onSave(
        caisse, Caisse{caisse.id, texteSaisi(nom->texte(), caisse.nom), actif->isChecked()});
    if (moi)
        E::message(this, r.success,
                   r.success ? u"Caisse enregistrée"_s
                             : E::echec(r, u"Erreur lors de l'enregistrement"_s));
}

// On success only the cached flag changes and nothing is redrawn, since the switch already shows
// the new state; on failure redessiner rebuilds the row from the cache, putting the switch back to
// its old value.
void CaissesTab::_toggleActif(const Caisse &caisse, bool actif) {
    QPointer<CaissesTab> moi(this);
    const Resultat r = _onToggleActif(caisse.id, actif);
    if (!moi)
        return;
    if (r.success) {
        // Every cached register bearing this id gets the new flag, so a later redraw shows it.
        for (Caisse &c : _caisses)
            if (c.id == caisse.id)
                c.actif = actif;
        return;
    }
    redessiner();
    E::message(this, false, E::echec(r, u"Erreur lors de la modification"_s));
}
