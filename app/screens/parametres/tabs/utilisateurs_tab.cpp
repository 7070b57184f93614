/*
 * Shows the shop's accounts as cards under three counter pills, with a search field and an add
 * button. `redessiner` rebuilds the pills and cards from `_utilisateurs` and `_recherche` whenever
 * either changes. It reads the signed-in user's sub-accesses 907, 908 and 909 at that moment to
 * decide whether adding is shown, whether the active switch and editing are enabled, and whether
 * deleting is offered. Card buttons capture a copy of their user and hand the work to the
 * `OperationsUtilisateurs` callbacks and `InteractionsParametres` dialogs. After each callback, a
 * `QPointer` confirms the tab still exists before it is touched.
 */
#include "utilisateurs_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/elements_page.h"
#include "core/widgets/interrupteur.h"
#include "core/widgets/label_elide.h"
#include "dialog_utilisateur.h"
#include "services/acces/auth_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace E = ElementsPage;

namespace {

// Base colours for the counters and role badges. `Contraste::encre` adapts them to the current
// theme before they are painted.
const QColor kBleuFonce(0x1A3A5C);
const QColor kVert(0x27AE60);
const QColor kViolet(0x8E44AD);
const QColor kRouge(0xE74C3C);
const QColor kGris(0x95A5A6);

// The return after the switch covers any value outside the four listed roles.
QColor couleurRole(RoleUtilisateur role) {
    switch (role) {
    case RoleUtilisateur::admin:
        return kViolet;
    case RoleUtilisateur::gerant:
        return QColor(0x2E86AB);
    case RoleUtilisateur::caissier:
        return kBleuFonce;
    case RoleUtilisateur::comptable:
        return QColor(0x16A085);
    }
    return kBleuFonce;
}

// Builds one counter pill whose stylesheet is recomputed by `SuiviTheme` on each theme change. The
// background is the adapted colour at 10% alpha and the border at 30%. The text colour is chosen
// for that 10% tint.
QWidget *pilule(const QString &texte, const QString &icone, const QColor &couleurBase) {
    auto *w = new QFrame;
    w->setObjectName(u"pilule"_s);
    SuiviTheme::feuille(w, [couleurBase](const AppTheme &t) {
        const QColor couleur = Contraste::encre(t, couleurBase);
        QColor fond = couleur, bord = couleur;
        fond.setAlphaF(0.10);
        bord.setAlphaF(0.30);
        return u"QFrame#pilule { background: %1; border: 1px solid %2; border-radius: 14px; }"
               "QLabel { color: %3; font-weight: 600; }"_s.arg(
                   fond.name(QColor::HexArgb), bord.name(QColor::HexArgb),
                   Contraste::encreSurTeinte(t, couleur, 0.10).name());
    });
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(10, 3, 12, 3);
    w->setFixedHeight(30);
    l->setSpacing(6);
    l->addWidget(E::icone(
        icone, [couleurBase](const AppTheme &t) { return Contraste::encre(t, couleurBase); }, 16,
        w));
    auto *lbl = new QLabel(texte, w);
    lbl->setObjectName(u"texte"_s);
    l->addWidget(lbl);
    return w;
}

} // namespace

// `horloge` defaults to the real time. The pill layout, search field and add button are built in
// the initialiser list, but `_liste` only in the body. `redessiner` must therefore stay last, once
// every widget it touches exists.
UtilisateursTab::UtilisateursTab(const AuthService &auth, const QList<Utilisateur> &utilisateurs,
                                 const QList<Caisse> &caisses, OperationsUtilisateurs operations,
                                 InteractionsParametres &interactions, QWidget *parent)
    : QWidget(parent), horloge([] { return QDateTime::currentDateTime(); }), _auth(auth),
      _utilisateurs(utilisateurs), _caisses(caisses), _op(std::move(operations)),
      _interactions(interactions), _pilules(new QHBoxLayout), _champRecherche(new QLineEdit),
      _ajouter(new QPushButton) {
    setObjectName(u"UtilisateursTab"_s);
    const AppTheme &t = AppTheme::current();
    QVBoxLayout *colonne = E::installerPage(this, 600);
    colonne->setSpacing(12);

    auto *bandeau = new QScrollArea(this);
    bandeau->setObjectName(u"compteurs"_s);
    bandeau->setFrameShape(QFrame::NoFrame);
    bandeau->setWidgetResizable(true);
    bandeau->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bandeau->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *pilules = new QWidget(bandeau);
    pilules->setLayout(_pilules);
    _pilules->setContentsMargins(0, 0, 0, 0);
    _pilules->setSpacing(8);
    bandeau->setWidget(pilules);
    bandeau->setFixedHeight(34);
    colonne->addWidget(bandeau);

    auto *recherche = new QHBoxLayout;
    _champRecherche->setObjectName(u"recherche"_s);
    _champRecherche->setPlaceholderText(u"Rechercher un utilisateur…"_s);
    _champRecherche->setClearButtonEnabled(true);
    _champRecherche->addAction(MaterialIcons::icone(u"search"_s, t.textMuted, 20),
                               QLineEdit::LeadingPosition);
    // Typing goes through `setRecherche`, the same entry point used from outside, so both paths
    // filter identically.
    connect(_champRecherche, &QLineEdit::textChanged, this, &UtilisateursTab::setRecherche);
    _ajouter->setObjectName(u"ajouter"_s);
    _ajouter->setText(u"Ajouter"_s);
    SuiviTheme::icone(_ajouter, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"person_add"_s, t.onPrimary, 18);
    });
    _ajouter->setAutoDefault(false);
    connect(_ajouter, &QPushButton::clicked, this, [this] { _ouvrirFormulaire(); });
    recherche->addWidget(_champRecherche, 1);
    recherche->addWidget(_ajouter);
    colonne->addLayout(recherche);

    _liste = new QVBoxLayout;
    _liste->setSpacing(8);
    colonne->addLayout(_liste);
    colonne->addStretch(1);
    redessiner();
}

// Counts whole minutes and hours by integer division of the seconds. For example, 150 s gives 2
// min, so "Il y a 2 min"; 7200 s gives 120 min and 2 h, so "Il y a 2h"; 90000 s gives 25 h, so the
// French short date. A connection dated after `maintenant` yields negative minutes and so reads
// "En ligne".
QString UtilisateursTab::_connexionLabel(const std::optional<QDateTime> &derniere,
                                         const QDateTime &maintenant) {
    if (!derniere)
        return u"Jamais connecté"_s;
    const qint64 secondes = derniere->secsTo(maintenant);
    const qint64 minutes = secondes / 60;
    if (minutes < 2)
        return u"En ligne"_s;
    if (minutes < 60)
        return u"Il y a %1 min"_s.arg(minutes);
    const qint64 heures = secondes / 3600;
    if (heures < 24)
        return u"Il y a %1h"_s.arg(heures);
    return QLocale(QLocale::French, QLocale::France).toString(derniere->date(), u"d MMM"_s);
}

// The search is case-insensitive and matches anywhere in the full name or the login. The text is
// not trimmed, so a trailing space narrows the results.
QList<Utilisateur> UtilisateursTab::_filtres() const {
    if (_recherche.isEmpty())
        return _utilisateurs;
    const QString r = _recherche.toLower();
    QList<Utilisateur> l;
    for (const Utilisateur &u : _utilisateurs)
        if (u.nomComplet().toLower().contains(r) || u.login.toLower().contains(r))
            l.append(u);
    return l;
}

// The order of the three texts is the one `redessiner` indexes as 0, 1 and 2. Only "admin" takes a
// plural, from 2 upward; "utilisateurs" stays plural even for 0 or 1.
QStringList UtilisateursTab::compteurs() const {
    qsizetype actifs = 0, admins = 0;
    for (const Utilisateur &u : _utilisateurs) {
        actifs += u.actif ? 1 : 0;
        admins += u.role == RoleUtilisateur::admin ? 1 : 0;
    }
    return {u"%1 utilisateurs"_s.arg(_utilisateurs.size()), u"%1 actifs"_s.arg(actifs),
            u"%1 admin%2"_s.arg(admins).arg(admins >= 2 ? u"s"_s : QString())};
}

void UtilisateursTab::setUtilisateurs(const QList<Utilisateur> &utilisateurs) {
    _utilisateurs = utilisateurs;
    redessiner();
}

// The field is written only when it differs, so a call coming from the field's own signal leaves
// the user's cursor and typing untouched.
void UtilisateursTab::setRecherche(const QString &texte) {
    _recherche = texte;
    if (_champRecherche->text() != texte)
        _champRecherche->setText(texte);
    redessiner();
}

void UtilisateursTab::redessiner() {
    // The rights are read at each drawing.
    _ajouter->setVisible(_auth.hasSousAccess(907));
    // Takes every item, including the previous stretch, whose widget pointer is null and whose
    // deletion does nothing. This keeps pills from piling up across redraws.
    while (QLayoutItem *item = _pilules->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList textes = compteurs();
    _pilules->addWidget(pilule(textes[0], u"people"_s, kBleuFonce));
    _pilules->addWidget(pilule(textes[1], u"check_circle"_s, kVert));
    _pilules->addWidget(pilule(textes[2], u"shield"_s, kViolet));
    _pilules->addStretch(1);

    // A search that matches nobody shows a single empty message instead of cards.
    E::vider(_liste);
    const QList<Utilisateur> filtres = _filtres();
    if (filtres.isEmpty()) {
        _liste->addWidget(E::messageVide(u"Aucun utilisateur trouvé"_s, this));
        return;
    }
    for (const Utilisateur &u : filtres)
        _liste->addWidget(carte(u));
}

// Each card is rebuilt from scratch on every redraw. The lambdas capture `u` by value, so they act
// on the user as it was when the card was drawn.
QWidget *UtilisateursTab::carte(const Utilisateur &u) {
    const AppTheme &t = AppTheme::current();
    const bool peutModifier = _auth.hasSousAccess(908);
    const bool peutSupprimer = _auth.hasSousAccess(909);
    QFrame *carte = E::carte(u"utilisateur_%1"_s.arg(u.id), !u.actif, this);
    auto *l = new QHBoxLayout(carte);
    l->setContentsMargins(14, 10, 8, 10);
    l->setSpacing(12);

    auto *avatar = new QLabel(u.initiales(), carte);
    avatar->setObjectName(u"avatar"_s);
    avatar->setFixedSize(44, 44);
    avatar->setAlignment(Qt::AlignCenter);
    const QColor roleBase = couleurRole(u.role);
    SuiviTheme::feuille(avatar, [roleBase, actif = u.actif](const AppTheme &t) {
        const QColor teinte = actif ? Contraste::encre(t, roleBase) : kGris;
        QColor fond = teinte;
        fond.setAlphaF(actif ? 0.15 : 0.10);
        return u"QLabel#avatar { background: %1; color: %2; border-radius: 22px; "
               "font-weight: 700; font-size: 11pt; }"_s.arg(
                   fond.name(QColor::HexArgb),
                   (actif ? Contraste::encreSurTeinte(t, teinte, 0.15) : t.textMuted).name());
    });
    l->addWidget(avatar, 0, Qt::AlignTop);

    auto *col = new QVBoxLayout;
    col->setSpacing(3);
    auto *nom = new LabelElide(carte);
    nom->setObjectName(u"nomComplet"_s);
    nom->setStyleSheet(u"font-weight: 700; font-size: 10.5pt;"_s);
    nom->setComplet(u.nomComplet());
    col->addWidget(nom);
    auto *ligneRole = new QHBoxLayout;
    ligneRole->setSpacing(8);
    ligneRole->addWidget(
        E::etiquette(roleUtilisateurLabel(u.role), couleurRole(u.role), true, carte));
    // A user without permissions shows no count at all, rather than "0 permission".
    if (!u.permissions.isEmpty()) {
        const qsizetype n = u.permissions.size();
        auto *perms =
            new QLabel(u"%1 permission%2"_s.arg(n).arg(n >= 2 ? u"s"_s : QString()), carte);
        perms->setObjectName(u"nombrePermissions"_s);
        perms->setProperty("role", "muted");
        ligneRole->addWidget(perms);
    }
    ligneRole->addStretch(1);
    col->addLayout(ligneRole);
    auto *login = new QLabel(u.login, carte);
    login->setProperty("role", "muted");
    col->addWidget(login);
    const QString connexion = _connexionLabel(u.derniereConnexion, horloge());
    auto *ligneConnexion = new QHBoxLayout;
    ligneConnexion->setSpacing(4);
    // The dot icon depends on this exact string from `_connexionLabel`; changing that text there
    // turns every card's icon into the history one.
    const bool enLigne = connexion == u"En ligne";
    ligneConnexion->addWidget(E::icone(
        enLigne ? u"circle"_s : u"history"_s,
        [enLigne](const AppTheme &th) { return enLigne ? kVert : th.textMuted; }, enLigne ? 10 : 14,
        carte));
    auto *texteConnexion = new QLabel(connexion, carte);
    texteConnexion->setObjectName(u"connexion"_s);
    texteConnexion->setProperty("role", "muted");
    texteConnexion->setStyleSheet(u"font-size: 9pt;"_s);
    ligneConnexion->addWidget(texteConnexion);
    ligneConnexion->addStretch(1);
    col->addLayout(ligneConnexion);
    l->addLayout(col, 1);

    // Without right 908, the switch still shows the state but cannot be operated.
    auto *actif = new Interrupteur(carte);
    actif->setObjectName(u"actif"_s);
    actif->setAccessibleName(u"Actif"_s);
    actif->setChecked(u.actif);
    actif->setCouleur(kVert);
    actif->setEnabled(peutModifier);
    connect(actif, &Interrupteur::clicked, this, [this, u](bool v) { _toggleActif(u, v); });
    l->addWidget(actif);
    if (peutModifier) {
        auto *modifier =
            E::boutonIcone(u"edit"_s, t.textMuted, u"Modifier"_s, u"modifier"_s, carte);
        connect(modifier, &QToolButton::clicked, this, [this, u] { _ouvrirFormulaire(u); });
        l->addWidget(modifier);
    }
    if (peutSupprimer) {
        // An admin's delete button stays in place but is greyed, disabled, and explains why in its
        // tooltip.
        const bool admin = u.role == RoleUtilisateur::admin;
        auto *supprimer = E::boutonIcone(
            u"delete"_s, admin ? t.textMuted : kRouge,
            admin ? u"Impossible de supprimer un admin"_s : u"Supprimer"_s, u"supprimer"_s, carte);
        supprimer->setEnabled(!admin);
        // A disabled button shows no tooltip: its place does.
        if (admin)
            supprimer->setAttribute(Qt::WA_AlwaysShowToolTips);
        connect(supprimer, &QToolButton::clicked, this, [this, u] { _confirmerSuppression(u); });
        l->addWidget(supprimer);
    }
    return carte;
}

// With no user, the sheet creates one. It is told whether the signed-in user is an administrator,
// and it saves through `_op.onSave`.
void UtilisateursTab::_ouvrirFormulaire(const std::optional<Utilisateur> &utilisateur) {
    DialogUtilisateur d(utilisateur, _caisses, _auth.droits().estAdministrateur(), _op.onSave,
                        this);
    _interactions.executer(d);
}

void UtilisateursTab::_confirmerSuppression(const Utilisateur &utilisateur) {
    DialogConfirmation::Question q;
    q.titre = u"Supprimer l'utilisateur ?"_s;
    q.texte = u"Le compte de %1 sera définitivement supprimé."_s.arg(utilisateur.nomComplet());
    q.oui = u"Supprimer"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    // The question may outlive the tab, so `moi` is checked both after the question and after the
    // deletion. Only a failure is reported here.
    QPointer<UtilisateursTab> moi(this);
    if (!_interactions.confirmer(q) || !moi)
        return;
    const Resultat r = _op.onSupprimer(utilisateur.id);
    if (moi && !r.success)
        E::message(this, false, r.message);
}

void UtilisateursTab::_toggleActif(const Utilisateur &utilisateur, bool actif) {
    // The callback may destroy the tab, hence the check before any member is touched. On success,
    // every local copy with that id takes the new state, so the counters match without a reload.
    QPointer<UtilisateursTab> moi(this);
    const Resultat r = _op.onToggleActif(utilisateur.id, actif);
    if (!moi)
        return;
    if (r.success) {
        for (Utilisateur &u : _utilisateurs)
            if (u.id == utilisateur.id)
                u.actif = actif;
    } else {
        E::message(this, false, r.message);
    }
    // The card's look and the counters follow; a refused switch goes back.
    redessiner();
}
