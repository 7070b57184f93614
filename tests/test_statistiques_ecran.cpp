// The statistics page offscreen: presets, a custom range, the two tabs and the print flow
// over a small data set; the pure rules of the tabs; the report PDF read back.
#include "core/theme/app_theme.h"
#include "core/widgets/action_document.h"
#include "core/widgets/filtre_chip.h"
#include "screens/statistiques/anneau_modes.h"
#include "screens/statistiques/graphique_ca.h"
#include "screens/statistiques/kpi_tab.h"
#include "screens/statistiques/rapport_pdf.h"
#include "screens/statistiques/statistiques_screen.h"
#include "screens/statistiques/top_produits_tab.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "support/donnees_test.h"
#include "support/pdf_lu.h"
#include "support/test_database.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs a statement with named bindings on the shared test database. The screen's Services are
// built on that same service, so seeded rows are what the screen loads.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

// Seeds one sale and writes its paid amount as its cash amount too. The new row id from
// lastInsertId links the optional product line to the sale.
void folio(const QString &quand, double total, double paye, int produit = 0) {
    const int id = static_cast<int>(
        sql(u"INSERT INTO folios (created_at, montant_total, montant_paye, montant_especes) "
            "VALUES (:t, :m, :p, :p)"_s,
            {{u"t"_s, quand}, {u"m"_s, total}, {u"p"_s, paye}})
            .lastInsertId);
    // A zero product means no line, so the sale adds to revenue but to no top-products table. With
    // a product, one line of quantity 2 carries the whole total.
    if (produit)
        sql(u"INSERT INTO folio_lignes (folio_id, boisson_id, quantite, montant) VALUES (:f, "
            ":b, 2, :m)"_s,
            {{u"f"_s, id}, {u"b"_s, produit}, {u"m"_s, total}});
}

// Builds a daily record at midnight of the given day. emb defaults to 0, and a bool passed there
// becomes 1.0 or 0.0.
StatCaveJour jour(const QDate &d, int nb, double ca, double paye, double emb = 0) {
    return StatCaveJour{d.startOfDay(), nb, ca, paye, emb};
}

// The labels of a widget tree, in order.
QStringList textes(const QWidget *w) {
    QStringList out;
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

} // namespace

// Drives the statistics screen offscreen, and its tabs, chart and report builder on their own,
// against one test database that is emptied before each test.
class TestStatistiquesEcran : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;

    // Builds the screen on the requested tab at the given width and 800 high, then waits until it
    // is exposed and its first load ends, so each test starts from loaded figures. qFatal stops
    // the whole run if the window never appears.
    std::unique_ptr<StatistiquesScreen> ouvrir(int onglet = 0, int largeur = 1280) {
        auto e = std::make_unique<StatistiquesScreen>(composition->partages(), onglet);
        e->resize(largeur, 800);
        e->show();
        if (!QTest::qWaitForWindowExposed(e.get()))
            qFatal("screen not shown");
        attendre(*e);
        return e;
    }

    static void attendre(StatistiquesScreen &e) {
        // The spy is made only while loading, because a finished load has already emitted charge
        // and waiting then would time out. A timeout records a failure but only leaves this
        // helper.
        if (e.loading()) {
            QSignalSpy charge(&e, &StatistiquesScreen::charge);
            QVERIFY(charge.wait(5000));
        }
    }

private slots:
    void initTestCase() {
        // The theme is applied before any widget exists. The Services composition is built once
        // and shared by every test, while rows are reset in init.
        AppTheme::light().apply();
        TestDatabase::preparer(u"statistiques_ecran"_s);
        composition = std::make_unique<Services>(TestDatabase::service());
    }

    void init() {
        // Every test starts with only cave 1, whose A5 invoice format the print test relies on.
        TestDatabase::vider();
        sql(u"INSERT INTO caves (id, nom, format_facture, devise) VALUES (1, 'Cave Test', 'A5', "
            "'FCFA')"_s);
    }

    void ongletInitial_data() {
        // Out-of-range indexes are clamped to the two tabs: 5 opens the last one and -1 the first.
        QTest::addColumn<int>("demande");
        QTest::addColumn<int>("ouvert");
        QTest::newRow("rapport") << 1 << 1;
        QTest::newRow("above") << 5 << 1;
        QTest::newRow("below") << -1 << 0;
    }

    void ongletInitial() {
        QFETCH(int, demande);
        QFETCH(int, ouvert);
        auto e = ouvrir(demande);
        QCOMPARE(e->onglets()->currentIndex(), ouvert);
        // Whatever the tab, the screen opens on the month preset.
        QCOMPARE(e->preset(), StatistiquesScreen::Preset::month);
    }

    void debutPreset_data() {
        // Weeks start on Monday. 15 March 2026 is a Sunday, so its week begins on 9 March.
        QTest::addColumn<int>("preset");
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<QDate>("debut");
        using P = StatistiquesScreen::Preset;
        QTest::newRow("week on Monday") << int(P::week) << QDate(2026, 3, 9) << QDate(2026, 3, 9);
        QTest::newRow("week on Sunday") << int(P::week) << QDate(2026, 3, 15) << QDate(2026, 3, 9);
        QTest::newRow("month on the 1st")
            << int(P::month) << QDate(2026, 3, 1) << QDate(2026, 3, 1);
        QTest::newRow("year on 1 January")
            << int(P::year) << QDate(2026, 1, 1) << QDate(2026, 1, 1);
        QTest::newRow("year") << int(P::year) << QDate(2026, 3, 12) << QDate(2026, 1, 1);
        QTest::newRow("today") << int(P::today) << QDate(2026, 3, 12) << QDate(2026, 3, 12);
    }

    void debutPreset() {
        QFETCH(int, preset);
        QFETCH(QDate, aujourdhui);
        QFETCH(QDate, debut);
        // debutPreset is static and takes today as an argument, so these rows do not depend on the
        // clock.
        QCOMPARE(StatistiquesScreen::debutPreset(StatistiquesScreen::Preset(preset), aujourdhui),
                 debut);
    }

    // Presets, a custom range and both tabs over real figures.
    void presetsEtPeriode() {
        // Two March sales have Castel lines and the February sale has none. For 1–12 March the
        // previous period is 17–28 February, which holds the 4 000 sale.
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .categorie = u"Bière"_s});
        folio(u"2026-03-10 10:00:00"_s, 10000, 10000, castel);
        folio(u"2026-03-12 10:00:00"_s, 5000, 2000, castel);
        folio(u"2026-02-20 10:00:00"_s, 4000, 4000);

        auto e = ouvrir();
        // The fixed date is set after opening, so the first load used the real clock. The month
        // chip click reloads from 12 March.
        e->aujourdhui = [] { return QDate(2026, 3, 12); };
        e->chip(StatistiquesScreen::Preset::month)->click();
        // The click only starts a load; the figures arrive once charge is emitted.
        QVERIFY(e->loading());
        QVERIFY(!e->boutonImprimer()->isHidden()); // stays during later loads
        attendre(*e);
        QCOMPARE(e->debut(), QDate(2026, 3, 1));
        // 10 000 + 5 000 in March. The February sale only feeds the previous-period figure.
        QCOMPARE(e->kpis()->caTtc, 15000.0);
        QCOMPARE(e->kpis()->caTtcPrec, 4000.0);
        // Only days with sales get an entry: 10 and 12 March.
        QCOMPARE(e->jours().size(), 2);
        QVERIFY(e->chip(StatistiquesScreen::Preset::month)->isChecked());
        // The custom chip is shown only while a custom range is active.
        QVERIFY(e->chip(StatistiquesScreen::Preset::custom)->isHidden());
        const QStringList kpis = textes(e->kpiTab());
        QVERIFY(kpis.contains(u"CA Période"_s));
        QVERIFY(kpis.contains(u"▲ +275.0%"_s)); // 15 000 against 4 000
        QVERIFY(e->kpiTab()->findChild<GraphiqueCa *>());

        // A cancelled picker keeps everything.
        e->choisirPeriode = [](const QDate &, const QDate &) {
            return std::optional<std::pair<QDate, QDate>>();
        };
        // Calling the slot directly skips the chip. With the picker cancelled no load starts, so
        // loading is false at once.
        e->_pickCustom();
        QVERIFY(!e->loading());
        QCOMPARE(e->preset(), StatistiquesScreen::Preset::month);

        e->choisirPeriode = [](const QDate &, const QDate &) {
            // 12 to 12 March holds only the 5 000 sale, and a one-day range labels the chip with
            // that single date.
            return std::optional(std::make_pair(QDate(2026, 3, 12), QDate(2026, 3, 12)));
        };
        e->_pickCustom();
        attendre(*e);
        QCOMPARE(e->preset(), StatistiquesScreen::Preset::custom);
        QCOMPARE(e->kpis()->nbVentes, 1);
        QVERIFY(!e->chip(StatistiquesScreen::Preset::custom)->isHidden());
        QCOMPARE(e->chip(StatistiquesScreen::Preset::custom)->text(), u"12 mars"_s);
        // One day with sales: no curve.
        QVERIFY(!e->kpiTab()->findChild<GraphiqueCa *>());

        // The second tab lists Castel alone, hence the "TOP 1" titles. It builds no packaging
        // table because this data has no packaging sales.
        e->onglets()->setCurrentIndex(1);
        const QStringList top = textes(e->topProduitsTab());
        QVERIFY(top.contains(u"TOP 1 BOISSONS"_s));
        QVERIFY(top.contains(u"TOTAL TOP 1"_s));
        QVERIFY(!e->topProduitsTab()->findChild<QWidget *>(u"tableauEmballages"_s));

        // Back to a preset: the custom chip goes.
        e->chip(StatistiquesScreen::Preset::today)->click();
        attendre(*e);
        QVERIFY(e->chip(StatistiquesScreen::Preset::custom)->isHidden());
    }

    // A newer period replaces a load still under way: only its figures are stored.
    void chargementPlusRecent() {
        folio(u"2026-03-12 10:00:00"_s, 5000, 5000);
        folio(u"2026-01-05 10:00:00"_s, 7000, 7000);
        auto e = ouvrir();
        e->aujourdhui = [] { return QDate(2026, 3, 12); };
        QSignalSpy charge(e.get(), &StatistiquesScreen::charge);
        e->_applyPreset(StatistiquesScreen::Preset::today);
        e->_applyPreset(StatistiquesScreen::Preset::year);
        QVERIFY(charge.wait(5000));
        // The extra wait lets the superseded load finish, so a second charge emission would be
        // counted.
        QTest::qWait(50);
        QCOMPARE(charge.size(), 1);
        QCOMPARE(e->kpis()->caTtc, 12000.0);
    }

    void impression() {
        // A custom range in 2025 holds no sale, so the prompt reports zero days and zero sales.
        auto e = ouvrir();
        e->choisirPeriode = [](const QDate &, const QDate &) {
            return std::optional(std::make_pair(QDate(2025, 3, 1), QDate(2025, 3, 15)));
        };
        e->_pickCustom();
        attendre(*e);
        QString texte;
        std::optional<DocumentImprimable> montre;
        // The choice hook records the prompt text and answers "apercu", which routes to
        // montrerApercu. That hook captures the document instead of opening a preview.
        e->action()->choisir = [&](const QString &t, const QString &) {
            texte = t;
            return u"apercu"_s;
        };
        e->action()->montrerApercu = [&](const DocumentImprimable &d, const QByteArray &) {
            montre = d;
        };
        e->boutonImprimer()->click();
        QCOMPARE(texte, u"Rapport du 1 mars 2025 → 15 mars 2025\n0 jour(s) · 0 vente(s)"_s);
        QVERIFY(montre);
        // The file name carries both dates as dd-MM-yyyy, and the test appends the extension
        // itself.
        QCOMPARE(montre->nomFichier + u".pdf"_s, u"Stats_01-03-2025_15-03-2025.pdf"_s);
        // A5 comes from the cave row inserted in init, and the preview offers no orientation
        // choice.
        QCOMPARE(montre->format, u"A5"_s);
        QVERIFY(!montre->apercu.choixOrientation);
        // The document is built again as an A5 PDF with false as the flag, then read back to check
        // its title.
        PdfLu a5(montre->construire(u"A5"_s, false));
        QVERIFY(a5.pret());
        QVERIFY(a5.texte(0).contains(u"RAPPORT DE STATISTIQUES"_s));
    }

    void texteTendance_data() {
        // Results have one decimal and an explicit sign. Equal figures give "+0.0%", and a fall of
        // 0.001 % rounds to "-0.0%" but keeps its minus.
        QTest::addColumn<double>("courant");
        QTest::addColumn<double>("precedent");
        QTest::addColumn<QString>("texte");
        QTest::newRow("rise") << 150000.0 << 100000.0 << u"+50.0%"_s;
        QTest::newRow("fall") << 150000.0 << 200000.0 << u"-25.0%"_s;
        QTest::newRow("equal") << 100.0 << 100.0 << u"+0.0%"_s;
        QTest::newRow("tiny fall") << 99999.0 << 100000.0 << u"-0.0%"_s;
    }

    void texteTendance() {
        QFETCH(double, courant);
        QFETCH(double, precedent);
        QFETCH(QString, texte);
        // The percentage is computed here; texteTendance only formats it.
        QCOMPARE(KpiTab::texteTendance((courant - precedent) / precedent * 100.0), texte);
    }

    void decimation_data() {
        // Up to 30 days every point is kept. Beyond that, 31 days keep 16, 60 keep 21 and 366 keep
        // 30.
        QTest::addColumn<int>("jours");
        QTest::addColumn<int>("gardes");
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("30") << 30 << 30;
        QTest::newRow("31") << 31 << 16;
        QTest::newRow("60") << 60 << 21;
        QTest::newRow("366") << 366 << 30;
    }

    void decimation() {
        QFETCH(int, jours);
        QFETCH(int, gardes);
        const QList<int> i = GraphiqueCa::indicesGardes(jours);
        QCOMPARE(i.size(), gardes);
        // Only the count and the two ends are checked: the first and last day are always kept,
        // whatever the spacing between.
        QCOMPARE(i.first(), 0);
        QCOMPARE(i.last(), jours - 1);
    }

    // Labels: weekdays up to ten points, "d/M" from eleven; dots below fifteen points; the
    // dashed packaging line joins only the days that have some.
    void courbe() {
        QList<StatCaveJour> dix;
        QList<StatCaveJour> onze;
        // Fifteen days from Monday 2 March 2026, with distinct revenues of 1000 + i. Only the
        // fourth day, 5 March, has packaging, worth 1.0.
        for (int i = 0; i < 15; ++i) {
            const StatCaveJour j = jour(QDate(2026, 3, 2).addDays(i), 1, 1000 + i, 1000, i == 3);
            if (i < 10)
                dix << j;
            if (i < 11)
                onze << j;
        }
        GraphiqueCa g10(dix, false);
        // With ten points the labels are weekday names, starting with Monday, and the curve has
        // dots.
        QCOMPARE(g10.etiquettes().first(), u"lun."_s);
        QVERIFY(g10.aPoints());
        QVERIFY(g10.aLigneEmballages());
        GraphiqueCa g11(onze, true);
        // Eleven points switch to day/month labels, from 2/3 through 12/3.
        QCOMPARE(g11.etiquettes().first(), u"2/3"_s);
        QCOMPARE(g11.etiquettes().last(), u"12/3"_s);
        QList<StatCaveJour> quinze = onze;
        for (int i = 11; i < 15; ++i)
            quinze << jour(QDate(2026, 3, 2).addDays(i), 1, 500, 500);
        QVERIFY(!GraphiqueCa(quinze, false).aPoints());
        // Neither day has packaging, so there is no dashed line. With a largest revenue of 100,
        // the chart top is 120.
        QList<StatCaveJour> sansEmb{jour(QDate(2026, 3, 2), 1, 100, 100),
                                    jour(QDate(2026, 3, 3), 1, 0, 0)};
        GraphiqueCa g2(sansEmb, false);
        QVERIFY(!g2.aLigneEmballages());
        QCOMPARE(g2.sommet(), 120.0);
    }

    void kpiTab() {
        KpiTab tab;
        tab.resize(1000, 900);
        // With no record and the last flag set, the tab builds no content.
        tab.setDonnees(std::nullopt, {}, {}, QString(), true);
        QVERIFY(!tab.contenu());
        StatKpis k;
        // Revenue equals the previous period, with 10 sales against 4. That gives sales +150 % and
        // a basket of 10 000 against 25 000.
        k.caTtc = 100000;
        k.nbVentes = 10;
        k.caTtcPrec = 100000;
        k.nbPrec = 4;
        k.caPaye = 50000;
        k.depCaisse = 90000; // net cash below 0
        const QList<StatCaveJour> jours{jour(QDate(2026, 3, 2), 5, 50000, 25000),
                                        jour(QDate(2026, 3, 3), 5, 50000, 25000)};
        // Mobile holds 5 000 of 100 000, so its legend reads 5.0 %. Its ring slice, under 8 %,
        // gets no label.
        const QList<StatModePaiement> modes{{u"especes"_s, 95000, 9}, {u"mobile"_s, 5000, 1}};
        tab.setDonnees(k, jours, modes, QString(), false);
        tab.show();
        const QStringList t = textes(tab.contenu());
        QVERIFY(t.contains(u"▲ +150.0%"_s)); // sales count
        QVERIFY(t.contains(u"▼ -60.0%"_s));  // basket 10 000 against 25 000
        QVERIFY(t.contains(u"▲ +0.0%"_s));   // equal revenue
        // The net cash widget's "negatif" property is true here, since cash expenses of 90 000
        // exceed the 50 000 paid.
        QVERIFY(tab.contenu()->findChild<QWidget *>(u"netEspeces"_s)->property("negatif").toBool());
        QCOMPARE(tab.contenu()->findChild<QLabel *>(u"legende_mobile"_s)->text(), u"5.0%"_s);
        auto *anneau = tab.contenu()->findChild<AnneauModes *>();
        QVERIFY(anneau);
        QCOMPARE(anneau->serie()->slices().at(1)->label(), QString()); // under 8 %
        // 50 000 paid out of 100 000 revenue.
        QCOMPARE(tab.contenu()->findChild<QLabel *>(u"recap_1"_s)->text(), u"50.0 %"_s);
        // Equal best days: the later one.
        QVERIFY(
            tab.contenu()->findChild<QLabel *>(u"recap_2"_s)->text().startsWith(u"mar. 3 mars"_s));

        // No sale: no trend, no modes, no curve, dashes in the recap.
        tab.setDonnees(StatKpis(), {}, {}, QString(), false);
        // Joining all labels lets one contains call search the whole tab.
        QVERIFY(!textes(tab.contenu()).join(u'|').contains(u"vs période préc."_s));
        QVERIFY(!tab.contenu()->findChild<AnneauModes *>());
        QCOMPARE(tab.contenu()->findChild<QLabel *>(u"recap_1"_s)->text(), u"–"_s);
        QCOMPARE(tab.contenu()->findChild<QLabel *>(u"recap_2"_s)->text(), u"–"_s);
    }

    void topProduitsTab() {
        TopProduitsTab tab;
        // With the flag set the state is 0; without it and with no data it is 1. Packaging rows
        // give state 2 even though no drink was sold, so the drinks table is absent.
        tab.setDonnees({}, {}, QString(), true);
        QCOMPARE(tab.etat(), 0);
        tab.setDonnees({}, {}, QString(), false);
        QCOMPARE(tab.etat(), 1);
        tab.setDonnees({}, {{u"Casier"_s, 3, 0, 1}, {u"Palette"_s, 1, 0, 1}}, QString(), false);
        QCOMPARE(tab.etat(), 2);
        QVERIFY(!tab.contenu()->findChild<QWidget *>(u"tableauBoissons"_s));
        const QStringList t = textes(tab.contenu());
        QCOMPARE(t.count(u"0.0 %"_s), 2); // a total of 0
        QCOMPARE(TopProduitsTab::_couleurCat(u"Bière"_s), QColor(0xF3, 0x9C, 0x12));
        // Category matching is exact: "Biere " without the accent and with a trailing space gets a
        // different colour from "Bière".
        QCOMPARE(TopProduitsTab::_couleurCat(u"Biere "_s), QColor(0x1A, 0x3A, 0x5C));
        // Whole quantities print without decimals, while 2.5 keeps one. 427 of 1000 gives 42.7 %.
        QCOMPARE(TopProduitsTab::_fmtQte(12.0), u"12"_s);
        QCOMPARE(TopProduitsTab::_fmtQte(2.5), u"2.5"_s);
        QCOMPARE(TopProduitsTab::part(427, 1000), u"42.7 %"_s);
    }

    // 1 January to 1 February is 31 days apart: the daily table; one day more: the monthly
    // one, a row per month.
    void rapportEvolution() {
        // Three days give 1 800 revenue and 1 300 received. The span of 1 January to 1 February
        // still uses the daily table.
        RapportStatsArgs a;
        a.config.nom = u"Cave Test"_s;
        a.config.devise = u"EUR"_s;
        a.jours = {jour(QDate(2025, 1, 3), 2, 1000, 800), jour(QDate(2025, 1, 20), 1, 500, 500),
                   jour(QDate(2025, 2, 1), 1, 300, 0)};
        a.kpis.caTtc = 1800;
        a.kpis.caPaye = 1300;
        a.kpis.nbVentes = 4;
        a.modes = {{u"credit"_s, 500, 1}};
        a.debut = QDate(2025, 1, 1);
        a.fin = QDate(2025, 2, 1);
        // From here on, jour names this PDF reader and hides the jour helper for the rest of the
        // function.
        PdfLu jour(buildRapportPdf(a, u"A4"_s));
        QVERIFY(jour.pret());
        const QString t = jour.texte(0);
        QVERIFY(t.contains(u"ÉVOLUTION JOURNALIÈRE DU CA"_s));
        QVERIFY(t.contains(u"03/01/2025"_s));
        // The group separator may be a space or a narrow no-break space, so both spellings are
        // accepted.
        QVERIFY(t.contains(u"1 800 EUR"_s) || t.contains(u"1\u202F800 EUR"_s));
        QVERIFY(t.contains(u"38.5 %"_s)); // 500 of the 1 300 received
        QVERIFY(t.contains(u"3 jour(s)"_s));
        QVERIFY(t.contains(u"Imprimé le "_s));
        QVERIFY(t.contains(u"Page 1/1"_s));

        a.fin = QDate(2025, 2, 2);
        PdfLu mois(buildRapportPdf(a, u"A5"_s));
        // The monthly report on A5 may run over several pages, so the texts of the first and last
        // pages are searched together.
        const QString m = mois.texte(0) + mois.texte(mois.pages() - 1);
        QVERIFY(m.contains(u"ÉVOLUTION MENSUELLE DU CA"_s));
        QVERIFY(m.contains(u"janv. 2025"_s));
        QVERIFY(m.contains(u"févr. 2025"_s));
        QVERIFY(!m.contains(u"03/01/2025"_s));
        // A5 in PDF points is 420 by 595.
        QCOMPARE(mois.taille(0).toSize(), QSize(420, 595));
    }
};

// QTEST_MAIN builds a QApplication, which the widgets shown here need.
QTEST_MAIN(TestStatistiquesEcran)
#include "test_statistiques_ecran.moc"
