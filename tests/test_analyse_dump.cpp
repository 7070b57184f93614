/*
 * Tests AnalyseDump, which reads a database dump and either accepts it or refuses it with a line
 * number, an incomplete flag and a reason. Each case is checked three ways: the whole text through
 * analyser, then the same text fed through lire in 1-byte and in 97-byte pieces and closed with
 * terminer. The three results must agree, so a token, comment or delimiter split between pieces
 * changes nothing. lecture separates what a dump holds from client commands and foreign
 * statements, and fichierEntier reports truncated dumps as incomplete at the line where the text
 * stops.
 */
#include "services/donnees/analyse_dump.h"

#include <QtTest>

namespace {

// The same reading, fed in pieces of `taille` bytes: tokens, comments and delimiters then
// span the pieces the file is read in.
std::optional<AnalyseDump::Refus> parMorceaux(const QByteArray &texte, qsizetype taille) {
    // The reader keeps its state between lire calls, so one instance must see every piece, in
    // order.
    AnalyseDump a;
    // The last piece is shortened to what remains: 200 bytes in pieces of 97 go in as 97, 97 and
    // 6.
    for (qsizetype i = 0; i < texte.size(); i += taille)
        if (!a.lire(QByteArrayView(texte).sliced(i, std::min(taille, texte.size() - i))))
            break;
    // terminer runs even after lire stops the loop early, so the end-of-input checks happen on
    // every path before refus is read.
    a.terminer();
    return a.refus();
}

// The head, a table and the end of a dump as the dump tool writes them, with data that looks
// like client commands inside strings.
const QByteArray kTeteDump =
    "/*M!999999\\- enable the sandbox mode */ \n"
    "-- MariaDB dump 10.19  Distrib 10.11.19-MariaDB\n"
    "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
    "/*!40101 SET NAMES utf8mb4 */;\n"
    "/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;\n"
    "/*!40103 SET TIME_ZONE='+00:00' */;\n"
    "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;\n"
    "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
    "/*M!100616 SET @OLD_NOTE_VERBOSITY=@@NOTE_VERBOSITY, NOTE_VERBOSITY=0 */;\n";
// The rows mix escaped and doubled quotes, NULL and \N, hex, bit and _binary literals and exponent
// numbers, with text such as "\\! system" and "; source x" that must stay inside its strings as
// data.
const QByteArray kTableDump =
    "\n--\n-- Table structure for table `tarifs`\n--\n\n"
    "DROP TABLE IF EXISTS `tarifs`;\n"
    "/*!40101 SET @saved_cs_client     = @@character_set_client */;\n"
    "/*!40101 SET character_set_client = utf8mb4 */;\n"
    "CREATE TABLE `tarifs` (\n"
    "  `id` char(32) CHARACTER SET ascii COLLATE ascii_bin NOT NULL,\n"
    "  `nom` varchar(50) DEFAULT NULL\n"
    ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;\n"
    "/*!40101 SET character_set_client = @saved_cs_client */;\n"
    "LOCK TABLES `tarifs` WRITE;\n"
    "/*!40000 ALTER TABLE `tarifs` DISABLE KEYS */;\n"
    "INSERT INTO `tarifs` VALUES ('a','l\\'épicerie \\\\! system'),('b',\"dit \\\" \\\\ ;\"),"
    "('c',NULL),('d',\\N),('e','deux\\nlignes'),('f','it''s; source x'),(-1.5e-05,0x1F),"
    "(12,_binary 'x\\0'),(1e+30,b'101');\n"
    "/*!40000 ALTER TABLE `tarifs` ENABLE KEYS */;\n"
    "UNLOCK TABLES;\n";
// The statements that put back the saved settings; fichierEntier accepts a dump ending right after
// them even without its last line.
const QByteArray kFinDump = "/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;\n"
                            "\n"
                            "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n"
                            "/*!40014 SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS */;\n"
                            "/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n"
                            "/*M!100616 SET NOTE_VERBOSITY=@OLD_NOTE_VERBOSITY */;\n";
// The completion comment the dump tool writes last.
const QByteArray kLigneFin = "\n-- Dump completed on 2026-12-15  7:02:21\n";
// Head, one table, closing statements and last line: the reference dump that must pass.
const QByteArray kDumpOrdinaire = kTeteDump + kTableDump + kFinDump + kLigneFin;

// A text to refuse, made whole: only its own content can be the reason.
QByteArray entier(const QByteArray &texte) {
    // With the completion line appended, the text is not cut short, so any refusal comes from its
    // content.
    return texte + kLigneFin;
}

} // namespace

// Each _data slot fills a table whose rows run, one by one, through the slot of the same name.
class TestAnalyseDump : public QObject {
    Q_OBJECT

    static void verifier(const QByteArray &texte, int ligne, const QString &motif, bool incomplet) {
        for (const std::optional<AnalyseDump::Refus> &refus :
             {AnalyseDump::analyser(texte), parMorceaux(texte, 1), parMorceaux(texte, 97)}) {
            if (ligne == 0) {
                // On failure, the message shows the unexpected reason.
                QVERIFY2(!refus, refus ? qPrintable(refus->raison) : "");
                continue;
            }
            QVERIFY(refus);
            QCOMPARE(refus->ligne, ligne);
            QCOMPARE(refus->incomplet, incomplet);
            QVERIFY2(refus->raison.startsWith(QStringLiteral("le fichier ")),
                     qPrintable(refus->raison));
            QVERIFY2(refus->raison.contains(motif), qPrintable(refus->raison));
        }
    }

private slots:
    // Only what a dump holds passes; anything else refuses the whole file at its line.
    void lecture_data() {
        QTest::addColumn<QByteArray>("texte");
        // A line of 0 means the text must be accepted.
        QTest::addColumn<int>("ligne");     // 0: accepted
        QTest::addColumn<QString>("motif"); // part of the reason

        QTest::newRow("ordinary dump") << kDumpOrdinaire << 0 << QString();
        // Every "\n" becomes "\r\n", including those inside strings and in the last line. With the
        // byte-order mark in front, the dump must still pass.
        QTest::newRow("byte-order mark and CRLF")
            << "\xEF\xBB\xBF" + QByteArray(kDumpOrdinaire).replace("\n", "\r\n") << 0 << QString();
        // "\\!" and "system" inside --, # and block comments and inside a string spanning lines
        // are data. A backslash inside a backquoted name escapes nothing, so `a\` closes the name.
        QTest::newRow("commands inside comments and strings")
            << entier("UNLOCK TABLES; -- \\! touch x\n# \\! touch x\n/* \\! touch x\n"
                      "system touch x */ INSERT INTO t VALUES ('a\nsystem touch x\n\\! y');\n"
                      "INSERT INTO `a\\` VALUES (1);\n")
            << 0 << QString();

        // The reason quotes the command between guillemets.
        const QString shell = QStringLiteral("« \\! »");
        const QByteArray debut = "UNLOCK TABLES;\n";
        QTest::newRow("shell") << entier(debut + "\\! touch /tmp/x\nUNLOCK TABLES;\n") << 2
                               << shell;
        // 'a\\\\' ends after an escaped backslash, so the "\\!" after the statement lies outside
        // any string.
        QTest::newRow("shell after an escaped backslash")
            << entier("INSERT INTO t VALUES ('a\\\\'); \\! touch x\n") << 1 << shell;
        QTest::newRow("shell after a backquoted name")
            << entier("INSERT INTO `a\\` VALUES (1); \\! touch x\n") << 1 << shell;
        // The server runs the text of an executed comment, so its content is checked like plain
        // text.
        QTest::newRow("shell in an executed comment")
            << entier(debut + "/*!40101 \\! touch x */;\n") << 2 << shell;
        // "--" followed directly by a backslash opens no comment, so the command after it counts.
        QTest::newRow("-- without a blank is no comment")
            << entier("INSERT INTO t VALUES (1 --\\! touch x\n") << 1 << shell;
        const QString system = QStringLiteral("« system »");
        QTest::newRow("system") << entier(debut + "  SYSTEM touch x\n") << 2 << system;
        QTest::newRow("system after a byte-order mark")
            << entier("\xEF\xBB\xBFsystem touch x\n") << 1 << system;
        QTest::newRow("system after a CRLF line")
            << entier("UNLOCK TABLES;\r\nsystem touch x\r\n") << 2 << system;
        QTest::newRow("system after a statement")
            << entier("UNLOCK TABLES; system touch x\n") << 1 << system;
        QTest::newRow("system after a comment")
            << entier("/* c */ system touch x\n") << 1 << system;
        QTest::newRow("delimiter, then a client command")
            << entier("DELIMITER $$\nUNLOCK TABLES$$system touch x\n") << 2 << system;
        QTest::newRow("other file")
            << entier("\\. /tmp/autre.sql\n") << 1 << QStringLiteral("« \\. »");
        QTest::newRow("other file, named")
            << entier("source /tmp/autre.sql\n") << 1 << QStringLiteral("« source »");
        QTest::newRow("output file")
            << entier("\\T /tmp/sortie\n") << 1 << QStringLiteral("« \\T »");
        QTest::newRow("other server")
            << entier("connect base 10.0.0.9\n") << 1 << QStringLiteral("« connect »");
        QTest::newRow("other database")
            << entier(debut + "use korvanel\n") << 2 << QStringLiteral("« use »");
        QTest::newRow("end of the run")
            << entier(debut + "quit\nDROP TABLE t;\n") << 2 << QStringLiteral("« quit »");
        QTest::newRow("charset command")
            << entier("charset big5\n") << 1 << QStringLiteral("« charset »");

        // Builds the reason for a statement a dump never holds, quoting its leading words from
        // tete.
        const auto instruction = [](const char *tete) {
            return QStringLiteral("contient une instruction qu'une sauvegarde ne contient pas "
                                  "(« %1 »)")
                .arg(QString::fromUtf8(tete));
        };
        QTest::newRow("grant in an executed comment")
            << entier(debut + "/*!40101 GRANT ALL ON *.* TO 'x'@'%' */;\n") << 2
            << instruction("GRANT");
        QTest::newRow("create user in an executed comment")
            << entier("/*! CREATE USER 'x'@'%' IDENTIFIED BY 'y' */;\n") << 1
            << instruction("CREATE USER");
        // Any change to a server-wide setting is refused, whether written as SET GLOBAL or as
        // @@global, and whether in plain text or in an executed comment.
        const QString global = QStringLiteral("change un réglage global du serveur");
        QTest::newRow("set global in an executed comment")
            << entier("/*! SET GLOBAL local_infile=1 */;\n") << 1 << global;
        QTest::newRow("global variable")
            << entier("SET @@global.local_infile = 1;\n") << 1 << global;
        // The settings a dump itself changes, changed for the whole server instead.
        QTest::newRow("a dump's setting as a global variable")
            << entier("SET @@global.sql_mode = '';\n") << 1 << global;
        QTest::newRow("a dump's setting as a global variable in an executed comment")
            << entier("/*!40101 SET @@GLOBAL.SQL_MODE='' */;\n") << 1 << global;
        QTest::newRow("a dump's setting set globally in an executed comment")
            << entier("/*!40014 SET GLOBAL FOREIGN_KEY_CHECKS=0 */;\n") << 1 << global;
        QTest::newRow("a dump's setting set globally in a MariaDB comment")
            << entier("/*M!100616 SET GLOBAL NOTE_VERBOSITY=0 */;\n") << 1 << global;
        QTest::newRow("a dump's setting put back globally after its save")
            << entier("/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE, @@global.time_zone='+00:00' */;\n")
            << 1 << global;
        QTest::newRow("a dump's setting put back globally")
            << entier("/*!40101 SET @@global.character_set_client = @OLD_CHARACTER_SET_CLIENT "
                      "*/;\n")
            << 1 << global;
        // A session setting outside those a dump changes gets its own reason.
        QTest::newRow("another session setting")
            << entier("SET autocommit = 0;\n") << 1
            << QStringLiteral("change un réglage que les sauvegardes ne changent pas");
        // Under the $$ delimiter, the GRANT after the ";" is still caught.
        QTest::newRow("statement under another delimiter")
            << entier("DELIMITER $$\nUNLOCK TABLES; GRANT ALL ON *.* TO u$$\n") << 2
            << instruction("GRANT");
        QTest::newRow("load data local")
            << entier("INSERT INTO t VALUES (1);\nLOAD DATA LOCAL INFILE '/etc/passwd' "
                      "INTO TABLE t;\n")
            << 2 << instruction("LOAD");
        QTest::newRow("query") << entier("SELECT * FROM t INTO OUTFILE '/tmp/x';\n") << 1
                               << instruction("SELECT");
        QTest::newRow("update") << entier("UPDATE tarifs SET stock = 0;\n") << 1
                                << instruction("UPDATE");
        QTest::newRow("dynamic SQL")
            << entier("PREPARE s FROM @q;\n") << 1 << instruction("PREPARE");
        QTest::newRow("procedure")
            << entier("DELIMITER ;;\nCREATE PROCEDURE p() BEGIN DROP TABLE t; END;;\n") << 2
            << instruction("CREATE PROCEDURE");
        // A trigger spread over several executed comments is read as one statement, reported by
        // its head CREATE DEFINER.
        QTest::newRow("trigger")
            << entier("/*!50003 CREATE*/ /*!50017 DEFINER=`root`@`localhost`*/ /*!50003 "
                      "TRIGGER t_bi BEFORE INSERT ON t FOR EACH ROW SET NEW.a = 1 */;\n")
            << 1 << instruction("CREATE DEFINER");
        // Rows of an INSERT may hold only literal values. A function call, a subquery or a SELECT
        // source refuses the whole INSERT.
        QTest::newRow("function in a row")
            << entier("INSERT INTO t VALUES (1, SLEEP(5));\n") << 1 << instruction("INSERT INTO");
        QTest::newRow("query in a row")
            << entier("INSERT INTO t VALUES ((SELECT 1));\n") << 1 << instruction("INSERT INTO");
        QTest::newRow("rows from a query")
            << entier("INSERT INTO t SELECT * FROM u;\n") << 1 << instruction("INSERT INTO");

        // A table name qualified by a database is refused, with or without backquotes and with
        // spaces around the dot.
        const QString autreBase = QStringLiteral("désigne une table d'une autre base de données");
        QTest::newRow("rows into another database")
            << entier("INSERT INTO korvanel.tarifs VALUES (1);\n") << 1 << autreBase;
        QTest::newRow("another database's table dropped")
            << entier("DROP TABLE IF EXISTS `t`, `korvanel`.`tarifs`;\n") << 1 << autreBase;
        QTest::newRow("another database's table locked")
            << entier("LOCK TABLES `korvanel` . `tarifs` WRITE;\n") << 1 << autreBase;
        QTest::newRow("a table defined from another database's")
            << entier("CREATE TABLE t (a INT, KEY k (a)) ENGINE=InnoDB;\nCREATE TABLE u LIKE "
                      "korvanel.utilisateurs;\n")
            << 2 << autreBase;
        // A table filled by a query is refused by naming SELECT. ENGINE=CONNECT is refused under
        // the same word as the connect command.
        QTest::newRow("a table filled by a query")
            << entier("CREATE TABLE t (a INT) SELECT 1 AS a;\n") << 1
            << QStringLiteral("« SELECT »");
        QTest::newRow("a table of another server")
            << entier("CREATE TABLE t (a INT) ENGINE=CONNECT TABLE_TYPE=MYSQL;\n") << 1
            << QStringLiteral("« connect »");

        // A changed sql_mode changes how strings are split. After NO_BACKSLASH_ESCAPES, 'a\' ends
        // the string and the "\\!" would stand outside it, so every way of setting the mode is
        // refused.
        const QString mode = QStringLiteral("mode SQL");
        QTest::newRow("no backslash escapes")
            << entier("SET sql_mode='NO_BACKSLASH_ESCAPES';\nINSERT INTO t VALUES ('a\\'); "
                      "\\! touch x');\n")
            << 1 << mode;
        QTest::newRow("ansi quotes in two pieces")
            << entier("SET sql_mode = 'ANSI' '_QUOTES';\n") << 1 << mode;
        QTest::newRow("mode by number") << entier("SET @@session.sql_mode := 4;\n") << 1 << mode;
        QTest::newRow("mode from another setting's save")
            << entier("SET @m = @@time_zone;\nSET sql_mode = @m;\n") << 2 << mode;
        QTest::newRow("saved mode replaced")
            << entier("SET @OLD_SQL_MODE = 'ANSI_QUOTES';\nSET SQL_MODE=@OLD_SQL_MODE;\n") << 1
            << instruction("SET @old_sql_mode");
        // Changes to the connection's character set are refused.
        const QString jeu = QStringLiteral("jeu de caractères");
        QTest::newRow("names") << entier("SET NAMES sjis;\n") << 1 << jeu;
        QTest::newRow("client character set")
            << entier("SET character_set_client = gbk;\n") << 1 << jeu;
    }
    void lecture() {
        QFETCH(QByteArray, texte);
        QFETCH(int, ligne);
        QFETCH(QString, motif);
        // These texts are whole, so no refusal here may be marked incomplete.
        verifier(texte, ligne, motif, false);
    }

    // A dump cut short is told apart from a whole one, whatever bytes the cut left.
    void fichierEntier_data() {
        QTest::addColumn<QByteArray>("texte");
        // For a truncated text, the line is where the file stops.
        QTest::addColumn<int>("ligne"); // 0: whole; else the line where the file stops
        // The dump without its completion line.
        const QByteArray sansLigne = kTeteDump + kTableDump + kFinDump;
        // Line count is newlines plus one, so a text ending in "\n" stops on the empty line after
        // it: "a\nb\n" gives 3.
        const auto lignes = [](const QByteArray &t) { return static_cast<int>(t.count('\n')) + 1; };
        QTest::newRow("whole") << kDumpOrdinaire << 0;
        // Ending on the closing statements counts as whole even without the completion line.
        QTest::newRow("without the last line, ending on the dump's closing statements")
            << sansLigne << 0;
        const QByteArray aLaTable = kTeteDump + kTableDump;
        QTest::newRow("cut after a table") << aLaTable << lignes(aLaTable);
        // Cut just before the third row, inside the INSERT statement.
        const QByteArray dansLesLignes = aLaTable.first(aLaTable.indexOf("('c',"));
        QTest::newRow("cut inside a statement") << dansLesLignes << lignes(dansLesLignes);
        // Cut two bytes into "lignes'", inside the string 'deux\nlignes'.
        const QByteArray dansUneChaine = aLaTable.first(aLaTable.indexOf("lignes'") + 2);
        QTest::newRow("cut inside a string") << dansUneChaine << lignes(dansUneChaine);
        // Only the first 80 bytes of the closing statements are kept.
        const QByteArray dansLaFin = kTeteDump + kTableDump + kFinDump.first(80);
        QTest::newRow("cut among the closing statements") << dansLaFin << lignes(dansLaFin);
        // A completion line cut short, after every statement, still counts as whole.
        QTest::newRow("cut inside the last line, after every statement")
            << sansLigne + "\n-- Dump comp" << 0;
        // A completion line inside an open string is data, so the file stays incomplete.
        const QByteArray ligneDansUneChaine =
            aLaTable + "INSERT INTO t VALUES ('\n-- Dump completed on 2026-12-15\n";
        QTest::newRow("last line inside a string")
            << ligneDansUneChaine << lignes(ligneDansUneChaine);
        // A statement after the completion line makes the file incomplete at its end.
        const QByteArray apresLaLigne = kDumpOrdinaire + "UNLOCK TABLES;\n";
        QTest::newRow("a statement after the last line") << apresLaLigne << lignes(apresLaLigne);
        QTest::newRow("empty") << QByteArray() << 1;
    }
    void fichierEntier() {
        QFETCH(QByteArray, texte);
        QFETCH(int, ligne);
        // Every cut shares one reason fragment, and each one is marked incomplete.
        verifier(texte, ligne, QStringLiteral("avant la fin de la sauvegarde"), true);
    }
};

// The tests need no application object.
QTEST_APPLESS_MAIN(TestAnalyseDump)
#include "test_analyse_dump.moc"
