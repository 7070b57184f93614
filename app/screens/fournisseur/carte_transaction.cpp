/*
 * Builds a clickable card for one supplier transaction: a header row with an icon, the supplier's
 * name, a kind badge, the date and the amount, and a details panel below it that starts hidden.
 * The constructor fills both parts from one FournisseurTransaction. A transaction whose type is
 * exactly "paiement" uses kVert, and every other type uses kRouge. A left click toggles the panel
 * through basculer, and ouverte reads the panel's own hidden flag. Colours that depend on the
 * theme are given as functions of AppTheme through SuiviTheme::feuille and SuiviTheme::image.
 */
#include "screens/fournisseur/carte_transaction.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "screens/fournisseur/elements_fournisseur.h"
#include "screens/stock/format_quantite.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ElementsFournisseur;

namespace {

// A thin horizontal rule that separates the sections of the details panel. Its colour is the
// border colour of AppTheme::current().
QFrame *filet() {
    auto *f = new QFrame;
    f->setFrameShape(QFrame::HLine);
    SuiviTheme::feuille(f, [=](const AppTheme &) {
        return u"color: %1;"_s.arg(AppTheme::current().border.name());
    });
    return f;
}

// An icon, the label and " : ", then the value in semi-bold, wrapping.
QWidget *ligneDetail(const QString &icone, const QString &libelle, const QString &valeur) {
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 1, 0, 1);
    auto *i = new QLabel;
    SuiviTheme::image(
        i, [=](const AppTheme &t) { return MaterialIcons::pixmap(icone, t.textMuted, 15); });
    auto *l = new QLabel(libelle + u" : "_s);
    SuiviTheme::feuille(l,
                        [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.textMuted.name()); });
    auto *v = new QLabel(valeur);
    // The label is part of the name, so each value can be found by its row: the reason's value is
    // named "detail_Motif".
    v->setObjectName(u"detail_"_s + libelle);
    v->setWordWrap(true);
    v->setStyleSheet(u"font-weight: 600;"_s);
    // Top alignment keeps the icon and the label on the first line when a long value wraps over
    // several lines.
    h->addWidget(i, 0, Qt::AlignTop);
    h->addWidget(l, 0, Qt::AlignTop);
    h->addWidget(v, 1);
    return w;
}

} // namespace

CarteTransaction::CarteTransaction(const FournisseurTransaction &tr, QWidget *parent)
    : QFrame(parent), _details(new QWidget) {
    // The type must equal "paiement" exactly. Any other string, including an empty one, gets the
    // debit look: red colour, the add_circle_outline icon and the "Débit" badge.
    const bool paiement = tr.type == u"paiement"_s;
    const QColor couleur = paiement ? kVert : kRouge;
    // The stylesheet selector below uses this object name, so only the card gets the background,
    // border and radius, and the QFrame rules inside the panel do not.
    setObjectName(u"carteTransaction"_s);
    setCursor(Qt::PointingHandCursor);
    SuiviTheme::feuille(this, [=](const AppTheme &t) {
        return u"QFrame#carteTransaction { background: %1; border: 1px solid %2; "
               "border-radius: 8px; }"_s.arg(t.surface.name(), t.border.name());
    });
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(12, 8, 12, 8);

    auto *haut = new QHBoxLayout;
    auto *icone = new QLabel;
    icone->setPixmap(
        MaterialIcons::pixmap(paiement ? u"credit_card"_s : u"add_circle_outline"_s, couleur, 20));
    icone->setFixedSize(34, 34);
    icone->setAlignment(Qt::AlignCenter);
    // The badge background is the transaction colour at alpha 30 out of 255. A colour of 200, 40,
    // 40 gives rgba(200, 40, 40, 30).
    icone->setStyleSheet(
        u"background: rgba(%1, %2, %3, 30); border-radius: 6px; border: none;"_s.arg(
            QString::number(couleur.red()), QString::number(couleur.green()),
            QString::number(couleur.blue())));
    haut->addWidget(icone);
    auto *centre = new QVBoxLayout;
    centre->setSpacing(1);
    auto *ligneNom = new QHBoxLayout;
    auto *nom =
        new QLabel(tr.fournisseurNom.isEmpty() ? u"Fournisseur inconnu"_s : tr.fournisseurNom);
    nom->setObjectName(u"nom"_s);
    nom->setStyleSheet(u"font-weight: bold; border: none;"_s);
    // With a 40 px minimum, a long supplier name can shrink while the badge and the amount keep
    // their room in the row.
    nom->setMinimumWidth(40);
    ligneNom->addWidget(nom, 1);
    QLabel *genre = pastille(paiement ? u"Paiement"_s : u"Débit"_s, couleur);
    genre->setObjectName(u"genre"_s);
    ligneNom->addWidget(genre);
    centre->addLayout(ligneNom);
    auto *quand = new QLabel(tr.createdAt.toString(u"dd/MM/yyyy HH:mm"_s));
    quand->setObjectName(u"quand"_s);
    SuiviTheme::feuille(quand, [=](const AppTheme &t) {
        return u"color: %1; font-size: 11px; border: none;"_s.arg(t.textMuted.name());
    });
    centre->addWidget(quand);
    haut->addLayout(centre, 1);
    auto *montant = new QLabel(Formatters::montant(tr.montant));
    montant->setObjectName(u"montant"_s);
    // Only the colour is captured. The amount's ink comes from Contraste::encre for each theme,
    // not from the raw colour.
    SuiviTheme::feuille(montant, [couleur](const AppTheme &t) {
        return u"color: %1; font-weight: bold; border: none;"_s.arg(
            Contraste::encre(t, couleur).name());
    });
    haut->addWidget(montant);
    v->addLayout(haut);

    auto *d = new QVBoxLayout(_details);
    d->setContentsMargins(0, 4, 0, 0);
    d->addWidget(filet());
    // The reason row is always present and shows a dash when the reason is empty. The reference
    // and author rows appear only when they have a value.
    d->addWidget(ligneDetail(u"notes"_s, u"Motif"_s, tr.motif.isEmpty() ? u"—"_s : tr.motif));
    if (!tr.refSource.isEmpty())
        d->addWidget(ligneDetail(u"tag"_s, u"Référence"_s, tr.refSource));
    if (tr.agentNom)
        d->addWidget(ligneDetail(u"person"_s, u"Enregistré par"_s, *tr.agentNom));
    // One grid row per returned packaging: the name in the stretching column 0, the quantity with
    // "unité(s)" in column 1, and the amount right-aligned in column 2.
    if (!tr.retours.isEmpty()) {
        d->addWidget(filet());
        auto *titre = new QLabel(u"Emballages retournés"_s);
        SuiviTheme::feuille(titre, [](const AppTheme &t) {
            return u"color: %1; font-weight: bold;"_s.arg(
                Contraste::encre(t, kOrangeProfond).name());
        });
        d->addWidget(titre);
        auto *g = new QGridLayout;
        g->setColumnStretch(0, 1);
        int r = 0;
        for (const RetourEmballageF &re : tr.retours) {
            g->addWidget(new QLabel(re.emballageNom), r, 0);
            g->addWidget(new QLabel(FormatQuantite::texte(re.quantite) + u" unité(s)"_s), r, 1);
            auto *m = new QLabel(Formatters::montant(re.montant));
            SuiviTheme::feuille(m, [](const AppTheme &t) {
                return u"color: %1;"_s.arg(Contraste::encre(t, kOrangeProfond).name());
            });
            g->addWidget(m, r, 2, Qt::AlignRight);
            ++r;
        }
        d->addLayout(g);
    }
    _details->setStyleSheet(u"QLabel { border: none; }"_s);
    // The panel is hidden before it is added, so every card starts closed and ouverte returns
    // false until the first left click.
    _details->hide();
    v->addWidget(_details);
}

bool CarteTransaction::ouverte() const {
    // isHidden reads only the panel's own flag. isVisible would also be false while the whole card
    // is off screen, which would flip the next toggle.
    return !_details->isHidden();
}

void CarteTransaction::basculer() {
    _details->setVisible(!ouverte());
}

void CarteTransaction::mousePressEvent(QMouseEvent *event) {
    // Only the left button toggles the panel. Every press still reaches QFrame's handler
    // afterwards.
    if (event->button() == Qt::LeftButton)
        basculer();
    QFrame::mousePressEvent(event);
}
