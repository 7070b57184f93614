// The order history over 5 000 orders carrying 10 packaging types: the tab built and shown
// (target under 300 ms), then each filter applied (state, supplier, period; under 300 ms
// each). Run through scripts/bench, which starts a private server.
#include "core/theme/app_theme.h"
#include "screens/fournisseur/appros_tab.h"
#include "screens/fournisseur/modele_appros.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/parametres/parametres_service.h"
#include "support/test_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtTest>
#include <cstdio>

using namespace Qt::StringLiterals;

// Times the order history tab from building to a shown window, then three filter changes, on 5 000
// orders generated in memory rather than read from the database. The same ApprosTab instance takes
// each filter in turn, so each timing includes only the work that one setter, plus the pending
// events, triggers. The row count is read before any filter and again after the period search, and
// both are printed with the timings.
int main(int argc, char **argv) {
    // A platform already set in the environment is kept; otherwise the offscreen one lets the tab
    // be shown and exposed without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::light().apply();
    TestDatabase::preparer(u"bench_historique_commandes"_s);
    DatabaseService &db = TestDatabase::service();
    AuthService auth(db);
    ParametresService parametres(db, auth);

    QList<Fournisseur> fournisseurs;
    for (int i = 1; i <= 20; ++i) {
        Fournisseur f;
        f.id = i;
        f.nom = u"Fournisseur %1"_s.arg(i);
        fournisseurs << f;
    }
    const QStringList statuts{u"en_attente"_s, u"recu"_s, u"partiel"_s, u"annule"_s};
    QList<StockAppro> appros;
    const QDate aujourdhui = QDate::currentDate();
    // Worked case for i = 61: id 4939, supplier 2, status recu, ordered yesterday (61 % 60 = 1),
    // amount 61 000, packaging types 1, 2 and 3. Dates cycle over 0 to 59 days back.
    for (int i = 0; i < 5000; ++i) {
        StockAppro a;
        a.id = 5000 - i;
        a.fournisseurId = 1 + i % 20;
        a.fournisseurNom = fournisseurs.at(i % 20).nom;
        a.statut = statuts.at(i % 4);
        a.dateCommande = aujourdhui.addDays(-(i % 60)).toString(Qt::ISODate);
        a.montantTotal = 1000.0 * (i % 97);
        for (int l = 0; l < 3; ++l)
            a.lignes << StockApproLigne{l, l, u"Produit %1"_s.arg(l), u"casier"_s, 10, 10, 500};
        for (int e = 0; e < 3; ++e)
            a.emballages << ApproEmballageLigne{u"Emballage type %1"_s.arg((i + e) % 10),
                                                double(1 + e), 0};
        appros << a;
    }

    QElapsedTimer t;
    t.start();
    // The timer started before construction, so chargement covers the model fill, the layout and
    // the first exposure of the window.
    ApprosTab tab(auth, parametres, appros, QString(), fournisseurs, {});
    tab.resize(1400, 800);
    tab.show();
    if (!QTest::qWaitForWindowExposed(&tab))
        qFatal("tab not shown");
    const qint64 chargement = t.elapsed();
    const int lignes = tab.modele()->rowCount();

    t.restart();
    tab.setStatut(u"receptionne"_s);
    // Events queued by the setter are handled inside the timed window, so deferred refreshes count
    // in the measure.
    QCoreApplication::processEvents();
    const qint64 etat = t.elapsed();
    t.restart();
    tab.setFournisseur(3);
    QCoreApplication::processEvents();
    const qint64 fournisseur = t.elapsed();
    t.restart();
    // Supplier and status are reset before the period is set. Dates run from 0 to 59 days back, so
    // a start 59 days back keeps every order.
    tab.setFournisseur(std::nullopt);
    tab.setStatut(u"tous"_s);
    tab.setDebutSaisie(aujourdhui.addDays(-59));
    tab._rechercher();
    QCoreApplication::processEvents();
    const qint64 periode = t.elapsed();

    std::printf("historique commandes: %d lignes (%lld colonnes d'emballages)\n", lignes,
                static_cast<long long>(tab.modele()->columnCount() - ModeleAppros::NbFixes));
    std::printf("  chargement et affichage : %lld ms (cible < 300)\n",
                static_cast<long long>(chargement));
    std::printf("  filtre état             : %lld ms (cible < 300)\n",
                static_cast<long long>(etat));
    std::printf("  filtre fournisseur      : %lld ms (cible < 300)\n",
                static_cast<long long>(fournisseur));
    std::printf("  période de 60 jours     : %lld ms, %d lignes (cible < 300)\n",
                static_cast<long long>(periode), tab.modele()->rowCount());
    return 0;
}
