/*
 * Builds the read-only card for one transfer note from the Transfert copy it keeps: a header with
 * number, status badge and creation time, info rows with icons, a three-column table of its lines,
 * an optional strip of full packaging, the total, a cancellation line and action buttons. Every
 * value comes from the Transfert passed in. The buttons act only by emitting the apercu,
 * reimprimer and annuler signals for the screen that owns the card. Which buttons exist is decided
 * once, here, from the AuthService rights at construction.
 */
#include "detail_transfert.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/bouton_plein.h"
#include "core/widgets/label_elide.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "transfert_commun.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Red used twice: as the cancellation text colour, passed through Contraste::encre with the theme,
// and as the tint of the cancel button.
const QColor kRouge(0xD3, 0x2F, 0x2F);

// One icon-and-text row. The icon comes from SuiviTheme::image in the muted text colour at 16 px.
// The text goes into a LabelElide through setComplet and takes the remaining width (stretch 1), so
// a long depot or agent name does not widen the card.
QWidget *info(const QString &icone, const QString &texte) {
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto *i = new QLabel;
    SuiviTheme::image(
        i, [=](const AppTheme &t) { return MaterialIcons::pixmap(icone, t.textMuted, 16); });
    auto *label = new LabelElide;
    label->setObjectName(u"info"_s);
    label->setComplet(texte);
    l->addWidget(i);
    l->addWidget(label, 1);
    return w;
}

} // namespace

DetailTransfert::DetailTransfert(const Transfert &tr, const AuthService &auth, QWidget *parent)
    : QFrame(parent), _transfert(tr) {
    // Theme read once for the button icons below; the stylesheet and image lambdas take their own
    // theme argument instead.
    const AppTheme &t = AppTheme::current();
    setObjectName(u"DetailTransfert"_s);
    SuiviTheme::feuille(this, [=](const AppTheme &t) {
        return u"#DetailTransfert { background: %1; }"_s.arg(t.surface.name());
    });
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *corps = new QVBoxLayout;
    corps->setContentsMargins(14, 10, 14, 10);
    corps->setSpacing(6);
    auto *entete = new QHBoxLayout;
    auto *numero = new QLabel(u"N° "_s + tr.numeroBon());
    numero->setObjectName(u"numero"_s);
    QFont g = numero->font();
    g.setBold(true);
    numero->setFont(g);
    entete->addWidget(numero);
    // Badge text and colour depend only on whether the note is cancelled.
    entete->addWidget(badgeStatutTransfert(tr.estAnnule()));
    entete->addStretch(1);
    // createdAt is optional; without it the header shows no time at all rather than an empty date.
    if (tr.createdAt)
        entete->addWidget(new QLabel(tr.createdAt->toString(u"dd/MM/yyyy HH:mm"_s)));
    corps->addLayout(entete);

    corps->addWidget(info(tr.estProduits() ? u"local_drink"_s : u"inventory_2"_s,
                          tr.estProduits() ? u"Produits"_s : u"Emballages vides"_s));
    // A sending note names the depot it goes to ("Vers"), a receipt the depot it came from ("De").
    corps->addWidget(
        info(u"warehouse"_s, (tr.estEnvoi() ? u"Vers"_s : u"De"_s) + u" : "_s + tr.depotNomCache));
    // Only receipts show an origin note, and the row is skipped when that number is empty.
    if (!tr.estEnvoi() && !tr.bonOrigine.isEmpty())
        corps->addWidget(info(u"description"_s, u"Bon d'origine : "_s + tr.bonOrigine));
    corps->addWidget(
        info(u"person"_s, tr.agentNomCache.isEmpty() ? u"Agent inconnu"_s : tr.agentNomCache));
    if (!tr.notes.isEmpty())
        corps->addWidget(info(u"local_shipping"_s, u"Chauffeur / Transporteur : "_s + tr.notes));

    // There is always at least one row, so an empty note still has a row for the "Aucune ligne"
    // message: 0 lines give 1 row, 4 lines give 4 rows.
    auto *lignes = new QTableWidget(int(qMax<qsizetype>(tr.lignes.size(), 1)), 3);
    lignes->setObjectName(u"lignesDetail"_s);
    lignes->setHorizontalHeaderLabels(
        {tr.estProduits() ? u"Produit"_s : u"Emballage vide"_s, u"Unité"_s, u"Qté"_s});
    lignes->verticalHeader()->hide();
    lignes->verticalHeader()->setDefaultSectionSize(34);
    lignes->setAlternatingRowColors(true);
    lignes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lignes->setSelectionMode(QAbstractItemView::NoSelection);
    lignes->setShowGrid(false);
    lignes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lignes->horizontalHeader()->resizeSection(1, 95);
    lignes->horizontalHeader()->resizeSection(2, 60);
    // The single row is spanned over all three columns so the message is centred across the table.
    if (tr.lignes.isEmpty()) {
        lignes->setSpan(0, 0, 1, 3);
        auto *vide = new QTableWidgetItem(u"Aucune ligne"_s);
        vide->setTextAlignment(Qt::AlignCenter);
        lignes->setItem(0, 0, vide);
    }
    // The columns are designation, unit (centred) and quantity formatted by nfQTransfert (right
    // aligned), in the order of tr.lignes.
    for (int i = 0; i < tr.lignes.size(); ++i) {
        const TransfertLigne &l = tr.lignes.at(i);
        lignes->setItem(i, 0, new QTableWidgetItem(l.designation));
        auto *unite = new QTableWidgetItem(l.unite);
        unite->setTextAlignment(Qt::AlignCenter);
        lignes->setItem(i, 1, unite);
        auto *qte = new QTableWidgetItem(nfQTransfert(l.quantite));
        qte->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lignes->setItem(i, 2, qte);
    }
    corps->addWidget(lignes, 1);

    // Each entry of emballagesPleins is a name and quantity pair, shown as quantity then name and
    // joined with " · ". The strip appears only on product notes that have at least one entry.
    const auto pleins = tr.emballagesPleins();
    if (tr.estProduits() && !pleins.isEmpty()) {
        QStringList entrees;
        for (const auto &[nom, qte] : pleins)
            entrees << nfQTransfert(qte) + u" "_s + nom;
        auto *bande = new QLabel(u"Emballages pleins : "_s + entrees.join(u" · "_s));
        bande->setObjectName(u"pleins"_s);
        bande->setWordWrap(true);
        corps->addWidget(bande);
    }
    auto *total = new QHBoxLayout;
    total->addWidget(new QLabel(u"Quantité totale"_s));
    total->addStretch(1);
    // Reuses the bold font of the note number for the total.
    auto *valeur = new QLabel(nfQTransfert(tr.totalQuantite()));
    valeur->setObjectName(u"total"_s);
    valeur->setFont(g);
    total->addWidget(valeur);
    corps->addLayout(total);

    // Date and time are printed separately, and each of "le … à …" and "par …" is added only when
    // its value is present.
    if (tr.estAnnule()) {
        QString texte = u"Annulé"_s;
        if (tr.annuleAt)
            texte += u" le "_s + tr.annuleAt->toString(u"dd/MM/yyyy"_s) + u" à "_s +
                     tr.annuleAt->toString(u"HH:mm"_s);
        if (!tr.annuleAgentNomCache.isEmpty())
            texte += u" par "_s + tr.annuleAgentNomCache;
        auto *annule = new QLabel(texte);
        annule->setObjectName(u"ligneAnnulation"_s);
        SuiviTheme::feuille(annule, [](const AppTheme &t) {
            return u"color: %1; font-weight: 600;"_s.arg(Contraste::encre(t, kRouge).name());
        });
        corps->addWidget(annule);
    }

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    // Preview and reprint both depend on the single reprint right, so a user gets both buttons or
    // neither.
    if (auth.hasSousAccess(SousDroit::TransfertsReimprimer)) {
        auto *apercu =
            new QPushButton(MaterialIcons::icone(u"visibility"_s, t.primary, 16), u"Aperçu"_s);
        apercu->setObjectName(u"apercu"_s);
        apercu->setProperty("variant", u"outlined"_s);
        connect(apercu, &QPushButton::clicked, this, &DetailTransfert::apercu);
        auto *reimprimer =
            new QPushButton(MaterialIcons::icone(u"print"_s, t.onPrimary, 16), u"Réimprimer"_s);
        reimprimer->setObjectName(u"reimprimer"_s);
        connect(reimprimer, &QPushButton::clicked, this, &DetailTransfert::reimprimer);
        actions->addWidget(apercu);
        actions->addWidget(reimprimer);
    }
    // Cancelling a sending and cancelling a receipt are separate rights; the one checked is chosen
    // from the note's direction.
    const int droitAnnuler = tr.estEnvoi() ? SousDroit::TransfertsAnnulerTransfert
                                           : SousDroit::TransfertsAnnulerReception;
    // A note that is already cancelled gets no cancel button, whatever the rights.
    if (!tr.estAnnule() && auth.hasSousAccess(droitAnnuler)) {
        auto *annuler = new QPushButton(u"Annuler"_s);
        annuler->setObjectName(u"annuler"_s);
        BoutonPlein::teinter(annuler, kRouge, u"cancel"_s, 16);
        connect(annuler, &QPushButton::clicked, this, &DetailTransfert::annuler);
        actions->addWidget(annuler);
    }
    // When no right applies, the action row holds only its stretch.
    corps->addLayout(actions);
    racine->addLayout(corps, 1);
}
