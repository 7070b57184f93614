// The legacy database reader: its output contract (the document after any preamble, the row
// counts of every shape), the error table, the password on standard input only, the time
// limit, a missing reader, and the project's real reader script on its failure paths.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/donnees/korvanel_import_service.h"
#include "services/donnees/lecteur_access.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A stand-in reader: a shell script that gets the path as $1 and the password on stdin.
LecteurAccess::Commande script(const QString &corps, int delaiMs = 20000) {
    // The body goes in as the -c text and "lecteur" becomes $0, so the path the service adds
    // arrives as $1 and the password is left to stdin; delaiMs becomes the command's time limit.
    return {u"/bin/sh"_s, {u"-c"_s, corps, u"lecteur"_s}, delaiMs};
}

// Builds a fresh AuthService and KorvanelImportService over the shared test database, swaps in the
// given reader, starts analyser and spins the event loop until the callback fills r. The 30 s
// qFatal stops the whole run when a reader hangs, instead of leaving r empty.
ResultatAnalyse lire(const LecteurAccess::Commande &commande, const QString &chemin,
                     const QString &motDePasse = u"tarplow"_s) {
    AuthService auth(TestDatabase::service());
    KorvanelImportService service(TestDatabase::service(), auth);
    service.setCommandeLecteur(commande);
    std::optional<ResultatAnalyse> r;
    // Passed to analyser with the callback and lives until lire returns, which is after the
    // callback has fired.
    QObject contexte;
    service.analyser(chemin, motDePasse, &contexte, [&r](const ResultatAnalyse &x) { r = x; });
    if (!QTest::qWaitFor([&r] { return r.has_value(); }, 30000))
        qFatal("the reader never answered");
    // Reached only once qWaitFor has seen r set, so r holds a value here.
    return *r;
}

} // namespace

class TestLecteurAccess : public QObject {
    Q_OBJECT

private slots:
    // The rows show that English and French wordings give the same message ("Wrong PASSWORD" in
    // upper case and "Mot de passe invalide" both mean a bad password), and that text matching no
    // rule comes back whole after "Erreur lecture :".
    void tableDesErreurs_data() {
        QTest::addColumn<QString>("erreurs");
        QTest::addColumn<QString>("message");
        // The message ends with the path handed to messageErreur, not with any path found in the
        // error text; in the "chemin invalide" row the text names 'x' and the message still names
        // /b.accdb.
        const QString introuvable = u"Fichier .accdb introuvable.\nVérifiez le chemin : /b.accdb"_s;
        QTest::newRow("mot de passe") << u"Error: Wrong PASSWORD"_s << u"Mot de passe incorrect."_s;
        QTest::newRow("mot de passe fr")
            << u"Mot de passe invalide"_s << u"Mot de passe incorrect."_s;
        QTest::newRow("trouve pas")
            << u"Le fichier est introuvable, on ne le trouve pas"_s << introuvable;
        QTest::newRow("no such file") << u"No such file: /b.accdb"_s << introuvable;
        QTest::newRow("chemin invalide") << u"'x' is not a valid path"_s << introuvable;
        QTest::newRow("module absent") << u"Error [ERR_MODULE_NOT_FOUND]: Cannot find package"_s
                                       << u"Lecteur de base Access non installé.\nInstallez "
                                          "mdbtools, Node.js et le module mdb-reader "
                                          "(scripts/setup)."_s;
        QTest::newRow("autre") << u"Table introuvable : T_tarif"_s
                               << u"Erreur lecture :\nTable introuvable : T_tarif"_s;
    }
    void tableDesErreurs() {
        QFETCH(QString, erreurs);
        QFETCH(QString, message);
        QCOMPARE(LecteurAccess::messageErreur(erreurs, u"/b.accdb"_s), message);
    }

    // Lines before the document are skipped and a null row still counts, giving 2 tarifs. Output
    // that is only whitespace counts as no data, and a cut-off document is unreadable.
    void decodage_data() {
        QTest::addColumn<QByteArray>("sortie");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<int>("nbTarifs");
        QTest::newRow("préambule ignoré")
            << QByteArray("AVERTISSEMENT: x\n{\"tarifs\":[{\"a\":\"1\"},{\"a\":null}]}") << u""_s
            << 2;
        QTest::newRow("rien") << QByteArray("  \n") << u"Aucune donnée retournée."_s << 0;
        QTest::newRow("illisible") << QByteArray("{\"tarifs\": [") << u"Document illisible"_s << 0;
    }
    void decodage() {
        QFETCH(QByteArray, sortie);
        QFETCH(QString, erreur);
        QFETCH(int, nbTarifs);
        const ResultatAnalyse r = LecteurAccess::decoder(sortie);
        if (erreur.isEmpty()) {
            QVERIFY(r.analyse);
            QCOMPARE(r.analyse->nbTarifs, nbTarifs);
        } else {
            QVERIFY(!r.analyse);
            // Compared by prefix so that details the decoder adds after the fixed start do not
            // matter; the whole text is printed when it fails.
            QVERIFY2(r.erreur.startsWith(erreur), qPrintable(r.erreur));
        }
    }

    // Each shape has its own count. A lone object counts as 1 row and null as 0. A list of lists
    // is flattened, so [[{1},{2}]] gives 2 operations. An empty list gives 0, and a missing key
    // (tarifs) gives 0. A key that is not counted, such as caissePending, passes into donnees as
    // it was.
    void comptesDeToutesLesFormes() {
        const ResultatAnalyse r = LecteurAccess::decoder(
            R"({"clients": {"NomClient": "Seul"}, "fournisseurs": null,
                "operations": [[{"IdOperation": "1"}, {"IdOperation": "2"}]],
                "arrets": [], "caissePending": {"numero": 3, "operations": []},
                "ventes": [{"x": 1}]})");
        QVERIFY(r.analyse);
        QCOMPARE(r.analyse->nbClients, 1);
        QCOMPARE(r.analyse->nbFournisseurs, 0);
        QCOMPARE(r.analyse->nbOperations, 2);
        QCOMPARE(r.analyse->nbArrets, 0);
        QCOMPARE(r.analyse->nbTarifs, 0);
        QCOMPARE(r.analyse->donnees.value(u"caissePending"_s).toMap().value(u"numero"_s).toInt(),
                 3);
    }

    void motDePasseParLEntreeSeulement() {
        // The script answers only when the path is its one argument and the password came on
        // its standard input.
        const ResultatAnalyse bon = lire(
            script(
                u"[ \"$#\" = 1 ] || exit 9; read -r p; [ \"$p\" = \"se cret\" ] || { echo \"Wrong password\" >&2; exit 1; }; printf \"note\\n{\\\"tarifs\\\":[{\\\"n\\\":\\\"%s\\\"}]}\" \"$1\""_s),
            u"/tmp/une base; rm -rf x.accdb"_s, u"se cret"_s);
        QVERIFY2(bon.analyse, qPrintable(bon.erreur));
        // The path, with its space, its semicolon and its shell command, comes back whole through
        // printf "%s" "$1". So it reached the reader as its one argument, and nothing in it ran.
        QCOMPARE(bon.analyse->donnees.value(u"tarifs"_s).toList().first().toMap().value(u"n"_s),
                 QVariant(u"/tmp/une base; rm -rf x.accdb"_s));
        // With "autre" on stdin the script writes "Wrong password" to its error stream and exits
        // 1. This mixed-case wording maps to the same message as the upper-case row in the table.
        const ResultatAnalyse mauvais = lire(
            script(
                u"read -r p; [ \"$p\" = \"se cret\" ] || { echo \"Wrong password\" >&2; exit 1; }"_s),
            u"/b.accdb"_s, u"autre"_s);
        QCOMPARE(mauvais.erreur, u"Mot de passe incorrect."_s);
    }

    // A non-zero exit with a not-found text maps to the path message. An exit of 0 with no
    // document is treated as no data. A limit of 300 ms on a 20 s sleep ends with a read error
    // saying the time was passed. A program path that does not exist gives the same not-installed
    // message as a missing module.
    void echecsDuLecteur() {
        QCOMPARE(lire(script(u"echo 'No such file: x' >&2; exit 2"_s), u"/b.accdb"_s).erreur,
                 u"Fichier .accdb introuvable.\nVérifiez le chemin : /b.accdb"_s);
        QCOMPARE(lire(script(u"echo fini"_s), u"/b.accdb"_s).erreur, u"Aucune donnée retournée."_s);
        // Only the command's 300 ms limit can end this sleep; lire's own 30 s wait is never
        // reached.
        const ResultatAnalyse lent = lire(script(u"sleep 20"_s, 300), u"/b.accdb"_s);
        QVERIFY2(lent.erreur.startsWith(u"Erreur lecture :\n"_s) &&
                     lent.erreur.contains(u"dépassé"_s),
                 qPrintable(lent.erreur));
        // A Commande written out by hand: a program that does not exist, no arguments, and a 1000
        // ms limit.
        QCOMPARE(lire({u"/nulle/part/node"_s, {}, 1000}, u"/b.accdb"_s).erreur,
                 u"Lecteur de base Access non installé.\nInstallez mdbtools, Node.js et le module "
                 "mdb-reader (scripts/setup)."_s);
    }

    // A reader that dies half-way gives the way it ended in words, after whatever it had
    // said; what it had printed of a document is not taken.
    void lecteurInterrompu_data() {
        QTest::addColumn<QString>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("killed")
            << u"printf '{\"tarifs\": [{'; echo 'lecture de T_tarif' >&2; kill -KILL $$"_s
            << u"Erreur lecture :\nlecture de T_tarif\nle lecteur s'est arrêté : tué (signal 9, "
               "SIGKILL)."_s;
        // ulimit -c 0 keeps the shell from writing a core file when it kills itself with SIGSEGV.
        QTest::newRow("crashed")
            << u"ulimit -c 0; printf '{'; kill -SEGV $$"_s
            << u"Erreur lecture :\nle lecteur s'est arrêté : planté : accès mémoire invalide "
               "(signal 11, SIGSEGV)."_s;
        QTest::newRow("failing without a word")
            << u"exit 3"_s
            << u"Erreur lecture :\nle lecteur s'est arrêté : terminé avec le code 3."_s;
    }
    void lecteurInterrompu() {
        QFETCH(QString, corps);
        QFETCH(QString, erreur);
        const ResultatAnalyse r = lire(script(corps), u"/b.accdb"_s);
        QVERIFY(!r.analyse);
        QCOMPARE(r.erreur, erreur);
    }

    // Runs the reader the project ships, through commandeParDefaut, and is skipped when node is
    // not on the PATH. A missing file must give the path message with the full temporary path. A
    // file of 8192 'x' bytes may end either as a read error or as the not-installed message,
    // because Node alone does not mean that mdbtools or mdb-reader is present.
    void lecteurDuProjet() {
        const LecteurAccess::Commande reel = LecteurAccess::commandeParDefaut();
        if (QStandardPaths::findExecutable(u"node"_s).isEmpty())
            QSKIP("Node.js absent");
        // QTemporaryDir removes itself, with faux.accdb inside it, when the test returns.
        QTemporaryDir dossier;
        QCOMPARE(lire(reel, dossier.filePath(u"absente.accdb"_s)).erreur,
                 u"Fichier .accdb introuvable.\nVérifiez le chemin : "_s +
                     dossier.filePath(u"absente.accdb"_s));
        // A file that is no Access database: neither mdbtools nor mdb-reader reads it.
        const QString faux = dossier.filePath(u"faux.accdb"_s);
        QFile f(faux);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
        f.close();
        const ResultatAnalyse r = lire(reel, faux);
        QVERIFY(!r.analyse);
        QVERIFY2(r.erreur.startsWith(u"Erreur lecture :\n"_s) ||
                     r.erreur.startsWith(u"Lecteur de base Access non installé"_s),
                 qPrintable(r.erreur));
    }
};

QTEST_MAIN(TestLecteurAccess)
#include "test_lecteur_access.moc"
