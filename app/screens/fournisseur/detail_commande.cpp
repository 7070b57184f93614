#include "screens/fournisseur/detail_commande.h"

#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/bon_commande_pdf.h"
#include "core/utils/formatters.h"
#include "core/widgets/bouton_plein.h"
#include "core/widgets/label_elide.h"
#include "screens/fournisseur/modele_appros.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"

#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Small text on a tint: the enhanced ratio, so that it reads as well as the body text.
constexpr qreal kTexteRenforce = 7.0;

QLabel *texte(const QString &t, int taille, bool gras = false, bool discret = false) {
    auto *l = new QLabel(t);
    l->setStyleSheet(
        u"font-size: %1px;%2"_s.arg(taille).arg(gras ? u" font-weight: bold;"_s : QString()));
    if (discret)
        l->setProperty("role", "muted");
    return l;
}

QFrame *separateur() {
    auto *f = new QFrame;
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Plain);
    return f;
}

// A row of the lines table: the name stretches, the three figures have fixed widths.
QWidget *rangee(const QStringList &t, int taille, bool gras, bool ombre) {
    auto *w = new QWidget;
    w->setFixedHeight(ombre ? 36 : 28);
    if (ombre) {
        w->setAutoFillBackground(true);
        w->setBackgroundRole(QPalette::AlternateBase);
    }
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(6, 0, 6, 0);
    const int largeurs[] = {0, 24, 75, 85};
    for (int i = 0; i < 4; ++i) {
        if (i == 0) {
            // A name longer than the panel allows ends in "…", whole in its tooltip.
            auto *nom = new LabelElide;
            nom->setObjectName(u"nomProduit"_s);
            nom->setStyleSheet(u"font-size: %1px;%2"_s.arg(taille).arg(
                gras ? u" font-weight: bold;"_s : QString()));
            nom->setMinimumWidth(40);
            nom->setComplet(t.value(i));
            h->addWidget(nom, 1);
        } else {
            QLabel *l = texte(t.value(i), taille, gras);
            l->setMinimumWidth(largeurs[i]);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            h->addWidget(l);
        }
    }
    return w;
}

} // namespace

DetailCommande::DetailCommande(const StockAppro &a, const AuthService &auth, const Actions &actions,
                               QWidget *parent)
    : QWidget(parent), _appro(a) {
    setObjectName(u"DetailCommande"_s);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(12, 8, 12, 8);
    // All but the actions scrolls as one when the panel is short (a floating panel in a small
    // window): the buttons keep their height and the detail its bottom edge.
    auto *corps = new QWidget;
    auto *l = new QVBoxLayout(corps);
    l->setContentsMargins(0, 0, 0, 0);

    // Heading block.
    auto *haut = new QHBoxLayout;
    haut->addWidget(texte(BonCommandePdf::numero(a.id), 14, true));
    const QColor c = ModeleAppros::couleurEtat(a.statut);
    QLabel *badge = texte(ModeleAppros::texteEtat(a.statut), 10);
    badge->setObjectName(u"badgeEtat"_s);
    // The state's hue on its tint, as the list's state pills show it: semi-bold, and small
    // text, so in the shade that reads there at the enhanced ratio in the theme in force.
    SuiviTheme::feuille(badge, [c](const AppTheme &t) {
        const int voile = t.isDark ? 71 : 36;
        return u"font-size: 11px; font-weight: 600; color: %1; background: rgba(%2,%3,%4,%5); "
               "border-radius: 4px; padding: 2px 6px;"_s
                   .arg(Contraste::encreSurTeinte(t, c, voile / 255.0, kTexteRenforce).name())
                   .arg(c.red())
                   .arg(c.green())
                   .arg(c.blue())
                   .arg(voile);
    });
    haut->addWidget(badge);
    haut->addStretch();
    haut->addWidget(
        texte(QDate::fromString(a.dateCommande.left(10), Qt::ISODate).toString(u"dd/MM/yyyy"_s), 11,
              false, true));
    l->addLayout(haut);
    auto *fournisseur = new QHBoxLayout;
    auto *icone = new QLabel;
    SuiviTheme::image(icone, [](const AppTheme &t) {
        return MaterialIcons::pixmap(u"business"_s, t.textMuted, 14);
    });
    fournisseur->addWidget(icone);
    fournisseur->addWidget(
        texte(a.fournisseurNom.isEmpty() ? u"Sans fournisseur"_s : a.fournisseurNom, 12), 1);
    l->addLayout(fournisseur);
    if (!a.notes.isEmpty()) {
        QLabel *notes = texte(a.notes, 11, false, true);
        notes->setWordWrap(true);
        l->addWidget(notes);
    }

    // Lines.
    l->addWidget(separateur());
    l->addWidget(rangee({u"Produit"_s, u"Qté"_s, u"P.U."_s, u"Montant"_s}, 10, true, false));
    auto *lc = new QVBoxLayout;
    lc->setSpacing(0);
    if (a.lignes.isEmpty()) {
        QLabel *vide = texte(u"Aucune ligne"_s, 12, false, true);
        vide->setAlignment(Qt::AlignCenter);
        lc->addWidget(vide);
    }
    for (int i = 0; i < a.lignes.size(); ++i) {
        const StockApproLigne &x = a.lignes.at(i);
        const double q = x.quantiteAffichee();
        lc->addWidget(
            rangee({x.produitNom, Formatters::quantite(q), Formatters::nombre(x.prixUnitaire),
                    Formatters::nombre(q * x.prixUnitaire)},
                   12, false, i % 2 == 1));
    }
    l->addLayout(lc);
    // Room to spare goes under the lines: the total stays at the bottom.
    l->addStretch(1);

    // Packaging and total.
    l->addWidget(separateur());
    auto *bas = new QHBoxLayout;
    QList<ApproEmballageLigne> emb;
    for (const ApproEmballageLigne &e : a.emballages)
        if (e.qteEnvoyees > 0 || e.qteRetournees > 0)
            emb << e;
    if (!emb.isEmpty()) {
        auto *g = new QGridLayout;
        g->setHorizontalSpacing(4);
        g->setColumnMinimumWidth(0, 70);
        // Headings of the figures below: as large as them, in bold.
        g->addWidget(texte(u"Reçus"_s, 11, true), 0, 1, Qt::AlignCenter);
        g->addWidget(texte(u"Rendus"_s, 11, true), 0, 2, Qt::AlignCenter);
        for (int i = 0; i < emb.size(); ++i) {
            g->addWidget(texte(emb[i].nom + u" :"_s, 11), i + 1, 0);
            g->addWidget(texte(Formatters::quantite(emb[i].qteEnvoyees), 11), i + 1, 1,
                         Qt::AlignCenter);
            g->addWidget(texte(Formatters::quantite(emb[i].qteRetournees), 11), i + 1, 2,
                         Qt::AlignCenter);
        }
        bas->addLayout(g);
    }
    bas->addStretch();
    QLabel *total = texte(u"Total "_s + Formatters::nombre(a.montantTotal), 14, true);
    total->setObjectName(u"totalDetail"_s);
    bas->addWidget(total, 0, Qt::AlignBottom);
    l->addLayout(bas);
    auto *defile = new QScrollArea;
    defile->setObjectName(u"defileDetail"_s);
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile->setWidget(corps);
    racine->addWidget(defile, 1);

    // Actions, as the state and the rights allow.
    // Two buttons a row, so that the narrowest detail shows them whole.
    auto *boutons = new QGridLayout;
    boutons->setSpacing(8);
    int n = 0;
    const auto ajouter = [&](const QString &label, const QString &icone, const char *variante,
                             const std::function<void(const StockAppro &)> &action) {
        auto *b = new QPushButton(label);
        b->setProperty("variant", variante);
        b->setIcon(MaterialIcons::icone(icone, MaterialIcons::Teinte::Accent, 18));
        connect(b, &QPushButton::clicked, this, [action, this] {
            if (action)
                action(_appro);
        });
        boutons->addWidget(b, n / 2, n % 2);
        ++n;
        return b;
    };
    const bool annule = a.estAnnule();
    if (!annule && auth.hasSousAccess(SousDroit::FournisseurAnnulerCommande)) {
        QPushButton *b = ajouter(u"Annuler"_s, u"cancel"_s, "danger", actions.onAnnuler);
        // White like its text, on the red fill.
        b->setIcon(MaterialIcons::icone(u"cancel"_s, MaterialIcons::Teinte::SurPrimaire, 18));
    }
    if (annule && auth.hasSousAccess(SousDroit::FournisseurReprendreCommande))
        ajouter(u"Reprendre"_s, u"replay"_s, "outlined", actions.onReprendre);
    if (!annule && !a.estReceptionne() && auth.hasSousAccess(SousDroit::FournisseurReceptionner)) {
        QPushButton *b = ajouter(u"Réceptionner"_s, u"check"_s, "", actions.onReceptionner);
        BoutonPlein::teinter(b, QColor(0x27AE60), u"check"_s, 18);
    }
    if (!annule && a.estReceptionne() && actions.onModifier)
        ajouter(u"Modifier"_s, u"edit"_s, "outlined", actions.onModifier);
    if (auth.hasSousAccess(SousDroit::FournisseurImprimerCommandes))
        ajouter(u"Imprimer BC"_s, u"print"_s, "outlined", actions.onImprimer);
    racine->addLayout(boutons);
}

QPushButton *DetailCommande::bouton(const QString &t) const {
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == t)
            return b;
    return nullptr;
}
