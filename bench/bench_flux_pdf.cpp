// The drinks-flow PDF for 2 000 products laid out on the background worker, as the tab
// does it: the time from the request to the bytes (target under 1 s), and how long the
// UI thread went without running its event loop meanwhile, measured by a 10 ms timer.
#include "screens/stock/flux_boissons_pdf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// 2 000 products in six categories, a third with two sale prices and a purchase line.
FluxPdfArgs rapport(int produits) {
    const QStringList noms{u"biere"_s, u"eau"_s, u"jus"_s, u"sucrerie"_s, u"vin"_s, u"whisky"_s};
    FluxPdfArgs a;
    a.config.nom = u"Cave du banc d'essai"_s;
    a.config.adresse = u"Zone industrielle, lot 4"_s;
    a.ventes = a.entrees = a.defectueux = a.transferts = true;
    a.debut = QDateTime::currentDateTime().addDays(-30);
    a.fin = QDateTime::currentDateTime();
    for (const QString &n : noms)
        a.categories.append({n, {}, 0, 0, 0});
    for (int i = 0; i < produits; ++i) {
        ProduitSortiCategorie &c = a.categories[i % noms.size()];
        ProduitSortiProduit p;
        p.nom = u"Produit %1 %2"_s.arg(c.nom).arg(i, 4, 10, QLatin1Char('0'));
        p.prixStandard = 500 + i % 7 * 50;
        p.lignesVente = {{p.prixStandard, 12, p.prixStandard * 12}};
        if (i % 3 == 0) {
            p.lignesVente.append({p.prixStandard + 100, 3.5, (p.prixStandard + 100) * 3.5});
            p.lignesAchat = {{p.prixStandard - 100, 24, (p.prixStandard - 100) * 24}};
        }
        p.qteDefectueux = i % 5 == 0 ? 1 : 0;
        p.qteTransferee = i % 4;
        p.qteRecue = i % 6;
        for (const auto &l : p.lignesVente)
            c.totalVendu += l.montant;
        for (const auto &l : p.lignesAchat)
            c.totalAchat += l.montant;
        c.totalDefectueux += p.qteDefectueux * p.prixStandard;
        c.produits.append(p);
    }
    return a;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const FluxPdfArgs args = rapport(2000);

    // Once off the clock: the fonts are read on the first build.
    genererFluxPdfBytesV2(args);

    for (const QString &format : {u"A4"_s, u"A5"_s}) {
        FluxPdfArgs a = args;
        a.config.formatFacture = format;
        QElapsedTimer horloge, depuisTic;
        qint64 plusLongTrou = 0;
        int tics = 0;
        QTimer tic;
        tic.setInterval(10);
        QObject::connect(&tic, &QTimer::timeout, [&] {
            plusLongTrou = std::max(plusLongTrou, depuisTic.restart());
            ++tics;
        });
        QFutureWatcher<QByteArray> veilleur;
        QByteArray pdf;
        qint64 duree = 0;
        QObject::connect(&veilleur, &QFutureWatcher<QByteArray>::finished, [&] {
            duree = horloge.elapsed();
            pdf = veilleur.result();
            app.quit();
        });
        horloge.start();
        depuisTic.start();
        tic.start();
        veilleur.setFuture(genererFluxPdfEnArrierePlan(a));
        app.exec();
        tic.stop();
        const PlanFluxPdf plan = planFluxPdf(format, 4, 0);
        std::printf("flux PDF %s, 2000 products, 4 options: %lld ms (target < 1000), %lld KB, "
                    "UI thread: %d ticks of 10 ms, longest gap %lld ms (rows per page %d/%d)\n",
                    qPrintable(format), duree, qint64(pdf.size() / 1024), tics, plusLongTrou,
                    plan.capacitePremiere, plan.capaciteSuivante);
    }
    return 0;
}
