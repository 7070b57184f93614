// ExportService against the real server: each list byte for byte over a small fixture, the
// value rules, the file names and the failures that write no file.
#include "core/utils/fichier_csv.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/donnees/export_service.h"
#include "support/disque_test.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs one statement with named values on the shared test database. Callers here only insert
// fixture rows and ignore the result.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

// Reads the whole file. It returns empty bytes when the export gave no path or the file cannot be
// opened, so a failed export never equals an expected file, which always starts with kBom.
QByteArray lire(const std::optional<QString> &chemin) {
    if (!chemin)
        return {};
    QFile f(*chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The three bytes every expected export begins with, written before the header line.
const QByteArray kBom = "\xEF\xBB\xBF";

} // namespace

// Every slot starts from empty tables, a fresh session and a new temporary folder, so no file or
// row carries over between slots.
class TestExportService : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dossier;
    // Built once on the shared database. init disconnects it and then connects the default test
    // session before each slot.
    AuthService auth{TestDatabase::service()};
    // Rebuilt in init on an "exports" subfolder that does not exist yet. sansLeDroit checks that
    // this folder is still absent after a refusal, so the service creates it only when it writes.
    std::unique_ptr<ExportService> service;

private slots:
    // Prepares the test database once, under the name "export_service", for the whole class.
    void initTestCase() { TestDatabase::preparer(u"export_service"_s); }

    // The order matters. The temporary folder is replaced before the service is built, because the
    // service's path comes from it. The previous folder is removed when its QTemporaryDir is
    // destroyed.
    void init() {
        TestDatabase::vider();
        auth.deconnecter();
        SessionTest::connecter(auth);
        dossier = std::make_unique<QTemporaryDir>();
        service = std::make_unique<ExportService>(TestDatabase::service(), auth,
                                                  dossier->filePath(u"exports"_s));
    }

    // Quoting rule: a field is wrapped in double quotes only when it holds a semicolon, a double
    // quote or a line feed. Inner quotes are doubled, so le "grand" becomes "le ""grand""". A lone
    // carriage return does not cause quoting.
    void quoter_data() {
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("nu") << u"Castel"_s << u"Castel"_s;
        QTest::newRow("point-virgule") << u"a;b"_s << u"\"a;b\""_s;
        QTest::newRow("guillemet") << u"le \"grand\""_s << u"\"le \"\"grand\"\"\""_s;
        QTest::newRow("saut de ligne") << u"a\nb"_s << u"\"a\nb\""_s;
        QTest::newRow("retour chariot seul") << u"a\rb"_s << u"a\rb"_s;
    }
    void quoter() {
        QFETCH(QString, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(FichierCsv::quoter(valeur), attendu);
    }

    // Rule letters: "n" number, "d" date, "f" flag, "t" text. An unreadable number, NULL, a NULL
    // date and an empty date give an empty field. A date that does not parse is written exactly as
    // stored.
    void valeurs_data() {
        QTest::addColumn<QString>("regle");
        QTest::addColumn<QVariant>("valeur");
        QTest::addColumn<QString>("attendu");
        // Whole amounts lose their decimals, so "1500.00" gives 1500. Other amounts keep two
        // decimals, so "12.5" gives 12.50.
        QTest::newRow("nombre entier") << u"n"_s << QVariant(u"1500.00"_s) << u"1500"_s;
        QTest::newRow("nombre négatif") << u"n"_s << QVariant(u"-300"_s) << u"-300"_s;
        QTest::newRow("nombre décimal") << u"n"_s << QVariant(u"12.5"_s) << u"12.50"_s;
        QTest::newRow("nombre -0.5") << u"n"_s << QVariant(u"-0.5"_s) << u"-0.50"_s;
        // Negative zero is written as 0, with no sign.
        QTest::newRow("nombre zéro négatif") << u"n"_s << QVariant(u"-0.00"_s) << u"0"_s;
        QTest::newRow("nombre illisible") << u"n"_s << QVariant(u"abc"_s) << QString();
        QTest::newRow("nombre NULL") << u"n"_s << QVariant() << QString();
        QTest::newRow("date") << u"d"_s << QVariant(u"2024-03-05"_s) << u"05/03/2024"_s;
        QTest::newRow("date-heure")
            << u"d"_s << QVariant(u"2024-03-05 14:07:09"_s) << u"05/03/2024 14:07"_s;
        // Seconds and fractions are dropped: 23:59:59.250000 shows as 23:59. Both the space and
        // ISO "T" separators parse.
        QTest::newRow("date-heure à microsecondes")
            << u"d"_s << QVariant(u"2024-12-31 23:59:59.250000"_s) << u"31/12/2024 23:59"_s;
        QTest::newRow("date-heure ISO")
            << u"d"_s << QVariant(u"2024-03-05T14:07:09"_s) << u"05/03/2024 14:07"_s;
        QTest::newRow("date-heure nulle")
            << u"d"_s << QVariant(u"0000-00-00 00:00:00"_s) << u"0000-00-00 00:00:00"_s;
        QTest::newRow("30 février")
            << u"d"_s << QVariant(u"2024-02-30 10:00:00"_s) << u"2024-02-30 10:00:00"_s;
        QTest::newRow("pas une date") << u"d"_s << QVariant(u"bientôt"_s) << u"bientôt"_s;
        QTest::newRow("date nulle") << u"d"_s << QVariant(u"0000-00-00"_s) << u"0000-00-00"_s;
        QTest::newRow("date NULL") << u"d"_s << QVariant() << QString();
        QTest::newRow("date vide") << u"d"_s << QVariant(u""_s) << QString();
        QTest::newRow("oui") << u"f"_s << QVariant(u"1"_s) << u"Oui"_s;
        QTest::newRow("non") << u"f"_s << QVariant(u"0"_s) << u"Non"_s;
        // A NULL flag reads as Non, the same as "0".
        QTest::newRow("flag NULL") << u"f"_s << QVariant() << u"Non"_s;
        // Text is trimmed of spaces and tabs at both ends.
        QTest::newRow("texte rogné") << u"t"_s << QVariant(u"  Ali \t"_s) << u"Ali"_s;
        QTest::newRow("texte NULL") << u"t"_s << QVariant() << QString();
    }
    void valeurs() {
        QFETCH(QString, regle);
        QFETCH(QVariant, valeur);
        QFETCH(QString, attendu);
        // Any rule letter other than n, d or f falls through to the text rule.
        const QString r = regle == u"n"_s   ? ExportService::_vNombre(valeur)
                          : regle == u"d"_s ? ExportService::_vDate(valeur)
                          : regle == u"f"_s ? ExportService::_vFlag(valeur)
                                            : ExportService::_vTexte(valeur);
        QCOMPARE(r, attendu);
    }

    // Rows are inserted as id 7 then id 3, yet the file lists 3 first. The contact is trimmed
    // first and then quoted with its inner quotes doubled. Empty notes and NULL columns both give
    // empty fields.
    void fournisseurs() {
        sql(u"INSERT INTO fournisseurs (id, nom, contact, telephone, email, adresse, notes, "
            "solde_credit, actif) VALUES (7, 'Zeta', NULL, NULL, NULL, NULL, NULL, -0.5, 0), "
            "(3, 'Brasseries; du Bénin', ' Ali \"Le Grand\" ', '+229 97 00', 'a@b.bj', "
            "'Rue 1\nCotonou', '', 1500.00, 1)"_s);
        const std::optional<QString> chemin = service->exporterFournisseurs();
        QVERIFY(chemin);
        // The name carries the date and the time to the minute, with no seconds.
        // memeMinuteRemplace relies on this.
        QVERIFY(QRegularExpression(u"/fournisseurs_\\d{4}-\\d\\d-\\d\\d_\\d{4}\\.csv$"_s)
                    .match(*chemin)
                    .hasMatch());
        QCOMPARE(lire(chemin),
                 kBom + u"ID;Nom;Contact;Téléphone;Email;Adresse;Notes;Solde crédit;Actif\n"
                        "3;\"Brasseries; du Bénin\";\"Ali \"\"Le Grand\"\"\";+229 97 00;a@b.bj;"
                        "\"Rue 1\nCotonou\";;1500;Oui\n"
                        "7;Zeta;;;;;;-0.50;Non\n"_s.toUtf8());
    }

    // Castel (id 2) comes out before Youki (id 1), so rows do not follow id order. 8000.10 and
    // 12.5 keep two decimals, while 4000 and -3 are written whole.
    void stock() {
        sql(u"INSERT INTO tarifs (id, nom, reference, categorie, unite, prix_achat, stock_actuel, "
            "stock_minimum, pv_standard, pv_special1, pv_special2, pv_special3, actif) VALUES "
            "(1, 'Youki', 'Y1', 'sucrerie', 'casier', 4000, 12.5, 2, 6500, 6400, 6300.25, 0, 1), "
            "(2, 'Castel', NULL, 'biere', NULL, 8000.10, -3, 0, 9000, 0, 0, 0, 0)"_s);
        QCOMPARE(
            lire(service->exporterStock()),
            kBom + u"ID;Nom;Référence;Catégorie;Unité;Prix achat;Stock actuel;"
                   "Stock minimum;PV standard;PV spécial 1;PV spécial 2;PV spécial 3;Actif\n"
                   "2;Castel;;biere;;8000.10;-3;0;9000;0;0;0;Non\n"
                   "1;Youki;Y1;sucrerie;casier;4000;12.50;2;6500;6400;6300.25;0;Oui\n"_s.toUtf8());
    }

    // Only the two "ferme" folios count. Nb achats is 2, and Total dépensé is the sum of
    // montant_paye (3000 + 2000.5 = 5000.50), not montant_total. Dernier achat is the newest of
    // those two; the later cancelled folio is ignored. A customer with no folio gets 0, 0 and an
    // empty date.
    void clients() {
        sql(u"INSERT INTO clients (id, nom, prenom, telephone, adresse, type_client, solde, "
            "consigne, actif) VALUES (1, 'Zongo', 'Awa', '+229 90', 'Rue 2', 'grossiste', 1500, "
            "0.5, 1), (2, 'Adjovi', '', NULL, NULL, NULL, 0, 0, 0)"_s);
        sql(u"INSERT INTO folios (client_id, statut, montant_total, montant_paye, created_at) "
            "VALUES (1, 'ferme', 3500, 3000, '2024-03-05 14:07:09'), "
            "(1, 'ferme', 2000.5, 2000.5, '2024-03-01 10:00:00'), "
            "(1, 'annule', 999, 999, '2024-04-01 10:00:00')"_s);
        QCOMPARE(lire(service->exporterClients()),
                 kBom + u"ID;Nom;Prénom;Téléphone;Adresse;Type;Solde;Consigne;Actif;Nb achats;"
                        "Total dépensé;Dernier achat\n"
                        "2;Adjovi;;;;;0;0;Non;0;0;\n"
                        "1;Zongo;Awa;+229 90;Rue 2;grossiste;1500;0.50;Oui;2;5000.50;"
                        "05/03/2024 14:07\n"_s.toUtf8());
    }

    // Bounds apply by whole day. Folio 11, at 00:00 on the first day, is in even though the start
    // is 10:00. Folio 10, at 14:07 on the last day, is in even though the end is 00:00. Folios 12
    // and 13 fall outside. Cancelled folios are kept here, and a folio with no client shows
    // "Client de passage" with an empty phone.
    void ventes() {
        sql(u"INSERT INTO clients (id, nom, telephone) VALUES (1, 'Zongo', '+229 90')"_s);
        sql(u"INSERT INTO folios (id, client_id, statut, montant_total, montant_paye, "
            "mode_paiement, created_at) VALUES "
            "(10, 1, 'ferme', 3500, 3000, 'cash', '2024-03-05 14:07:09'), "
            "(11, NULL, 'annule', 1200.5, 1200.5, 'mobile', '2024-03-01 00:00:00'), "
            "(12, 1, 'ferme', 1, 1, 'cash', '2024-02-29 23:59:59'), "
            "(13, 1, 'ferme', 1, 1, 'cash', '2024-03-06 00:00:00')"_s);
        const std::optional<QString> chemin = service->exporterVentes(
            QDateTime(QDate(2024, 3, 1), QTime(10, 0)), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        QVERIFY(chemin);
        QVERIFY(chemin->contains(u"/ventes_2024-03-01_au_2024-03-05_"_s));
        QCOMPARE(lire(chemin),
                 kBom + u"ID;Date;Client;Téléphone;Montant total;Montant payé;Mode paiement;"
                        "Statut\n"
                        "10;05/03/2024 14:07;Zongo;+229 90;3500;3000;cash;ferme\n"
                        "11;01/03/2024 00:00;Client de passage;;1200.50;1200.50;mobile;annule\n"_s
                            .toUtf8());
        // With no bounds the name carries "tout" instead of the two dates. This call writes a
        // second file.
        QVERIFY(service->exporterVentes(std::nullopt, std::nullopt)->contains(u"/ventes_tout_"_s));
    }

    // Cancelled closings and the legacy import's marks are left out.
    void arretsCaisse() {
        // User 4's nom becomes the Agent column through cree_par.
        sql(u"INSERT INTO utilisateurs (id, login, nom, prenom, mot_de_passe) "
            "VALUES (4, 'awa', 'Zongo', '', 'x')"_s);
        sql(u"INSERT INTO caisses_arrets (id, periode_debut, periode_fin, sys_especes, "
            "cnt_especes, ecart_especes, nb_transactions, notes, cree_par, statut, created_at) "
            "VALUES (1, '2024-03-05 08:00:00.250000', '2024-03-05 20:00:00', 10000, 9500, -500, "
            "12, 'Caisse; soir', 4, 'actif', '2024-03-05 20:01:00'), "
            "(2, '2024-03-06 08:00:00', NULL, 1, 1, 0, 1, NULL, NULL, 'annule', "
            "'2024-03-06 20:00:00'), "
            // The legacy import's mark on another register: it holds no figure.
            "(3, '2024-03-04 00:00:00', '2024-03-04 00:00:00', 0, 0, 0, 0, "
            "'Import KORVANEL — ventes', NULL, 'cloture_import', '2024-03-04 23:59:59')"_s);
        // Only closing 1 appears. Columns the fixture leaves unset come out as 0, the fraction on
        // periode_debut is dropped, and the semicolon in the notes forces quotes.
        QCOMPARE(lire(service->exporterArretsCaisse()),
                 kBom + u"ID;Période début;Période fin;Espèces système;Retours espèces;"
                        "Dépenses caisse;Mobile système;Carte système;Virement;Crédit;"
                        "Espèces comptées;Mobile compté;Carte comptée;Écart espèces;Écart mobile;"
                        "Écart carte;Nb transactions;Notes;Date arrêt;Agent\n"
                        "1;05/03/2024 08:00;05/03/2024 20:00;10000;0;0;0;0;0;0;9500;0;0;-500;0;0;"
                        "12;\"Caisse; soir\";05/03/2024 20:01;Zongo\n"_s.toUtf8());
    }

    // Even with no rows, a file is written, holding the mark and the header only.
    void listeVide() {
        QCOMPARE(
            lire(service->exporterFournisseurs()),
            kBom + u"ID;Nom;Contact;Téléphone;Email;Adresse;Notes;Solde crédit;Actif\n"_s.toUtf8());
    }

    // Two exports within the same minute get the same name, so the second replaces the first. The
    // slot skips when the clock crosses a minute between the two calls.
    void memeMinuteRemplace() {
        DonneesTest::fournisseur({.nom = u"A"_s});
        const std::optional<QString> premier = service->exporterFournisseurs();
        DonneesTest::fournisseur({.nom = u"B"_s});
        const std::optional<QString> second = service->exporterFournisseurs();
        QVERIFY(premier && second);
        if (*premier != *second)
            QSKIP("the minute changed between the two exports");
        QCOMPARE(QDir(dossier->filePath(u"exports"_s)).entryList(QDir::Files).size(), 1);
        QVERIFY(lire(second).contains("B;"));
    }

    // The right is checked before any disk access. The export returns no path, the failure message
    // names the refused right, and the exports folder is never created.
    void sansLeDroit() {
        auth.deconnecter();
        SessionTest::connecter(auth, {.role = u"comptable"_s, .permissions = u"[12,1203]"_s});
        QVERIFY(!service->exporterClients());
        QCOMPARE(service->dernierEchec(), u"Droit refusé : Export"_s);
        QVERIFY(!QFileInfo::exists(dossier->filePath(u"exports"_s)));
    }

    // The folder or the disk the file could not be written to is named in French, and no
    // file is left, not even part of one.
    void ecritureImpossible_data() {
        // Each case pairs a setup key with the French message prefix expected for it.
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("debut");
        QTest::newRow("a file where the folder should be")
            << u"introuvable"_s << u"Dossier introuvable : "_s;
        QTest::newRow("full disk") << u"plein"_s << u"Disque plein : "_s;
        QTest::newRow("read-only disk") << u"lectureSeule"_s << u"Disque en lecture seule : "_s;
    }
    // The scope guard unmounts the test disk on every exit from the slot, including skips and
    // failed checks.
    void ecritureImpossible() {
        QFETCH(QString, cas);
        QFETCH(QString, debut);
        DonneesTest::fournisseur({.nom = u"A"_s});
        const QString disque = dossier->filePath(u"disque"_s);
        auto demonter = qScopeGuard([&] { DisqueTest::demonter(disque); });
        QString cible = disque + u"/exports"_s;
        // A plain file named "bouchon" takes the place of the parent folder, so bouchon/exports
        // can never be created.
        if (cas == u"introuvable"_s) {
            QFile bouchon(dossier->filePath(u"bouchon"_s));
            QVERIFY(bouchon.open(QIODevice::WriteOnly));
            cible = bouchon.fileName() + u"/exports"_s;
        } else {
            // Mounts a small 64 KiB file system for the disk cases, or skips when the program may
            // not mount one.
            if (!DisqueTest::monter(disque, 64 * 1024))
                QSKIP("this test program may not mount a file system");
            // The exports folder is made before the disk is filled or made read-only. The failure
            // therefore comes from writing the file, not from creating the folder.
            QVERIFY(QDir().mkpath(cible));
            if (cas == u"plein"_s)
                DisqueTest::remplir(disque);
            else
                QVERIFY(DisqueTest::lectureSeule(disque));
        }
        // A separate service aimed at the broken target, leaving the member service untouched.
        ExportService s(TestDatabase::service(), auth, cible);
        QVERIFY(!s.exporterFournisseurs());
        QCOMPARE(s.dernierEchec(),
                 debut + u"l'export n'a pas pu être écrit dans "_s + cible + u"."_s);
        // Hidden files are listed as well, so no partial or temporary file may remain in the
        // folder.
        QCOMPARE(QDir(cible).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

// QTEST_MAIN provides main(). It runs the private slots in declaration order, with init before
// each one and each _data slot feeding its test.
QTEST_MAIN(TestExportService)
#include "test_export_service.moc"
