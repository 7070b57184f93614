/*
 * Shows the top products and the packaging sold as ranked cards, switching a three-page stack
 * between waiting, empty-or-failed and content. setDonnees stores the lists, the failure text and
 * the loading flag, then calls reconstruire. With a failure, or with both lists empty,
 * reconstruire fills the empty-state label and picks page 0 or 1. Otherwise it builds a new page
 * of up to two tables with tableau, swaps it into the scroll area and shows page 2. tableau turns
 * a list of Ligne into a heading, ranked rows and a total row, scaling each bar against the first
 * row and each share against the total.
 */
#include "top_produits_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/label_elide.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Fallback colour of _couleurCat, and the light-theme colour of the table totals.
const QColor kMarine(0x1A, 0x3A, 0x5C);
// Colour of every packaging row.
const QColor kBrun(0x5D, 0x40, 0x37);

// One table row, filled from either a StatProduit or a StatEmballageVendu so that tableau draws
// both kinds alike.
struct Ligne {
    QString nom;
    QString sousTitre;
    QColor couleur;
    double quantite = 0;
    double montant = 0;
};

// Rank cell, 32 pixels wide like the "#" heading. r starts at 1: ranks 1 to 3 get a trophy tinted
// medailles[r - 1] and a "medaille" property holding the rank, while later ranks show their number
// in muted text.
QWidget *rang(int r) {
    auto *l = new QLabel;
    l->setObjectName(u"rang"_s);
    l->setFixedWidth(32);
    l->setAlignment(Qt::AlignCenter);
    if (r <= 3) {
        static const QColor medailles[] = {QColor(0xFF, 0xD7, 0x00), QColor(0xAD, 0xB5, 0xBD),
                                           QColor(0xCD, 0x7F, 0x32)};
        l->setPixmap(MaterialIcons::pixmap(u"emoji_events"_s, medailles[r - 1], 20));
        l->setProperty("medaille", r);
    } else {
        l->setText(QString::number(r));
        l->setProperty("role", "muted");
        l->setStyleSheet(u"font-size: 13pt; font-weight: bold;"_s);
    }
    return l;
}

// A ranked table in a rounded card: heading row, one row per element, total row.
QWidget *tableau(const QString &nomTableau, const QString &legende, const QString &colonneNom,
                 const QList<Ligne> &lignes, const QString &libelleTotal, double total) {
    auto *bloc = new QWidget;
    bloc->setObjectName(nomTableau);
    auto *lb = new QVBoxLayout(bloc);
    lb->setContentsMargins(0, 0, 0, 0);
    auto *titre = new QLabel(legende);
    titre->setObjectName(u"legende"_s);
    SuiviTheme::feuille(titre, [=](const AppTheme &t) {
        return u"color: %1; font-size: 11pt; font-weight: bold; letter-spacing: "
               "0.5px;"_s.arg(t.text.name());
    });
    lb->addWidget(titre);

    auto *carte = new QFrame;
    carte->setObjectName(u"carteTableau"_s);
    SuiviTheme::feuille(carte, [=](const AppTheme &t) {
        return u"QFrame#carteTableau { background: %1; border: 1px solid %2; "
               "border-radius: 12px; }"_s.arg(t.surface.name(), t.border.name());
    });
    auto *lc = new QVBoxLayout(carte);
    // The one-pixel margin keeps the rows inside the card's border; header and footer corners use
    // 11px, one less than the card's 12px radius.
    lc->setContentsMargins(1, 1, 1, 1);
    lc->setSpacing(0);

    auto *entete = new QWidget;
    SuiviTheme::feuille(entete, [=](const AppTheme &t) {
        return u"background: %1; border-top-left-radius: 11px; "
               "border-top-right-radius: 11px;"_s.arg(t.headerBg.name());
    });
    auto *le = new QHBoxLayout(entete);
    le->setContentsMargins(8, 8, 12, 8);
    le->setSpacing(0);
    const auto enteteCol = [&](const QString &x, int largeur, Qt::Alignment a) {
        auto *c = new QLabel(x);
        c->setStyleSheet(u"font-size: 11pt; font-weight: bold; background: transparent;"_s);
        c->setAlignment(a | Qt::AlignVCenter);
        if (largeur > 0)
            c->setFixedWidth(largeur);
        return c;
    };
    // The amount column: 110 pixels, or as wide as the widest amount and a gap, the same on
    // every row so that quantities and amounts never run together.
    QFont policeMontant = QApplication::font();
    policeMontant.setPointSizeF(12);
    policeMontant.setBold(true);
    int largeurCa = 110;
    // Example: if the widest formatted amount measures 130 pixels, the column becomes 144; any
    // amount under 96 pixels leaves it at 110.
    for (const Ligne &x : lignes)
        largeurCa = std::max(
            largeurCa,
            QFontMetrics(policeMontant).horizontalAdvance(Formatters::montant(x.montant)) + 14);
    le->addWidget(enteteCol(u"#"_s, 32, Qt::AlignHCenter));
    le->addSpacing(10);
    le->addWidget(enteteCol(colonneNom, 0, Qt::AlignLeft), 1);
    le->addWidget(enteteCol(u"Qté"_s, 70, Qt::AlignRight));
    le->addWidget(enteteCol(u"CA"_s, largeurCa, Qt::AlignRight));
    lc->addWidget(entete);

    // Bars are scaled against the first row's amount; with no rows, or a first amount of zero or
    // less, every bar stays empty.
    const double premier = lignes.isEmpty() ? 0.0 : lignes.first().montant;
    for (int i = 0; i < lignes.size(); ++i) {
        const Ligne &x = lignes.at(i);
        // A one-pixel line separates rows, with none above the first.
        if (i > 0) {
            auto *trait = new QFrame;
            trait->setFixedHeight(1);
            SuiviTheme::feuille(trait, [=](const AppTheme &t) {
                return u"background: %1;"_s.arg(t.border.name());
            });
            lc->addWidget(trait);
        }
        auto *row = new QWidget;
        row->setObjectName(u"ligne"_s);
        auto *lr = new QHBoxLayout(row);
        lr->setContentsMargins(8, 8, 12, 8);
        lr->setSpacing(0);
        lr->addWidget(rang(i + 1));
        lr->addSpacing(10);
        auto *milieu = new QVBoxLayout;
        milieu->setSpacing(3);
        auto *haut = new QHBoxLayout;
        auto *nom = new LabelElide;
        nom->setComplet(x.nom);
        nom->setStyleSheet(u"font-size: 12pt; font-weight: 600;"_s);
        haut->addWidget(nom, 1);
        haut->addSpacing(6);
        // The share of the table's total: 50 out of 200 gives "25.0 %", and a zero total gives
        // "0.0 %".
        auto *p = new QLabel(TopProduitsTab::part(x.montant, total));
        p->setObjectName(u"part"_s);
        SuiviTheme::feuille(p, [=](const AppTheme &t) {
            return u"font-size: 10pt; color: %1;"_s.arg(t.textMuted.name());
        });
        haut->addWidget(p);
        milieu->addLayout(haut);
        auto *barre = new QProgressBar;
        barre->setObjectName(u"barre"_s);
        barre->setRange(0, 1000);
        // Example: a first row of 200 and this row of 50 give 50 / 200 × 1000 = 250, a
        // quarter-filled bar.
        barre->setValue(premier > 0 ? int(std::lround(x.montant / premier * 1000)) : 0);
        barre->setTextVisible(false);
        barre->setFixedHeight(4);
        SuiviTheme::feuille(barre, [=](const AppTheme &t) {
            return u"QProgressBar { background: %1; border: none; border-radius: 2px; } "
                   "QProgressBar::chunk { background: %2; border-radius: 2px; }"_s.arg(
                       t.border.name(), x.couleur.name());
        });
        milieu->addWidget(barre);
        // Product rows show their category here and packaging rows their number of sales; an empty
        // subtitle adds no label.
        if (!x.sousTitre.isEmpty()) {
            auto *s = new QLabel(x.sousTitre);
            // Small and thin: the secondary grey deepened for it.
            SuiviTheme::feuille(s, [=](const AppTheme &t) {
                return u"font-size: 9pt; color: %1;"_s.arg(
                    Contraste::encre(t, t.textMuted, Contraste::kTexte + 1).name());
            });
            milieu->addWidget(s);
        }
        lr->addLayout(milieu, 1);
        auto *q = new QLabel(TopProduitsTab::_fmtQte(x.quantite));
        q->setFixedWidth(70);
        q->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SuiviTheme::feuille(q, [=](const AppTheme &t) {
            return u"font-size: 12pt; color: %1;"_s.arg(t.textMuted.name());
        });
        lr->addWidget(q);
        auto *mt = new QLabel(Formatters::montant(x.montant));
        mt->setFixedWidth(largeurCa);
        mt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The amount takes the row's colour, passed through Contraste::encre with the current
        // theme.
        SuiviTheme::feuille(mt, [couleur = x.couleur](const AppTheme &t) {
            return u"font-size: 12pt; font-weight: bold; color: %1;"_s.arg(
                Contraste::encre(t, couleur).name());
        });
        lr->addWidget(mt);
        lc->addWidget(row);
    }

    auto *pied = new QWidget;
    pied->setObjectName(u"total"_s);
    SuiviTheme::feuille(pied, [](const AppTheme &th) {
        return u"background: %1; border-bottom-left-radius: 11px; "
               "border-bottom-right-radius: 11px;"_s.arg(th.headerBg.name());
    });
    auto *lp = new QHBoxLayout(pied);
    // The left margin of 50 equals the row's 8 margin, 32 rank width and 10 gap, so "TOTAL" lines
    // up with the names.
    lp->setContentsMargins(50, 10, 12, 10);
    auto *lt = new QLabel(libelleTotal);
    lt->setObjectName(u"libelleTotal"_s);
    lt->setStyleSheet(u"font-size: 11pt; font-weight: bold; background: transparent;"_s);
    lp->addWidget(lt);
    lp->addStretch();
    auto *vt = new QLabel(Formatters::montant(total));
    vt->setObjectName(u"valeurTotal"_s);
    SuiviTheme::feuille(vt, [=](const AppTheme &t) {
        // Dark themes get a lighter colour in place of kMarine.
        return u"font-size: 13pt; font-weight: bold; background: transparent; color: "
               "%1;"_s.arg(t.isDark ? QColor(0x8F, 0xB8, 0xDE).name() : kMarine.name());
    });
    lp->addWidget(vt);
    lc->addWidget(pied);
    lb->addWidget(carte);
    return bloc;
}

} // namespace

TopProduitsTab::TopProduitsTab(QWidget *parent)
    : QWidget(parent), _pile(new QStackedWidget), _vide(new QLabel), _defile(new QScrollArea) {
    setObjectName(u"TopProduitsTab"_s);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(_pile);

    auto *attente = new QWidget;
    auto *la = new QVBoxLayout(attente);
    auto *barre = new QProgressBar;
    // A range of 0 to 0 makes the bar show a busy indicator instead of a level.
    barre->setRange(0, 0);
    barre->setFixedWidth(120);
    barre->setTextVisible(false);
    la->addStretch();
    la->addWidget(barre, 0, Qt::AlignCenter);
    la->addStretch();
    _pile->addWidget(attente);

    auto *vide = new QWidget;
    auto *lv = new QVBoxLayout(vide);
    lv->addStretch();
    auto *ic = new QLabel;
    QColor discret = MaterialIcons::couleur(MaterialIcons::Teinte::Discret);
    // The icon is drawn with the subdued colour at 60% opacity.
    discret.setAlphaF(0.6);
    ic->setPixmap(MaterialIcons::pixmap(u"bar_chart"_s, discret, 56));
    lv->addWidget(ic, 0, Qt::AlignCenter);
    _vide->setObjectName(u"vide"_s);
    // As wide as the tab, so that a failure's text wraps within it.
    _vide->setAlignment(Qt::AlignCenter);
    lv->addWidget(_vide);
    lv->addStretch();
    _pile->addWidget(vide);

    _defile->setFrameShape(QFrame::NoFrame);
    _defile->setWidgetResizable(true);
    _pile->addWidget(_defile);
    // Built once with empty lists, so the tab shows its empty or waiting page until setDonnees.
    reconstruire();
}

QColor TopProduitsTab::_couleurCat(const QString &categorie) {
    // Lowercased so that "Vin" and "VIN" both match; both spellings of bière are accepted, and
    // anything else gets kMarine.
    const QString c = categorie.toLower();
    if (c == u"bière"_s || c == u"biere"_s)
        return QColor(0xF3, 0x9C, 0x12);
    if (c == u"eau"_s)
        return QColor(0x2E, 0x86, 0xAB);
    if (c == u"vin"_s)
        return QColor(0x8E, 0x44, 0xAD);
    if (c == u"jus"_s)
        return QColor(0x27, 0xAE, 0x60);
    if (c == u"whisky"_s)
        return QColor(0xE6, 0x7E, 0x22);
    if (c == u"sucrerie"_s)
        return QColor(0xE9, 0x1E, 0x63);
    return kMarine;
}

QString TopProduitsTab::_fmtQte(double x) {
    // Whole quantities print without decimals, e.g. "12"; any other value prints with one decimal,
    // e.g. "2.5".
    return x == std::floor(x) ? QString::number(static_cast<qint64>(x))
                              : QString::number(x, 'f', 1);
}

QString TopProduitsTab::part(double montant, double total) {
    // A total of zero or less gives 0, which avoids dividing by zero.
    return QString::number(total > 0.0 ? montant / total * 100.0 : 0.0, 'f', 1) + u" %"_s;
}

int TopProduitsTab::etat() const {
    return _pile->currentIndex();
}

QWidget *TopProduitsTab::contenu() const {
    return _defile->widget();
}

void TopProduitsTab::setDonnees(const QList<StatProduit> &produits,
                                const QList<StatEmballageVendu> &emballages, const QString &echec,
                                bool loading) {
    _produits = produits;
    _echec = echec;
    _emballages = emballages;
    _loading = loading;
    reconstruire();
}

void TopProduitsTab::reconstruire() {
    // A failure hides even the lists that did arrive; the empty-state label receives both the
    // no-sales text and the failure text.
    if ((_produits.isEmpty() && _emballages.isEmpty()) || !_echec.isEmpty()) {
        EtatVide::afficher(_vide, u"Aucune vente sur cette période"_s, _echec);
        // Page 0 shows while loading; otherwise page 1 shows the empty or failure message.
        _pile->setCurrentIndex(_loading ? 0 : 1);
        return;
    }
    auto *page = new QWidget;
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 16, 16, 0);
    auto *colonne = new QWidget;
    // Caps the width of the tables at 860 pixels.
    colonne->setMaximumWidth(860);
    centre->addWidget(colonne);
    auto *l = new QVBoxLayout(colonne);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (!_produits.isEmpty()) {
        QList<Ligne> lignes;
        double total = 0;
        for (const StatProduit &p : _produits) {
            // Product rows are coloured by category, and the category is also their subtitle.
            lignes << Ligne{p.nom, p.categorie, _couleurCat(p.categorie), p.qteVendue, p.caTtc};
            total += p.caTtc;
        }
        const int n = int(_produits.size());
        // The headings count the rows, e.g. 5 products give "TOP 5 BOISSONS" and "TOTAL TOP 5";
        // the total covers only the listed rows.
        l->addWidget(tableau(u"tableauBoissons"_s, u"TOP %1 BOISSONS"_s.arg(n), u"Produit"_s,
                             lignes, u"TOTAL TOP %1"_s.arg(n), total));
    }
    if (!_produits.isEmpty() && !_emballages.isEmpty())
        l->addSpacing(24);
    if (!_emballages.isEmpty()) {
        QList<Ligne> lignes;
        double total = 0;
        for (const StatEmballageVendu &e : _emballages) {
            lignes << Ligne{e.nom, u"%1 vente(s)"_s.arg(e.nbVentes), kBrun, e.qteVendue, e.montant};
            total += e.montant;
        }
        l->addWidget(tableau(u"tableauEmballages"_s, u"EMBALLAGES VENDUS"_s, u"Emballage"_s, lignes,
                             u"TOTAL EMBALLAGES"_s, total));
    }
    l->addSpacing(16);
    l->addStretch();
    // The previous page is deleted only once the new one is complete; takeWidget hands ownership
    // back, and it returns null on the first build.
    delete _defile->takeWidget();
    _defile->setWidget(page);
    _pile->setCurrentIndex(2);
}
