/*
 * Builds the pieces the cash-closing screens share: a signed gap text with its colour, a row
 * showing a label and an amount, and a two-column ENTREES / SORTIES summary made of such rows.
 * Each label gets its style sheet from a function of the theme passed to SuiviTheme::feuille, so
 * its colours follow the current AppTheme. resume shows some entries split into parts, and the
 * rows of each column add up to that column's bold total.
 */
#include "elements_caisse.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString ElementsCaisse::ecart(double valeur) {
    // Only zero or a positive gap gets a "+". A negative one keeps whatever sign
    // Formatters::montant writes, so no sign is ever doubled. For example, 0 gives "+" followed by
    // montant(0).
    return (valeur >= 0 ? u"+"_s : QString()) + Formatters::montant(valeur);
}

QColor ElementsCaisse::couleurEcart(double valeur) {
    // Zero counts as green, matching the "+" that ecart gives it.
    return valeur >= 0 ? kVert : kRouge;
}

QWidget *ElementsCaisse::ligneMontant(const QString &libelle, double montant, bool gras,
                                      const QColor &couleur) {
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 2, 0, 2);
    // A hue in the theme's shade, so that it reads on the card.
    const auto encre = [couleur, gras](const AppTheme &t) {
        // Picks the colour in order of precedence: an explicit valid colour first, then teal for
        // bold rows, then the theme's plain text colour. The chosen hue is passed through
        // Contraste::encre for the current theme.
        return couleur.isValid() ? Contraste::encre(t, couleur)
               : gras            ? Contraste::encre(t, kTeal)
                                 : t.text;
    };
    auto *a = new QLabel(libelle);
    // Bold rows step the label up from 9pt to 10pt and the amount from 10pt to 11pt.
    SuiviTheme::feuille(a, [=](const AppTheme &t) {
        return u"color: %1; font-size: %2pt; %3"_s.arg(encre(t).name(), gras ? u"10"_s : u"9"_s,
                                                       gras ? u"font-weight: bold;"_s : QString());
    });
    auto *b = new QLabel(Formatters::montant(montant));
    b->setObjectName(u"montant"_s);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SuiviTheme::feuille(b, [=](const AppTheme &t) {
        return u"color: %1; font-size: %2pt; font-weight: %3;"_s.arg(
            encre(t).name(), gras ? u"11"_s : u"10"_s, gras ? u"bold"_s : u"600"_s);
    });
    l->addWidget(a, 1);
    l->addWidget(b);
    // The row's accessible name is its label, so the amount is not needed to identify it.
    w->setAccessibleName(libelle);
    return w;
}

QWidget *ElementsCaisse::resume(const Resume &r) {
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    // Returns a bare layout holding only the coloured title. The layout has no owner until it is
    // added with addLayout further down.
    const auto colonne = [](const QString &titre, const QColor &couleur) {
        auto *c = new QVBoxLayout;
        c->setSpacing(0);
        auto *t = new QLabel(titre);
        SuiviTheme::feuille(t, [couleur](const AppTheme &th) {
            return u"color: %1; font-weight: bold; font-size: 9pt;"_s.arg(
                Contraste::encre(th, couleur).name());
        });
        c->addWidget(t);
        return c;
    };
    const auto trait = [] {
        auto *f = new QFrame;
        f->setFrameShape(QFrame::HLine);
        SuiviTheme::feuille(f,
                            [](const AppTheme &t) { return u"color: %1;"_s.arg(t.border.name()); });
        return f;
    };
    QVBoxLayout *e = colonne(u"ENTREES"_s, kVert);
    // Ventes and Versements are shown net of the parts that have their own rows, and the total
    // adds back the gross figures. With ventes 1000 and consignation 200, the rows read 800 and
    // 200, and Total Entrée counts 1000. The rows therefore sum exactly to the total.
    e->addWidget(ligneMontant(u"Ventes"_s, r.ventes - r.consignation));
    e->addWidget(ligneMontant(u"Consignation"_s, r.consignation));
    e->addWidget(ligneMontant(u"Versements"_s, r.versements - r.paiementEmballage));
    e->addWidget(ligneMontant(r.libellePmtEmballage, r.paiementEmballage));
    e->addWidget(ligneMontant(u"Vente emballages"_s, r.venteEmballage));
    e->addWidget(ligneMontant(u"Vers. Compte"_s, r.versCompte));
    e->addWidget(trait());
    e->addWidget(ligneMontant(u"Total Entrée"_s,
                              r.ventes + r.versements + r.venteEmballage + r.versCompte, true));
    e->addStretch();
    QVBoxLayout *s = colonne(u"SORTIES"_s, kRouge);
    s->addWidget(
        ligneMontant(u"Déconsignation"_s, r.consigneRendue, false, QColor(0xE6, 0x4A, 0x19)));
    s->addWidget(
        ligneMontant(u"Avoirs affinité"_s, r.avoirAffinite, false, QColor(0x7B, 0x1F, 0xA2)));
    s->addWidget(ligneMontant(r.libelleRetours, r.retours, false, QColor(0xF5, 0x7C, 0x00)));
    s->addWidget(ligneMontant(r.libelleDepenses, r.depenses, false, kRouge));
    s->addWidget(trait());
    // This total is the plain sum of the four rows above it, and it keeps the column's red.
    s->addWidget(ligneMontant(u"Total Sortie"_s,
                              r.consigneRendue + r.avoirAffinite + r.retours + r.depenses, true,
                              kRouge));
    s->addStretch();
    l->addLayout(e, 1);
    l->addLayout(s, 1);
    return w;
}
