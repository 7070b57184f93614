// Times the data page's two heavy operations on a real server: the import of 10 000
// products from an xlsx workbook (target < 5 s) and the CSV export of a year of sales
// (target < 2 s). Run through scripts/bench, which starts a private server.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/donnees/export_service.h"
#include "services/donnees/import_service.h"
#include "support/classeur_xlsx.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

double secondes(const QElapsedTimer &t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int produits = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int ventes = argc > 2 ? std::atoi(argv[2]) : 100000;
    TestDatabase::preparer(u"bench_donnees"_s);
    DatabaseService &db = TestDatabase::service();
    QTemporaryDir dossier;

    // Import: a workbook as a spreadsheet program writes it, every column filled.
    QList<QStringList> lignes{{u"Nom"_s, u"Référence"_s, u"Catégorie"_s, u"Unité"_s,
                               u"Prix achat"_s, u"Stock actuel"_s, u"Stock minimum"_s,
                               u"PV standard"_s, u"PV spécial 1"_s, u"PV spécial 2"_s,
                               u"PV spécial 3"_s}};
    for (int i = 0; i < produits; ++i)
        lignes << QStringList{u"Produit %1"_s.arg(i),
                              u"REF-%1"_s.arg(i),
                              i % 3 ? u"biere"_s : u"sucrerie"_s,
                              u"casier"_s,
                              QString::number(4000 + i % 500),
                              QString::number(i % 90),
                              u"5"_s,
                              QString::number(6500 + i % 700),
                              u"6400"_s,
                              u"6300"_s,
                              u"6200.5"_s};
    const QString classeur = dossier.filePath(u"produits.xlsx"_s);
    ClasseurXlsx::ecrireTableau(classeur, lignes);
    // Imported and exported by an administrator, as from the data page.
    AuthService auth(db);
    SessionTest::connecter(auth);
    ImportService import(db, auth);
    QElapsedTimer t;
    t.start();
    const ImportResult r = import.importerProduits(classeur);
    const double dureeImport = secondes(t);
    if (r.inseres != produits || !r.erreurs.isEmpty()) {
        std::fprintf(stderr, "import: %d stored, %d errors\n", r.inseres,
                     static_cast<int>(r.erreurs.size()));
        return 1;
    }
    std::printf("import of %d products from xlsx: %.2f s (target < 5 s)\n", produits, dureeImport);

    // Export: a year of sales, a third of them to account customers.
    db.query(u"INSERT INTO clients (nom, telephone) SELECT CONCAT('Client ', seq), "
             "CONCAT('+229 97 ', seq) FROM seq_1_to_500"_s);
    db.query(u"INSERT INTO folios (client_id, statut, montant_total, montant_paye, "
             "mode_paiement, created_at) SELECT IF(seq % 3 = 0, seq % 500 + 1, NULL), "
             "IF(seq % 50 = 0, 'annule', 'ferme'), 6500 * (seq % 9 + 1), 6500 * (seq % 9 + 1), "
             "'cash', '2026-01-01 07:00:00' + INTERVAL (seq * 31536000 DIV %1) SECOND "
             "FROM seq_1_to_%1"_s.arg(ventes));
    ExportService exporter(db, auth, dossier.filePath(u"exports"_s));
    t.restart();
    const std::optional<QString> fichier = exporter.exporterVentes(
        QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    const double dureeExport = secondes(t);
    if (!fichier)
        return 1;
    std::printf("export of a year of sales (%d sales): %.2f s (target < 2 s)\n", ventes,
                dureeExport);
    return 0;
}
