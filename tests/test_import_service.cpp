// ImportService against the real server: CSV (RFC 4180, byte-order mark, CR LF, quoted line
// breaks) and xlsx (shared and inline strings, sparse cells), the identifier rule, the
// number rule with its error lines, unreadable files, and the export → import round trip.
#include "core/utils/lecteur_xlsx.h"
#include "services/acces/auth_service.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/donnees/export_service.h"
#include "services/donnees/import_service.h"
#include "support/changement_tenu.h"
#include "support/classeur_xlsx.h"
#include "support/donnees_comptoir.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

QStringList colonne(const QString &requete) {
    QStringList valeurs;
    for (const Row &r : sql(requete).rows)
        valeurs << (r.first().isNull() ? u"NULL"_s : r.first().toString());
    return valeurs;
}

} // namespace

class TestImportService : public QObject {
    Q_OBJECT

    QTemporaryDir dossier;
    AuthService auth{TestDatabase::service()};
    ImportService service{TestDatabase::service(), auth};

    QString fichier(const QString &nom, const QByteArray &contenu) {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
            qFatal("test file not written");
        return chemin;
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"import_service"_s); }
    void init() {
        TestDatabase::vider();
        auth.deconnecter();
        SessionTest::connecter(auth);
    }

    void csvFournisseurs() {
        // Byte-order mark, CR LF, blank lines, quoted ";" and doubled quotes, a quoted line
        // break, columns in any order, a line of separators only, identifiers of every kind.
        sql(u"INSERT INTO fournisseurs (id, nom) VALUES (5, 'Déjà là')"_s);
        const QString chemin =
            fichier(u"f.csv"_s, "\xEF\xBB\xBFNotes;Nom;ID;Contact;Solde cr\xC3\xA9"
                                "dit\r\n"
                                "\"a;b\";Alpha;;\"Ali \"\"Le Grand\"\"\";999\r\n"
                                "\r\n"
                                "  \n"
                                "\"ligne 1\nligne 2\";Beta;40;;\n"
                                ";;;;\n"
                                "x;Gamma;5;;\n"
                                "y;Delta;0;;\n"
                                "z;Epsilon;-2;;\n"
                                "w;Zeta;12.5;;\n"
                                "v;Eta;abc;;\n"
                                "u;  ;;;\n");
        const ImportResult r = service.importerFournisseurs(chemin);
        QCOMPARE(r.erreurs, QStringList());
        QCOMPARE(r.inseres, 6);
        QCOMPARE(r.ignores, 3); // the separators-only line, the taken id 5, the blank name
        QCOMPARE(r.ignoresNommes,
                 (QStringList{u"Ligne 4 : sans nom, ligne ignorée"_s,
                              u"Ligne 5 : doublon, l'ID 5 existe déjà, ligne ignorée"_s,
                              u"Ligne 10 : sans nom, ligne ignorée"_s}));
        QCOMPARE(colonne(u"SELECT CONCAT(nom, '|', contact, '|', notes, '|', "
                         "solde_credit, '|', actif) FROM fournisseurs WHERE id <> 5 AND id <> 40 "
                         "ORDER BY nom"_s),
                 (QStringList{u"Alpha|Ali \"Le Grand\"|a;b|0.00|1"_s, u"Delta||y|0.00|1"_s,
                              u"Epsilon||z|0.00|1"_s, u"Eta||v|0.00|1"_s, u"Zeta||w|0.00|1"_s}));
        QCOMPARE(colonne(u"SELECT CONCAT(nom, '|', notes) FROM fournisseurs WHERE id = 40"_s),
                 QStringList{u"Beta|ligne 1\nligne 2"_s});
        QCOMPARE(colonne(u"SELECT nom FROM fournisseurs WHERE id = 5"_s),
                 QStringList{u"Déjà là"_s});
    }

    void clients() {
        const QString chemin = fichier(u"c.csv"_s, u"Nom;Prénom;Type;Solde;Actif\n"
                                                   "Zongo;Awa;;1500;Non\n"
                                                   "Adjovi;;grossiste;x;Oui\n"_s.toUtf8());
        const ImportResult r = service.importerClients(chemin);
        QCOMPARE(r.erreurs, QStringList());
        QCOMPARE(r.inseres, 2);
        // Balances and flags are not imported; an empty type is "normal".
        QCOMPARE(colonne(u"SELECT CONCAT_WS('|', nom, prenom, type_client, solde, actif) "
                         "FROM clients ORDER BY nom"_s),
                 (QStringList{u"Adjovi||grossiste|0.00|1"_s, u"Zongo|Awa|normal|0.00|1"_s}));
    }

    void nombres_data() {
        QTest::addColumn<QString>("cellule");
        QTest::addColumn<QString>("stocke"); // empty: the row is refused
        QTest::newRow("vide") << u""_s << u"0.00"_s;
        QTest::newRow("virgule") << u"12,5"_s << u"12.50"_s;
        QTest::newRow("point") << u"12.5"_s << u"12.50"_s;
        QTest::newRow("blanc") << u"1 500"_s << u"1500.00"_s;
        QTest::newRow("insécable") << u"1\u00A0500"_s << u"1500.00"_s;
        QTest::newRow("fine insécable") << u"2\u202F500,25"_s << u"2500.25"_s;
        QTest::newRow("lettres") << u"abc"_s << QString();
        QTest::newRow("unité collée") << u"1500F"_s << QString();
    }
    void nombres() {
        QFETCH(QString, cellule);
        QFETCH(QString, stocke);
        const QString chemin = fichier(
            u"p.csv"_s, (u"nom;Prix achat\nAvant;1\nCastel;\""_s + cellule + u"\"\n"_s).toUtf8());
        const ImportResult r = service.importerProduits(chemin);
        QCOMPARE(r.inseres, stocke.isEmpty() ? 1 : 2);
        QCOMPARE(r.ignores, 0);
        if (stocke.isEmpty()) {
            QCOMPARE(r.erreurs, QStringList{u"Ligne 3 : Prix achat : nombre illisible « "_s +
                                            cellule + u" »"_s});
            QCOMPARE(colonne(u"SELECT nom FROM tarifs"_s), QStringList{u"Avant"_s});
        } else {
            QCOMPARE(r.erreurs, QStringList());
            QCOMPARE(colonne(u"SELECT prix_achat FROM tarifs WHERE nom = 'Castel'"_s),
                     QStringList{stocke});
        }
    }

    void produitsTousChamps() {
        const QString chemin = fichier(
            u"p.csv"_s, u"ID;Nom;Référence;Catégorie;Unité;Prix achat;Stock actuel;Stock minimum;"
                        "PV standard;PV spécial 1;PV spécial 2;PV spécial 3;Actif;Stock\n"
                        "9;Castel;C33;biere;casier;8000;12,5;2;9000;8900;8800;8700;Non;99\n"
                        "10;NOM en trop;;;;;;;;;;;;\n"_s.toUtf8());
        const ImportResult r = service.importerProduits(chemin);
        QCOMPARE(r.erreurs, QStringList());
        QCOMPARE(r.inseres, 2);
        QCOMPARE(colonne(u"SELECT CONCAT_WS('|', id, nom, reference, categorie, unite, "
                         "prix_achat, stock_actuel, stock_minimum, pv_standard, pv_special1, "
                         "pv_special2, pv_special3, actif) FROM tarifs ORDER BY id"_s),
                 (QStringList{u"9|Castel|C33|biere|casier|8000.00|12.500|2.000|9000.00|8900.00|"
                              "8800.00|8700.00|1"_s,
                              u"10|NOM en trop||||0.00|0.000|0.000|0.00|0.00|0.00|0.00|1"_s}));
        // The import writes no stock movement.
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM mouvements_stock"_s), QStringList{u"0"_s});
    }

    void ligneEnErreurContinue() {
        // A unique-key clash on a row without identifier is that row's error line; the
        // rows before and after are stored, and numbering counts only the rows read.
        sql(u"ALTER TABLE fournisseurs ADD UNIQUE KEY uq_test_email (email)"_s);
        const QString chemin = fichier(u"f.csv"_s, "nom;email\nA;x@y\n\nB;x@y\nC;z@y\n");
        const ImportResult r = service.importerFournisseurs(chemin);
        sql(u"ALTER TABLE fournisseurs DROP KEY uq_test_email"_s);
        QCOMPARE(r.inseres, 2);
        QCOMPARE(r.ignores, 0);
        QCOMPARE(r.erreurs.size(), 1);
        QVERIFY2(r.erreurs.first().startsWith(u"Ligne 3 : "_s), qPrintable(r.erreurs.first()));
        QCOMPARE(colonne(u"SELECT nom FROM fournisseurs ORDER BY nom"_s),
                 (QStringList{u"A"_s, u"C"_s}));
    }

    // A failure that ends the import's transaction on the way (here its connection, lost at
    // the third row) stores none of the file's rows and says so in one line.
    void connexionPerdue() {
        TestDatabase::admin(
            u"DELIMITER //\nCREATE TRIGGER coupure BEFORE INSERT ON fournisseurs "
            "FOR EACH ROW BEGIN IF NEW.nom = 'C' THEN KILL CONNECTION_ID(); END IF; "
            "END//\nDELIMITER ;\n"_s,
            TestDatabase::base());
        auto retirer = qScopeGuard(
            [] { TestDatabase::admin(u"DROP TRIGGER IF EXISTS coupure"_s, TestDatabase::base()); });
        const ImportResult r =
            service.importerFournisseurs(fichier(u"f.csv"_s, "nom\nA\nB\nC\nD\n"));
        QCOMPARE(r.inseres, 0);
        QCOMPARE(r.erreurs.size(), 1);
        QVERIFY2(r.erreurs.first().startsWith(u"Import interrompu, aucune ligne enregistrée : "_s),
                 qPrintable(r.erreurs.first()));
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM fournisseurs"_s), QStringList{u"0"_s});
    }

    void fichiersIllisibles_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("contenu");
        QTest::newRow("absent") << u"absent.csv"_s << QByteArray();
        QTest::newRow("pas UTF-8") << u"cp1252.csv"_s << QByteArray("nom\nB\xE9nin\n");
        QTest::newRow("pas un classeur") << u"faux.XLSX"_s << QByteArray("nom;x\nA;1\n");
    }
    void fichiersIllisibles() {
        QFETCH(QString, nom);
        QFETCH(QByteArray, contenu);
        const QString chemin = contenu.isEmpty() ? dossier.filePath(nom) : fichier(nom, contenu);
        const ImportResult r = service.importerFournisseurs(chemin);
        QCOMPARE(r.inseres, 0);
        QCOMPARE(r.ignores, 0);
        QCOMPARE(r.erreurs.size(), 1);
        QVERIFY2(r.erreurs.first().startsWith(u"Impossible de lire le fichier : "_s),
                 qPrintable(r.erreurs.first()));
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM fournisseurs"_s), QStringList{u"0"_s});
    }

    void fichiersSansDonnees_data() {
        QTest::addColumn<QByteArray>("contenu");
        QTest::newRow("vide") << QByteArray();
        QTest::newRow("en-tête seul") << QByteArray("Nom;Contact");
        QTest::newRow("lignes blanches") << QByteArray("Nom;Contact\n\n \r\n");
    }
    void fichiersSansDonnees() {
        QFETCH(QByteArray, contenu);
        const ImportResult r = service.importerFournisseurs(fichier(u"v.csv"_s, contenu));
        QCOMPARE(r.inseres, 0);
        QCOMPARE(r.ignores, 0);
        QCOMPARE(r.erreurs, QStringList());
    }

    void classeur() {
        // First sheet through its relationship, shared strings (one with runs), an inline
        // string, sparse cells, numbers kept as written, an empty row skipped.
        const QString chemin = dossier.filePath(u"produits.xlsx"_s);
        ClasseurXlsx::ecrire(
            chemin,
            {u"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
             "<c r=\"D1\" t=\"inlineStr\"><is><t>Prix achat</t></is></c>"
             "<c r=\"E1\" t=\"s\"><v>2</v></c></row>"
             "<row r=\"2\"><c r=\"A2\"><v>12</v></c><c r=\"B2\" t=\"s\"><v>3</v></c>"
             "<c r=\"D2\"><v>4500.5</v></c><c r=\"E2\" t=\"inlineStr\"><is><t> 7 </t></is></c>"
             "</row>"
             "<row r=\"3\"><c r=\"C3\" t=\"s\"><v>4</v></c></row>"
             "<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><r><t>Fl</t></r><r><t>ag</t></r>"
             "</is></c><c r=\"D5\" t=\"inlineStr\"><is><t>cher</t></is></c></row>"
             "<row r=\"6\"><c r=\"B6\" t=\"s\"><v>3</v></c><c r=\"A6\"><v>12.0</v></c></row>"_s,
             u"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nom</t></is></c></row>"
             "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Autre feuille</t></is></c></row>"_s},
            {u"ID"_s, u"Nom"_s, u"Stock actuel"_s, u"Castel"_s, u""_s});
        const ImportResult r = service.importerProduits(chemin);
        QCOMPARE(r.erreurs, QStringList{u"Ligne 3 : Prix achat : nombre illisible « cher »"_s});
        // "12.0" is no identifier: that row is stored under a new one.
        QCOMPARE(r.inseres, 2);
        QCOMPARE(r.ignores, 0);
        QCOMPARE(colonne(u"SELECT CONCAT_WS('|', id > 12, nom, prix_achat, stock_actuel) "
                         "FROM tarifs ORDER BY id"_s),
                 (QStringList{u"0|Castel|4500.50|7.000"_s, u"1|Castel|0.00|0.000"_s}));
        QVERIFY(LecteurXlsx::premiereFeuille(chemin).at(2).isEmpty()); // its one cell is empty
    }

    // A cell far to the right and a row far down cost only themselves.
    void classeurClairseme() {
        const QString chemin = dossier.filePath(u"loin.xlsx"_s);
        ClasseurXlsx::ecrire(
            chemin,
            {u"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nom</t></is></c>"
             "<c r=\"XFD1\" t=\"inlineStr\"><is><t>Notes</t></is></c></row>"
             "<row r=\"1000000\"><c r=\"XFD1000000\" t=\"inlineStr\"><is><t>loin</t></is></c>"
             "<c r=\"A1000000\" t=\"inlineStr\"><is><t>Brasseries</t></is></c></row>"_s},
            {});
        const QList<LecteurXlsx::Ligne> lignes = LecteurXlsx::premiereFeuille(chemin);
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes.at(1), (LecteurXlsx::Ligne{{16383, u"loin"_s}, {0, u"Brasseries"_s}}));
        const ImportResult r = service.importerFournisseurs(chemin);
        QCOMPARE(r.erreurs, QStringList());
        QCOMPARE(r.inseres, 1);
        QCOMPARE(colonne(u"SELECT CONCAT(nom, '|', notes) FROM fournisseurs"_s),
                 QStringList{u"Brasseries|loin"_s});
    }

    // A few kilobytes of zip that inflate far beyond what a list of customers needs, or a
    // sheet past a spreadsheet's own bounds, are refused before they are held in memory.
    void classeurHorsLimites_data() {
        QTest::addColumn<QByteArray>("donnees"); // of <sheetData>
        QTest::addColumn<qint64>("tailleAnnoncee");
        QTest::addColumn<QString>("erreur");
        const QByteArray enorme =
            QByteArray("<row><c><v>1</v></c></row>").repeated(65 * 1024 * 1024 / 26 + 1);
        QTest::newRow("part past 64 MiB") << enorme << qint64(-1)
                                          << u"classeur trop volumineux (xl/worksheets/sheet1.xml "
                                             "dépasse 64 Mio une fois décompressé)"_s;
        QTest::newRow("part claiming less than it holds")
            << enorme << qint64(4096) << u"classeur endommagé (xl/worksheets/sheet1.xml)"_s;
        const QString tropDeLignes = u"feuille trop grande (plus de 1 048 576 lignes)"_s;
        QTest::newRow("row 1,048,577")
            << QByteArray("<row r=\"1048577\"><c><v>1</v></c></row>") << qint64(-1) << tropDeLignes;
        QTest::newRow("1,048,577 rows")
            << QByteArray("<row/>").repeated(1048577) << qint64(-1) << tropDeLignes;
        QTest::newRow("column past XFD") << QByteArray("<row><c r=\"XFE1\"><v>1</v></c></row>")
                                         << qint64(-1) << u"référence de cellule invalide (XFE1)"_s;
        QTest::newRow("cell past the last row")
            << QByteArray("<row><c r=\"A1048577\"><v>1</v></c></row>") << qint64(-1)
            << u"référence de cellule invalide (A1048577)"_s;
    }
    void classeurHorsLimites() {
        QFETCH(QByteArray, donnees);
        QFETCH(qint64, tailleAnnoncee);
        QFETCH(QString, erreur);
        const QString chemin =
            dossier.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".xlsx"_s);
        ClasseurXlsx::ecrireFeuilleBrute(chemin, donnees, tailleAnnoncee);
        QVERIFY(QFileInfo(chemin).size() < 1024 * 1024);
        const ImportResult r = service.importerClients(chemin);
        QCOMPARE(r.erreurs, QStringList{u"Impossible de lire le fichier : "_s + erreur});
        QCOMPARE(r.inseres, 0);
    }

    void colonnesXlsx_data() {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("index");
        QTest::newRow("A1") << u"A1"_s << 0;
        QTest::newRow("Z9") << u"Z9"_s << 25;
        QTest::newRow("AA10") << u"AA10"_s << 26;
        QTest::newRow("XFD1") << u"XFD1"_s << 16383;
        QTest::newRow("sans lettres") << u"12"_s << -1;
    }
    void colonnesXlsx() {
        QFETCH(QString, reference);
        QFETCH(int, index);
        QCOMPARE(LecteurXlsx::colonne(reference), index);
    }

    // A value its column cannot hold refuses its row with a French line naming the column,
    // never the server's own words; the rows after it are imported all the same.
    void valeursRefusees_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("contenu"); // the title row and the refused row
        QTest::addColumn<QString>("erreur");
        const QByteArray nomLong(10000, 'x');
        QTest::newRow("negative price")
            << u"tarifs"_s << QByteArray("Nom;PV standard\nMauvais;-5\n")
            << u"Ligne 2 : PV standard : valeur négative refusée."_s;
        QTest::newRow("price 1e20") << u"tarifs"_s << QByteArray("Nom;Prix achat\nMauvais;1e20\n")
                                    << u"Ligne 2 : Prix achat : valeur trop grande."_s;
        QTest::newRow("price NaN") << u"tarifs"_s << QByteArray("Nom;PV standard\nMauvais;nan\n")
                                   << u"Ligne 2 : PV standard : nombre illisible « nan »"_s;
        QTest::newRow("negative stock")
            << u"tarifs"_s << QByteArray("Nom;Stock actuel\nMauvais;-3\n")
            << u"Ligne 2 : Stock actuel : valeur négative refusée."_s;
        QTest::newRow("10,000-character name")
            << u"clients"_s << QByteArray("Nom;Téléphone\n" + nomLong + ";97\n")
            << u"Ligne 2 : Nom : texte trop long (150 caractères au plus)."_s;
        QTest::newRow("telephone too long")
            << u"clients"_s << QByteArray("Nom;Téléphone\nMauvais;" + QByteArray(60, '9') + "\n")
            << u"Ligne 2 : Téléphone : texte trop long (50 caractères au plus)."_s;
        QTest::newRow("identifier beyond the table's")
            << u"fournisseurs"_s << QByteArray("Nom;ID\nMauvais;99999999999\n")
            << u"Ligne 2 : ID : identifiant trop grand « 99999999999 »"_s;
    }
    void valeursRefusees() {
        QFETCH(QString, table);
        QFETCH(QByteArray, contenu);
        QFETCH(QString, erreur);
        // The good row under the same titles: its cells after the first are left empty.
        const QString chemin = fichier(u"f.csv"_s, contenu + "Bon\n");
        const ImportResult r = table == u"tarifs"_s    ? service.importerProduits(chemin)
                               : table == u"clients"_s ? service.importerClients(chemin)
                                                       : service.importerFournisseurs(chemin);
        QCOMPARE(r.erreurs, QStringList{erreur});
        QCOMPARE(r.inseres, 1);
        QCOMPARE(colonne(u"SELECT nom FROM "_s + table), QStringList{u"Bon"_s});
    }

    void sansLeDroit() {
        auth.deconnecter();
        SessionTest::connecter(auth, {.role = u"comptable"_s, .permissions = u"[12,1202]"_s});
        const ImportResult r = service.importerClients(fichier(u"c.csv"_s, "Nom\nHôtel\n"));
        QCOMPARE(r.erreurs, QStringList{u"Droit refusé : Import"_s});
        QCOMPARE(r.inseres, 0);
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM clients"_s), QStringList{u"0"_s});
    }

    // The right is read where the rows are stored: withdrawn on another workstation while the
    // import runs (the account's row held there meanwhile), the import waits for the change,
    // reads it and stores nothing.
    void droitRetirePendantLImport() {
        auth.deconnecter();
        const int moi = SessionTest::connecter(
            auth, {.role = u"comptable"_s, .permissions = u"[12,1202,1203]"_s});
        const QString chemin = fichier(u"c.csv"_s, "Nom\nHôtel\nBar du Port\n");
        ChangementTenu retrait(
            {u"UPDATE utilisateurs SET permissions = '[12,1202]' WHERE id = :id"_s},
            {{u"id"_s, moi}});
        ImportResult r;
        retrait.pendant([&] { r = service.importerClients(chemin); });
        QCOMPARE(r.erreurs, QStringList{u"Droit refusé : Import"_s});
        QCOMPARE(r.inseres, 0);
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM clients"_s), QStringList{u"0"_s});
    }

    // The right and the rows are stored in one transaction, the account's row held in it: a
    // withdrawal of the right on another workstation while the rows are written (the import
    // waiting there on a client row that a third holds) waits for the import, and the rows
    // stored under the right are there when it goes. A check in a transaction of its own
    // lets the withdrawal through first, and the rows are then stored without the right.
    void droitRetireApresSaLecture() {
        auth.deconnecter();
        const int moi = SessionTest::connecter(
            auth, {.role = u"comptable"_s, .permissions = u"[12,1202,1203]"_s});
        sql(u"INSERT INTO clients (id, nom) VALUES (1, 'Déjà là')"_s);
        const QString chemin = fichier(u"c.csv"_s, "ID;Nom\n1;H\xC3\xB4tel\n;Bar du Port\n");
        const std::unique_ptr<Connexion> poste = DonneesComptoir::autrePoste();
        qlonglong clientsAuRetrait = -1;
        ChangementTenu tenu({u"SELECT id FROM clients WHERE id = 1 FOR UPDATE"_s});
        ImportResult r;
        tenu.pendant({[&] { r = service.importerClients(chemin); },
                      [&] {
                          poste->query(u"START TRANSACTION"_s);
                          poste->query(
                              u"UPDATE utilisateurs SET permissions = '[12,1202]' WHERE id = :id"_s,
                              {{u"id"_s, moi}});
                          clientsAuRetrait = poste->query(u"SELECT COUNT(*) AS n FROM clients"_s)
                                                 .first()
                                                 .value(u"n"_s)
                                                 .toLongLong();
                          poste->query(u"COMMIT"_s);
                      }});
        QCOMPARE(r.erreurs, QStringList());
        QCOMPARE(r.inseres, 1);
        QCOMPARE(clientsAuRetrait, 2);
        QCOMPARE(
            colonne(u"SELECT permissions FROM utilisateurs WHERE id = "_s + QString::number(moi)),
            QStringList{u"[12,1202]"_s});
    }

    void allerRetour() {
        // What the export writes, the import reads back: a note holding a line break, a ";"
        // and quotes; identifiers kept; a second import ignores every row.
        sql(u"INSERT INTO fournisseurs (id, nom, contact, notes, solde_credit, actif) VALUES "
            "(4, 'Brasseries', 'Ali \"Le Grand\"', 'Livre le lundi;\nappeler avant', 250, 0), "
            "(8, 'SOBEBRA', NULL, NULL, 0, 1)"_s);
        QTemporaryDir exports;
        ExportService exporter(TestDatabase::service(), auth, exports.path());
        const std::optional<QString> chemin = exporter.exporterFournisseurs();
        QVERIFY(chemin);
        const QStringList avant =
            colonne(u"SELECT CONCAT_WS('|', id, nom, COALESCE(contact, ''), COALESCE(notes, '')) "
                    "FROM fournisseurs"_s);
        TestDatabase::vider();
        auth.deconnecter();
        SessionTest::connecter(auth);
        const ImportResult r = service.importerFournisseurs(*chemin);
        QCOMPARE(r.erreurs, QStringList());
        QCOMPARE(r.inseres, 2);
        QCOMPARE(colonne(u"SELECT CONCAT_WS('|', id, nom, contact, notes) FROM fournisseurs"_s),
                 avant);
        QCOMPARE(avant.first(), u"4|Brasseries|Ali \"Le Grand\"|Livre le lundi;\nappeler avant"_s);
        // Balances and flags are not taken over.
        QCOMPARE(colonne(u"SELECT CONCAT(solde_credit, '|', actif) FROM fournisseurs"_s),
                 (QStringList{u"0.00|1"_s, u"0.00|1"_s}));
        const ImportResult encore = service.importerFournisseurs(*chemin);
        QCOMPARE(encore.inseres, 0);
        QCOMPARE(encore.ignores, 2);
    }
};

QTEST_MAIN(TestImportService)
#include "test_import_service.moc"
