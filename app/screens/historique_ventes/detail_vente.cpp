/*
 * Shows one sale in a layout built once in the constructor and refilled by `afficher`. Each call
 * rewrites the header and the product table, and rebuilds the packaging grid and the total lines
 * from scratch. `ligneTotal` adds each total as a rich-text label and also stores its plain text
 * for `totaux`. `largeurAuto` is static and sizes the panel from the sale's descriptions and total
 * texts, without building widgets. The two action buttons only re-emit their clicks as signals.
 */
#include "detail_vente.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/theme/texte_riche.h"
#include "core/utils/formatters.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/teinte_cellule.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Shorthands that pass the success and error entries as AppTheme member pointers rather than as
// fixed colours.
CouleurTheme vert() {
    return &AppTheme::success;
}
CouleurTheme rouge() {
    return &AppTheme::error;
}

// Pixel width of `texte` in the default font family at the given size and weight; used only by
// `largeurAuto`.
int largeurTexte(const QString &texte, int pixels, bool gras) {
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(gras);
    return QFontMetrics(f).horizontalAdvance(texte);
}

// `takeAt(0)` returns null once the layout is empty. Each item's widget is deleted, which is a
// no-op for spacers, and then the item itself.
void vider(QLayout *l) {
    while (QLayoutItem *i = l->takeAt(0)) {
        delete i->widget();
        delete i;
    }
}

} // namespace

DetailVente::DetailVente(QWidget *parent) : QWidget(parent) {
    const AppTheme &t = AppTheme::current();
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(10, 8, 10, 8);
    v->setSpacing(6);
    auto *entete = new QHBoxLayout;
    _numero = new QLabel;
    _numero->setObjectName(u"numeroVente"_s);
    _numero->setStyleSheet(u"font-weight: bold; font-size: 14px;"_s);
    _date = new QLabel;
    SuiviTheme::feuille(_date, [=](const AppTheme &t) {
        return u"color: %1; font-size: 11px;"_s.arg(t.textMuted.name());
    });
    entete->addWidget(_numero);
    entete->addStretch();
    entete->addWidget(_date);
    v->addLayout(entete);
    _ligneClient = new QWidget;
    auto *hc = new QHBoxLayout(_ligneClient);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(4);
    auto *personne = new QLabel;
    SuiviTheme::image(personne, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"person"_s, t.textMuted, 16).pixmap(16);
    });
    hc->addWidget(personne);
    _client = new QLabel;
    _client->setObjectName(u"clientVente"_s);
    _client->setTextFormat(Qt::RichText);
    hc->addWidget(_client, 1);
    v->addWidget(_ligneClient);

    _lignes = new QTableWidget(0, 4);
    _lignes->setObjectName(u"lignesVente"_s);
    _lignes->setHorizontalHeaderLabels({u"Produit"_s, u"Qté"_s, u"P.U."_s, u"Montant"_s});
    _lignes->verticalHeader()->hide();
    _lignes->verticalHeader()->setDefaultSectionSize(36);
    _lignes->horizontalHeader()->setFixedHeight(28);
    // Only the product column stretches; the three number columns stay fixed at 34, 75 and 85 px.
    _lignes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        _lignes->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
    _lignes->setColumnWidth(1, 34);
    _lignes->setColumnWidth(2, 75);
    _lignes->setColumnWidth(3, 85);
    _lignes->setAlternatingRowColors(true);
    _lignes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _lignes->setSelectionMode(QAbstractItemView::NoSelection);
    // Long descriptions are cut with an ellipsis; `afficher` puts the full text in a tooltip.
    _lignes->setWordWrap(false);
    _lignes->setTextElideMode(Qt::ElideRight);
    v->addWidget(_lignes, 1);
    _aucune = new QLabel(u"Aucune ligne"_s);
    _aucune->setAlignment(Qt::AlignCenter);
    // The load failure's text is longer than the narrow panel.
    _aucune->setWordWrap(true);
    SuiviTheme::feuille(_aucune,
                        [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.textMuted.name()); });
    v->addWidget(_aucune, 1);

    auto *bas = new QHBoxLayout;
    auto *gauche = new QVBoxLayout;
    _emballages = new QWidget;
    _grilleEmb = new QGridLayout(_emballages);
    _grilleEmb->setContentsMargins(0, 0, 0, 0);
    _grilleEmb->setHorizontalSpacing(4);
    _grilleEmb->setVerticalSpacing(1);
    gauche->addWidget(_emballages);
    _consigne = new QLabel;
    // A figure of the sale like the packaging counts above it: the same size and ink.
    _consigne->setObjectName(u"consigneVente"_s);
    gauche->addWidget(_consigne);
    gauche->addStretch();
    bas->addLayout(gauche);
    bas->addStretch();
    _totaux = new QVBoxLayout;
    _totaux->setSpacing(2);
    bas->addLayout(_totaux);
    v->addLayout(bas);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    _annuler = new QPushButton(MaterialIcons::icone(u"cancel"_s, t.error, 16), u"Annuler"_s);
    _annuler->setObjectName(u"annulerVente"_s);
    SuiviTheme::feuille(_annuler, [=](const AppTheme &t) {
        return u"QPushButton { color: %1; border: 1px solid %1; border-radius: 4px; "
               "padding: 4px 10px; background: transparent; }"_s.arg(t.error.name());
    });
    _reimprimer =
        new QPushButton(MaterialIcons::icone(u"print"_s, t.onPrimary, 16), u"Réimprimer"_s);
    _reimprimer->setObjectName(u"reimprimerVente"_s);
    actions->addWidget(_annuler);
    actions->addWidget(_reimprimer);
    v->addLayout(actions);
    connect(_annuler, &QPushButton::clicked, this, &DetailVente::annulerDemande);
    connect(_reimprimer, &QPushButton::clicked, this, &DetailVente::reimprimerDemande);
}

QString DetailVente::abregeNomEmb(const QString &nom) {
    // Compiled once. It matches the whole word "emballage", in any case, at the start after
    // optional spaces, and `\1` keeps those spaces. "  EMBALLAGE 12" becomes "  Emb 12", while
    // "Emballages" is left alone because no word boundary follows "emballage".
    static const QRegularExpression mot(u"^(\\s*)emballage\\b"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    return QString(nom).replace(mot, u"\\1Emb"_s);
}

int DetailVente::largeurAuto(int disponible, const LigneHistorique *vente,
                             const QList<LigneDetail> &lignes) {
    // `l` is the widest product description at 12 px. `t` is the widest of the total texts at 14
    // px bold, built the same way `afficher` labels them.
    int l = 0;
    for (const LigneDetail &d : lignes)
        l = std::max(l, largeurTexte(d.description, 12, false));
    int t = 0;
    if (vente) {
        QStringList textes;
        if (vente->soldeUtilise > 0)
            textes << u"Solde cpte : - "_s + Formatters::nombre(vente->soldeUtilise);
        if (vente->detteReglee > 0)
            textes << u"Ardoise réglée : + "_s + Formatters::nombre(vente->detteReglee);
        textes << u"Total : "_s + Formatters::nombre(vente->netARegler());
        textes << (vente->modePaiement == u"credit"_s
                       ? u"Reste à Payer : "_s + Formatters::nombre(vente->resteAPayer())
                       : u"Mt Payé : "_s + Formatters::nombre(vente->montantPaye));
        for (const QString &x : textes)
            t = std::max(t, largeurTexte(x, 14, true));
    }
    // Clamping `u` to at least 300 keeps the second clamp's range valid. With `disponible` 900,
    // `u` is 500; a 200 px description and 180 px totals give max(424, 354) = 424. With
    // `disponible` 300 the result is always 300.
    const int u = std::clamp(disponible - 32, 300, 500);
    return std::clamp(std::max(l + 224, t + 174), 300, u);
}

void DetailVente::ligneTotal(const QString &label, const QString &valeur,
                             const CouleurTheme &couleur, bool gras) {
    auto *ligne = new QLabel;
    SuiviTheme::texte(ligne, [=](const AppTheme &t) {
        // Label and value are HTML-escaped before going into the rich text.
        return label.toHtmlEscaped() + u" : "_s +
               TexteRiche::encre(t, couleur, valeur.toHtmlEscaped(),
                                 u"font-weight:%1; font-size:%2px"_s.arg(
                                     gras ? u"bold"_s : u"600"_s, gras ? u"15"_s : u"13"_s));
    });
    ligne->setAlignment(Qt::AlignRight);
    _totaux->addWidget(ligne);
    // The plain text is recorded in the same order, so `totaux` returns exactly the lines added.
    _textesTotaux << label + u" : "_s + valeur;
}

void DetailVente::afficher(const LigneHistorique &v, const QList<LigneDetail> &lignes,
                           const QString &echecLignes,
                           const QList<EmballageDetailVente> &emballages) {
    _numero->setText(u"Vente "_s + QString::number(v.id));
    _date->setText(v.createdAt.toString(u"dd/MM/yyyy"_s) + u" "_s + v.heure);
    // A walk-in customer is recognised only by this exact name, and the client row is hidden for
    // it.
    const bool passage = v.clientNom == u"Client de passage"_s;
    _ligneClient->setVisible(!passage);
    // Name and phone are captured by value because `v` is a reference the lambda does not keep.
    SuiviTheme::texte(_client, [nom = v.clientNom, tel = v.clientTel](const AppTheme &t) {
        return nom.toHtmlEscaped() +
               (tel.isEmpty() ? QString()
                              : u" "_s + TexteRiche::encre(t, t.textMuted, tel.toHtmlEscaped(),
                                                           u"font-size:11px"_s));
    });

    // Setting the row count drops rows left over from the previous sale; every cell of each
    // remaining row is then replaced.
    _lignes->setRowCount(static_cast<int>(lignes.size()));
    for (int i = 0; i < lignes.size(); ++i) {
        const LigneDetail &d = lignes[i];
        // Creates the item at row `i`, column `c`, right- or left-aligned and vertically centred.
        const auto cellule = [&](int c, const QString &texte, bool droite) {
            auto *item = new QTableWidgetItem(texte);
            item->setTextAlignment((droite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            _lignes->setItem(i, c, item);
            return item;
        };
        cellule(0, d.description, false)->setToolTip(d.description);
        cellule(1, Formatters::quantite(d.quantite), true);
        TeinteCellule::texte(cellule(2, Formatters::nombre(d.prixUnitaire), true),
                             &AppTheme::textMuted);
        QFont gras;
        gras.setWeight(QFont::DemiBold);
        cellule(3, Formatters::nombre(d.montant), true)->setFont(gras);
    }
    // Exactly one of the table and the empty label shows. The label receives `echecLignes` so it
    // can show the read failure instead of "Aucune ligne".
    _lignes->setVisible(!lignes.isEmpty());
    EtatVide::afficher(_aucune, u"Aucune ligne"_s, echecLignes);
    _aucune->setVisible(lignes.isEmpty());

    vider(_grilleEmb);
    int r = 0;
    for (const EmballageDetailVente &e : emballages) {
        // A packaging item with nothing delivered and nothing returned is skipped. The header row
        // is added only before the first item shown, so `r` stays 0 when nothing is shown and the
        // grid is hidden.
        if (e.qteLivree <= 0 && e.qteRendue <= 0)
            continue;
        if (r == 0) {
            _grilleEmb->addWidget(new QLabel(u"Rendu"_s), 0, 1, Qt::AlignCenter);
            _grilleEmb->addWidget(new QLabel(u"Rest."_s), 0, 2, Qt::AlignCenter);
            r = 1;
        }
        auto *nom = new QLabel(abregeNomEmb(e.nom) + u" :"_s);
        nom->setFixedWidth(70);
        nom->setToolTip(e.nom);
        _grilleEmb->addWidget(nom, r, 0);
        _grilleEmb->addWidget(new QLabel(Formatters::quantite(e.qteRendue)), r, 1, Qt::AlignCenter);
        // What is still out is delivered minus returned, floored at zero: 5 and 2 give 3, while 5
        // and 7 give 0.
        _grilleEmb->addWidget(
            new QLabel(Formatters::quantite(std::max(e.qteLivree - e.qteRendue, 0.0))), r, 2,
            Qt::AlignCenter);
        ++r;
    }
    _emballages->setVisible(r > 0);
    _consigne->setText(u"Consigné : "_s + Formatters::nombre(v.consignation));

    // Totals are rebuilt on every call, and clearing `_textesTotaux` keeps `totaux` in step with
    // them.
    vider(_totaux);
    _textesTotaux.clear();
    // Order: account balance used, debt settled, total, then the payment lines.
    if (v.soldeUtilise > 0)
        ligneTotal(u"Solde cpte"_s, u"- "_s + Formatters::nombre(v.soldeUtilise),
                   QColor(0x15, 0x65, 0xC0));
    if (v.detteReglee > 0)
        ligneTotal(u"Ardoise réglée"_s, u"+ "_s + Formatters::nombre(v.detteReglee), rouge());
    ligneTotal(u"Total"_s, Formatters::nombre(v.netARegler()), &AppTheme::text, true);
    // On credit, the remainder is red while net minus paid is above zero: net 10000 with 4000 paid
    // is red; fully paid is green.
    if (v.modePaiement == u"credit"_s) {
        ligneTotal(u"Mt Avance"_s, Formatters::nombre(v.montantPaye), vert());
        ligneTotal(u"Reste à Payer"_s, Formatters::nombre(v.resteAPayer()),
                   v.netARegler() - v.montantPaye > 0 ? rouge() : vert(), true);
    } else {
        ligneTotal(u"Mt Payé"_s, Formatters::nombre(v.montantPaye), vert());
        // For any other mode, a change line appears only when the amount paid exceeds the net: net
        // 9500 with 10000 paid shows "Mt Rendu" 500.
        if (v.montantPaye - v.netARegler() > 0)
            ligneTotal(u"Mt Rendu"_s, Formatters::nombre(v.montantPaye - v.netARegler()),
                       &AppTheme::text);
    }
    // For a cancelled sale, the cancel action is hidden and reprinting is disabled.
    _annuler->setVisible(!v.estAnnule());
    _reimprimer->setEnabled(!v.estAnnule());
}

QStringList DetailVente::totaux() const {
    return _textesTotaux;
}
