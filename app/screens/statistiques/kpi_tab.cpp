/*
 * Builds the KPI tab's widgets from figures handed in through setDonnees, which stores them and
 * calls reconstruire. A stacked widget holds three pages in a fixed order: a busy bar, a failure
 * label and a scroll area, and reconstruire picks one by index. When figures are present,
 * reconstruire builds a whole new content page each time: card rows, the net cash card, the
 * payment-mode section, the sales curve and the recap. It then swaps that page into the scroll
 * area and keeps the scroll position. The ring's selected index is stored on the tab, so it
 * survives each rebuild.
 */
#include "kpi_tab.h"

#include "anneau_modes.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "core/widgets/elements_page.h"
#include "core/widgets/label_elide.h"
#include "graphique_ca.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One card's content, as carte draws it: the value arrives already formatted, and the icon name
// and colour go to ElementsPage::icone.
struct Carte {
    QString titre;
    QString valeur;
    QString icone;
    QColor couleur;
    // Percentage against the previous period, when there is one.
    std::optional<double> tendance;
};

// Builds one framed card: an icon row with an optional trend badge, a muted title, the bold value
// in a LabelElide, and a "vs période préc." line when there is a trend. Each theme-dependent style
// is given to SuiviTheme::feuille as a function of the AppTheme, not as a fixed string.
QWidget *carte(const Carte &c) {
    auto *f = new QFrame;
    f->setObjectName(u"carteKpi"_s);
    f->setProperty("titre", c.titre);
    SuiviTheme::feuille(f, [=](const AppTheme &t) {
        return u"QFrame#carteKpi { background: %1; border: 1px solid %2; border-radius: "
               "10px; }"_s.arg(t.surface.name(), t.border.name());
    });
    // The trend badge and the extra bottom line need the taller minimum.
    f->setMinimumHeight(c.tendance ? 104 : 88);
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(4);
    auto *haut = new QHBoxLayout;
    haut->addWidget(ElementsPage::icone(c.icone, c.couleur, 20, nullptr));
    haut->addStretch();
    if (c.tendance) {
        // Zero counts as a rise, so 0.0 shows a green "▲ +0.0%".
        const bool hausse = *c.tendance >= 0.0;
        const QColor couleur = hausse ? QColor(0x27, 0xAE, 0x60) : QColor(0xE7, 0x4C, 0x3C);
        auto *badge = new QLabel((hausse ? u"▲ "_s : u"▼ "_s) + KpiTab::texteTendance(*c.tendance));
        badge->setObjectName(u"tendance"_s);
        // The trend's hue, shaded to read on its own pale tint of the theme's card.
        SuiviTheme::feuille(badge, [couleur](const AppTheme &t) {
            // The translucent tint is blended over the card surface by hand, so the badge gets an
            // opaque colour. For example, in the light theme the alpha is 40/255 ≈ 0.157; the
            // green's red channel 0x27 = 39 over a white surface gives 39 × 0.157 + 255 × 0.843 ≈
            // 221.
            QColor fond = couleur;
            fond.setAlpha(t.isDark ? 60 : 40);
            const QColor vu = QColor::fromRgbF(
                fond.redF() * fond.alphaF() + t.surface.redF() * (1 - fond.alphaF()),
                fond.greenF() * fond.alphaF() + t.surface.greenF() * (1 - fond.alphaF()),
                fond.blueF() * fond.alphaF() + t.surface.blueF() * (1 - fond.alphaF()));
            // The text ink is derived from the trend colour against the blended background `vu`,
            // the colour actually seen, not against the translucent one.
            return u"color: %1; background: %2; border-radius: 6px; padding: 1px "
                   "5px; font-size: 8pt; font-weight: bold;"_s.arg(
                       Contraste::encreSur(couleur, vu).name(), vu.name());
        });
        haut->addWidget(badge);
    }
    l->addLayout(haut);
    auto *titre = new QLabel(c.titre);
    SuiviTheme::feuille(titre, [=](const AppTheme &t) {
        return u"color: %1; font-size: 8.5pt; border: none;"_s.arg(t.textMuted.name());
    });
    l->addWidget(titre);
    auto *valeur = new LabelElide;
    valeur->setObjectName(u"valeur"_s);
    SuiviTheme::feuille(valeur, [=](const AppTheme &t) {
        return u"color: %1; border: none;"_s.arg(t.text.name());
    });
    QFont police = valeur->font();
    police.setPointSizeF(12.5);
    police.setBold(true);
    valeur->setPolice(police, 9);
    valeur->setComplet(c.valeur);
    l->addWidget(valeur);
    if (c.tendance) {
        auto *vs = new QLabel(u"vs période préc."_s);
        SuiviTheme::feuille(vs, [=](const AppTheme &t) {
            return u"color: %1; font-size: 7.5pt; border: none;"_s.arg(t.textMuted.name());
        });
        l->addWidget(vs);
    }
    return f;
}

// A row of cards: side by side above 700 pixels, two by two below, every card shown.
class RangeeCartes : public QWidget {
public:
    // Lays the cards out wide first, so the grid is filled before any resize arrives.
    explicit RangeeCartes(const QList<QWidget *> &cartes) : _cartes(cartes) {
        setObjectName(u"rangeeCartes"_s);
        _grille = new QGridLayout(this);
        _grille->setContentsMargins(0, 0, 0, 0);
        disposer(true);
    }

protected:
    void resizeEvent(QResizeEvent *e) override {
        QWidget::resizeEvent(e);
        // Strictly more than 700 pixels counts as wide; exactly 700 gives two columns.
        disposer(e->size().width() > 700);
    }

private:
    // Returns early only when the mode is unchanged and the grid already holds cards. The count
    // check makes the constructor's first call run even though `_large` already starts true.
    void disposer(bool large) {
        if (_large == large && _grille->count() > 0)
            return;
        _large = large;
        for (QWidget *c : _cartes)
            _grille->removeWidget(c);
        for (int i = 0; i < 4; ++i)
            _grille->setColumnStretch(i, 0);
        // Wide puts every card on one row. Narrow uses two columns, so five cards go to rows 0, 0,
        // 1, 1, 2 and columns 0, 1, 0, 1, 0.
        const int colonnes = large ? int(_cartes.size()) : 2;
        _grille->setHorizontalSpacing(large ? 12 : 10);
        _grille->setVerticalSpacing(10);
        for (int i = 0; i < _cartes.size(); ++i)
            _grille->addWidget(_cartes.at(i), i / colonnes, i % colonnes);
        // Equal stretch on each used column makes the cards share the width evenly.
        for (int i = 0; i < colonnes; ++i)
            _grille->setColumnStretch(i, 1);
    }

    QList<QWidget *> _cartes;
    QGridLayout *_grille;
    bool _large = true;
};

QLabel *titreSection(const QString &texte) {
    auto *l = new QLabel(texte.toUpper());
    SuiviTheme::feuille(l, [=](const AppTheme &t) {
        return u"color: %1; font-size: 9pt; font-weight: bold; letter-spacing: 0.5px;"_s.arg(
            t.textMuted.name());
    });
    return l;
}

// The `QFrame#name` selector limits the background and border to this frame, so labels placed
// inside it don't inherit the border.
QFrame *cadre(const QString &nom) {
    auto *f = new QFrame;
    f->setObjectName(nom);
    SuiviTheme::feuille(f, [=](const AppTheme &t) {
        return u"QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }"_s.arg(
            nom, t.surface.name(), t.border.name());
    });
    return f;
}

// `part` is a fraction, not a percentage: 0.256 with one decimal gives "25.6%".
QString pourcent(double part, int decimales) {
    return QString::number(part * 100.0, 'f', decimales) + u"%"_s;
}

} // namespace

// The order in which pages are added fixes the indices that reconstruire uses: 0 is the busy bar,
// 1 the failure label, 2 the scroll area.
KpiTab::KpiTab(QWidget *parent) : QWidget(parent), _pile(new QStackedWidget), _defile(nullptr) {
    setObjectName(u"KpiTab"_s);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(_pile);
    auto *attente = new QWidget;
    auto *la = new QVBoxLayout(attente);
    auto *anneau = new QProgressBar;
    anneau->setObjectName(u"chargementKpis"_s);
    // A 0..0 range puts QProgressBar in its busy, indeterminate mode.
    anneau->setRange(0, 0);
    anneau->setFixedWidth(120);
    anneau->setTextVisible(false);
    la->addStretch();
    la->addWidget(anneau, 0, Qt::AlignCenter);
    la->addStretch();
    _pile->addWidget(attente);
    _echec = new QLabel;
    _echec->setObjectName(u"echecKpis"_s);
    _echec->setProperty("role", "emptyState");
    _echec->setAlignment(Qt::AlignCenter);
    _echec->setWordWrap(true);
    _pile->addWidget(_echec);
    _defile = new QScrollArea;
    _defile->setFrameShape(QFrame::NoFrame);
    _defile->setWidgetResizable(true);
    _pile->addWidget(_defile);
    // There are no figures yet and loading is false, so this first call shows the failure page
    // with its empty text.
    reconstruire();
}

QString KpiTab::texteTendance(double pct) {
    // A fall of less than 0.05 % still reads as a fall.
    const QString t = QString::number(pct, 'f', 1);
    if (pct >= 0.0)
        return u"+"_s + t + u"%"_s;
    // The minus sign is added only when the formatted number lacks it, so it is never doubled: -25
    // gives "-25.0%".
    return (t.startsWith(u'-') ? t : u"-"_s + t) + u"%"_s;
}

// Linear scan with `>=`, so a later day with an equal amount replaces the earlier one. With
// amounts 100, 150, 150, the third day is returned.
std::optional<StatCaveJour> KpiTab::bestDay(const QList<StatCaveJour> &jours) {
    std::optional<StatCaveJour> best;
    for (const StatCaveJour &j : jours)
        if (!best || j.caTtc >= best->caTtc)
            best = j;
    return best;
}

QWidget *KpiTab::contenu() const {
    // The page built by the last reconstruire that had figures; null before any such page exists.
    return _defile->widget();
}

void KpiTab::setDonnees(const std::optional<StatKpis> &kpis, const QList<StatCaveJour> &jours,
                        const QList<StatModePaiement> &modes, const QString &echec, bool loading) {
    _kpis = kpis;
    // The failure text is stored even when figures are present; it only shows on page 1.
    _echec->setText(echec);
    _jours = jours;
    _modes = modes;
    _loading = loading;
    reconstruire();
}

void KpiTab::reconstruire() {
    if (!_kpis) {
        // Without figures, nothing is built: the busy page while loading, the failure page
        // otherwise.
        _pile->setCurrentIndex(_loading ? 0 : 1);
        return;
    }
    const AppTheme &t = AppTheme::current();
    const StatKpis &k = *_kpis;
    const auto m = [](double v) { return Formatters::montant(v); };
    // Percentage change, e.g. 150 against 100 gives 50.0. Each caller checks that the previous
    // value is above zero before calling it, so it never divides by zero.
    const auto evolution = [](double cur, double prec) { return (cur - prec) / prec * 100.0; };

    // An empty period gives a basket of 0 rather than a division by zero.
    const double panier = k.nbVentes < 1 ? 0.0 : k.caTtc / k.nbVentes;
    const double panierPrec = k.nbPrec < 1 ? 0.0 : k.caTtcPrec / k.nbPrec;
    // Four rows of 4, 5, 4 and 4 cards. Only the first row's first three cards carry a trend, each
    // shown only when its previous value is positive. Receivables are `caTtc − caPaye` with no
    // floor, while packaging receivables are floored at 0.
    const QList<QList<Carte>> rangees{
        {{u"CA Période"_s, m(k.caTtc), u"trending_up"_s, QColor(0x1A, 0x3A, 0x5C),
          k.caTtcPrec > 0 ? std::optional(evolution(k.caTtc, k.caTtcPrec)) : std::nullopt},
         {u"Panier moyen"_s, m(panier), u"shopping_basket"_s, QColor(0x8E, 0x44, 0xAD),
          panierPrec > 0 ? std::optional(evolution(panier, panierPrec)) : std::nullopt},
         {u"Nb Ventes"_s, QString::number(k.nbVentes), u"receipt_long"_s, QColor(0x2E, 0x86, 0xAB),
          k.nbPrec >= 1 ? std::optional(evolution(k.nbVentes, k.nbPrec)) : std::nullopt},
         {u"Créances"_s, m(k.caTtc - k.caPaye), u"pending_actions"_s, QColor(0xE7, 0x4C, 0x3C),
          std::nullopt}},
        {{u"Ventes reçues"_s, m(k.caPaye), u"payments"_s, QColor(0x27, 0xAE, 0x60), {}},
         {u"Vers. Client"_s, m(k.versementsClient), u"person"_s, QColor(0x16, 0xA0, 0x85), {}},
         {u"Vers. Affinité"_s,
          m(k.versementsAffinite),
          u"handshake"_s,
          QColor(0x2E, 0x86, 0xAB),
          {}},
         {u"Pmt Emballage"_s,
          m(k.paiementsEmballages),
          u"inventory_2"_s,
          QColor(0x5D, 0x40, 0x37),
          {}},
         {u"Vers. Compte"_s,
          m(k.versCompte),
          u"account_balance_wallet"_s,
          QColor(0x1A, 0x3A, 0x5C),
          {}}},
        {{u"CA Emballages"_s, m(k.caEmb), u"inventory"_s, QColor(0x5D, 0x40, 0x37), {}},
         {u"Emb. encaissé"_s, m(k.caEmbPaye), u"price_check"_s, QColor(0x27, 0xAE, 0x60), {}},
         {u"Ventes emb."_s,
          QString::number(k.nbVentesEmb),
          u"local_shipping"_s,
          QColor(0xE6, 0x7E, 0x22),
          {}},
         {u"Créances emb."_s,
          m(std::max(0.0, k.caEmb - k.caEmbPaye)),
          u"hourglass_bottom"_s,
          QColor(0xE7, 0x4C, 0x3C),
          {}}},
        {{u"Retours"_s, m(k.retours), u"undo"_s, QColor(0xE6, 0x7E, 0x22), {}},
         {u"Déconsignation"_s, m(k.consigne), u"recycling"_s, QColor(0x16, 0xA0, 0x85), {}},
         {u"Dép. Caisse"_s, m(k.depCaisse), u"point_of_sale"_s, QColor(0xC0, 0x39, 0x2B), {}},
         {u"Dép. Comptables"_s,
          m(k.depComptable),
          u"request_quote"_s,
          QColor(0x8E, 0x44, 0xAD),
          {}}}};

    auto *page = new QWidget;
    page->setObjectName(u"contenuKpis"_s);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 16, 16, 16);
    auto *colonne = new QWidget;
    // The content column stops widening at 960 pixels on large windows.
    colonne->setMaximumWidth(960);
    centre->addWidget(colonne);
    auto *l = new QVBoxLayout(colonne);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    for (const QList<Carte> &r : rangees) {
        QList<QWidget *> cartes;
        for (const Carte &c : r)
            cartes << carte(c);
        l->addWidget(new RangeeCartes(cartes));
    }

    // Net cash, green from 0 on, red below, deep enough for its white text.
    const double net = k.netEspeces();
    auto *netCarte = new QFrame;
    netCarte->setObjectName(u"netEspeces"_s);
    const QColor fond = net >= 0 ? QColor(0x27, 0xAE, 0x60) : QColor(0xE7, 0x4C, 0x3C);
    // The "negatif" property exposes the sign of the net amount on the widget itself.
    netCarte->setProperty("negatif", net < 0);
    netCarte->setStyleSheet(
        u"QFrame#netEspeces { background: %1; border-radius: 10px; } QLabel { color: white; }"_s
            .arg(Contraste::encreSur(fond, Qt::white).name()));
    auto *ln = new QHBoxLayout(netCarte);
    ln->setContentsMargins(16, 12, 16, 12);
    auto *textes = new QVBoxLayout;
    auto *tn = new QLabel(u"Net Espèces"_s);
    tn->setStyleSheet(u"font-weight: bold; font-size: 11pt;"_s);
    textes->addWidget(tn);
    auto *sous = new QLabel(u"Encaissé − Retours − Dépenses caisse"_s);
    sous->setStyleSheet(u"font-size: 8pt;"_s);
    textes->addWidget(sous);
    ln->addLayout(textes);
    ln->addStretch();
    auto *vn = new QLabel(m(net));
    vn->setObjectName(u"valeurNet"_s);
    vn->setStyleSheet(u"font-weight: bold; font-size: 17pt;"_s);
    ln->addWidget(vn);
    l->addWidget(netCarte);

    // The mode section needs at least one mode, and the curve needs at least two days.
    if (!_modes.isEmpty())
        l->addWidget(sectionModes(colonne));
    if (_jours.size() >= 2) {
        auto *g = cadre(u"cadreCourbe"_s);
        auto *lg = new QVBoxLayout(g);
        lg->addWidget(titreSection(u"Évolution du CA"_s));
        // The dark flag is read once here; the chart takes it when it is built.
        lg->addWidget(new GraphiqueCa(_jours, t.isDark));
        l->addWidget(g);
    }
    l->addWidget(recap(colonne));
    l->addStretch();

    // Reads the scroll value before the old page is replaced. takeWidget hands the old page back
    // so it can be deleted, and restoring the value keeps a refresh from jumping back to the top.
    const int defilement = _defile->verticalScrollBar() ? _defile->verticalScrollBar()->value() : 0;
    delete _defile->takeWidget();
    _defile->setWidget(page);
    _defile->verticalScrollBar()->setValue(defilement);
    _pile->setCurrentIndex(2);
}

// Sums every mode amount. `part` returns 0 when that total is 0, so the legend and bars read 0
// instead of dividing by zero. The section then builds a ring with a legend, followed by one row
// per mode: amount, proportion bar and sale count.
QWidget *KpiTab::sectionModes(QWidget *parent) {
    auto *f = cadre(u"sectionModes"_s);
    f->setParent(parent);
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(16, 12, 16, 12);
    l->addWidget(titreSection(u"Répartition par mode de paiement"_s));
    double total = 0.0;
    for (const StatModePaiement &m : _modes)
        total += m.montant;
    const auto part = [total](double v) { return total > 0.0 ? v / total : 0.0; };

    auto *haut = new QHBoxLayout;
    // The ring starts from the stored selection, and its callback writes each new selection back
    // to the tab. That is how the selection outlives the rebuild of this section.
    auto *anneau = new AnneauModes(_modes, _touchedIndex);
    anneau->onTouche = [this](std::optional<int> i) { _touchedIndex = i; };
    haut->addWidget(anneau);
    auto *legende = new QVBoxLayout;
    for (const StatModePaiement &m : _modes) {
        auto *ligne = new QHBoxLayout;
        auto *point = new QLabel;
        point->setFixedSize(10, 10);
        point->setStyleSheet(u"background: %1; border-radius: 5px;"_s.arg(m.couleur().name()));
        ligne->addWidget(point);
        ligne->addWidget(ElementsPage::icone(m.icone(), m.couleur(), 16, nullptr));
        auto *nom = new QLabel(m.label());
        ligne->addWidget(nom);
        ligne->addStretch();
        auto *p = new QLabel(pourcent(part(m.montant), 1));
        // The object name `legende_` plus the mode code lets each percentage label be found by
        // mode.
        p->setObjectName(u"legende_"_s + m.mode);
        p->setStyleSheet(u"font-weight: bold;"_s);
        ligne->addWidget(p);
        legende->addLayout(ligne);
    }
    legende->addStretch();
    haut->addLayout(legende, 1);
    l->addLayout(haut);

    for (int i = 0; i < _modes.size(); ++i) {
        const StatModePaiement &m = _modes.at(i);
        // A separator goes between rows only, never above the first.
        if (i > 0) {
            auto *trait = new QFrame;
            trait->setFixedHeight(1);
            SuiviTheme::feuille(trait, [=](const AppTheme &t) {
                return u"background: %1;"_s.arg(t.border.name());
            });
            l->addWidget(trait);
        }
        auto *ligne = new QHBoxLayout;
        ligne->addWidget(ElementsPage::icone(m.icone(), m.couleur(), 18, nullptr));
        ligne->addWidget(new QLabel(m.label()));
        ligne->addStretch();
        auto *v = new QLabel(Formatters::montant(m.montant));
        SuiviTheme::feuille(v, [couleur = m.couleur()](const AppTheme &t) {
            return u"color: %1; font-weight: bold;"_s.arg(Contraste::encre(t, couleur).name());
        });
        ligne->addWidget(v);
        l->addLayout(ligne);
        auto *barre = new QProgressBar;
        barre->setRange(0, 1000);
        // The bar works in thousandths, so a share of 0.2564 rounds to 256 out of 1000.
        barre->setValue(int(std::lround(part(m.montant) * 1000)));
        barre->setTextVisible(false);
        barre->setFixedHeight(4);
        SuiviTheme::feuille(barre, [=](const AppTheme &t) {
            return u"QProgressBar { background: %1; border: none; border-radius: 2px; } "
                   "QProgressBar::chunk { background: %2; border-radius: 2px; }"_s.arg(
                       t.border.name(), m.couleur().name());
        });
        l->addWidget(barre);
        auto *nb = new QLabel(u"%1 vente(s)"_s.arg(m.nb));
        SuiviTheme::feuille(nb, [=](const AppTheme &t) {
            return u"color: %1; font-size: 8pt;"_s.arg(t.textMuted.name());
        });
        l->addWidget(nb);
    }
    return f;
}

// Dereferences `_kpis` with no check. It is only called from reconstruire, after that method has
// returned on empty figures.
QWidget *KpiTab::recap(QWidget *parent) {
    const StatKpis &k = *_kpis;
    auto *f = cadre(u"recap"_s);
    f->setParent(parent);
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(16, 12, 16, 12);
    auto *titre = new QLabel(u"RÉCAPITULATIF"_s);
    titre->setStyleSheet(u"font-weight: bold;"_s);
    l->addWidget(titre);
    const QLocale fr(QLocale::French, QLocale::France);
    const std::optional<StatCaveJour> best = bestDay(_jours);
    const QList<std::pair<QString, QString>> lignes{
        {u"Jours de données"_s, u"%1 jour(s)"_s.arg(_jours.size())},
        {u"Taux d'encaissement"_s,
         k.caTtc > 0 ? QString::number(k.caPaye / k.caTtc * 100.0, 'f', 1) + u" %"_s : u"–"_s},
        {u"Meilleure journée"_s, best ? fr.toString(best->jour.date(), u"ddd d MMM"_s) + u" · "_s +
                                            Formatters::montant(best->caTtc)
                                      : u"–"_s}};
    for (int i = 0; i < lignes.size(); ++i) {
        if (i > 0) {
            auto *trait = new QFrame;
            trait->setFixedHeight(1);
            SuiviTheme::feuille(trait, [=](const AppTheme &t) {
                return u"background: %1;"_s.arg(t.border.name());
            });
            l->addWidget(trait);
        }
        auto *ligne = new QHBoxLayout;
        auto *cle = new QLabel(lignes.at(i).first);
        SuiviTheme::feuille(
            cle, [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.textMuted.name()); });
        ligne->addWidget(cle);
        ligne->addStretch();
        auto *v = new QLabel(lignes.at(i).second);
        // Object names `recap_0` to `recap_2` follow the order of `lignes`.
        v->setObjectName(u"recap_%1"_s.arg(i));
        v->setStyleSheet(u"font-weight: bold;"_s);
        ligne->addWidget(v);
        l->addLayout(ligne);
    }
    return f;
}
