/*
 * Builds the panel for one supplier: a header with avatar, name, telephone and action buttons,
 * chips for email and address, then a card with the balance owed and its payment and debit
 * buttons, and a card with the empties still outstanding. Which edit and delete buttons appear
 * depends on the user's sub-rights. Every click either opens a dialog or calls one of the
 * callbacks in the RappelsDetailFournisseur held by value. Colours go through SuiviTheme so they
 * are recomputed on a theme switch. resizeEvent moves the cards and the header actions as the
 * width changes.
 */
#include "screens/fournisseur/detail_fournisseur.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "core/widgets/bouton_plein.h"
#include "screens/fournisseur/dialog_debit.h"
#include "screens/fournisseur/dialog_historique_fournisseur.h"
#include "screens/fournisseur/dialog_informations_fournisseur.h"
#include "screens/fournisseur/dialog_paiement.h"
#include "screens/fournisseur/elements_fournisseur.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>

using namespace Qt::StringLiterals;
using namespace ElementsFournisseur;

namespace {

// The icon's colour is taken from the theme each time it is drawn, so it follows a switch.
QPushButton *bouton(const QString &texte, const QString &icone, const CouleurTheme &couleur,
                    const QString &nomObjet) {
    auto *b = new QPushButton(MaterialIcons::icone(icone, couleur, 18), texte);
    b->setObjectName(nomObjet);
    b->setProperty("variant", "outlined");
    return b;
}

// The red of a debt as the text, the icon `icone` and `regles` (where %1 is the red) of an
// outlined button, in the shade that reads on the theme's cards.
void rougeSurFond(QPushButton *b, const QString &icone, const QString &regles) {
    // The red is worked out per theme through Contraste::encre, and the same shade fills the text
    // colour, every %1 of `regles` and the icon. So "border-color: %1;" becomes a border in
    // exactly the text's red.
    const CouleurTheme rouge([](const AppTheme &t) { return Contraste::encre(t, kRouge); });
    SuiviTheme::feuille(b, [=](const AppTheme &t) {
        return u"QPushButton { color: %1; %2 }"_s.arg(rouge(t).name(), regles.arg(rouge(t).name()));
    });
    b->setIcon(MaterialIcons::icone(icone, rouge, 18));
}

// A card whose border takes `bordure` when valid.
QFrame *carte(const QColor &bordure) {
    auto *c = new QFrame;
    c->setObjectName(u"carteFournisseur"_s);
    // A default-constructed QColor is invalid and means no accent: a 1px border in the theme's
    // border colour. A valid colour gives a 2px border in that colour.
    SuiviTheme::feuille(c, [=](const AppTheme &t) {
        return u"QFrame#carteFournisseur { background: %1; border: %2px solid %3; "
               "border-radius: 10px; }"_s.arg(t.surface.name(), bordure.isValid() ? u"2"_s : u"1"_s,
                                              (bordure.isValid() ? bordure : t.border).name());
    });
    return c;
}

} // namespace

DetailFournisseur::DetailFournisseur(const Fournisseur &fournisseur, const AuthService &auth,
                                     RappelsDetailFournisseur rappels, QWidget *parent)
    : QWidget(parent), _fournisseur(fournisseur), _rappels(std::move(rappels)) {
    setObjectName(u"detailFournisseur"_s);
    auto *contenu = new QWidget;
    auto *v = new QVBoxLayout(contenu);
    v->setContentsMargins(20, 16, 20, 16);
    v->setSpacing(12);

    // Header: avatar, name and telephone, then the actions (under them when narrow).
    _entete = new QGridLayout;
    _entete->setHorizontalSpacing(12);
    // Column 1 takes all spare width, so the avatar in column 0 and the actions in column 2 keep
    // their own sizes. resizeEvent relies on this grid to move the actions to row 1.
    _entete->setColumnStretch(1, 1);
    _entete->addWidget(avatar(_fournisseur.nom, &AppTheme::primary, 48), 0, 0);
    auto *noms = new QVBoxLayout;
    auto *nom = new QLabel(_fournisseur.nom);
    nom->setObjectName(u"nomFournisseur"_s);
    nom->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    nom->setWordWrap(true);
    noms->addWidget(nom);
    if (!_fournisseur.telephone.isEmpty()) {
        auto *tel = new QLabel(_fournisseur.telephone);
        SuiviTheme::feuille(tel, [=](const AppTheme &theme) {
            return u"color: %1;"_s.arg(theme.textMuted.name());
        });
        noms->addWidget(tel);
    }
    _entete->addLayout(noms, 0, 1);
    _actions = new QWidget;
    auto *actions = new QHBoxLayout(_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(6);
    // The outlined buttons' own ink: their icons read like their text on the card.
    const CouleurTheme accent(&AppTheme::accent);
    QPushButton *historique = bouton(u"Historique"_s, u"history"_s, accent, u"historique"_s);
    QPushButton *infos = bouton(u"Informations"_s, u"info"_s, accent, u"informations"_s);
    actions->addWidget(historique);
    actions->addWidget(infos);
    connect(historique, &QPushButton::clicked, this, &DetailFournisseur::_dialogHistorique);
    connect(infos, &QPushButton::clicked, this, &DetailFournisseur::_dialogInformations);
    // History and information are always offered; modify and delete only with their matching
    // sub-rights, so the row may hold two to four buttons.
    if (auth.hasSousAccess(SousDroit::FournisseurModifier)) {
        QPushButton *modifier = bouton(u"Modifier"_s, u"edit"_s, accent, u"modifier"_s);
        connect(modifier, &QPushButton::clicked, this, [this] { _rappels.onModifier(); });
        actions->addWidget(modifier);
    }
    if (auth.hasSousAccess(SousDroit::FournisseurSupprimer)) {
        // The kRouge passed here is overridden at once by rougeSurFond, which resets both the icon
        // and the text to the contrast-adjusted red.
        QPushButton *supprimer = bouton(u"Supprimer"_s, u"delete"_s, kRouge, u"supprimer"_s);
        rougeSurFond(supprimer, u"delete"_s, u"border-color: %1;"_s);
        connect(supprimer, &QPushButton::clicked, this, &DetailFournisseur::_confirmerSupprimer);
        actions->addWidget(supprimer);
    }
    actions->addStretch();
    _entete->addWidget(_actions, 0, 2);
    v->addLayout(_entete);

    auto *puces = new QHBoxLayout;
    if (!_fournisseur.email.isEmpty())
        puces->addWidget(puceInfo(u"email"_s, _fournisseur.email, &AppTheme::textMuted));
    if (!_fournisseur.adresse.isEmpty())
        puces->addWidget(puceInfo(u"place"_s, _fournisseur.adresse, &AppTheme::textMuted));
    puces->addStretch();
    v->addLayout(puces);

    // A plain QBoxLayout rather than a fixed horizontal one, because resizeEvent switches its
    // direction between side by side and stacked.
    _cartes = new QBoxLayout(QBoxLayout::LeftToRight);
    _cartes->setSpacing(14);
    _cartes->addWidget(carteCompte(), 1);
    _cartes->addWidget(carteEmballages(), 1);
    v->addLayout(_cartes);
    v->addStretch();

    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile->setWidget(contenu);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(defile);
}

QWidget *DetailFournisseur::carteCompte() {
    const double solde = _fournisseur.soldeCredit;
    // Only a strictly positive balance marks the card. A balance of 1500 gives the 2px red border;
    // 0 or a negative balance keeps the plain border.
    QFrame *c = carte(solde > 0 ? kRouge : QColor());
    auto *v = new QVBoxLayout(c);
    v->setContentsMargins(16, 14, 16, 14);
    v->addWidget(
        enteteSection(u"Compte financier"_s, u"account_balance_wallet"_s, &AppTheme::primary));
    auto *libelle = new QLabel(u"Solde dû"_s);
    SuiviTheme::feuille(libelle, [=](const AppTheme &) {
        return u"color: %1;"_s.arg(AppTheme::current().textMuted.name());
    });
    v->addWidget(libelle);
    auto *montant = new QLabel(Formatters::montant(solde));
    montant->setObjectName(u"soldeDu"_s);
    // couleurSolde is evaluated once, when the card is built, from this balance. Only the contrast
    // adjustment of that hue follows later theme switches.
    SuiviTheme::feuille(montant, [teinte = couleurSolde(solde)](const AppTheme &t) {
        return u"font-size: 26px; font-weight: bold; color: %1;"_s.arg(
            Contraste::encre(t, teinte).name());
    });
    v->addWidget(montant);
    v->addStretch();
    auto *boutons = new QHBoxLayout;
    auto *paiement = new QPushButton(u"Paiement"_s);
    paiement->setObjectName(u"paiement"_s);
    BoutonPlein::teinter(
        paiement, kVert, u"payment"_s, 18,
        u"border: none; border-radius: 6px; padding: 7px 14px; font-weight: bold;"_s);
    // Payment is a filled green button and debit an outlined red one with a transparent
    // background. This keeps the two money directions apart at a glance.
    QPushButton *debit = bouton(u"Débit"_s, u"add"_s, kRouge, u"debit"_s);
    rougeSurFond(debit, u"add"_s,
                 u"border: 1px solid %1; border-radius: 6px; padding: 6px 14px; "
                 "font-weight: bold; background: transparent;"_s);
    connect(paiement, &QPushButton::clicked, this, &DetailFournisseur::_dialogPaiement);
    connect(debit, &QPushButton::clicked, this, &DetailFournisseur::_dialogDebit);
    boutons->addWidget(paiement);
    boutons->addWidget(debit);
    boutons->addStretch();
    v->addLayout(boutons);
    return c;
}

QWidget *DetailFournisseur::carteEmballages() {
    const int total = _fournisseur.totalEmballagesEnCours();
    // Any outstanding empty, even one, gives the card a deep orange border; zero leaves it plain.
    QFrame *c = carte(total >= 1 ? kOrangeProfond : QColor());
    auto *v = new QVBoxLayout(c);
    v->setContentsMargins(16, 14, 16, 14);
    v->addWidget(enteteSection(u"Emballages / Consignes"_s, u"inventory"_s, kOrangeProfond));
    if (_fournisseur.emballages.isEmpty()) {
        auto *vide = new QLabel(u"Aucun emballage en cours."_s);
        vide->setObjectName(u"aucunEmballage"_s);
        vide->setAlignment(Qt::AlignCenter);
        SuiviTheme::feuille(vide, [=](const AppTheme &) {
            return u"color: %1; padding: 12px;"_s.arg(AppTheme::current().textMuted.name());
        });
        v->addWidget(vide);
    } else {
        // Each row's colour comes from its own outstanding count: below 1 is green, otherwise deep
        // orange. So 0 shows green and 3 shows orange.
        v->addLayout(tableEmballages(
            _fournisseur.emballages, {u"Produit"_s, u"Reçu"_s, u"Rendu"_s, u"En cours"_s},
            [](int enCours) { return enCours < 1 ? kVert : kOrangeProfond; }));
        // With rows present but all returned, the total is 0 and no badge is shown. The table
        // alone then tells that nothing is pending.
        if (total > 0) {
            QLabel *badge = pastille(u"Total en cours : %1"_s.arg(total), kOrangeProfond);
            badge->setObjectName(u"totalEnCours"_s);
            v->addWidget(badge, 0, Qt::AlignRight);
        }
    }
    v->addStretch();
    return c;
}

void DetailFournisseur::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Two thresholds apply. At 600 px the cards sit side by side while the actions drop to row 1.
    // Below 500 px the cards stack as well. From 820 px everything is on one line.
    const int largeur = event->size().width();
    _cartes->setDirection(largeur >= 500 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The actions move under the name when they would squeeze it.
    _entete->removeWidget(_actions);
    if (largeur >= 820)
        _entete->addWidget(_actions, 0, 2);
    else
        _entete->addWidget(_actions, 1, 0, 1, 3);
}

// The dialogs sit on the window and use copies of the callbacks: a save reloads the tab,
// which may replace this view while its dialog is still open.
void DetailFournisseur::_dialogHistorique() {
    const RappelsDetailFournisseur r = _rappels;
    // The history is asked of the callbacks when the dialog opens, so it reflects the data at that
    // moment.
    DialogHistoriqueFournisseur d(_fournisseur, r.historique(), window());
    r.executer(d);
}

void DetailFournisseur::_dialogInformations() {
    const RappelsDetailFournisseur r = _rappels;
    DialogInformationsFournisseur d(_fournisseur, window());
    r.executer(d);
}

void DetailFournisseur::_dialogDebit() {
    const RappelsDetailFournisseur r = _rappels;
    DialogDebit d(
        [r](double montant, const QString &motif) {
            // A debit carries only an amount and a reason, so it is sent as "debit" with an empty
            // list of returned empties. A payment can hand empties back.
            return r.onTransaction(u"debit"_s, montant, motif, {});
        },
        window());
    // The dialog asks this function why the transaction failed, so it can show the service's own
    // reason.
    d.raisonEchec = r.raisonEchec;
    r.executer(d);
}

void DetailFournisseur::_dialogPaiement() {
    const RappelsDetailFournisseur r = _rappels;
    DialogPaiement d(
        _fournisseur,
        [r](double montant, const QString &motif, const QList<RetourVide> &retours) {
            return r.onTransaction(u"paiement"_s, montant, motif, retours);
        },
        window());
    d.raisonEchec = r.raisonEchec;
    r.executer(d);
}

void DetailFournisseur::_confirmerSupprimer() {
    const RappelsDetailFournisseur r = _rappels;
    // The question is filled field by field, with the danger tone.
    DialogConfirmation::Question q;
    q.titre = u"Supprimer ce fournisseur ?"_s;
    q.texte = u"Le fournisseur \"%1\" sera désactivé.\nCette action est irréversible."_s.arg(
        _fournisseur.nom);
    q.non = u"Annuler"_s;
    q.oui = u"Supprimer"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    // Deletion runs only when the confirmation answers yes. The text warns that the supplier is
    // deactivated and that this cannot be undone.
    if (r.confirmer(q))
        r.onSupprimer();
}
