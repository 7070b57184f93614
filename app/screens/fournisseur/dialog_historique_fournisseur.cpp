/*
 * Lays out a supplier's movement history in a scrolling dialog built once from a Reponse. The
 * constructor takes the list through ouVide(). When there is nothing to list, it shows an empty
 * state carrying the response's message. Otherwise it stacks one row per movement, built by
 * ligneMouvement, separated by thin rules coloured from the theme current at construction.
 */
#include "screens/fournisseur/dialog_historique_fournisseur.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"
#include "core/widgets/etat_vide.h"
#include "screens/fournisseur/elements_fournisseur.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ElementsFournisseur;

namespace {

// Builds one movement row. Only the type "paiement" counts as a payment, shown in green with the
// payment icon; any other type shows as "Débit" in red.
QWidget *ligneMouvement(const FournisseurTransaction &t, const AppTheme &theme) {
    const bool paiement = t.type == u"paiement"_s;
    const QColor couleur = paiement ? kVert : kRouge;
    auto *w = new QWidget;
    w->setObjectName(u"mouvement"_s);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(4, 8, 4, 8);
    auto *icone = new QLabel;
    icone->setPixmap(MaterialIcons::pixmap(paiement ? u"payment"_s : u"add"_s, couleur, 20));
    icone->setFixedSize(34, 34);
    icone->setAlignment(Qt::AlignCenter);
    // The icon sits on a faint square of its own hue, at alpha 30 of 255.
    icone->setStyleSheet(u"background: rgba(%1, %2, %3, 30); border-radius: 6px;"_s.arg(
        QString::number(couleur.red()), QString::number(couleur.green()),
        QString::number(couleur.blue())));
    h->addWidget(icone);

    auto *gauche = new QVBoxLayout;
    gauche->setSpacing(1);
    auto *genre = new QLabel(paiement ? u"Paiement"_s : u"Débit"_s);
    genre->setStyleSheet(u"color: %1; font-weight: bold;"_s.arg(couleur.name()));
    gauche->addWidget(genre);
    const QString petit = u"color: %1; font-size: 11px;"_s.arg(theme.textMuted.name());
    // The reason and the source reference each get a small muted line, skipped when empty, so a
    // movement with neither shows only its kind.
    for (const QString &texte : {t.motif, t.refSource}) {
        if (texte.isEmpty())
            continue;
        auto *l = new QLabel(texte);
        l->setStyleSheet(petit);
        l->setWordWrap(true);
        gauche->addWidget(l);
    }
    h->addLayout(gauche, 1);

    auto *droite = new QVBoxLayout;
    droite->setSpacing(1);
    auto *montant = new QLabel(Formatters::montant(t.montant));
    montant->setStyleSheet(u"color: %1; font-weight: bold;"_s.arg(couleur.name()));
    montant->setAlignment(Qt::AlignRight);
    auto *jour = new QLabel(t.createdAt.toString(u"yyyy-MM-dd"_s));
    // A movement with no agent name shows an en dash.
    auto *agent = new QLabel(t.agentNom.value_or(u"–"_s));
    for (QLabel *l : {jour, agent}) {
        l->setStyleSheet(petit);
        l->setAlignment(Qt::AlignRight);
    }
    droite->addWidget(montant);
    droite->addWidget(jour);
    droite->addWidget(agent);
    h->addLayout(droite);
    return w;
}

} // namespace

DialogHistoriqueFournisseur::DialogHistoriqueFournisseur(
    const Fournisseur &fournisseur, const Reponse<QList<FournisseurTransaction>> &lus,
    QWidget *parent)
    : QDialog(parent) {
    const QList<FournisseurTransaction> mouvements = lus.ouVide();
    const AppTheme &theme = AppTheme::current();
    setWindowTitle(u"Historique — "_s + fournisseur.nom);
    setMaximumSize(700, 520);
    resize(640, 480);
    auto *racine = new QVBoxLayout(this);
    racine->addLayout(titreDialogue(this, u"history"_s, u"Historique — "_s + fournisseur.nom));

    // The empty state returns early, so no scroll area is built. The read's message is handed
    // along with "Aucun mouvement".
    if (mouvements.isEmpty()) {
        auto *vide = new QLabel;
        EtatVide::afficher(vide, u"Aucun mouvement"_s, lus.message);
        vide->setObjectName(u"vide"_s);
        vide->setAlignment(Qt::AlignCenter);
        racine->addWidget(vide, 1);
        return;
    }
    auto *liste = new QWidget;
    auto *v = new QVBoxLayout(liste);
    v->setSpacing(0);
    for (qsizetype i = 0; i < mouvements.size(); ++i) {
        // Rules go only between rows, so n movements get n−1 separators.
        if (i > 0) {
            auto *filet = new QFrame;
            filet->setFrameShape(QFrame::HLine);
            filet->setStyleSheet(u"color: %1;"_s.arg(theme.border.name()));
            v->addWidget(filet);
        }
        v->addWidget(ligneMouvement(mouvements.at(i), theme));
    }
    v->addStretch();
    auto *defile = new QScrollArea;
    // The scroll area is resizable so the list follows the dialog's width. The trailing stretch
    // keeps short lists at the top.
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setWidget(liste);
    racine->addWidget(defile, 1);
}
