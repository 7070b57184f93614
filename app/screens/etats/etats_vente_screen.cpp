/*
 * Shows four sales reports in tabs. They cover sales per payment mode and expenses per motive,
 * each over its own date range, then outstanding customer balances, then packaging held by
 * customers split into account and affinity customers. Each report is a Liste: a stacked widget
 * that switches between an empty-state label and a TableListe whose last column is hidden. A
 * report loads when its tab becomes current and on its "Actualiser" button; choosing a date only
 * updates the button text. Each loader reads through the sales-report service, appends a totals
 * row after the data rows, fills the table, tints cells from the theme, and adds one to that tab's
 * count in _chargements.
 */
#include "screens/etats/etats_vente_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/table_liste.h"
#include "core/widgets/teinte_cellule.h"
#include "core/widgets/titre_ecran.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kGauche = Qt::AlignLeft | Qt::AlignVCenter;
constexpr auto kDroite = Qt::AlignRight | Qt::AlignVCenter;

QColor gris() {
    return AppTheme::current().textMuted;
}

// Cash in either spelling gets success, credit gets error, mobile gets accent, and every other
// mode (card, transfer, cheque, unknown) gets warning.
CouleurTheme couleurMode(const QString &mode) {
    if (mode == u"cash"_s || mode == u"especes"_s)
        return &AppTheme::success;
    if (mode == u"credit"_s)
        return &AppTheme::error;
    if (mode == u"mobile"_s)
        return &AppTheme::accent;
    return &AppTheme::warning;
}

// A figure in the theme's `couleur` when it counts, in the secondary text when nil.
CouleurTheme siNonNul(bool nonNul, QColor AppTheme::*couleur) {
    // The colour is picked by the lambda from whatever theme it is given. For example, siNonNul(r
    // > 0, &AppTheme::error) gives error for a remainder of 500 and the muted colour for 0.
    return [=](const AppTheme &t) { return nonNul ? t.*couleur : t.textMuted; };
}

// The totals row closes the table, in bold.
void accentuerLigne(TableListe *t, int ligne) {
    // The last column is skipped because every list hides it.
    for (int c = 0; c < t->columnCount() - 1; ++c)
        t->accentuer(ligne, c);
}

} // namespace

void EtatsVenteScreen::Liste::afficher(bool estVide, const QString &echec) {
    // Page 0 is the empty-state label and page 1 the table; the read failure goes to the label.
    EtatVide::afficher(vide, texteVide, echec);
    pile->setCurrentIndex(estVide ? 0 : 1);
}

EtatsVenteScreen::EtatsVenteScreen(const ServicesPartages &services, QWidget *parent)
    : QWidget(parent), _services(services), _service(services.etatsVente) {
    const QDate aujourdhui = QDate::currentDate();
    // 2592000 seconds is 30 × 86400, so both dated reports start 30 days back and end today.
    const QDate depuis = QDateTime::currentDateTime().addSecs(-2592000).date();
    _debut1 = _debut3 = depuis;
    _fin1 = _fin3 = aujourdhui;

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *titre = new TitreEcran(u"Les Etats — Vente"_s);
    titre->setObjectName(u"titreEtatsVente"_s);
    v->addWidget(titre);
    _tab = new QTabWidget;
    _tab->setObjectName(u"ongletsEtats"_s);
    _tab->setDocumentMode(true);
    v->addWidget(_tab, 1);

    auto *tab1 = new QWidget;
    auto *v1 = new QVBoxLayout(tab1);
    v1->addWidget(filtresDate(0, _du1, _au1));
    _ventes = liste(
        {u"Mode de paiement"_s, u"Nb ventes"_s, u"Montant total"_s, u"Encaisse"_s, u"Reste"_s},
        {kGauche, Qt::AlignCenter, kDroite, kDroite, kDroite}, {240, 100, 160, 150, 130, 0},
        u"Aucune vente sur cette periode"_s);
    v1->addWidget(_ventes.pile, 1);
    _tab->addTab(tab1, u"Etat des ventes"_s);

    auto *tab2 = new QWidget;
    auto *v2 = new QVBoxLayout(tab2);
    v2->addWidget(
        barreActualiser(u"Clients avec ardoise non soldee"_s, &EtatsVenteScreen::_charger2));
    _creances = liste({u"Client"_s, u"Telephone"_s, u"Dernier achat"_s, u"Solde du"_s},
                      {kGauche, kGauche, kGauche, kDroite}, {260, 130, 170, 140, 0},
                      u"Aucune creance en cours"_s);
    v2->addWidget(_creances.pile, 1);
    _tab->addTab(tab2, u"Etat des creances"_s);

    auto *tab3 = new QWidget;
    auto *v3 = new QVBoxLayout(tab3);
    v3->addWidget(filtresDate(2, _du3, _au3));
    _depenses =
        liste({u"Motif"_s, u"Nb operations"_s, u"Total caisse"_s, u"Total comptable"_s, u"Total"_s},
              {kGauche, Qt::AlignCenter, kDroite, kDroite, kDroite}, {240, 110, 150, 150, 140, 0},
              u"Aucune depense sur cette periode"_s);
    v3->addWidget(_depenses.pile, 1);
    _tab->addTab(tab3, u"Etat des depenses"_s);

    auto *tab4 = new QWidget;
    auto *v4 = new QVBoxLayout(tab4);
    v4->addWidget(barreActualiser(u"Emballages en circulation chez les clients"_s,
                                  &EtatsVenteScreen::_charger4));
    // The packaging lists start with no columns; _charger4 sets them on each load, since they
    // follow the packaging types read.
    for (auto &[nom, l] : {std::pair<QString, Liste *>{u"Clients Compte"_s, &_compte},
                           std::pair<QString, Liste *>{u"Clients Affinite"_s, &_affinite}}) {
        auto *bande = new QLabel(nom);
        SuiviTheme::feuille(bande, [=](const AppTheme &t) {
            return u"background: %1; font-weight: bold; padding: 6px;"_s.arg(t.headerBg.name());
        });
        v4->addWidget(bande);
        *l = liste({}, {}, {}, u"Aucun emballage en circulation"_s);
        v4->addWidget(l->pile, 1);
        v4->addSpacing(8);
    }
    _tab->addTab(tab4, u"Etat des emballages"_s);

    // All four date buttons must exist by now, since majDates writes to each of them.
    majDates();
    connect(_tab, &QTabWidget::currentChanged, this, &EtatsVenteScreen::_chargerTab);
    // currentChanged does not fire for the tab already shown at construction, so the first report
    // is loaded explicitly.
    _chargerTab(0);
}

EtatsVenteScreen::Liste EtatsVenteScreen::liste(const QStringList &entetes,
                                                const QList<Qt::Alignment> &alignements,
                                                const QList<int> &largeurs, const QString &vide) {
    Liste l;
    l.pile = new QStackedWidget;
    l.vide = new QLabel(vide);
    l.texteVide = vide;
    l.vide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(l.vide, [](const AppTheme &t) {
        return u"color: %1; font-size: 14px;"_s.arg(Contraste::encre(t, gris()).name());
    });
    l.pile->addWidget(l.vide);
    l.table = new TableListe(entetes, alignements);
    l.table->verticalHeader()->setDefaultSectionSize(42);
    // The packaging lists pass no widths; theirs are set in _charger4.
    if (!largeurs.isEmpty())
        l.table->setLargeurs(largeurs);
    // Every list hides its last column, whatever its headers.
    l.table->setColumnHidden(l.table->columnCount() - 1, true);
    l.pile->addWidget(l.table);
    return l;
}

QWidget *EtatsVenteScreen::filtresDate(int onglet, QPushButton *&du, QPushButton *&au) {
    const AppTheme &t = AppTheme::current();
    auto *barre = new QWidget;
    auto *h = new QHBoxLayout(barre);
    h->setContentsMargins(0, 0, 0, 0);
    const auto champ = [&](const QString &libelle, bool debut) {
        h->addWidget(new QLabel(libelle));
        auto *b = new QPushButton(MaterialIcons::icone(u"calendar_today"_s, t.onPrimary, 16), {});
        b->setObjectName((debut ? u"du%1"_s : u"au%1"_s).arg(onglet + 1));
        connect(b, &QPushButton::clicked, this, [this, onglet, debut] {
            // Tab 0 uses the first date pair; any other tab uses the third report's pair.
            QDate &d = onglet == 0 ? (debut ? _debut1 : _fin1) : (debut ? _debut3 : _fin3);
            // A picked date is shown at once; the report reloads on "Actualiser".
            if (const auto choisie =
                    DialogChoixDate::demander(this, d, QDate(2020, 1, 1), QDate::currentDate())) {
                d = *choisie;
                majDates();
            }
        });
        h->addWidget(b);
        return b;
    };
    du = champ(u"Du"_s, true);
    au = champ(u"Au"_s, false);
    auto *actualiser =
        new QPushButton(MaterialIcons::icone(u"search"_s, t.onPrimary, 16), u"Actualiser"_s);
    actualiser->setObjectName(u"actualiser%1"_s.arg(onglet + 1));
    // The button reloads the first report on tab 0 and the expenses report otherwise.
    connect(actualiser, &QPushButton::clicked, this,
            onglet == 0 ? &EtatsVenteScreen::_charger1 : &EtatsVenteScreen::_charger3);
    h->addWidget(actualiser);
    h->addStretch();
    return barre;
}

QWidget *EtatsVenteScreen::barreActualiser(const QString &texte,
                                           void (EtatsVenteScreen::*charger)()) {
    const AppTheme &t = AppTheme::current();
    auto *barre = new QWidget;
    auto *h = new QHBoxLayout(barre);
    h->setContentsMargins(0, 0, 0, 0);
    auto *l = new QLabel(texte);
    l->setStyleSheet(u"font-weight: bold;"_s);
    h->addWidget(l);
    h->addStretch();
    auto *actualiser =
        new QPushButton(MaterialIcons::icone(u"refresh"_s, t.onPrimary, 16), u"Actualiser"_s);
    connect(actualiser, &QPushButton::clicked, this, charger);
    h->addWidget(actualiser);
    return barre;
}

void EtatsVenteScreen::majDates() {
    _du1->setText(_debut1.toString(u"dd/MM/yyyy"_s));
    _au1->setText(_fin1.toString(u"dd/MM/yyyy"_s));
    _du3->setText(_debut3.toString(u"dd/MM/yyyy"_s));
    _au3->setText(_fin3.toString(u"dd/MM/yyyy"_s));
}

// Tab 0 sets the first pair and any other value sets the third. Nothing is reloaded.
void EtatsVenteScreen::setPeriode(int onglet, const QDate &debut, const QDate &fin) {
    (onglet == 0 ? _debut1 : _debut3) = debut;
    (onglet == 0 ? _fin1 : _fin3) = fin;
    majDates();
}

QString EtatsVenteScreen::libelleMode(const QString &mode) {
    static const QHash<QString, QString> libelles{
        {u"cash"_s, u"Especes"_s}, {u"especes"_s, u"Especes"_s},   {u"mobile"_s, u"Mobile Money"_s},
        {u"carte"_s, u"Carte"_s},  {u"virement"_s, u"Virement"_s}, {u"cheque"_s, u"Chèque"_s},
        {u"credit"_s, u"Credit"_s}};
    // An unknown mode shows as its key.
    return libelles.value(mode, mode);
}

QString EtatsVenteScreen::quantite(double q) {
    // Whole numbers show without decimals and others with one: 3.0 gives "3", 2.5 gives "2.5".
    return q == qRound64(q) ? QString::number(q, 'f', 0) : QString::number(q, 'f', 1);
}

void EtatsVenteScreen::_chargerTab(int index) {
    switch (index) {
    case 0:
        _charger1();
        break;
    case 1:
        _charger2();
        break;
    case 2:
        _charger3();
        break;
    case 3:
        _charger4();
        break;
    default:
        break;
    }
}

void EtatsVenteScreen::_charger1() {
    // _chargements counts loads per tab, in tab order.
    ++_chargements[0];
    const auto lus = _service->getEtatVentes(_debut1, _fin1);
    // A failed read becomes an empty list here, and its message goes to afficher at the end.
    const QList<EtatVenteLigne> lignes = lus.ouVide();
    QList<QStringList> texte;
    int nb = 0;
    double montant = 0, encaisse = 0, reste = 0;
    for (const EtatVenteLigne &l : lignes) {
        nb += l.nb;
        montant += l.montant;
        encaisse += l.encaisse;
        // The remainder per mode is amount minus cash collected. For 100000 billed and 80000
        // collected, it is 20000.
        reste += l.montant - l.encaisse;
        texte << QStringList{libelleMode(l.mode), QString::number(l.nb),
                             Formatters::montant(l.montant), Formatters::montant(l.encaisse),
                             Formatters::montant(l.montant - l.encaisse)};
    }
    // The totals row always comes last, at index lignes.size().
    texte << QStringList{u"%1 mode(s) · %2 vente(s)"_s.arg(lignes.size()).arg(nb),
                         QString::number(nb), Formatters::montant(montant),
                         Formatters::montant(encaisse), Formatters::montant(reste)};
    TableListe *t = _ventes.table;
    t->remplir(texte);
    // The loop stops before the totals row, which is styled separately below.
    for (int i = 0; i < lignes.size(); ++i) {
        t->accentuer(i, 0, couleurMode(lignes[i].mode));
        t->accentuer(i, 2);
        TeinteCellule::texte(t->item(i, 3), &AppTheme::success);
        const double r = lignes[i].montant - lignes[i].encaisse;
        TeinteCellule::texte(t->item(i, 4), siNonNul(r > 0, &AppTheme::error));
    }
    accentuerLigne(t, int(lignes.size()));
    TeinteCellule::texte(t->item(int(lignes.size()), 3), &AppTheme::success);
    TeinteCellule::texte(t->item(int(lignes.size()), 4), siNonNul(reste > 0, &AppTheme::error));
    // With no rows, the empty label is shown even though a totals row was built.
    _ventes.afficher(lignes.isEmpty(), lus.message);
}

void EtatsVenteScreen::_charger2() {
    ++_chargements[1];
    const auto lus = _service->getEtatCreances();
    const QList<EtatCreance> creances = lus.ouVide();
    QList<QStringList> texte;
    double total = 0;
    for (const EtatCreance &c : creances) {
        total += c.solde;
        texte << QStringList{c.nom, c.telephone,
                             c.dernierAchat ? c.dernierAchat->toString(u"dd/MM/yyyy HH:mm"_s)
                                            : u"-"_s,
                             Formatters::montant(c.solde)};
    }
    texte << QStringList{
        u"%1 client(s) debiteur(s)"_s.arg(creances.size()), {}, {}, Formatters::montant(total)};
    TableListe *t = _creances.table;
    t->remplir(texte);
    // `<=` includes the totals row, so every balance, total included, is shown in error colour.
    for (int i = 0; i <= creances.size(); ++i)
        t->accentuer(i, 3, &AppTheme::error);
    accentuerLigne(t, int(creances.size()));
    _creances.afficher(creances.isEmpty(), lus.message);
}

void EtatsVenteScreen::_charger3() {
    ++_chargements[2];
    const auto lus = _service->getEtatDepenses(_debut3, _fin3);
    const QList<EtatDepenseLigne> lignes = lus.ouVide();
    QList<QStringList> texte;
    int nb = 0;
    double caisse = 0, comptable = 0;
    for (const EtatDepenseLigne &l : lignes) {
        nb += l.nbOperations;
        caisse += l.totalCaisse;
        comptable += l.totalComptable;
        texte << QStringList{l.categorie.isEmpty() ? u"Non defini"_s : l.categorie,
                             QString::number(l.nbOperations), Formatters::montant(l.totalCaisse),
                             Formatters::montant(l.totalComptable),
                             Formatters::montant(l.totalCaisse + l.totalComptable)};
    }
    texte << QStringList{u"%1 motif(s) · %2 operation(s)"_s.arg(lignes.size()).arg(nb),
                         QString::number(nb), Formatters::montant(caisse),
                         Formatters::montant(comptable), Formatters::montant(caisse + comptable)};
    TableListe *t = _depenses.table;
    t->remplir(texte);
    // This loop also covers the totals row, which takes the summed amounts instead of a line's.
    for (int i = 0; i <= lignes.size(); ++i) {
        const bool total = i == lignes.size();
        const double c = total ? caisse : lignes[i].totalCaisse;
        const double k = total ? comptable : lignes[i].totalComptable;
        TeinteCellule::texte(t->item(i, 2), siNonNul(c > 0, &AppTheme::error));
        TeinteCellule::texte(t->item(i, 3), siNonNul(k > 0, &AppTheme::warning));
        t->accentuer(i, 4);
    }
    accentuerLigne(t, int(lignes.size()));
    _depenses.afficher(lignes.isEmpty(), lus.message);
}

void EtatsVenteScreen::_charger4() {
    ++_chargements[3];
    const auto lusTypes = _service->getEmballages();
    const auto lusCompte = _service->getEtatEmballagesCompte();
    const auto lusAffinite = _service->getEtatEmballagesAffinite();
    const QList<EmballageInfo> types = lusTypes.ouVide();
    // A failed type read fails both packaging lists, since their columns come from the types.
    const QString echecCompte = Lecture::premierEchec({lusTypes.message, lusCompte.message});
    const QString echecAffinite = Lecture::premierEchec({lusTypes.message, lusAffinite.message});
    // Liste holds widget pointers, so these copies point at the same widgets as _compte and
    // _affinite.
    for (const auto &[l, detenteurs, echec] :
         {std::tuple{_compte, lusCompte.ouVide(), echecCompte},
          std::tuple{_affinite, lusAffinite.ouVide(), echecAffinite}}) {
        QStringList entetes{u"Client"_s, u"Telephone"_s};
        QList<Qt::Alignment> alignements{kGauche, kGauche};
        QList<int> largeurs{170, 120};
        for (const EmballageInfo &e : types) {
            entetes << e.nom;
            alignements << Qt::AlignCenter;
            largeurs << 85;
        }
        // The trailing empty header is the hidden column, with width 0.
        entetes << u"Consignation"_s << u"Total emb."_s << QString();
        alignements << kDroite << kDroite;
        largeurs << 130 << 130 << 0;
        TableListe *t = l.table;
        t->setColonnes(entetes, alignements);
        // The same table is reused with a column count that can change, so every column is
        // unhidden again except the new last one.
        for (int c = 0; c < entetes.size(); ++c)
            t->setColumnHidden(c, c == entetes.size() - 1);
        t->setLargeurs(largeurs);
        QList<QStringList> texte;
        QList<double> sommes(types.size(), 0.0);
        double consigne = 0, valeur = 0;
        for (const EtatEmballageClient &d : detenteurs) {
            QStringList ligne{d.nom, d.telephone};
            for (int i = 0; i < types.size(); ++i) {
                // A type the customer does not hold counts as 0.
                const double q = d.emballages.value(types[i].id, 0.0);
                sommes[i] += q;
                ligne << quantite(q);
            }
            consigne += d.consigne;
            valeur += d.totalEmballages(types);
            ligne << Formatters::montant(d.consigne)
                  << Formatters::montant(d.totalEmballages(types));
            texte << ligne;
        }
        // The footer leaves the phone column blank and sums each type's quantity.
        QStringList pied{u"%1 client(s)"_s.arg(detenteurs.size()), {}};
        for (double s : sommes)
            pied << quantite(s);
        pied << Formatters::montant(consigne) << Formatters::montant(valeur);
        texte << pied;
        t->remplir(texte);
        const int nbTypes = int(types.size());
        for (int i = 0; i < texte.size(); ++i) {
            // Row detenteurs.size() is the footer; every type cell there is emphasized.
            const bool total = i == detenteurs.size();
            for (int k = 0; k < nbTypes; ++k)
                if (total || detenteurs[i].emballages.value(types[k].id, 0.0) > 0)
                    t->accentuer(i, 2 + k);
            const double c = total ? consigne : detenteurs[i].consigne;
            const double v = total ? valeur : detenteurs[i].totalEmballages(types);
            TeinteCellule::texte(t->item(i, 2 + nbTypes), siNonNul(c > 0, &AppTheme::warning));
            TeinteCellule::texte(t->item(i, 3 + nbTypes), siNonNul(v > 0, &AppTheme::accent));
        }
        accentuerLigne(t, int(detenteurs.size()));
        Liste copie = l;
        // Unlike the other reports, these lists also show the empty state on any read failure,
        // even if some holders were read.
        copie.afficher(detenteurs.isEmpty() || !echec.isEmpty(), echec);
    }
}
