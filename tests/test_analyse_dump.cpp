#include "services/donnees/analyse_dump.h"

#include <QtTest>

namespace {

// The same reading, fed in pieces of `taille` bytes: tokens, comments and delimiters then
// span the pieces the file is read in.
std::optional<AnalyseDump::Refus> parMorceaux(const QByteArray &texte, qsizetype taille) {
    AnalyseDump a;
    for (qsizetype i = 0; i < texte.size(); i += taille)
        if (!a.lire(QByteArrayView(texte).sliced(i, std::min(taille, texte.size() - i))))
            break;
    a.terminer();
    return a.refus();
}

// The head and a table of a dump as the dump tool writes them, with data that looks like
// client commands inside strings.
const QByteArray kDumpOrdinaire =
    "/*M!999999\\- enable the sandbox mode */ \n"
    "-- MariaDB dump 10.19  Distrib 10.11.19-MariaDB\n"
    "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
    "/*!40101 SET NAMES utf8mb4 */;\n"
    "/*!40103 SET TIME_ZONE='+00:00' */;\n"
    "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
    "DROP TABLE IF EXISTS `tarifs`;\n"
    "/*!40101 SET @saved_cs_client     = @@character_set_client */;\n"
    "/*!40101 SET character_set_client = utf8mb4 */;\n"
    "CREATE TABLE `tarifs` (\n"
    "  `id` char(32) CHARACTER SET ascii COLLATE ascii_bin NOT NULL,\n"
    "  `nom` varchar(50) DEFAULT NULL\n"
    ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;\n"
    "/*!40101 SET character_set_client = @saved_cs_client */;\n"
    "INSERT INTO `tarifs` VALUES ('a','l\\'épicerie \\\\! system'),('b',\"dit \\\" \\\\ ;\"),"
    "('c',NULL),('d',\\N),('e','deux\\nlignes'),('f','it''s; source x');\n"
    "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n"
    "/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n"
    "-- Dump completed on 2026-12-15  7:02:21\n";

} // namespace

class TestAnalyseDump : public QObject {
    Q_OBJECT

private slots:
    void lecture_data() {
        QTest::addColumn<QByteArray>("texte");
        QTest::addColumn<int>("ligne");     // 0: accepted
        QTest::addColumn<QString>("motif"); // part of the reason

        QTest::newRow("ordinary dump") << kDumpOrdinaire << 0 << QString();
        QTest::newRow("trigger with its delimiter")
            << QByteArray("/*!50003 SET @saved_sql_mode       = @@sql_mode */ ;\n"
                          "/*!50003 SET sql_mode              = 'STRICT_TRANS_TABLES,"
                          "NO_ENGINE_SUBSTITUTION' */ ;\n"
                          "DELIMITER ;;\n"
                          "/*!50003 CREATE*/ /*!50017 DEFINER=`root`@`localhost`*/ /*!50003 "
                          "TRIGGER t_bi BEFORE INSERT ON t FOR EACH ROW BEGIN\n"
                          "  SET NEW.nom = TRIM(NEW.nom);\n"
                          "END */;;\n"
                          "DELIMITER ;\n"
                          "/*!50003 SET sql_mode              = @saved_sql_mode */ ;\n")
            << 0 << QString();
        QTest::newRow("commands inside comments and strings")
            << QByteArray("SELECT 1; -- \\! touch x\n# \\! touch x\n/* \\! touch x\n"
                          "system touch x */ SELECT 'a\nsystem touch x\n\\! y';\n"
                          "USE `korvanel`;\nSELECT `a\\` FROM t;\n")
            << 0 << QString();

        const QString shell = QStringLiteral("« \\! »");
        QTest::newRow("shell") << QByteArray("SELECT 1;\n\\! touch /tmp/x\nSELECT 2;\n") << 2
                               << shell;
        QTest::newRow("shell after an escaped backslash")
            << QByteArray("SELECT 'a\\\\'; \\! touch x\n") << 1 << shell;
        QTest::newRow("shell after a backquoted name")
            << QByteArray("SELECT `a\\`; \\! touch x\n") << 1 << shell;
        QTest::newRow("shell in an executed comment")
            << QByteArray("SELECT 1;\n/*!40101 \\! touch x */;\n") << 2 << shell;
        QTest::newRow("-- without a blank is no comment")
            << QByteArray("SELECT 1 --\\! touch x\n") << 1 << shell;
        QTest::newRow("system") << QByteArray("SELECT 1;\n  SYSTEM touch x\n") << 2
                                << QStringLiteral("« system »");
        QTest::newRow("system after a statement")
            << QByteArray("SELECT 1; system touch x\n") << 1 << QStringLiteral("« system »");
        QTest::newRow("system after a comment")
            << QByteArray("/* c */ system touch x\n") << 1 << QStringLiteral("« system »");
        QTest::newRow("system after another delimiter")
            << QByteArray("DELIMITER $$\nSELECT 1$$system touch x\n") << 2
            << QStringLiteral("« system »");
        QTest::newRow("other file")
            << QByteArray("\\. /tmp/autre.sql\n") << 1 << QStringLiteral("« \\. »");
        QTest::newRow("other file, named")
            << QByteArray("source /tmp/autre.sql\n") << 1 << QStringLiteral("« source »");
        QTest::newRow("output file")
            << QByteArray("\\T /tmp/sortie\n") << 1 << QStringLiteral("« \\T »");
        QTest::newRow("other server")
            << QByteArray("connect base 10.0.0.9\n") << 1 << QStringLiteral("« connect »");
        QTest::newRow("end of the run")
            << QByteArray("SELECT 1;\nquit\nDROP TABLE t;\n") << 2 << QStringLiteral("« quit »");
        QTest::newRow("charset command")
            << QByteArray("charset big5\n") << 1 << QStringLiteral("« charset »");
        const QString lecture = QStringLiteral("LOAD DATA … INFILE");
        QTest::newRow("load data local")
            << QByteArray("INSERT INTO t VALUES (1);\nLOAD DATA LOCAL INFILE '/etc/passwd' "
                          "INTO TABLE t;\n")
            << 2 << lecture;
        QTest::newRow("load xml, spread over lines")
            << QByteArray("LOAD XML\nLOCAL /* x */\ninfile '/etc/passwd' INTO TABLE t;\n") << 3
            << lecture;
        QTest::newRow("outfile") << QByteArray("SELECT * FROM t INTO OUTFILE '/tmp/x';\n") << 1
                                 << QStringLiteral("INTO OUTFILE");
        QTest::newRow("dynamic SQL")
            << QByteArray("PREPARE s FROM @q;\n") << 1 << QStringLiteral("SQL dynamique (PREPARE)");
        QTest::newRow("execute immediate") << QByteArray("EXECUTE IMMEDIATE 'SELECT 1';\n") << 1
                                           << QStringLiteral("SQL dynamique (EXECUTE)");
        const QString mode = QStringLiteral("mode SQL");
        QTest::newRow("no backslash escapes")
            << QByteArray("SET sql_mode='NO_BACKSLASH_ESCAPES';\nSELECT 'a\\'; \\! touch x';\n")
            << 1 << mode;
        QTest::newRow("ansi quotes in two pieces")
            << QByteArray("SET SESSION sql_mode = 'ANSI' '_QUOTES';\n") << 1 << mode;
        QTest::newRow("mode by number")
            << QByteArray("SET @@session.sql_mode := 4;\n") << 1 << mode;
        QTest::newRow("mode from a variable")
            << QByteArray("SET @m = 'ANSI';\nSET sql_mode = @m;\n") << 2 << mode;
        QTest::newRow("saved mode replaced")
            << QByteArray("SET @OLD_SQL_MODE = 'ANSI_QUOTES';\nSET SQL_MODE=@OLD_SQL_MODE;\n") << 1
            << mode;
        const QString jeu = QStringLiteral("jeu de caractères");
        QTest::newRow("names") << QByteArray("SET NAMES sjis;\n") << 1 << jeu;
        QTest::newRow("client character set")
            << QByteArray("SET character_set_client = gbk;\n") << 1 << jeu;
        QTest::newRow("character set of the session")
            << QByteArray("SET CHARACTER SET 'big5';\n") << 1 << jeu;
    }
    void lecture() {
        QFETCH(QByteArray, texte);
        QFETCH(int, ligne);
        QFETCH(QString, motif);
        for (const std::optional<AnalyseDump::Refus> &refus :
             {AnalyseDump::analyser(texte), parMorceaux(texte, 1), parMorceaux(texte, 97)}) {
            if (ligne == 0) {
                QVERIFY2(!refus, refus ? qPrintable(refus->raison) : "");
                continue;
            }
            QVERIFY(refus);
            QCOMPARE(refus->ligne, ligne);
            QVERIFY2(refus->raison.startsWith(QStringLiteral("le fichier ")),
                     qPrintable(refus->raison));
            QVERIFY2(refus->raison.contains(motif), qPrintable(refus->raison));
        }
    }
};

QTEST_APPLESS_MAIN(TestAnalyseDump)
#include "test_analyse_dump.moc"
