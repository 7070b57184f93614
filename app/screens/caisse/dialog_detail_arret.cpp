/*
 * Builds a read-only dialog for one stored till closing: a header with its id, creation time and,
 * when present, agent and register chips, then a scrollable fixed-width body with the period, the
 * system summary, the net with its non-cash lines, the physical counts with gaps recomputed from
 * the stored figures, and the notes when not blank. "Fermer" and "Réimprimer" are always offered,
 * while "Annuler cet arrêt" depends on the status and on the two flags from the caller. Both
 * action buttons store their choice in _choix and accept, so the caller acts on choix() after the
 * dialog closes. The height is fitted to the content, capped by the window it opens over.
 */
#include "dialog_detail_arret.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"
#include "elements_caisse.h"
#include "services/caisse/caisse_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ElementsCaisse;

namespace {

// Shared by the creation time in the header and both bounds of the covered period.
const QString kDateHeure = u"dd/MM/yyyy HH:mm"_s;
// The window's edge kept free above and below the dialog; the height opened without one.
constexpr int kMargeFenetre = 24;
constexpr int kHauteurSansFenetre = 720;

// A rounded chip holding a 16 px muted icon beside its text. The "#nom" selector styles only the
// frame carrying that object name, so the inner labels keep the default look. The text label is
// named "texte" so it can be found by name.
QWidget *puce(const QString &icone, const QString &texte, const QString &nom) {
    const AppTheme &t = AppTheme::current();
    auto *w = new QFrame;
    w->setObjectName(nom);
    w->setStyleSheet(u"#%1 { background: %2; border: 1px solid %3; border-radius: 11px; }"_s.arg(
        nom, t.surfaceAlt.name(), t.border.name()));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(8, 2, 10, 2);
    l->setSpacing(4);
    auto *i = new QLabel;
    i->setPixmap(MaterialIcons::pixmap(icone, t.textMuted, 16));
    auto *x = new QLabel(texte);
    x->setObjectName(u"texte"_s);
    l->addWidget(i);
    l->addWidget(x);
    return w;
}

// Bold 10 pt heading; its top margin sets each section apart from the rows above.
QLabel *titreSection(const QString &texte) {
    auto *l = new QLabel(texte);
    l->setStyleSheet(u"font-weight: bold; font-size: 10pt; margin-top: 6px;"_s);
    return l;
}

// The counted amount and its gap, the gap right-aligned in a cell of its own.
QWidget *ligComptage(const QString &libelle, double compte, double ecart) {
    // The label doubles as the accessible name, so each count row can be told apart without
    // reading its children.
    auto *w = new QWidget;
    w->setAccessibleName(libelle);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 2, 0, 2);
    l->setSpacing(12);
    l->addWidget(new QLabel(libelle), 1);
    auto *c = new QLabel(Formatters::montant(compte));
    c->setStyleSheet(u"font-weight: 600;"_s);
    l->addWidget(c);
    auto *e = new QLabel(ElementsCaisse::ecart(ecart));
    e->setObjectName(u"ecart"_s);
    // A fixed 110 px right-aligned cell puts every gap's right edge at the body's edge, under the
    // right-aligned "Écart" heading.
    e->setFixedWidth(110);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The colour comes from couleurEcart for this gap's value, so it follows the sign of the
    // difference.
    e->setStyleSheet(u"color: %1; font-weight: bold;"_s.arg(couleurEcart(ecart).name()));
    l->addWidget(e);
    return w;
}

} // namespace

DialogDetailArret::DialogDetailArret(const ArretHistorique &a, bool dernierActif, bool peutAnnuler,
                                     QWidget *parent)
    : DialogCadre(parent) {
    setObjectName(u"DialogDetailArret"_s);
    setWindowTitle(u"Arrêt de caisse #"_s + QString::number(a.id));
    // Unlike the entry forms built on DialogSaisieCaisse, which turn this off, a click outside
    // closes this read-only view.
    setFermeAuClicExterieur(true);
    const AppTheme &t = AppTheme::current();
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(DialogCadre::kMarges);
    racine->setSpacing(10);

    auto *tete = new QHBoxLayout;
    auto *cadenas = new QLabel;
    cadenas->setPixmap(MaterialIcons::pixmap(u"lock"_s, t.accent, 26));
    tete->addWidget(cadenas);
    auto *titres = new QVBoxLayout;
    titres->setSpacing(0);
    titres->addWidget(DialogCadre::titre(u"Arrêt de caisse #"_s + QString::number(a.id), this));
    auto *quand = new QLabel(a.createdAt.toString(kDateHeure));
    quand->setStyleSheet(u"color: %1; font-size: 9pt;"_s.arg(t.textMuted.name()));
    titres->addWidget(quand);
    tete->addLayout(titres, 1);
    // A chip appears only when the optional name is present and not empty. Either chip, or both,
    // may be missing.
    if (a.agentNom && !a.agentNom->isEmpty())
        tete->addWidget(puce(u"person"_s, *a.agentNom, u"puceAgent"_s));
    if (a.caisseNom && !a.caisseNom->isEmpty())
        tete->addWidget(puce(u"point_of_sale"_s, *a.caisseNom, u"puceCaisse"_s));
    racine->addLayout(tete);

    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *corps = new QWidget;
    // The body is fixed at 480 px, and the scroll area's 500 px minimum leaves 20 px beside it.
    corps->setFixedWidth(480);
    auto *c = new QVBoxLayout(corps);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(4);

    auto *periode = new QFrame;
    periode->setObjectName(u"periode"_s);
    periode->setStyleSheet(
        u"#periode { background: %1; border-radius: 8px; }"_s.arg(t.surfaceAlt.name()));
    auto *pl = new QHBoxLayout(periode);
    auto *horloge = new QLabel;
    horloge->setPixmap(MaterialIcons::pixmap(u"schedule"_s, t.textMuted, 18));
    pl->addWidget(horloge);
    auto *pt = new QLabel(u"Période couverte : "_s + a.periodeDebut.toString(kDateHeure) +
                          u" → "_s + a.periodeFin.toString(kDateHeure));
    pt->setWordWrap(true);
    pl->addWidget(pt, 1);
    // The transaction count is shown as a pill, for example "37 tx".
    auto *tx = new QLabel(QString::number(a.nbTransactions) + u" tx"_s);
    tx->setStyleSheet(u"QLabel { background: %1; border-radius: 9px; padding: 1px 8px; }"_s.arg(
        t.surface.name()));
    pl->addWidget(tx);
    c->addWidget(periode);

    c->addWidget(titreSection(u"RÉSUMÉ SYSTÈME"_s));
    // The stored totals are copied into the shared Resume and rendered by resume(). The three
    // labels are overridden with this screen's own wording.
    Resume r;
    r.ventes = a.sysVentes;
    r.versements = a.sysVersements;
    r.consignation = a.consignation;
    r.paiementEmballage = a.paiementEmballage;
    r.venteEmballage = a.venteEmballage;
    r.versCompte = a.versCompte;
    r.consigneRendue = a.consigneRendue;
    r.avoirAffinite = a.avoirAffinite;
    // A stored closing keeps only the cash refunds of drink returns.
    r.retours = a.retoursEspeces;
    r.depenses = a.depensesCaisse;
    r.libelleRetours = u"Retours espèces"_s;
    r.libelleDepenses = u"Dépenses caisse"_s;
    r.libellePmtEmballage = u"Pmt emballage"_s;
    c->addWidget(resume(r));
    auto *trait = new QFrame;
    trait->setFrameShape(QFrame::HLine);
    trait->setStyleSheet(u"color: %1;"_s.arg(t.border.name()));
    c->addWidget(trait);
    // The headline adds the four non-cash system totals to netSysteme. On its own, netSysteme is
    // what counted cash is measured against below. Example: netSysteme 100000, mobile 20000, card
    // 5000, transfer and cheque 0 → NET SYSTEME 125000.
    c->addWidget(ligneMontant(u"NET SYSTEME"_s,
                              a.netSysteme + a.sysMobile + a.sysCarte + a.sysVirement + a.sysCheque,
                              true));
    c->addWidget(ligneMontant(u"Mobile"_s, a.sysMobile, false, kMobile));
    c->addWidget(ligneMontant(u"Carte"_s, a.sysCarte, false, kCarte));
    c->addWidget(ligneMontant(u"Virement"_s, a.sysVirement, false, kVirement));
    c->addWidget(ligneMontant(u"Chèque"_s, a.sysCheque, false, kCheque));

    c->addWidget(titreSection(u"COMPTAGE PHYSIQUE"_s));
    auto *ecartTete = new QLabel(u"Écart"_s);
    ecartTete->setAlignment(Qt::AlignRight);
    ecartTete->setStyleSheet(u"color: %1; font-size: 9pt;"_s.arg(t.textMuted.name()));
    c->addWidget(ecartTete);
    // The gaps are worked out again from the stored figures, cash against the expected net.
    c->addWidget(ligComptage(u"Espèces comptées"_s, a.cntEspeces, a.cntEspeces - a.netSysteme));
    c->addWidget(ligComptage(u"Mobile compté"_s, a.cntMobile, a.cntMobile - a.sysMobile));
    c->addWidget(ligComptage(u"Carte comptée"_s, a.cntCarte, a.cntCarte - a.sysCarte));
    c->addWidget(ligComptage(u"Chèque compté"_s, a.cntCheque, a.cntCheque - a.sysCheque));
    // The test trims the notes, but the label shows them exactly as stored.
    if (!a.notes.trimmed().isEmpty()) {
        c->addWidget(titreSection(u"NOTES"_s));
        auto *n = new QLabel(a.notes);
        n->setObjectName(u"notes"_s);
        n->setWordWrap(true);
        n->setStyleSheet(u"QLabel { background: %1; border: 1px solid %2; border-radius: 6px; "
                         "padding: 8px; }"_s.arg(t.surfaceAlt.name(), t.border.name()));
        c->addWidget(n);
    }
    // When the content is shorter than the viewport, the stretch keeps the rows at the top.
    c->addStretch();
    defile->setWidget(corps);
    defile->setMinimumWidth(500);
    racine->addWidget(defile, 1);

    // Where "Annuler cet arrêt" would be offered, the reason it never is.
    if (a.ancienLogiciel) {
        // The wording comes from CaisseService, so the dialog and the service give the same
        // reason.
        auto *definitif = new QLabel(CaisseService::refusArretDeLAncienLogiciel());
        definitif->setObjectName(u"arretDefinitif"_s);
        definitif->setWordWrap(true);
        definitif->setStyleSheet(u"color: %1; font-size: 9pt;"_s.arg(t.textMuted.name()));
        racine->addWidget(definitif);
    }

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *fermer = new QPushButton(u"Fermer"_s);
    fermer->setObjectName(u"fermer"_s);
    fermer->setProperty("variant", "text");
    // "Fermer" rejects the dialog, so choix() stays Aucun.
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
    boutons->addWidget(fermer);
    // Cancelling is offered only for a closing not already marked "annule", when the caller says
    // it is the last active one and the user may cancel.
    if (a.statut != u"annule"_s && dernierActif && peutAnnuler) {
        auto *annuler =
            new QPushButton(MaterialIcons::icone(u"cancel"_s, t.error, 18), u"Annuler cet arrêt"_s);
        annuler->setObjectName(u"annulerArret"_s);
        annuler->setStyleSheet(u"QPushButton { color: %1; }"_s.arg(t.error.name()));
        annuler->setProperty("variant", "text");
        // _choix is set before accept() so it is already readable when exec() returns to the
        // caller.
        connect(annuler, &QPushButton::clicked, this, [this] {
            _choix = Choix::Annuler;
            accept();
        });
        boutons->addWidget(annuler);
    }
    auto *reimprimer =
        new QPushButton(MaterialIcons::icone(u"print"_s, Qt::white, 18), u"Réimprimer"_s);
    reimprimer->setObjectName(u"reimprimer"_s);
    connect(reimprimer, &QPushButton::clicked, this, [this] {
        _choix = Choix::Reimprimer;
        accept();
    });
    boutons->addWidget(reimprimer);
    racine->addLayout(boutons);
    // A scroll area asks for a few lines only: the dialog takes its whole content's height,
    // within the window it opens over, and scrolls only beyond that.
    ensurePolished();
    // A scroll area's own hint is small, so it is swapped for the body's full height. Example:
    // dialog hint 400, scroll hint 150, body 700 → 950.
    const int naturelle =
        sizeHint().height() - defile->sizeHint().height() + corps->sizeHint().height();
    // The cap is measured against the top-level window of the parent, not the parent widget
    // itself.
    const QWidget *fenetre = parent ? parent->window() : nullptr;
    // Example: a 900 px window allows 900 − 2×24 = 852. Without a parent the cap is 720.
    const int permise = fenetre ? fenetre->height() - 2 * kMargeFenetre : kHauteurSansFenetre;
    // The height is min(950, 852) = 852, but never below the layout's minimum. The width is always
    // 560.
    resize(560, qMax(qMin(naturelle, permise), minimumSizeHint().height()));
}
