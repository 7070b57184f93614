/*
 * Shows two tabs, packaging and pallets, each a scrolling list of cards with an add button and a
 * count badge on its tab. _emballages is replaced only by setEmballages, and each replacement
 * redraws both lists whole through redessiner, with duType splitting the list by type. Cards open
 * the form through _interactions.executer, ask before deleting through _interactions.confirmer, or
 * flip the deliverable flag. Each action hands the change to onSave or onSupprimer and shows a
 * message only on failure. A QPointer guards each callback, since the tab may be destroyed while
 * it runs.
 */
#include "emballages_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "core/utils/texte_saisi.h"
#include "core/widgets/badge_compteur.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/elements_page.h"
#include "core/widgets/interrupteur.h"
#include "dialog_formulaire.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;
namespace E = ElementsPage;

namespace {

const QString kPalette = u"palette"_s;
const QString kEmballage = u"emballage"_s;

// Anything other than "palette" counts as packaging, so a record of any other type lands in the
// first tab.
bool estPalette(const QString &type) {
    return type == kPalette;
}

QString iconeDe(const QString &type) {
    return estPalette(type) ? u"view_comfy"_s : u"liquor"_s;
}

} // namespace

EmballagesTab::EmballagesTab(const QList<Emballage> &emballages,
                             std::function<Resultat(const Emballage &, const Emballage &)> onSave,
                             std::function<Resultat(int)> onSupprimer,
                             InteractionsParametres &interactions, QWidget *parent)
    : QWidget(parent), _emballages(emballages), _onSave(std::move(onSave)),
      _onSupprimer(std::move(onSupprimer)), _interactions(interactions),
      _pile(new QStackedWidget(this)) {
    setObjectName(u"EmballagesTab"_s);
    const AppTheme &t = AppTheme::current();
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    _tabBar = E::barreOnglets(racine, u"sousOngletsEmballages"_s, true, this);
    racine->addWidget(_pile, 1);
    connect(_tabBar, &QTabBar::currentChanged, _pile, &QStackedWidget::setCurrentIndex);

    // Index i ties together the tab, the stack page, _badges[i] and _listes[i]. Index 0 is
    // packaging and 1 is pallets, the same order redessiner uses.
    const QList<QString> types{kEmballage, kPalette};
    for (int i = 0; i < 2; ++i) {
        const QString &type = types[i];
        const bool palette = estPalette(type);
        _tabBar->addTab(MaterialIcons::icone(iconeDe(type), t.textMuted, 18),
                        palette ? u"Palettes"_s : u"Emballages"_s);
        // The badge sits inside the tab button on the right side.
        _badges[i] = new BadgeCompteur(&AppTheme::primary, _tabBar);
        _tabBar->setTabButton(i, QTabBar::RightSide, _badges[i]);

        QVBoxLayout *colonne = nullptr;
        QScrollArea *page = E::pageDefilante(560, 20, colonne);
        page->setObjectName(palette ? u"listePalettes"_s : u"listeEmballages"_s);
        auto *entete = new QHBoxLayout;
        auto *titre =
            new QLabel(palette ? u"Types de palettes"_s : u"Types d'emballages"_s, page->widget());
        titre->setStyleSheet(u"font-weight: 700; font-size: 11pt;"_s);
        auto *ajouter = new QPushButton(
            MaterialIcons::icone(u"add"_s, t.onPrimary, 18),
            palette ? u"Ajouter une palette"_s : u"Ajouter un emballage"_s, page->widget());
        ajouter->setObjectName(u"ajouter"_s);
        ajouter->setAutoDefault(false);
        // type is captured by value, so each add button creates an item of its own tab's type.
        connect(ajouter, &QPushButton::clicked, this, [this, type] { _ouvrirFormulaire(type); });
        entete->addWidget(titre, 1);
        entete->addWidget(ajouter);
        colonne->addLayout(entete);
        colonne->addSpacing(6);
        // _listes[i] holds only the cards. The header and the final stretch stay in colonne, so
        // clearing a list leaves them in place.
        _listes[i] = new QVBoxLayout;
        _listes[i]->setSpacing(8);
        colonne->addLayout(_listes[i]);
        colonne->addStretch(1);
        _pile->addWidget(page);
    }
    // Runs last, once both lists and both badges exist.
    redessiner();
}

QList<Emballage> EmballagesTab::duType(const QString &type) const {
    QList<Emballage> l;
    // Compares through estPalette, so passing kEmballage matches every type that is not a pallet.
    for (const Emballage &e : _emballages)
        if (estPalette(e.type) == estPalette(type))
            l.append(e);
    return l;
}

void EmballagesTab::setEmballages(const QList<Emballage> &emballages) {
    _emballages = emballages;
    redessiner();
}

void EmballagesTab::redessiner() {
    remplir(_listes[0], kEmballage);
    remplir(_listes[1], kPalette);
    _badges[0]->setNombre(static_cast<int>(duType(kEmballage).size()));
    _badges[1]->setNombre(static_cast<int>(duType(kPalette).size()));
}

void EmballagesTab::remplir(QVBoxLayout *liste, const QString &type) {
    // The list is emptied and rebuilt each time. An empty type shows a single placeholder in place
    // of cards.
    E::vider(liste);
    const QList<Emballage> types = duType(type);
    if (types.isEmpty()) {
        auto *vide = new QWidget(this);
        vide->setObjectName(u"vide"_s);
        auto *l = new QVBoxLayout(vide);
        l->setContentsMargins(0, 40, 0, 40);
        l->addWidget(E::icone(iconeDe(type), &AppTheme::textMuted, 48, vide), 0, Qt::AlignHCenter);
        auto *texte = new QLabel(estPalette(type) ? u"Aucune palette configurée"_s
                                                  : u"Aucun emballage configuré"_s,
                                 vide);
        texte->setProperty("role", "muted");
        l->addWidget(texte, 0, Qt::AlignHCenter);
        liste->addWidget(vide);
        return;
    }
    for (const Emballage &e : types)
        liste->addWidget(carte(e));
}

QWidget *EmballagesTab::carte(const Emballage &e) {
    const AppTheme &t = AppTheme::current();
    // The accent is a function of the theme rather than a fixed colour: dark themes lighten the
    // primary colour, and an inactive item uses the muted colour.
    const auto accent = [actif = e.actif](const AppTheme &th) {
        return actif ? (th.isDark ? th.primary.lighter(150) : th.primary) : th.textMuted;
    };
    QFrame *carte = E::carte(u"emballage_%1"_s.arg(e.id), !e.actif, this);
    auto *l = new QHBoxLayout(carte);
    l->setContentsMargins(14, 10, 8, 10);
    l->setSpacing(12);
    l->addWidget(E::icone(iconeDe(e.type), accent, 26, carte));
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    auto *ligneNom = new QHBoxLayout;
    ligneNom->setSpacing(8);
    auto *nom = new QLabel(e.nom, carte);
    nom->setObjectName(u"nom"_s);
    SuiviTheme::feuille(nom, [=](const AppTheme &t) {
        return u"font-weight: 700; color: %1;"_s.arg(e.actif ? t.text.name() : t.textMuted.name());
    });
    ligneNom->addWidget(nom);
    if (!e.actif)
        ligneNom->addWidget(E::etiquette(u"Inactif"_s, t.textMuted, false, carte));
    ligneNom->addStretch(1);
    textes->addLayout(ligneNom);
    auto *valeur = new QLabel(Formatters::montant(e.valeur), carte);
    valeur->setProperty("role", "muted");
    textes->addWidget(valeur);
    l->addLayout(textes, 1);
    // Only packaging cards get the Livrable box. Pallets never show it.
    if (!estPalette(e.type)) {
        auto *livrable = new QCheckBox(u"Livrable"_s, carte);
        livrable->setObjectName(u"livrable"_s);
        livrable->setChecked(e.livrable);
        livrable->setToolTip(e.livrable ? u"Livrable aux clients"_s : u"Non livrable (interne)"_s);
        // e is copied as it was when the card was drawn, and _toggleLivrable inverts that drawn
        // state.
        connect(livrable, &QCheckBox::clicked, this, [this, e] { _toggleLivrable(e); });
        l->addWidget(livrable);
    }
    auto *modifier = E::boutonIcone(u"edit"_s, t.textMuted, u"Modifier"_s, u"modifier"_s, carte);
    auto *supprimer = E::boutonIcone(u"delete"_s, t.error, u"Supprimer"_s, u"supprimer"_s, carte);
    connect(modifier, &QToolButton::clicked, this, [this, e] { _ouvrirFormulaire(e.type, e); });
    connect(supprimer, &QToolButton::clicked, this, [this, e] { _confirmerSuppression(e); });
    l->addWidget(modifier);
    l->addWidget(supprimer);
    return carte;
}

void EmballagesTab::_ouvrirFormulaire(const QString &type,
                                      const std::optional<Emballage> &emballage) {
    const bool palette = estPalette(type);
    const QString titre = emballage
                              ? (palette ? u"Modifier la palette"_s : u"Modifier l'emballage"_s)
                              : (palette ? u"Nouvelle palette"_s : u"Nouvel emballage"_s);
    // The dialog lives on the stack. The save function below captures the locals by reference,
    // which holds because that function is stored in d and d ends with this call.
    DialogFormulaire d(titre, 340, emballage ? u"Enregistrer"_s : u"Créer"_s, this);
    ChampTexte *nom = d.ajouterChamp(palette ? u"Nom de la palette *"_s : u"Nom de l'emballage *"_s,
                                     QString(), u"Requis"_s, 100);
    ChampTexte *valeur = d.ajouterChamp(u"Valeur (FCFA)"_s, QString());
    valeur->setObjectName(u"valeur"_s);
    // Whole units of the currency; the column holds 13 digits before its decimals.
    valeur->edit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,13}"_s), valeur));
    valeur->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
    Interrupteur *actif = d.ajouterInterrupteur(u"Actif"_s, emballage ? emballage->actif : true);
    actif->setObjectName(u"actif"_s);
    Interrupteur *livrable = nullptr;
    if (!palette) {
        livrable = d.ajouterInterrupteur(u"Livrable aux clients"_s,
                                         emballage ? emballage->livrable : true);
        livrable->setObjectName(u"livrableAuxClients"_s);
    }
    // Example: a stored value of 1500.6 is shown as "1501". Leaving "1501" untouched keeps 1500.6.
    const QString valeurAffichee =
        emballage ? QString::number(std::llround(emballage->valeur)) : QString();
    if (emballage) {
        nom->setTexte(emballage->nom);
        valeur->setTexte(valeurAffichee);
    }
    QPointer<EmballagesTab> moi(this);
    // A new item takes the type of the tab it was opened from. An edit keeps its loaded type.
    d.setEnregistrement([&, moi]() -> Resultat {
        // An edit sends the type as loaded with only the fields changed: the rounded value
        // shown is no change of a stored value with decimals.
        const Emballage charge = emballage.value_or(Emballage{});
        Emballage e = charge;
        if (!emballage)
            e.type = palette ? kPalette : kEmballage;
        e.nom = texteSaisi(nom->texte(), charge.nom);
        if (!emballage || valeur->texte() != valeurAffichee)
            e.valeur = valeur->texte().trimmed().toDouble();
        e.actif = actif->isChecked();
        // A pallet keeps its stored flag; a new one is deliverable.
        e.livrable = livrable ? livrable->isChecked() : (emballage ? emballage->livrable : true);
        // If the tab is gone, the function fails without calling _onSave.
        if (!moi)
            return Resultat::echec(u"Erreur lors de l'enregistrement"_s);
        // The loaded record goes first, as the reference, with the edited one second. A success
        // result is returned unchanged.
        const Resultat r = _onSave(charge, e);
        return r.success ? r : Resultat::echec(E::echec(r, u"Erreur lors de l'enregistrement"_s));
    });
    _interactions.executer(d);
}

void EmballagesTab::_confirmerSuppression(const Emballage &emballage) {
    DialogConfirmation::Question q;
    q.titre =
        estPalette(emballage.type) ? u"Supprimer la palette ?"_s : u"Supprimer l'emballage ?"_s;
    q.texte = u"« %1 » sera définitivement supprimé."_s.arg(emballage.nom);
    q.oui = u"Supprimer"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    QPointer<EmballagesTab> moi(this);
    // The tab may be destroyed while the confirmation is open, so it is checked after confirmer
    // returns.
    if (!_interactions.confirmer(q) || !moi)
        return;
    // On success nothing is redrawn here. The card disappears only once setEmballages brings the
    // new list.
    const Resultat r = _onSupprimer(emballage.id);
    if (!r.success && moi)
        E::message(this, false, E::echec(r, u"Erreur lors de la suppression"_s));
}

void EmballagesTab::_toggleLivrable(const Emballage &emballage) {
    Emballage copie = emballage;
    copie.livrable = !emballage.livrable;
    QPointer<EmballagesTab> moi(this);
    // The drawn state is sent together with its inverse. On success the box already shows the new
    // state.
    const Resultat r = _onSave(emballage, copie);
    if (!moi)
        return;
    // On failure, redessiner rebuilds from _emballages, which this method never changes.
    if (!r.success) {
        // The box shows the stored state again.
        redessiner();
        E::message(this, false, E::echec(r, u"Erreur lors de l'enregistrement"_s));
    }
}
