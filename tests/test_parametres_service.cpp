/*
 * Checks ParametresService against a real test database. It covers the shop settings row, the logo
 * folder, the backup master workstation, registers, packaging types, banks, bank accounts and user
 * accounts, along with the French refusals the service returns. Before each test, init empties the
 * tables, inserts the settings row with id 1, logs the shared AuthService in as a support account
 * and builds a fresh service over a new temporary logo folder. Data-driven tests pair each
 * function with a _data function that supplies its rows. The tests that race two workstations hold
 * one change with ChangementTenu and run a second connection through PosteDeTest. Writes are
 * checked by reading the tables back directly or by comparing fingerprints taken before and after
 * a refusal.
 */
#include "core/utils/mot_de_passe.h"
#include "services/acces/auth_service.h"
#include "services/base/connexion.h"
#include "services/base/database_exception.h"
#include "services/base/database_service.h"
#include "services/caisse/versement_bancaire_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/parametres/parametres_service.h"
#include "services/stock/stock_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/etat_base.h"
#include "support/poste_de_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

// Registering ConfigCave lets it be a QTest data column, so getConfig_data can hand each expected
// settings record to getConfig.
Q_DECLARE_METATYPE(ConfigCave)

// One write of the service: the French reason of its failure, empty when it succeeded.
using Ecriture = std::function<QString(ParametresService &)>;
// Registering the callable type lets saisiesRefusees_data store one write per row and
// saisiesRefusees call it against the fixture's service.
Q_DECLARE_METATYPE(Ecriture)

namespace {

// Every helper and the fixture share this one connection. Because baseInaccessible changes its
// parameters, init restores them before each test; otherwise a broken port would carry into every
// later test.
DatabaseService &db() {
    return TestDatabase::service();
}

// Runs one statement with named bindings on the shared connection. Most setup calls drop the
// result, so a setup statement that fails only shows up through the assertions that follow.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return db().query(texte, valeurs);
}

// The single value of a one-row, one-column query; a null QVariant when NULL or no row.
QVariant valeur(const QString &texte, const QVariantMap &valeurs = {}) {
    const QueryResult r = sql(texte, valeurs);
    // Only row one, column one is read, and any further rows or columns are ignored. The
    // GROUP_CONCAT queries below rely on this by folding several rows into one value.
    return r.isEmpty() ? QVariant() : r.first().first();
}

int compter(const QString &table) {
    // The argument is pasted straight after FROM, so a caller may add a WHERE clause, as
    // nouvelUtilisateur does. A null count converts to 0.
    return valeur(u"SELECT COUNT(*) FROM "_s + table).toInt();
}

QString logoUrl() {
    // Reads the logo column of row 1 directly rather than through the service, so a NULL column
    // comes back as an empty QString that the tests compare against paths.
    return valeur(u"SELECT logo_url FROM caves WHERE id=1"_s).toString();
}

bool ecrireFichier(const QString &chemin, const QByteArray &octets) {
    QFile f(chemin);
    // Returns true only when the file opened and every byte was written. A short write counts as
    // failure, which lets the QVERIFY around it stop the setup early.
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
}

QByteArray lireFichier(const QString &chemin) {
    QFile f(chemin);
    // A missing or unreadable file yields an empty QByteArray, so comparing it with the expected
    // bytes fails the test instead of aborting it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A settings value where every field differs from the empty settings and from the others,
// so a column bound to the wrong parameter shows.
ConfigCave configComplete() {
    ConfigCave c;
    c.nom = u"Cave du Port"_s;
    c.adresse = u"12 rue des Quais"_s;
    c.ville = u"Cotonou"_s;
    c.pays = u"Bénin"_s;
    c.telephone = u"21 00 00 01"_s;
    c.mobile1 = u"97 00 00 02"_s;
    c.mobile2 = u"97 00 00 03"_s;
    c.mobile3 = u"97 00 00 04"_s;
    c.email = u"contact@cave.bj"_s;
    c.siteWeb = u"https://cave.bj"_s;
    c.devise = u"XOF"_s;
    c.rccm = u"RB/COT/24 B 1"_s;
    c.ifu = u"3202400000001"_s;
    c.numAutorisation = u"AUT-77"_s;
    c.tauxTva = 18.5;
    c.mentionsLegales = u"Les emballages restent notre propriété."_s;
    c.enteteFacture = u"Dépôt de boissons — l'été"_s;
    c.regimeFiscal = u"TPS"_s;
    c.formatFacture = u"A5"_s;
    // The logo path set here is expected to be dropped. After the three group saves,
    // sauvegarderConfigAllerRetour finds the logo column still holding the path stored before
    // them.
    c.logoUrl = u"/ignoré/par/la/sauvegarde.png"_s;
    c.signataire = u"A. Houngbo"_s;
    // The flags alternate on and off so that a column bound to the wrong flag changes the result.
    // The stored concatenation of remise_activee, mobile_money_actif and carte_actif must read
    // "101".
    c.remiseActivee = true;
    c.remiseDefautPct = 2.25;
    c.mobileMoneyActif = false;
    c.carteActif = true;
    c.virementActif = false;
    c.chequeActif = true;
    return c;
}

// Saves every group of the settings, as the three tabs would, from the record stored now.
bool sauverConfig(ParametresService &s, const ConfigCave &saisie) {
    // The record is read once and the same loaded value goes to all three group saves. Each save
    // therefore compares its entry against the state before any of them ran.
    const ConfigCave chargee = s.getConfig();
    using G = SaisieConfigCave::Groupe;
    // The loop stops at the first group refused, leaving any earlier group already written.
    // Callers only assert the overall result.
    for (G g : {G::Identite, G::Impression, G::Vente})
        if (!s.sauvegarderConfig(g, chargee, saisie))
            return false;
    return true;
}

// This SET clause for getConfig's UPDATE puts every settings column to NULL. The expected result
// for it shows which defaults a NULL column falls back to.
const char *const toutesColonnesNull =
    "nom=NULL, adresse=NULL, ville=NULL, pays=NULL, telephone=NULL, mobile1=NULL, "
    "mobile2=NULL, mobile3=NULL, email=NULL, site_web=NULL, devise=NULL, rccm=NULL, "
    "ifu=NULL, num_autorisation=NULL, taux_tva=NULL, mentions_legales=NULL, "
    "entete_facture=NULL, regime_fiscal=NULL, format_facture=NULL, logo_url=NULL, "
    "signataire=NULL, remise_activee=NULL, remise_defaut_pct=NULL, mobile_money_actif=NULL, "
    "carte_actif=NULL, virement_actif=NULL, cheque_actif=NULL";

// The register the accounts below belong to.
void caisseDesComptes() {
    // Id 3 matches the register set in utilisateur(), so a test must call this before saving such
    // an account. An unknown register id is refused, as the "user unknown register" case shows.
    sql(u"INSERT INTO caisses (id, nom) VALUES (3, 'Caisse 3')"_s);
}

// Builds an active manager account on register 3 with three permission numbers; the caller chooses
// the login. nouvelUtilisateur shows these stored as role "gerant", permissions "[1,101,9]" and
// caisse_id 3.
Utilisateur utilisateur(const QString &login) {
    Utilisateur u;
    u.nom = u"Agossou"_s;
    u.prenom = u"Rita"_s;
    u.login = login;
    u.role = RoleUtilisateur::gerant;
    u.actif = true;
    u.permissions = {1, 101, 9};
    u.caisseId = 3;
    return u;
}

} // namespace

// QtTest calls init before each test function, so the service and the temporary root are rebuilt
// for every test. _auth is built once and logged out and back in as the support account.
class TestParametresService : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _racine;
    // Built once on the shared connection. Tests that need other rights log it out and in again,
    // as configSelonLesDroits does, and the next init restores the support session.
    AuthService _auth{db()};
    // Recreated in init so each test gets a service bound to that test's own temporary logo folder
    // and current session.
    std::unique_ptr<ParametresService> _service;

    // The logo folder sits under the per-test root and init does not create it. uploadLogo relies
    // on this to check that the service creates the folder itself.
    QString logos() const { return _racine->filePath(u"appdata/KORVANEL/logos"_s); }
    // A sibling folder outside the logo folder, created in init, for files that supprimerLogo must
    // not delete even when the stored path leads to them.
    QString dehors() const { return _racine->filePath(u"dehors"_s); }
    ParametresService &service() { return *_service; }

private slots:
    // Prepares the database named for this suite once, before the first test and before any init.
    void initTestCase() { TestDatabase::preparer(u"parametres_service"_s); }

    void init() {
        // Connection parameters are restored first, because baseInaccessible points the shared
        // connection at a closed port and every later statement depends on reaching the base.
        db().setParametres(TestDatabase::parametres());
        // The tables are emptied, then the settings row with id 1 is inserted; getConfig and the
        // settings saves read and write that row.
        TestDatabase::vider();
        sql(u"INSERT INTO caves (id) VALUES (1)"_s);
        // The support account: it holds every right and is never listed.
        _auth.deconnecter();
        SessionTest::connecter(_auth, {.role = u"super_admin"_s});
        // A fresh temporary root per test. Replacing the unique_ptr removes the previous root, so
        // no logo from one test reaches the next.
        _racine = std::make_unique<QTemporaryDir>();
        QVERIFY(_racine->isValid());
        QVERIFY(QDir().mkpath(dehors()));
        // Built last, once the session exists, with the logo folder of this test's root.
        _service = std::make_unique<ParametresService>(db(), _auth, logos());
    }

    void dossierLogosParDefaut() {
        // APPDATA may be unset or set to an empty value, and these differ. Both the value and
        // whether it was set are kept so the guard can restore exactly what was there.
        const QByteArray avant = qgetenv("APPDATA");
        const bool avaitAppdata = qEnvironmentVariableIsSet("APPDATA");
        // The guard restores the environment even when a QCOMPARE returns early, so the process's
        // APPDATA never leaks into later tests.
        auto retablir = qScopeGuard([&] {
            if (avaitAppdata)
                qputenv("APPDATA", avant);
            else
                qunsetenv("APPDATA");
        });
        qputenv("APPDATA", "/srv/profil");
        // With APPDATA set to /srv/profil, the default folder is that path followed by
        // /KORVANEL/logos.
        QCOMPARE(ParametresService::dossierLogosParDefaut(), u"/srv/profil/KORVANEL/logos"_s);
        // A service built without a folder argument uses the same default.
        QCOMPARE(ParametresService(db(), _auth).dossierLogos(), u"/srv/profil/KORVANEL/logos"_s);
        qunsetenv("APPDATA");
        // Without APPDATA, only the shape of the result is checked: an absolute path ending in
        // /KORVANEL/logos, whatever base the service falls back to.
        const QString defaut = ParametresService::dossierLogosParDefaut();
        QVERIFY2(QDir::isAbsolutePath(defaut), qPrintable(defaut));
        QVERIFY(defaut.endsWith(u"/KORVANEL/logos"_s));
    }

    // ------------------------------------------------------------------ settings row

    void getConfig_data() {
        // affectation is a SET clause applied to row 1; a null string means the row is deleted
        // instead.
        QTest::addColumn<QString>("affectation");
        QTest::addColumn<ConfigCave>("attendu");

        // No row at all reads as ConfigCave::vide().
        QTest::newRow("table vide") << QString() << ConfigCave::vide();

        ConfigCave nulle;
        // A row with every column NULL reads as a default ConfigCave whose name comes back empty.
        // So NULL columns take the record's defaults, except the name.
        nulle.nom.clear();
        QTest::newRow("colonnes NULL") << QString::fromLatin1(toutesColonnesNull) << nulle;

        ConfigCave modes;
        modes.mobileMoneyActif = false;
        modes.carteActif = false;
        // A flag is on only for the integer 1. Here 0 and 2 read as off and 1 reads as on, while
        // NULL keeps the default. modes therefore differs from a default record only in the two
        // fields set false.
        QTest::newRow("modes 0, 2, 1, NULL")
            << u"mobile_money_actif=0, carte_actif=2, virement_actif=1, cheque_actif=NULL"_s
            << modes;

        ConfigCave remise;
        remise.remiseActivee = true;
        remise.tauxTva = 18;
        remise.remiseDefautPct = 7.5;
        // Numbers pass through as stored: 18 reads as 18.0, 7.5 as 7.5, and remise_activee=1 turns
        // the discount on.
        QTest::newRow("remise et taux")
            << u"remise_activee=1, taux_tva=18, remise_defaut_pct=7.5"_s << remise;

        ConfigCave remiseNulle;
        // remise_activee=2 is not 1, so the discount keeps the default of a plain ConfigCave,
        // which is the whole expected record.
        QTest::newRow("remise 2") << u"remise_activee=2"_s << remiseNulle;
    }

    void getConfig() {
        QFETCH(QString, affectation);
        QFETCH(ConfigCave, attendu);
        // A null affectation deletes the only row; any other text is pasted into an UPDATE of id
        // 1.
        if (affectation.isNull())
            sql(u"DELETE FROM caves"_s);
        else
            sql(u"UPDATE caves SET "_s + affectation + u" WHERE id=1"_s);
        QCOMPARE(service().getConfig(), attendu);
    }

    // The row is read without a condition, whatever its id.
    void getConfigLitLaPremiereLigne() {
        sql(u"DELETE FROM caves"_s);
        // With only id 7 present, the read has to ignore the id and take the row it finds.
        sql(u"INSERT INTO caves (id, nom) VALUES (7, 'Cave sept')"_s);
        QCOMPARE(service().getConfig().nom, u"Cave sept"_s);
    }

    // An installation whose numbers and flags are held as text: anything unreadable is 0,
    // any flag text but "1" is off.
    void getConfigColonnesTexte_data() {
        // Each row stores the three columns as text and gives the number or flag expected after
        // the read.
        QTest::addColumn<QString>("tva");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("carte");
        QTest::addColumn<double>("tvaAttendue");
        QTest::addColumn<double>("remiseAttendue");
        QTest::addColumn<bool>("carteAttendue");
        // "abc" and an empty string both read as 0, and the flag text "oui" is not "1", so card
        // payment is off.
        QTest::newRow("non numériques") << "abc"
                                        << ""
                                        << "oui" << 0.0 << 0.0 << false;
        // Spaces around "18.5" are ignored, giving 18.5. The comma in "5,5" makes it unreadable,
        // so it gives 0. The flag "1" is on.
        QTest::newRow("blancs autour") << " 18.5 "
                                       << "5,5"
                                       << "1" << 18.5 << 0.0 << true;
        // "-1" reads as -1 because no range is applied on read, and "1e1" reads as 10 by exponent
        // notation. " 1" has a leading space, so it is not exactly "1" and the flag is off.
        QTest::newRow("drapeau ' 1'") << "-1"
                                      << "1e1"
                                      << " 1" << -1.0 << 10.0 << false;
    }

    void getConfigColonnesTexte() {
        QFETCH(QString, tva);
        QFETCH(QString, remise);
        QFETCH(QString, carte);
        // The column types are changed on the test base through the admin connection, so text such
        // as "abc" can be stored where numbers and flags normally go.
        const QString base = TestDatabase::base();
        TestDatabase::admin(u"ALTER TABLE caves MODIFY taux_tva VARCHAR(20) NULL, "
                            "MODIFY remise_defaut_pct VARCHAR(20) NULL, "
                            "MODIFY carte_actif VARCHAR(5) NULL"_s,
                            base);
        // The guard restores the original DECIMAL and TINYINT types even if a comparison fails.
        // The three values are cleared first so that text like "abc" need not be converted back.
        auto retablir = qScopeGuard([&] {
            sql(u"UPDATE caves SET taux_tva=NULL, remise_defaut_pct=NULL, carte_actif=NULL"_s);
            TestDatabase::admin(u"ALTER TABLE caves MODIFY taux_tva DECIMAL(6,2) NULL DEFAULT 0, "
                                "MODIFY remise_defaut_pct DECIMAL(6,2) NULL DEFAULT 0, "
                                "MODIFY carte_actif TINYINT(1) NULL DEFAULT 1"_s,
                                base);
        });
        // The values are bound as QStrings, so they reach the columns as text exactly as written
        // in the data row, spaces included.
        sql(u"UPDATE caves SET taux_tva=:tva, remise_defaut_pct=:remise, carte_actif=:carte "
            "WHERE id=1"_s,
            {{u"tva"_s, tva}, {u"remise"_s, remise}, {u"carte"_s, carte}});
        const ConfigCave c = service().getConfig();
        QTEST(c.tauxTva, "tvaAttendue");
        QTEST(c.remiseDefautPct, "remiseAttendue");
        QTEST(c.carteActif, "carteAttendue");
    }

    void sauvegarderConfigAllerRetour() {
        // The stored logo path and master workstation are values the three settings saves must
        // leave untouched.
        sql(u"UPDATE caves SET logo_url='/logos/logo.png', sauvegarde_poste_maitre='PC-CAISSE'"_s);
        const ConfigCave saisie = configComplete();
        QVERIFY(sauverConfig(service(), saisie));

        // The expected record is the entry with the logo path already stored, not the path placed
        // in configComplete.
        ConfigCave attendu = saisie;
        attendu.logoUrl = u"/logos/logo.png"_s;
        QCOMPARE(service().getConfig(), attendu);
        QCOMPARE(service().getPosteMaitreSauvegarde(), std::optional<QString>(u"PC-CAISSE"_s));
        // Flags travel as integers, not as "true".
        QCOMPARE(valeur(u"SELECT CONCAT(remise_activee, mobile_money_actif, carte_actif) "
                        "FROM caves"_s)
                     .toString(),
                 u"101"_s);

        // And back to the other values, so no column merely kept its old content.
        QVERIFY(sauverConfig(service(), ConfigCave::vide()));
        // Saving the empty settings clears every field again, and the logo path still stays.
        attendu = ConfigCave::vide();
        attendu.logoUrl = u"/logos/logo.png"_s;
        QCOMPARE(service().getConfig(), attendu);
    }

    // Every write targets id 1 only.
    void sauvegarderConfigNeToucheQueLaLigneUn() {
        // A second row that the saves must not reach; its name is read back unchanged afterwards.
        sql(u"INSERT INTO caves (id, nom) VALUES (2, 'Autre')"_s);
        QVERIFY(sauverConfig(service(), configComplete()));
        QCOMPARE(valeur(u"SELECT nom FROM caves WHERE id=2"_s).toString(), u"Autre"_s);
    }

    // ------------------------------------------------------------------ logo

    void uploadLogo_data() {
        // Each row gives the uploaded file name and the name the stored file must have in the logo
        // folder.
        QTest::addColumn<QString>("nomFichier");
        QTest::addColumn<QString>("fichierAttendu");
        // Only the last suffix counts: "photo.final.jpeg" becomes logo.jpeg.
        QTest::newRow("deux points") << "photo.final.jpeg"
                                     << "logo.jpeg";
        // A name without a suffix falls back to png.
        QTest::newRow("sans point") << "photo"
                                    << "logo.png";
        // Suffixes are lowercased, so "Logo.PNG" gives logo.png.
        QTest::newRow("majuscules") << "Logo.PNG"
                                    << "logo.png";
        // "scan.JPG" keeps jpg, lowercased, rather than becoming jpeg.
        QTest::newRow("JPG") << "scan.JPG"
                             << "logo.jpg";
        QTest::newRow("webp") << "a.webp"
                              << "logo.webp";
        // An extension outside the image ones accepted here falls back to png instead of being
        // refused.
        QTest::newRow("exe refusé") << "setup.exe"
                                    << "logo.png";
        // A trailing dot leaves an empty suffix, which also gives png.
        QTest::newRow("point final") << "photo."
                                     << "logo.png";
        // A suffix carrying a path is not taken as an extension, so the file is still named
        // logo.png and lands inside the folder.
        QTest::newRow("chemin dans l'extension") << "x.png/../../../etc/passwd"
                                                 << "logo.png";
    }

    void uploadLogo() {
        QFETCH(QString, nomFichier);
        QFETCH(QString, fichierAttendu);
        // The expected path is the folder plus the fixed name logo.<ext>; the uploaded name never
        // appears in it.
        const QString chemin = logos() + u'/' + fichierAttendu;
        // The folder does not exist yet; an older logo of the same name is replaced.
        QVERIFY(!QFileInfo::exists(logos()));
        // Fourteen bytes including an embedded NUL. The explicit length stops QByteArray from
        // cutting at the NUL, so the comparison checks that the service writes the bytes as
        // binary.
        const QByteArray octets("\x89PNG\r\n\x1a\n\0image", 14);

        // The upload returns the stored path, writes exactly these bytes, points the logo column
        // at that path and leaves a single file in the folder.
        const auto resultat = service().uploadLogo(octets, nomFichier);
        QCOMPARE(resultat, std::optional<QString>(chemin));
        QCOMPARE(lireFichier(chemin), octets);
        QCOMPARE(logoUrl(), chemin);
        QCOMPARE(QDir(logos()).entryList(QDir::Files), QStringList{fichierAttendu});

        // A second upload under the same name overwrites the file in place and returns the same
        // path.
        const auto encore = service().uploadLogo("nouveau", nomFichier);
        QCOMPARE(encore, std::optional<QString>(chemin));
        QCOMPARE(lireFichier(chemin), QByteArray("nouveau"));
    }

    // A logo under another extension stays behind; only the column names the logo.
    void uploadLogoAutreExtension() {
        // Each upload becomes logo.<ext>. The png is not removed when the gif arrives, so two
        // files remain and the column names only the later one.
        QVERIFY(service().uploadLogo("a", u"a.png"_s));
        QVERIFY(service().uploadLogo("b", u"b.gif"_s));
        QCOMPARE(QDir(logos()).entryList(QDir::Files, QDir::Name),
                 (QStringList{u"logo.gif"_s, u"logo.png"_s}));
        QCOMPARE(logoUrl(), logos() + u"/logo.gif"_s);
    }

    void uploadLogoDossierImpossible() {
        // A file where the folder should be.
        QVERIFY(ecrireFichier(_racine->filePath(u"bloque"_s), "x"));
        // The logo folder would have to sit under a regular file, so creating it fails.
        ParametresService bloque(db(), _auth, _racine->filePath(u"bloque/logos"_s));
        // The failed upload returns nullopt and leaves the column empty, so no path is stored for
        // a file that was never written.
        QCOMPARE(bloque.uploadLogo("x", u"a.png"_s), std::nullopt);
        QCOMPARE(logoUrl(), QString());
    }

    void supprimerLogo_data() {
        QTest::addColumn<QString>("url");     // {logos} and {dehors} replaced
        QTest::addColumn<QString>("fichier"); // created before, empty for none
        QTest::addColumn<QString>("lien");    // a symbolic link to `fichier`, empty for none
        QTest::addColumn<bool>("fichierReste");

        // A file inside the logo folder is deleted along with the column.
        QTest::newRow("fichier du dossier") << "{logos}/logo.png"
                                            << "{logos}/logo.png"
                                            << "" << false;
        // The same file name outside the folder is left alone; only the column is cleared.
        QTest::newRow("fichier hors du dossier") << "{dehors}/logo.png"
                                                 << "{dehors}/logo.png"
                                                 << "" << true;
        // A path that starts in the folder but climbs out with .. is judged by where it leads, so
        // the outside file stays.
        QTest::newRow("sortie par ..") << "{logos}/../../../dehors/logo.png"
                                       << "{dehors}/logo.png"
                                       << "" << true;
        // A link inside the folder that points outside is judged by its target, so the outside
        // file stays.
        QTest::newRow("lien du dossier vers dehors") << "{logos}/logo.png"
                                                     << "{dehors}/logo.png"
                                                     << "{logos}/logo.png" << true;
        // A link outside the folder that points into it resolves to a target inside, so that
        // target is deleted.
        QTest::newRow("lien de dehors vers le dossier") << "{dehors}/lien.png"
                                                        << "{logos}/logo.png"
                                                        << "{dehors}/lien.png" << false;
        // A web address is not a local path in the folder, so the file of that name in the folder
        // stays.
        QTest::newRow("adresse http") << "http://exemple.bj/logo.png"
                                      << "{logos}/logo.png"
                                      << "" << true;
        // No file at the stored path still counts as success and clears the column.
        QTest::newRow("fichier absent") << "{logos}/logo.png"
                                        << ""
                                        << "" << false;
        // A NULL column deletes nothing and still succeeds.
        QTest::newRow("colonne NULL") << QString() << "{logos}/logo.png"
                                      << "" << true;
        // The folder's own path is never removed, and neither is the file inside it.
        QTest::newRow("dossier lui-même") << "{logos}"
                                          << "{logos}/logo.png"
                                          << "" << true;
    }

    void supprimerLogo() {
        QFETCH(QString, url);
        QFETCH(QString, fichier);
        QFETCH(QString, lien);
        QFETCH(bool, fichierReste);
        // Swaps the two placeholders for the real folders. The string is taken by value so the
        // fetched data stays intact.
        const auto remplacer = [&](QString s) {
            return s.replace(u"{logos}"_s, logos()).replace(u"{dehors}"_s, dehors());
        };
        // The logo folder is created even for rows with no file in it, so paths into it can be
        // resolved.
        QVERIFY(QDir().mkpath(logos()));
        if (!fichier.isEmpty())
            QVERIFY(ecrireFichier(remplacer(fichier), "logo"));
        if (!lien.isEmpty())
            QVERIFY(QFile::link(remplacer(fichier), remplacer(lien)));
        sql(u"UPDATE caves SET logo_url=:url WHERE id=1"_s,
            {{u"url"_s, url.isNull() ? QVariant() : QVariant(remplacer(url))}});

        // Every row succeeds and ends with a NULL column; only what happens to the file differs.
        QVERIFY(service().supprimerLogo());
        QVERIFY(valeur(u"SELECT logo_url FROM caves WHERE id=1"_s).isNull());
        if (!fichier.isEmpty())
            QCOMPARE(QFileInfo::exists(remplacer(fichier)), fichierReste);
    }

    // ------------------------------------------------------------------ master workstation

    void posteMaitre() {
        // With nothing stored, the read gives nullopt.
        QCOMPARE(service().getPosteMaitreSauvegarde(), std::nullopt);
        QVERIFY(service().definirPosteMaitreSauvegarde(u"PC-GERANT"_s));
        QCOMPARE(service().getPosteMaitreSauvegarde(), std::optional<QString>(u"PC-GERANT"_s));
        // A null QString clears the stored name, and the read gives nullopt again rather than an
        // empty string.
        QVERIFY(service().definirPosteMaitreSauvegarde(QString()));
        QCOMPARE(service().getPosteMaitreSauvegarde(), std::nullopt);
        QVERIFY(service().definirPosteMaitreSauvegarde(u"PC-2"_s));
        // Without the settings row, the read falls back to nullopt as well.
        sql(u"DELETE FROM caves"_s);
        QCOMPARE(service().getPosteMaitreSauvegarde(), std::nullopt);
    }

    // ------------------------------------------------------------------ lists

    void listesTriees() {
        // The registers go in out of order and one is inactive, so the expected list shows sorting
        // by name with inactive rows kept.
        sql(u"INSERT INTO caisses (nom, actif) VALUES ('Caisse 2', 1), ('Annexe', 0), "
            "('Caisse 1', 1)"_s);
        // Palette has livrable NULL, which reads as true, while 0 reads as false. The value 2500.5
        // checks that decimals survive.
        sql(u"INSERT INTO emballages (nom, type, valeur, livrable) VALUES "
            "('Plastique', 'emballage', 1500, 1), ('Palette', 'palette', 10000, NULL), "
            "('Casier verre', 'emballage', 2500.5, 0)"_s);
        sql(u"INSERT INTO banques (nom) VALUES ('Ecobank'), ('BOA'), ('Orabank')"_s);
        // Accounts come back sorted by bank id, then title: bank 1's "Dépôts" and "Recettes"
        // before bank 2's "Principal".
        sql(u"INSERT INTO comptes_bancaires (banque_id, intitule, numero_compte) VALUES "
            "(2, 'Principal', '002'), (1, 'Recettes', '003'), (1, 'Dépôts', '001')"_s);

        QStringList noms;
        for (const Caisse &c : service().getCaisses().ouVide())
            noms << c.nom;
        QCOMPARE(noms, (QStringList{u"Annexe"_s, u"Caisse 1"_s, u"Caisse 2"_s}));

        // Dereferenced directly, so this test assumes the read succeeds.
        const QList<Emballage> emballages = *service().getEmballages();
        QCOMPARE(emballages.size(), 3);
        QCOMPARE(emballages[0].nom, u"Casier verre"_s);
        QCOMPARE(emballages[0].valeur, 2500.5);
        QCOMPARE(emballages[0].livrable, false);
        QCOMPARE(emballages[1].type, u"palette"_s);
        QCOMPARE(emballages[1].livrable, true);
        QCOMPARE(emballages[2].nom, u"Plastique"_s);

        noms.clear();
        for (const Banque &b : service().getBanques().ouVide())
            noms << b.nom;
        QCOMPARE(noms, (QStringList{u"BOA"_s, u"Ecobank"_s, u"Orabank"_s}));

        noms.clear();
        for (const CompteBancaire &c : service().getComptesBancaires().ouVide())
            noms << u"%1 %2"_s.arg(c.banqueId).arg(c.intitule);
        QCOMPARE(noms, (QStringList{u"1 Dépôts"_s, u"1 Recettes"_s, u"2 Principal"_s}));
    }

    void getUtilisateursSansSuperAdmin() {
        // Two super administrator rows, one with its role in capitals, sit among three others. The
        // expected list holds only the three others, so the exclusion ignores letter case.
        sql(u"INSERT INTO utilisateurs (nom, prenom, login, mot_de_passe, role) VALUES "
            "('Zinsou', 'Paul', 'paul', 'h', 'caissier'), "
            "('Adjovi', 'Marc', 'marc', 'h', 'admin'), "
            "('Root', 'Super', 'root', 'h', 'super_admin'), "
            "('Adjovi', 'Afi', 'afi', 'h', 'comptable'), "
            "('Boss', 'Grand', 'boss', 'h', 'SUPER_ADMIN')"_s);
        QStringList logins;
        for (const Utilisateur &u : service().getUtilisateurs().ouVide())
            logins << u.login;
        QCOMPARE(logins, (QStringList{u"afi"_s, u"marc"_s, u"paul"_s}));
    }

    // ------------------------------------------------------------------ saves

    void sauvegarderCaisse() {
        Caisse c;
        c.nom = u"Caisse 1"_s;
        c.actif = true;
        // An empty Caisse as the loaded value means a creation, and the new row gets a positive
        // id.
        QVERIFY(service().sauvegarderCaisse(Caisse{}, c));
        QList<Caisse> liste = *service().getCaisses();
        QCOMPARE(liste.size(), 1);
        QVERIFY(liste[0].id > 0);
        QCOMPARE(liste[0].actif, true);

        // An edit passes the loaded row and an edited copy. The list still holds one row, now
        // renamed and switched off.
        c = liste[0];
        c.nom = u"Comptoir"_s;
        c.actif = false;
        QVERIFY(service().sauvegarderCaisse(liste[0], c));
        liste = *service().getCaisses();
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].nom, u"Comptoir"_s);
        QCOMPARE(liste[0].actif, false);
    }

    void sauvegarderEmballage() {
        Emballage e;
        e.nom = u"Palette"_s;
        e.type = u"palette"_s;
        e.valeur = 12500.75;
        e.actif = true;
        e.livrable = false;
        // A creation again, from an empty loaded value. 12500.75 must come back unchanged, with
        // the kind and both flags.
        QVERIFY(service().sauvegarderEmballage(Emballage{}, e));
        QList<Emballage> liste = *service().getEmballages();
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].type, u"palette"_s);
        QCOMPARE(liste[0].valeur, 12500.75);
        QCOMPARE(liste[0].actif, true);
        QCOMPARE(liste[0].livrable, false);

        // Every editable field changes at once, so any column left out of the update shows as an
        // unchanged value.
        e = liste[0];
        e.nom = u"Plastique"_s;
        e.type = u"emballage"_s;
        e.valeur = 1500;
        e.actif = false;
        e.livrable = true;
        QVERIFY(service().sauvegarderEmballage(liste[0], e));
        liste = *service().getEmballages();
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].nom, u"Plastique"_s);
        QCOMPARE(liste[0].type, u"emballage"_s);
        QCOMPARE(liste[0].valeur, 1500.0);
        QCOMPARE(liste[0].actif, false);
        QCOMPARE(liste[0].livrable, true);
    }

    void sauvegarderBanque() {
        Banque b;
        b.nom = u"BOA"_s;
        b.actif = true;
        QVERIFY(service().sauvegarderBanque(Banque{}, b));
        QList<Banque> liste = *service().getBanques();
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].actif, true);

        b = liste[0];
        b.nom = u"Bank of Africa"_s;
        b.actif = false;
        QVERIFY(service().sauvegarderBanque(liste[0], b));
        liste = *service().getBanques();
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].nom, u"Bank of Africa"_s);
        QCOMPARE(liste[0].actif, false);
    }

    void sauvegarderCompteBancaire() {
        // Two banks, so the edit can ask to move the account from bank 4 to bank 9.
        sql(u"INSERT INTO banques (id, nom) VALUES (4, 'BOA'), (9, 'Ecobank')"_s);
        CompteBancaire c;
        c.banqueId = 4;
        c.intitule = u"Recettes"_s;
        c.numeroCompte = u"BJ066 01001"_s;
        c.actif = true;
        QVERIFY(service().sauvegarderCompteBancaire(CompteBancaire{}, c));
        QList<CompteBancaire> liste = *service().getComptesBancaires();
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].banqueId, 4);
        QCOMPARE(liste[0].numeroCompte, u"BJ066 01001"_s);

        c = liste[0];
        c.banqueId = 9;
        c.intitule = u"Dépôts"_s;
        c.numeroCompte = u"BJ066 01002"_s;
        c.actif = false;
        // The edit asks for bank 9, yet the account stays on bank 4 while its title, number and
        // state change: an existing account keeps its bank.
        QVERIFY(service().sauvegarderCompteBancaire(liste[0], c));
        liste = *service().getComptesBancaires();
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].banqueId, 4);
        QCOMPARE(liste[0].intitule, u"Dépôts"_s);
        QCOMPARE(liste[0].numeroCompte, u"BJ066 01002"_s);
        QCOMPARE(liste[0].actif, false);
    }

    // ------------------------------------------------------------------ users

    void nouvelUtilisateur() {
        caisseDesComptes();
        // Passed to compter as a table plus condition, so only the accounts this test creates are
        // counted.
        const QString comptes = u"utilisateurs WHERE role <> 'super_admin'"_s;
        // A new account without a password is refused and nothing is inserted.
        QVERIFY(
            !service().sauvegarderUtilisateur({}, utilisateur(u"rita"_s), std::nullopt).success);
        QCOMPARE(compter(comptes), 0);

        QVERIFY(service().sauvegarderUtilisateur({}, utilisateur(u"rita"_s), u"s3cret"_s).success);
        const Row row = sql(u"SELECT * FROM utilisateurs WHERE login = 'rita'"_s).first();
        const QString hash = row.value(u"mot_de_passe"_s).toString();
        // The stored hash carries the bcrypt "$2a$" prefix with cost 10 and verifies against the
        // password given.
        QVERIFY2(hash.startsWith(u"$2a$10$"_s), qPrintable(hash));
        QVERIFY(MotDePasse::verifier(u"s3cret"_s, hash));
        QCOMPARE(row.value(u"role"_s).toString(), u"gerant"_s);
        // Permissions are stored as JSON array text in the order given.
        QCOMPARE(row.value(u"permissions"_s).toString(), u"[1,101,9]"_s);
        QCOMPARE(row.value(u"caisse_id"_s).toString(), u"3"_s);
        QCOMPARE(row.value(u"actif"_s).toString(), u"1"_s);
        // A new account starts with zero failed attempts and no last login.
        QCOMPARE(row.value(u"tentatives_echouees"_s).toString(), u"0"_s);
        QVERIFY(row.value(u"derniere_connexion"_s).isNull());

        // A second account under the same login is refused by the table.
        QVERIFY(!service().sauvegarderUtilisateur({}, utilisateur(u"rita"_s), u"autre"_s).success);
        // The refused duplicate leaves the count at one.
        QCOMPARE(compter(comptes), 1);
    }

    void utilisateurExistant_data() {
        // motDePasse is what the dialog passes; motDePasseValable is the password that must work
        // afterwards.
        QTest::addColumn<std::optional<QString>>("motDePasse");
        QTest::addColumn<QString>("motDePasseValable");
        QTest::newRow("aucun") << std::optional<QString>() << "ancien";
        // An empty password is treated like none, so the old one stays.
        QTest::newRow("vide") << std::optional<QString>(u""_s) << "ancien";
        QTest::newRow("nouveau") << std::optional<QString>(u"nouveau"_s) << "nouveau";
    }

    void utilisateurExistant() {
        QFETCH(std::optional<QString>, motDePasse);
        QFETCH(QString, motDePasseValable);
        caisseDesComptes();
        // The account is created with password "ancien", and its hash is kept to compare once the
        // edit is done.
        QVERIFY(service().sauvegarderUtilisateur({}, utilisateur(u"rita"_s), u"ancien"_s).success);
        const QString ancienHash =
            valeur(u"SELECT mot_de_passe FROM utilisateurs WHERE login = 'rita'"_s).toString();

        // The list's first entry is this account, because the super administrator is never listed.
        const Utilisateur chargee = service().getUtilisateurs()->first();
        Utilisateur u = chargee;
        u.nom = u"Dossou"_s;
        u.prenom = u"Rita-Ann"_s;
        u.login = u"rita.d"_s;
        u.role = RoleUtilisateur::comptable;
        // Every field changes, including clearing the register and the permissions, so a column
        // left out of the update shows.
        u.caisseId.reset();
        u.permissions = {};
        u.actif = false;
        QVERIFY(service().sauvegarderUtilisateur(chargee, u, motDePasse).success);

        const Row row = sql(u"SELECT * FROM utilisateurs WHERE login = 'rita.d'"_s).first();
        QCOMPARE(row.value(u"nom"_s).toString(), u"Dossou"_s);
        QCOMPARE(row.value(u"prenom"_s).toString(), u"Rita-Ann"_s);
        QCOMPARE(row.value(u"login"_s).toString(), u"rita.d"_s);
        QCOMPARE(row.value(u"role"_s).toString(), u"comptable"_s);
        QVERIFY(row.value(u"caisse_id"_s).isNull());
        QCOMPARE(row.value(u"permissions"_s).toString(), u"[]"_s);
        QCOMPARE(row.value(u"actif"_s).toString(), u"0"_s);
        const QString hash = row.value(u"mot_de_passe"_s).toString();
        QVERIFY(MotDePasse::verifier(motDePasseValable, hash));
        // The hash is rewritten only when a real new password is given. nullopt and the empty
        // string keep the exact old hash.
        QCOMPARE(hash == ancienHash, motDePasseValable == u"ancien"_s);
    }

    void utilisateurExistantLoginPris() {
        caisseDesComptes();
        QVERIFY(service().sauvegarderUtilisateur({}, utilisateur(u"rita"_s), u"s3cret"_s).success);
        QVERIFY(service().sauvegarderUtilisateur({}, utilisateur(u"paul"_s), u"s3cret"_s).success);
        // The second account, with its id found by login, edited to take the login "rita", which
        // the first account already uses.
        Utilisateur paul = utilisateur(u"rita"_s);
        paul.id = valeur(u"SELECT id FROM utilisateurs WHERE login='paul'"_s).toInt();
        // The loaded value is that account as listed, found by id.
        Utilisateur charge;
        for (const Utilisateur &u : *service().getUtilisateurs())
            if (u.id == paul.id)
                charge = u;
        // Refused because of the duplicate login, and the row keeps its own login "paul".
        QVERIFY(!service().sauvegarderUtilisateur(charge, paul, std::nullopt).success);
        QCOMPARE(valeur(u"SELECT login FROM utilisateurs WHERE id=:id"_s, {{u"id"_s, paul.id}})
                     .toString(),
                 u"paul"_s);
    }

    // ------------------------------------------------------------------ toggles and deletions

    void toggles_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("caisses") << "caisses";
        QTest::newRow("utilisateurs") << "utilisateurs";
    }

    void toggles() {
        QFETCH(QString, table);
        // Ids above 10 set these rows apart from any row created by init, such as the support
        // account.
        sql(u"INSERT INTO caisses (id, nom, actif) VALUES (11, 'A', 1), (12, 'B', 1)"_s);
        sql(u"INSERT INTO utilisateurs (id, login, mot_de_passe, actif) VALUES "
            "(11, 'a', 'h', 1), (12, 'b', 'h', 1)"_s);
        // The two toggles return different types, a bool for registers and a Resultat for
        // accounts, so both are reduced to a bool here.
        const auto basculer = [&](int id, bool actif) {
            return table == u"caisses"_s ? service().toggleActifCaisse(id, actif)
                                         : service().toggleActifUtilisateur(id, actif).success;
        };
        // Concatenates the flags of rows 11 and 12 in id order, so "10" means 11 on and 12 off.
        const auto etats = [&] {
            return valeur(u"SELECT GROUP_CONCAT(actif ORDER BY id SEPARATOR '') FROM "_s + table +
                          u" WHERE id > 10"_s)
                .toString();
        };
        // Switching 12 off gives "10"; switching it back on gives "11". Row 11 is never touched.
        QVERIFY(basculer(12, false));
        QCOMPARE(etats(), u"10"_s);
        QVERIFY(basculer(12, true));
        QCOMPARE(etats(), u"11"_s);
    }

    void suppressions_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("utilisateurs") << "utilisateurs";
        QTest::newRow("emballages") << "emballages";
        QTest::newRow("comptes_bancaires") << "comptes_bancaires";
    }

    void suppressions() {
        QFETCH(QString, table);
        // Two rows in each table. Deleting 11 must leave exactly 12, which proves the delete
        // targets a single id.
        sql(u"INSERT INTO utilisateurs (id, login, mot_de_passe) VALUES (11, 'a', 'h'), "
            "(12, 'b', 'h')"_s);
        sql(u"INSERT INTO emballages (id, nom) VALUES (11, 'A'), (12, 'B')"_s);
        sql(u"INSERT INTO comptes_bancaires (id, banque_id) VALUES (11, 1), (12, 1)"_s);
        bool ok = false;
        // Account deletion returns a Resultat; the other two return a bool.
        if (table == u"utilisateurs"_s)
            ok = service().supprimerUtilisateur(11).success;
        else if (table == u"emballages"_s)
            ok = service().supprimerEmballage(11);
        else
            ok = service().supprimerCompteBancaire(11);
        QVERIFY(ok);
        QCOMPARE(
            valeur(u"SELECT GROUP_CONCAT(id) FROM "_s + table + u" WHERE id > 10"_s).toString(),
            u"12"_s);
    }

    // A register switched off leaves the closing page: refused while a closing holds it or an
    // active account is still given it, stored beforehand or being given it on another
    // workstation (the switch-off waits for that); an inactive account is no reason. The same
    // from the list's switch and from the edit dialog, which renames it at the same time:
    // refused, nothing of the dialog is written. The check runs only when the flag goes off: a
    // dialog that leaves the flag alone, on or off, and the list's switch putting it back on
    // are not held back by them.
    void caisseDesactivee_data() {
        // liste | dialogue | nom seul (dialog, flag left on) | nom seul eteinte (dialog, flag
        // left off) | rallumer (list's switch back on)
        QTest::addColumn<QString>("voie");
        QTest::addColumn<QString>("avant"); // SQL run beforehand, empty: none
        QTest::addColumn<QString>("autre"); // SQL held by another workstation, empty: none
        QTest::addColumn<QString>("refus"); // empty: saved
        // The refusal naming the active account that still has the register. It is expected
        // whether that account had it beforehand or is being given it meanwhile.
        const QString attribuee =
            u"« Comptoir » ne peut pas être désactivée : elle est encore attribuée à Rita "
            "Agossou. Attribuez-leur une autre caisse d'abord."_s;
        // Gives register 3 to account 11. It is run beforehand or held by the other workstation,
        // depending on the row.
        const QString donnee = u"UPDATE utilisateurs SET caisse_id = 3 WHERE id = 11"_s;
        // Marks register 3 as locked by account 11, which the refusal reports as a closing under
        // way.
        const QString cloture = u"UPDATE caisses SET verrouillee_par = 11 WHERE id = 3"_s;
        struct Cas {
            const char *nom;
            QString avant;
            QString autre;
            QString refus;
        };
        // The free register and the one given only to an inactive account are saved; the other
        // three are refused.
        const QList<Cas> cas{
            {"free", {}, {}, {}},
            {"closing under way",
             cloture,
             {},
             u"« Comptoir » ne peut pas être désactivée : un arrêt de caisse est en cours."_s},
            {"given to an active account", donnee, {}, attribuee},
            {"given to an inactive account",
             u"UPDATE utilisateurs SET caisse_id = 3, actif = 0 WHERE id = 11"_s,
             {},
             {}},
            {"being given to an account", {}, donnee, attribuee}};
        // Every case runs through both the list switch and the dialog save, so the two roads have
        // to give the same outcome.
        for (const auto &[nomVoie, voie] : QList<std::pair<const char *, QString>>{
                 {"list switch", u"liste"_s}, {"dialog save", u"dialogue"_s}})
            for (const Cas &c : cas)
                QTest::addRow("%s: %s", nomVoie, c.nom) << voie << c.avant << c.autre << c.refus;
        // A dialog that keeps the register on while renaming is held back by neither a closing nor
        // an active account.
        QTest::newRow("dialog renames only: closing under way")
            << u"nom seul"_s << cloture << QString() << QString();
        QTest::newRow("dialog renames only: given to an active account")
            << u"nom seul"_s << donnee << QString() << QString();
        // A register already off that is renamed, or one switched back on from the list, is not
        // checked either.
        for (const auto &[nomVoie, voie] : QList<std::pair<const char *, QString>>{
                 {"dialog renames a switched-off one", u"nom seul eteinte"_s},
                 {"list switches one back on", u"rallumer"_s}}) {
            QTest::addRow("%s: closing under way", nomVoie)
                << voie << cloture << QString() << QString();
            QTest::addRow("%s: given to an active account", nomVoie)
                << voie << donnee << QString() << QString();
        }
    }

    void caisseDesactivee() {
        QFETCH(QString, voie);
        QFETCH(QString, avant);
        QFETCH(QString, autre);
        QFETCH(QString, refus);
        // Register 3 is the one changed. Account 11 starts on register 4, so it only holds
        // register 3 if avant or autre moves it there.
        sql(u"INSERT INTO caisses (id, nom) VALUES (3, 'Comptoir'), (4, 'Bar')"_s);
        sql(u"INSERT INTO utilisateurs (id, login, mot_de_passe, nom, prenom, caisse_id) VALUES "
            "(11, 'rita', 'h', 'Agossou', 'Rita', 4)"_s);
        if (!avant.isEmpty())
            sql(avant);
        // Off beforehand, and staying off or put back on.
        const bool deja = voie == u"nom seul eteinte"_s || voie == u"rallumer"_s;
        if (deja)
            sql(u"UPDATE caisses SET actif = 0 WHERE id = 3"_s);
        // The two list roads use toggleActifCaisse; the others use sauvegarderCaisse.
        const bool liste = voie == u"liste"_s || voie == u"rallumer"_s;
        // True when the state asked for is off. For rallumer it is on, and for "nom seul" it stays
        // on as before.
        const bool eteinte =
            voie == u"liste"_s || voie == u"dialogue"_s || voie == u"nom seul eteinte"_s;
        // The loaded register matches the table: on, unless it was switched off beforehand.
        const Caisse chargee{3, u"Comptoir"_s, !deja};
        bool ok = false;
        // The dialog save also renames the register to "Comptoir 1", so a refusal has to leave the
        // old name in place.
        const auto changer = [&] {
            ok = liste ? service().toggleActifCaisse(3, !eteinte)
                       : service().sauvegarderCaisse(chargee, {3, u"Comptoir 1"_s, !eteinte});
        };
        // When autre is set, the change runs while the other workstation holds that statement.
        if (autre.isEmpty()) {
            changer();
        } else {
            ChangementTenu autrePoste({autre});
            autrePoste.pendant(changer);
        }
        QCOMPARE(ok, refus.isEmpty());
        QCOMPARE(service().dernierEchec().message, refus);
        // The expected row: the name changes only when a dialog save succeeds; actif is the state
        // asked for on success, else the state before. Example: "dialogue" with nothing holding
        // gives "Comptoir 1|0"; "rallumer" gives "Comptoir|1"; "dialogue" during a closing is
        // refused and keeps "Comptoir|1".
        QCOMPARE(valeur(u"SELECT CONCAT(nom, '|', actif) FROM caisses WHERE id = 3"_s).toString(),
                 (liste || !ok ? u"Comptoir"_s : u"Comptoir 1"_s) + u"|"_s +
                     ((ok ? eteinte : deja) ? u"0"_s : u"1"_s));
    }

    // An account is neither switched on nor given a register while that register is switched
    // off, by any road: the list's switch, the dialog's switch, the dialog creating it or
    // changing its register. Refused naming the register, nothing written, the register off
    // beforehand or being switched off on another workstation that holds its row (the change
    // waits for it and then sees it off); the same change on an active register goes through.
    // An account left on or off as it was keeps its register, whatever became of it, and one
    // switched off, from the list or the dialog, is never held back by its register.
    void compteSurCaisseEteinte_data() {
        // liste | dialogue | creation | attribution | nom seul | liste arret | dialogue arret
        QTest::addColumn<QString>("voie");
        QTest::addColumn<QString>("caisse"); // eteinte | pendant (switched off meanwhile) | active
        // Seven roads: four that switch on or give the register, one rename, and two switch-offs.
        const QList<std::pair<const char *, QString>> voies{
            {"list switch on", u"liste"_s},
            {"dialog switch on", u"dialogue"_s},
            {"dialog creates", u"creation"_s},
            {"dialog gives the register", u"attribution"_s},
            {"dialog renames an active account", u"nom seul"_s},
            {"list switch off", u"liste arret"_s},
            {"dialog switch off", u"dialogue arret"_s}};
        // Bar is either off from the start, switched off during the change, or on.
        const QList<std::pair<const char *, QString>> caisses{
            {"register off", u"eteinte"_s},
            {"register switched off meanwhile", u"pendant"_s},
            {"register on", u"active"_s}};
        for (const auto &[nomVoie, voie] : voies)
            for (const auto &[nomCaisse, caisse] : caisses)
                QTest::addRow("%s, %s", nomVoie, nomCaisse) << voie << caisse;
    }

    void compteSurCaisseEteinte() {
        QFETCH(QString, voie);
        QFETCH(QString, caisse);
        // Comptoir (3) stays on. Bar (4) starts off only for "eteinte"; for "pendant" the held
        // statement switches it off. The account is inserted off for the two switch-on roads, on
        // otherwise, and creation inserts it itself.
        sql(u"INSERT INTO caisses (id, nom, actif) VALUES (3, 'Comptoir', 1), (4, 'Bar', :a)"_s,
            {{u"a"_s, caisse == u"eteinte"_s ? 0 : 1}});
        // Rita is on Bar, switched off where the road switches her on, on Comptoir where it
        // gives her Bar.
        if (voie != u"creation"_s)
            sql(u"INSERT INTO utilisateurs (id, login, mot_de_passe, nom, prenom, role, "
                "caisse_id, actif) VALUES (11, 'rita', 'h', 'Agossou', 'Rita', 'caissier', :c, "
                ":a)"_s,
                {{u"c"_s, voie == u"attribution"_s ? 3 : 4},
                 {u"a"_s, voie == u"liste"_s || voie == u"dialogue"_s ? 0 : 1}});
        // Every listed account as name|actif|register, compared before and after a refused change.
        const auto etat = [] {
            return valeur(u"SELECT GROUP_CONCAT(CONCAT(nom, '|', actif, '|', caisse_id)) FROM "
                          "utilisateurs WHERE role <> 'super_admin'"_s)
                .toString();
        };
        const QString avant = etat();
        Resultat r;
        // Roads ending in " arret" switch the account off.
        const bool arret = voie.endsWith(u" arret"_s);
        const auto changer = [&] {
            // Both list roads use the list toggle, asking on or off.
            if (voie.startsWith(u"liste"_s)) {
                r = service().toggleActifUtilisateur(11, !arret);
                return;
            }
            // Creation gives the new account Bar directly.
            if (voie == u"creation"_s) {
                Utilisateur rita = utilisateur(u"rita"_s);
                rita.caisseId = 4;
                r = service().sauvegarderUtilisateur({}, rita, u"s3cret"_s);
                return;
            }
            // The dialog roads start from the account as listed and change one thing: its state,
            // its register, or only its name.
            const Utilisateur chargee = service().getUtilisateurs()->first();
            Utilisateur saisie = chargee;
            if (voie.startsWith(u"dialogue"_s))
                saisie.actif = !arret;
            else if (voie == u"attribution"_s)
                saisie.caisseId = 4;
            else
                saisie.nom = u"Houngbo"_s;
            r = service().sauvegarderUtilisateur(chargee, saisie, std::nullopt);
        };
        // For "pendant", Bar is being switched off by another workstation while the change runs.
        if (caisse == u"pendant"_s) {
            ChangementTenu extinction({u"UPDATE caisses SET actif = 0 WHERE id = 4"_s});
            extinction.pendant(changer);
        } else {
            changer();
        }

        // A change is refused when Bar is off or being switched off, unless it only renames or
        // switches the account off. Example: "attribution" with "pendant" is refused, while "nom
        // seul" with "eteinte" goes through and keeps register 4.
        const bool refuse = caisse != u"active"_s && voie != u"nom seul"_s && !arret;
        QCOMPARE(r.success, !refuse);
        if (refuse) {
            // Switch-on roads get the activation wording; creation and attribution get the wording
            // about giving a register.
            QCOMPARE(r.message,
                     voie == u"liste"_s || voie == u"dialogue"_s
                         ? u"La caisse « Bar » de ce compte est désactivée : le compte ne peut pas "
                           "être activé sur elle. Réactivez-la ou attribuez-lui une autre caisse "
                           "d'abord."_s
                         : u"La caisse « Bar » est désactivée : elle ne peut pas être attribuée à "
                           "un compte. Réactivez-la d'abord ou choisissez-en une autre."_s);
            QCOMPARE(etat(), avant);
            return;
        }
        // Only the rename road changes the name.
        const QString nom = voie == u"nom seul"_s ? u"Houngbo"_s : u"Agossou"_s;
        // Success always leaves the account on register 4, and off only for the switch-off roads.
        QCOMPARE(etat(), nom + (arret ? u"|0|4"_s : u"|1|4"_s));
    }

    // Switched on while another workstation moves the account to another register: the
    // switch-on checked the register it read, and its locked read of the account, which waits
    // for that move, finds another one. Refused rather than switched on against a register it
    // never checked, nor locked out of order; the other workstation's move stands.
    void compteChangeDeCaissePendantSonActivation_data() {
        QTest::addColumn<bool>("liste"); // the list's switch; else the dialog's
        QTest::newRow("list switch on") << true;
        QTest::newRow("dialog switch on") << false;
    }

    void compteChangeDeCaissePendantSonActivation() {
        QFETCH(bool, liste);
        // The account starts off on Bar. The held statement moves it to Comptoir while it is being
        // switched on.
        sql(u"INSERT INTO caisses (id, nom) VALUES (3, 'Comptoir'), (4, 'Bar')"_s);
        sql(u"INSERT INTO utilisateurs (id, login, mot_de_passe, nom, prenom, role, caisse_id, "
            "actif) VALUES (11, 'rita', 'h', 'Agossou', 'Rita', 'caissier', 4, 0)"_s);
        // The loaded value still shows Bar; the dialog entry only switches the account on.
        const Utilisateur chargee = service().getUtilisateurs()->first();
        Utilisateur saisie = chargee;
        saisie.actif = true;
        Resultat r;
        ChangementTenu deplacement({u"UPDATE utilisateurs SET caisse_id = 3 WHERE id = 11"_s});
        deplacement.pendant([&] {
            r = liste ? service().toggleActifUtilisateur(11, true)
                      : service().sauvegarderUtilisateur(chargee, saisie, std::nullopt);
        });

        // Refused with the wording about a change made on another workstation.
        QVERIFY(!r.success);
        QCOMPARE(r.message, u"La caisse de ce compte vient d'être changée sur un autre poste : "
                            "actualisez la liste et recommencez."_s);
        // Afterwards the row shows the account still off and on register 3, the other
        // workstation's move.
        QCOMPARE(valeur(u"SELECT CONCAT(actif, '|', caisse_id) FROM utilisateurs WHERE id = 11"_s)
                     .toString(),
                 u"0|3"_s);
    }

    // An account that holds a register's closing is neither deleted nor switched off, from the
    // list's switch or from its dialog (which renames it at the same time: nothing of it is
    // written): the register would stay blocked in the name of someone who can no longer end
    // it. The closing stored beforehand, or being written on another workstation (the change
    // waits for it), refuses; once the register is released the same change goes through. A
    // dialog that leaves the account on is not held back.
    void compteQuiTientUneCaisse_data() {
        QTest::addColumn<QString>("voie");    // suppression | liste | dialogue | nom seul
        QTest::addColumn<QString>("blocage"); // stockee | pendant | aucun
        const QList<std::pair<const char *, QString>> voies{{"deleted", u"suppression"_s},
                                                            {"list switch", u"liste"_s},
                                                            {"dialog save", u"dialogue"_s},
                                                            {"dialog renames only", u"nom seul"_s}};
        const QList<std::pair<const char *, QString>> blocages{
            {"closing stored", u"stockee"_s},
            {"closing being written", u"pendant"_s},
            {"register free", u"aucun"_s}};
        for (const auto &[nomVoie, voie] : voies)
            for (const auto &[nomBlocage, blocage] : blocages)
                QTest::addRow("%s, %s", nomVoie, nomBlocage) << voie << blocage;
    }

    void compteQuiTientUneCaisse() {
        QFETCH(QString, voie);
        QFETCH(QString, blocage);
        // The account is on Comptoir; a closing of Comptoir locked by this account is what blocks.
        sql(u"INSERT INTO caisses (id, nom) VALUES (3, 'Comptoir'), (4, 'Bar')"_s);
        sql(u"INSERT INTO utilisateurs (id, login, mot_de_passe, nom, role, caisse_id) VALUES "
            "(11, 'koffi', 'h', 'Koffi', 'caissier', 3)"_s);
        // "stockee" writes the lock beforehand; "pendant" has the other workstation write it
        // during the change.
        if (blocage == u"stockee"_s)
            sql(u"UPDATE caisses SET verrouillee_par = 11, verrouillee_depuis = NOW() "
                "WHERE id = 3"_s);
        // A fingerprint of the account's row and of every register, which proves a refusal writes
        // nothing.
        const QString avant = EtatBase::empreinte(
            {u"SELECT * FROM utilisateurs WHERE id = 11"_s, u"SELECT * FROM caisses"_s});
        const Utilisateur chargee = service().getUtilisateurs()->first();
        Utilisateur saisie = chargee;
        // Every dialog change renames; all roads except "nom seul" also switch the account off.
        saisie.nom = u"Koffi Mensah"_s;
        saisie.actif = voie == u"nom seul"_s;
        Resultat r;
        const auto changer = [&] {
            if (voie == u"suppression"_s)
                r = service().supprimerUtilisateur(11);
            else if (voie == u"liste"_s)
                r = service().toggleActifUtilisateur(11, false);
            else
                r = service().sauvegarderUtilisateur(chargee, saisie, std::nullopt);
        };
        if (blocage == u"pendant"_s) {
            ChangementTenu cloture({u"UPDATE caisses SET verrouillee_par = 11, verrouillee_depuis "
                                    "= NOW() WHERE id = 3"_s});
            cloture.pendant(changer);
        } else {
            changer();
        }

        // Refused for any held case, except the dialog that leaves the account on.
        const bool refuse = blocage != u"aucun"_s && voie != u"nom seul"_s;
        QCOMPARE(r.success, !refuse);
        const QString etat =
            valeur(u"SELECT CONCAT(nom, '|', actif) FROM utilisateurs WHERE id = 11"_s).toString();
        if (refuse) {
            // The ending of the message differs: "le supprimer" for deletion and "le désactiver"
            // for the other roads.
            QCOMPARE(r.message,
                     u"Ce compte tient la caisse « Comptoir » en cours de clôture : terminez ou "
                     "levez ce blocage avant de "_s +
                         (voie == u"suppression"_s ? u"le supprimer."_s : u"le désactiver."_s));
            // Only the stored case can compare fingerprints taken before the change; in the
            // pending case the registers table is being written by the other workstation.
            if (blocage == u"stockee"_s)
                QCOMPARE(EtatBase::empreinte({u"SELECT * FROM utilisateurs WHERE id = 11"_s,
                                              u"SELECT * FROM caisses"_s}),
                         avant);
            QCOMPARE(etat, u"Koffi|1"_s);
        } else if (voie == u"suppression"_s) {
            // After deletion the row is gone, so the query gives a null value that reads as an
            // empty string.
            QCOMPARE(etat, QString());
        } else {
            // On success the list toggle keeps the old name while the dialog writes the new one,
            // and the state follows saisie.actif: off for the list and dialog roads, on for "nom
            // seul".
            QCOMPARE(etat, (voie == u"liste"_s ? u"Koffi|"_s : u"Koffi Mensah|"_s) +
                               (saisie.actif ? u"1"_s : u"0"_s));
        }
    }

    // An account created for a bank being deleted on another workstation is never left behind
    // naming no bank: the creation reads the bank under a shared lock, so that the deletion
    // waits for it and then takes the new account with the bank. Held at its insert (a third
    // workstation holds the bank's range of accounts), the creation already holds its lock.
    void compteCreePendantLaSuppressionDeLaBanque() {
        sql(u"INSERT INTO banques (id, nom) VALUES (1, 'BOA')"_s);
        // The second service runs on its own connection and session, standing for the other
        // workstation.
        PosteDeTest bureau({.role = u"super_admin"_s});
        ParametresService autre(bureau.db(), bureau.auth(), logos());
        bool cree = false;
        bool supprime = false;
        // A third workstation locks bank 1's accounts, so the creation stops at its insert after
        // it has read the bank.
        ChangementTenu comptes(
            {u"SELECT id FROM comptes_bancaires WHERE banque_id = 1 FOR UPDATE"_s});
        // The creation starts first, then the deletion. Both succeed, and the deletion takes the
        // new account with the bank, leaving both tables empty.
        comptes.pendant({[&] {
                             cree = autre.sauvegarderCompteBancaire(
                                 {}, {0, 1, u"Courant"_s, u"CI-001"_s, true});
                         },
                         [&] { supprime = service().supprimerBanque(1); }});
        QVERIFY(cree);
        QVERIFY(supprime);
        QCOMPARE(compter(u"banques"_s), 0);
        QCOMPARE(compter(u"comptes_bancaires"_s), 0);
    }

    // A packaging type still counted somewhere is not deleted: the refusal names what still
    // counts it, and the type can be made inactive instead.
    void supprimerEmballageEncoreCompte() {
        // The type is counted by customers (3, since the row with 0 adds nothing), by partners (2)
        // and by the shop (10). These are the three figures the refusal lists.
        sql(u"INSERT INTO emballages (id, nom, type, valeur, actif) "
            "VALUES (11, 'Casier', 'emballage', 3000, 1)"_s);
        sql(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) VALUES (1, 11, 3), "
            "(2, 11, 0)"_s);
        sql(u"INSERT INTO client_affinite_emballages (client_id, emballage_id, quantite) "
            "VALUES (1, 11, 2)"_s);
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (11, 10)"_s);

        // Refused with the counts for each place, and the row stays.
        QVERIFY(!service().supprimerEmballage(11));
        QCOMPARE(service().dernierEchec().message,
                 u"« Casier » ne peut pas être supprimé : il est encore compté (clients : 3, "
                 "partenaires : 2, magasin : 10). Rendez-le inactif pour le retirer des listes."_s);
        QCOMPARE(compter(u"emballages"_s), 1);
        // Making the type inactive through a normal save still works, which is the way out the
        // message suggests.
        const Emballage charge = service().getEmballages()->first();
        Emballage inactif = charge;
        inactif.actif = false;
        QVERIFY(service().sauvegarderEmballage(charge, inactif));
        QCOMPARE(valeur(u"SELECT actif FROM emballages WHERE id = 11"_s).toInt(), 0);
    }

    // Another workstation writes a count of the type while the deletion runs: the deletion
    // waits for it and judges the count as stored, refusing what is still counted and
    // deleting what is counted nowhere any more.
    void supprimerEmballagePendantUnAutrePoste_data() {
        QTest::addColumn<QString>("autre");
        QTest::addColumn<QString>("compte"); // what the refusal names; empty: deleted
        // Each row is a change the other workstation holds while the deletion runs; compte is the
        // figure the refusal must name.
        QTest::newRow("crates given to a customer")
            << u"INSERT INTO client_emballages (client_id, emballage_id, quantite) "
               "VALUES (7, 11, 3)"_s
            << u"clients : 3"_s;
        QTest::newRow("crates given to a partner")
            << u"INSERT INTO client_affinite_emballages (client_id, emballage_id, quantite) "
               "VALUES (7, 11, 2)"_s
            << u"partenaires : 2"_s;
        QTest::newRow("crates received from a supplier")
            << u"INSERT INTO fournisseur_emballages (fournisseur_id, emballage_id, qte_envoyees) "
               "VALUES (7, 11, 4)"_s
            << u"fournisseurs : 4"_s;
        QTest::newRow("empties into the shop")
            << u"UPDATE stock_emballages SET qte_magasin = 10 WHERE emballage_id = 11"_s
            << u"magasin : 10"_s;
        QTest::newRow("kept for the partners")
            << u"UPDATE stock_emballages SET qte_affinite = 1 WHERE emballage_id = 11"_s
            << u"stock des partenaires : 1"_s;
        // For this row the setup gives the customer 5 crates, and the held update sets them to 0,
        // so nothing is counted and the type is deleted.
        QTest::newRow("the last crates given back")
            << u"UPDATE client_emballages SET quantite = 0 WHERE emballage_id = 11"_s << QString();
    }

    void supprimerEmballagePendantUnAutrePoste() {
        QFETCH(QString, autre);
        QFETCH(QString, compte);
        sql(u"INSERT INTO emballages (id, nom, type, valeur, actif) "
            "VALUES (11, 'Casier', 'emballage', 3000, 1)"_s);
        // The shop stock starts at 0, so it counts only if the held change raises it.
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (11, 0)"_s);
        // Held by a customer, unless the other workstation is the one that takes them back.
        sql(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) "
            "VALUES (1, 11, :q)"_s,
            {{u"q"_s, compte.isEmpty() ? 5 : 0}});

        // Starts true, so a deletion that never ran would fail the rows that expect a refusal.
        bool supprime = true;
        ChangementTenu autrePoste({autre});
        autrePoste.pendant([&] { supprime = service().supprimerEmballage(11); });

        // Deleted exactly when compte is empty; the row count agrees.
        QCOMPARE(supprime, compte.isEmpty());
        QCOMPARE(compter(u"emballages"_s), compte.isEmpty() ? 0 : 1);
        if (!compte.isEmpty())
            QCOMPARE(service().dernierEchec().message,
                     u"« Casier » ne peut pas être supprimé : il est encore compté ("_s + compte +
                         u"). Rendez-le inactif pour le retirer des listes."_s);
    }

    // Two workstations delete the same type: the second, which found it with a plain read,
    // waits for the first under the type's lock and is told the type is gone.
    void supprimerEmballageDeuxFois() {
        sql(u"INSERT INTO emballages (id, nom, type, valeur, actif) "
            "VALUES (11, 'Casier', 'emballage', 3000, 1)"_s);
        bool supprime = true;
        // The other workstation's delete of the same row is held while this deletion runs.
        ChangementTenu autrePoste({u"DELETE FROM emballages WHERE id = 11"_s});
        autrePoste.pendant([&] { supprime = service().supprimerEmballage(11); });
        // After waiting, the deletion finds the row gone and reports that the type no longer
        // exists. The other workstation's delete leaves no row.
        QVERIFY(!supprime);
        QCOMPARE(service().dernierEchec().message, u"Ce type d'emballage n'existe plus."_s);
        QCOMPARE(compter(u"emballages"_s), 0);
    }

    // A payment of bare crates judges the "Plastique" type under the types' shared lock, then
    // locks the shop's stock; held there (the Casier stock row it takes first is held by a
    // third workstation), it keeps that lock. The deletion of Plastique waits for it and then
    // finds the crates the payment put into the shop: refused. Without the shared lock the
    // deletion would go through and the crates land in the stock of a deleted type.
    void supprimerEmballagePendantUnVersement() {
        // Casier needs the smaller id so that its stock row is the one the payment locks first.
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 3000});
        const int plastique = DonneesTest::emballage({.nom = u"Plastique"_s, .valeur = 400});
        QVERIFY(casier < plastique);
        const int client = DonneesTest::client({.nom = u"Awa"_s});
        // The customer holds 3 Casier crates. Casier's stock row exists so that the third
        // workstation can hold it.
        sql(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) "
            "VALUES (:c, :e, 3)"_s,
            {{u"c"_s, client}, {u"e"_s, casier}});
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 0)"_s,
            {{u"e"_s, casier}});
        // The payment comes from a separate admin workstation with a register.
        PosteDeTest comptoir({.role = u"admin"_s, .caisseId = DonneesTest::caisse()});
        VersementClientService versements(comptoir.db(), comptoir.auth());
        NouveauVersement v;
        v.compteId = client;
        // One line returning the 3 Casier crates, 1 complete and 2 as bare plastic. The plastic is
        // of type Plastique, valued at 400.
        LigneVersementEmballage l;
        l.eid = casier;
        l.nom = u"Casier"_s;
        l.valeur = 3000;
        l.quantite = 3;
        l.qteComplet = 1;
        l.qtePlastique = 2;
        v.lignes = {l};
        v.plastique = {plastique, 400};
        // 2 × (3000 − 400) = 5200, the gap between the full value and the plastic value for each
        // of the 2 bare crates.
        v.especes = 2 * (3000 - 400);

        Resultat paye;
        bool supprime = true;
        // Holding Casier's stock row stops the payment after it has judged Plastique under the
        // shared lock.
        ChangementTenu stockCasier(
            {u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e FOR UPDATE"_s},
            {{u"e"_s, casier}});
        // The payment starts first, then the deletion of Plastique.
        stockCasier.pendant({[&] { paye = versements.saveVersement(v); },
                             [&] { supprime = service().supprimerEmballage(plastique); }});

        // The payment succeeds and the deletion is refused, naming the 2 crates now in the shop.
        QVERIFY2(paye.success, qPrintable(paye.message));
        QVERIFY(!supprime);
        QCOMPARE(service().dernierEchec().message,
                 u"« Plastique » ne peut pas être supprimé : il est encore compté (magasin : 2). "
                 "Rendez-le inactif pour le retirer des listes."_s);
        // Plastique remains, with 2 in the shop's stock.
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM emballages WHERE id = :e"_s, {{u"e"_s, plastique}})
                     .toInt(),
                 1);
        QCOMPARE(valeur(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                        {{u"e"_s, plastique}})
                     .toDouble(),
                 2.0);
    }

    // A type that products are sold in stays: deleted, it would leave them naming a type that
    // no longer exists, and their sales would hand out no crate and charge no deposit. An
    // inactive product counts too; many are named by a few and their number.
    void supprimerEmballageDesProduits_data() {
        QTest::addColumn<QStringList>("produits"); // the products sold in the type
        QTest::addColumn<QString>("refus");        // empty: deleted
        QTest::newRow("none") << QStringList() << QString();
        // A leading "-" marks a product made inactive. It still blocks the deletion, and a count
        // of 1 uses the singular wording.
        QTest::newRow("one, inactive")
            << QStringList{u"-Castel"_s} << u"1 produit l'utilise encore (Castel)"_s;
        // With seven products, the first five are named, then "… et 2 autre(s)".
        QTest::newRow("seven")
            << QStringList{u"Castel"_s, u"Flag"_s,   u"Beaufort"_s, u"Guinness"_s,
                           u"Pils"_s,   u"Youzou"_s, u"Sucrerie"_s}
            << u"7 produits l'utilisent encore (Castel, Flag, Beaufort, Guinness, Pils… et 2 "
               "autre(s))"_s;
    }

    void supprimerEmballageDesProduits() {
        QFETCH(QStringList, produits);
        QFETCH(QString, refus);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        // Another type's product is no reason.
        DonneesTest::produit(
            {.nom = u"Eau"_s, .emballageId = DonneesTest::emballage({.nom = u"Pack"_s})});
        // Each product is created in Casier with the "-" stripped from its name.
        for (const QString &nom : std::as_const(produits)) {
            const int p =
                DonneesTest::produit({.nom = QString(nom).remove(u'-'), .emballageId = casier});
            // A product marked with "-" has the tarifs row carrying its id switched off.
            if (nom.startsWith(u'-'))
                sql(u"UPDATE tarifs SET actif = 0 WHERE id = :p"_s, {{u"p"_s, p}});
        }
        // Refused exactly when some product uses Casier; the message stays empty on success.
        QCOMPARE(service().supprimerEmballage(casier), refus.isEmpty());
        QCOMPARE(service().dernierEchec().message,
                 refus.isEmpty() ? QString()
                                 : u"« Casier » ne peut pas être supprimé : "_s + refus +
                                       u". Rendez-le inactif pour le retirer des listes."_s);
        QCOMPARE(
            valeur(u"SELECT COUNT(*) FROM emballages WHERE id = :e"_s, {{u"e"_s, casier}}).toInt(),
            refus.isEmpty() ? 0 : 1);
    }

    // A product saved on another workstation names the type while it is being deleted: never
    // both. The product's save locks the product, then the type in shared mode; the deletion
    // locks the products, then the type. Held (a third workstation holds the type's row, or
    // the type's stock), the first of the two waits with its first locks taken, and the other
    // runs against them.
    void produitPendantLaSuppression_data() {
        QTest::addColumn<bool>("produitDAbord");
        QTest::newRow("product saved first: deletion refused") << true;
        QTest::newRow("deletion first: product refused") << false;
    }

    void produitPendantLaSuppression() {
        QFETCH(bool, produitDAbord);
        // Casier's stock row gives the deletion-first case a row to hold.
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 0)"_s,
            {{u"e"_s, casier}});
        PosteDeTest magasin;
        StockService stock(magasin.db(), magasin.auth());
        std::optional<int> produit;
        // Saved first: an existing product given the type; else a new one created in it.
        std::optional<StockProduit> charge;
        // When the product goes first, an existing Castel with no type is loaded from the stock
        // data and given Casier. Otherwise a new Castel is created in Casier.
        if (produitDAbord) {
            const int id = DonneesTest::produit({.nom = u"Castel"_s});
            charge = stock.getData()->produits.first();
            QCOMPARE(charge->id, id);
        }
        // Saves Castel in Casier with fixed figures. The result is the product id, or nullopt when
        // refused.
        const auto sauver = [&] {
            produit =
                stock.saveProduit(charge, u"Castel"_s, charge ? charge->categorie : QString(),
                                  charge ? charge->unite : QString(), casier, 0, 1000, 0, 0, 0);
        };
        bool supprime = true;
        const auto supprimer = [&] { supprime = service().supprimerEmballage(casier); };
        // Product first: the type's row is held, so the save stops after locking the product.
        // Deletion first: the type's stock is held, so the deletion stops after locking the
        // products.
        ChangementTenu tenu({produitDAbord ? u"SELECT id FROM emballages WHERE id = :e FOR UPDATE"_s
                                           : u"SELECT qte_magasin FROM stock_emballages "
                                             "WHERE emballage_id = :e FOR UPDATE"_s},
                            {{u"e"_s, casier}});
        // The callable listed first starts first.
        if (produitDAbord)
            tenu.pendant({sauver, supprimer});
        else
            tenu.pendant({supprimer, sauver});

        // Exactly one of the two succeeds: the one that started first.
        QCOMPARE(produit.has_value(), produitDAbord);
        QCOMPARE(supprime, !produitDAbord);
        if (produitDAbord) {
            QCOMPARE(service().dernierEchec().message,
                     u"« Casier » ne peut pas être supprimé : 1 produit l'utilise encore (Castel). "
                     "Rendez-le inactif pour le retirer des listes."_s);
            // The single product row names Casier.
            QCOMPARE(valeur(u"SELECT emballage_id FROM tarifs"_s).toInt(), casier);
        } else {
            // The save is refused because the type is gone, and no product or type row remains.
            QCOMPARE(stock.dernierEchec().message,
                     u"Type d'emballage introuvable (n° %1)."_s.arg(casier));
            QCOMPARE(compter(u"tarifs"_s), 0);
            QCOMPARE(compter(u"emballages"_s), 0);
        }
    }

    void supprimerBanque() {
        // Bank 1 has two accounts and bank 2 has one.
        sql(u"INSERT INTO banques (id, nom) VALUES (1, 'BOA'), (2, 'Ecobank')"_s);
        sql(u"INSERT INTO comptes_bancaires (banque_id, intitule) VALUES (1, 'a'), (1, 'b'), "
            "(2, 'c')"_s);
        // Deleting bank 1 removes its two accounts as well, leaving bank 2 and account "c".
        QVERIFY(service().supprimerBanque(1));
        QCOMPARE(valeur(u"SELECT GROUP_CONCAT(id) FROM banques"_s).toString(), u"2"_s);
        QCOMPARE(valeur(u"SELECT GROUP_CONCAT(intitule) FROM comptes_bancaires"_s).toString(),
                 u"c"_s);
    }

    // A bank or an account that deposits name stays: deleted, it would leave them listed with
    // no bank and no account number. The reason says how many.
    void supprimerBanqueDesVersements_data() {
        QTest::addColumn<bool>("compte");        // the account deleted, else the bank
        QTest::addColumn<QString>("versements"); // the banks ("1") and accounts ("1/10") named
        QTest::addColumn<QString>("refus");      // empty: deleted
        // A deposit naming bank 1 alone and one naming bank 1 with account 10 make 2 deposits, in
        // the plural wording.
        QTest::newRow("bank, two deposits")
            << false << u"1 1/10"_s
            << u"La banque « BOA » ne peut pas être supprimée : 2 versements bancaires y sont "
               "enregistrés."_s;
        // A deposit naming bank 2 with account 10, which belongs to bank 1, still counts for bank
        // 1: 1 deposit, in the singular.
        QTest::newRow("bank, a deposit naming its account alone")
            << false << u"2/10"_s
            << u"La banque « BOA » ne peut pas être supprimée : 1 versement bancaire y est "
               "enregistré."_s;
        // Deposits on bank 2 and account 30 leave bank 1 deletable.
        QTest::newRow("bank, deposits elsewhere") << false << u"2 2/30"_s << QString();
        // Account 10 is named once; the deposit naming bank 1 alone does not count for the
        // account.
        QTest::newRow("account, one deposit")
            << true << u"1/10 1"_s
            << u"Le compte « Courant » ne peut pas être supprimé : 1 versement bancaire y est "
               "enregistré."_s;
        // Deposits on the bank alone and on account 20 leave account 10 deletable.
        QTest::newRow("account, deposits to its bank only") << true << u"1 1/20"_s << QString();
    }

    void supprimerBanqueDesVersements() {
        QFETCH(bool, compte);
        QFETCH(QString, versements);
        QFETCH(QString, refus);
        sql(u"INSERT INTO banques (id, nom) VALUES (1, 'BOA'), (2, 'Ecobank')"_s);
        sql(u"INSERT INTO comptes_bancaires (id, banque_id, intitule) VALUES (10, 1, 'Courant'), "
            "(20, 1, 'Epargne'), (30, 2, 'Courant')"_s);
        // Each space-separated token becomes one deposit: "b" names a bank only and "b/c" names a
        // bank and an account. A missing account is bound as NULL.
        for (const QString &v : versements.split(u' ')) {
            const QStringList parts = v.split(u'/');
            sql(u"INSERT INTO versements_bancaires (date, banque_id, compte_bancaire_id, montant) "
                "VALUES (CURDATE(), :b, :c, 250000)"_s,
                {{u"b"_s, parts[0].toInt()},
                 {u"c"_s, parts.size() > 1 ? QVariant(parts[1].toInt()) : QVariant()}});
        }
        // Fingerprint of banks and accounts, so a refusal can be shown to write nothing.
        const QString avant =
            EtatBase::empreinte({u"SELECT * FROM banques"_s, u"SELECT * FROM comptes_bancaires"_s});
        // Chooses the account or the bank as the target.
        const bool ok =
            compte ? service().supprimerCompteBancaire(10) : service().supprimerBanque(1);
        QCOMPARE(ok, refus.isEmpty());
        QCOMPARE(service().dernierEchec().message, refus);
        if (!refus.isEmpty())
            QCOMPARE(EtatBase::empreinte(
                         {u"SELECT * FROM banques"_s, u"SELECT * FROM comptes_bancaires"_s}),
                     avant);
        else
            QCOMPARE(valeur(compte ? u"SELECT COUNT(*) FROM comptes_bancaires WHERE id = 10"_s
                                   : u"SELECT COUNT(*) FROM banques WHERE id = 1"_s)
                         .toInt(),
                     0);
    }

    // A deposit recorded or corrected on another workstation names the bank (or the account)
    // being deleted: never both. The deposit reads its bank, then its account, in shared mode
    // before its own row; the deletion locks the bank, its accounts, then the deposits. Held by
    // a third workstation (the deposits' table, the deposit's row, the bank's accounts), the
    // first of the two waits with its first locks taken while the other runs. The account
    // deleted alone takes no lock on the bank: only the account's own shared lock orders it.
    void versementPendantLaSuppressionDeLaBanque_data() {
        QTest::addColumn<QString>("premier"); // saisie | correction | suppression
        QTest::addColumn<bool>("compte");     // the account deleted alone, else the bank
        QTest::addColumn<QString>("tenu");
        // The deposits table is held, so the new deposit waits after its shared reads of bank and
        // account while the deletion runs against them.
        QTest::newRow("deposit recorded first")
            << u"saisie"_s << false << u"SELECT id FROM versements_bancaires FOR UPDATE"_s;
        // Deposit 5's row is held, so the correction waits after reading BOA and its account.
        QTest::newRow("deposit corrected first")
            << u"correction"_s << false
            << u"SELECT id FROM versements_bancaires WHERE id = 5 FOR UPDATE"_s;
        // Bank 1's accounts are held, so the deletion waits after locking the bank; the deposit
        // then finds the bank gone.
        QTest::newRow("bank deleted first")
            << u"suppression"_s << false
            << u"SELECT id FROM comptes_bancaires WHERE banque_id = 1 FOR UPDATE"_s;
        // Like recording first, but only account 10 is deleted, and the account's shared lock
        // alone orders the two.
        QTest::newRow("deposit recorded first, account deleted")
            << u"saisie"_s << true << u"SELECT id FROM versements_bancaires FOR UPDATE"_s;
    }

    void versementPendantLaSuppressionDeLaBanque() {
        QFETCH(QString, premier);
        QFETCH(bool, compte);
        QFETCH(QString, tenu);
        sql(u"INSERT INTO banques (id, nom) VALUES (1, 'BOA'), (2, 'Ecobank')"_s);
        sql(u"INSERT INTO comptes_bancaires (id, banque_id, intitule) VALUES (10, 1, 'Courant')"_s);
        // The deposit is made from an admin workstation with a register, on its own connection.
        PosteDeTest comptoir({.role = u"admin"_s, .caisseId = DonneesTest::caisse()});
        VersementBancaireService versements(comptoir.db(), comptoir.auth());
        // The correction moves deposit 5 from Ecobank to BOA's account.
        if (premier == u"correction"_s)
            sql(u"INSERT INTO versements_bancaires (id, date, banque_id, montant, cree_par) "
                "VALUES (5, CURDATE(), 2, 250000, :u)"_s,
                {{u"u"_s, comptoir.userId()}});
        // A deposit of 250000 made today on bank 1 and account 10.
        const SaisieVersement saisie{QDate::currentDate(), 1, 10, 250000, u"especes"_s, {}, {}};
        Resultat verse;
        const auto verser = [&] {
            // The correction loads today's deposits, whose first is deposit 5, and rewrites it
            // with the same entry.
            if (premier == u"correction"_s)
                verse = versements.updateVersement(versements
                                                       .getVersements(std::nullopt, std::nullopt,
                                                                      QDate::currentDate(),
                                                                      QDate::currentDate())
                                                       ->first(),
                                                   saisie);
            else
                verse = versements.saveVersement(saisie);
        };
        bool supprime = true;
        const auto supprimer = [&] {
            supprime =
                compte ? service().supprimerCompteBancaire(10) : service().supprimerBanque(1);
        };
        ChangementTenu autrePoste({tenu});
        // The order of the two callables follows premier.
        if (premier == u"suppression"_s)
            autrePoste.pendant({supprimer, verser});
        else
            autrePoste.pendant({verser, supprimer});

        // Deletion first: it succeeds, the deposit is refused as naming an unknown bank, and no
        // deposit names bank 1.
        if (premier == u"suppression"_s) {
            QVERIFY(supprime);
            QCOMPARE(verse.message, u"Banque introuvable (n° 1)."_s);
            QCOMPARE(
                valeur(u"SELECT COUNT(*) FROM versements_bancaires WHERE banque_id = 1"_s).toInt(),
                0);
        } else {
            // Deposit first: it succeeds, the deletion is refused with one deposit counted, and
            // both banks and the account remain.
            QVERIFY2(verse.success, qPrintable(verse.message));
            QVERIFY(!supprime);
            QCOMPARE(service().dernierEchec().message,
                     compte ? u"Le compte « Courant » ne peut pas être supprimé : 1 versement "
                              "bancaire y est enregistré."_s
                            : u"La banque « BOA » ne peut pas être supprimée : 1 versement "
                              "bancaire y est enregistré."_s);
            QCOMPARE(compter(u"banques"_s), 2);
            QCOMPARE(compter(u"comptes_bancaires"_s), 1);
        }
    }

    // When the bank itself cannot be deleted, its accounts must still be there.
    void supprimerBanqueToutOuRien() {
        sql(u"INSERT INTO banques (id, nom) VALUES (1, 'BOA')"_s);
        sql(u"INSERT INTO comptes_bancaires (banque_id, intitule) VALUES (1, 'a'), (1, 'b')"_s);
        const QString base = TestDatabase::base();
        // A trigger made through the admin connection fails any delete on banques with SQLSTATE
        // 45000.
        TestDatabase::admin(u"CREATE TRIGGER banque_indelebile BEFORE DELETE ON banques "
                            "FOR EACH ROW SIGNAL SQLSTATE '45000' "
                            "SET MESSAGE_TEXT = 'suppression refusée'"_s,
                            base);
        // The guard drops the trigger if a comparison returns early.
        auto retirer = qScopeGuard(
            [&] { TestDatabase::admin(u"DROP TRIGGER IF EXISTS banque_indelebile"_s, base); });

        // Refused, and both accounts are still there: the bank's deletion and its accounts'
        // deletion stand or fall together.
        QVERIFY(!service().supprimerBanque(1));
        QCOMPARE(compter(u"banques"_s), 1);
        QCOMPARE(compter(u"comptes_bancaires"_s), 2);
        // The connection is usable afterwards, outside any transaction.
        retirer.dismiss();
        // The trigger is removed here so that the same service can try again.
        TestDatabase::admin(u"DROP TRIGGER banque_indelebile"_s, base);
        // The retry succeeds on the same connection and removes the accounts with the bank.
        QVERIFY(service().supprimerBanque(1));
        QCOMPARE(compter(u"comptes_bancaires"_s), 0);
    }

    // ------------------------------------------------------------------ refused values

    // What cannot be stored as given is refused with a French reason naming the field, and
    // nothing is written.
    void saisiesRefusees_data() {
        QTest::addColumn<Ecriture>("ecriture");
        QTest::addColumn<QString>("message");
        // Wraps an operation that returns a bool: an empty text on success, otherwise the
        // service's last failure message.
        const auto booleen = [](auto &&operation) -> Ecriture {
            return [operation](ParametresService &s) {
                return operation(s) ? QString() : s.dernierEchec().message;
            };
        };
        // Creates a new account from utilisateur("rita") after preparer has changed it, and
        // returns the Resultat's message.
        const auto compte = [](auto &&preparer) -> Ecriture {
            return [preparer](ParametresService &s) {
                Utilisateur u = utilisateur(u"rita"_s);
                preparer(u);
                return s.sauvegarderUtilisateur({}, u, u"s3cret"_s).message;
            };
        };
        // A new packaging type with the given value, name, kind and id. The other aggregate fields
        // are fixed.
        const auto emballage = [&](double valeur, const QString &nom, const QString &type,
                                   int id = 0) {
            return booleen([=](ParametresService &s) {
                return s.sauvegarderEmballage({}, {id, nom, type, valeur, true, true, 0});
            });
        };
        using G = SaisieConfigCave::Groupe;
        // Changes one field of the loaded settings and saves the named group, Identite unless
        // another is given.
        const auto config = [&](auto &&changer, G groupe = G::Identite) {
            return booleen([changer, groupe](ParametresService &s) {
                const ConfigCave chargee = s.getConfig();
                ConfigCave c = chargee;
                changer(c);
                return s.sauvegarderConfig(groupe, chargee, c);
            });
        };
        // 10000 characters, far above the 100- and 150-character limits in the messages.
        const QString long10000(10000, u'x');
        const double nan = std::numeric_limits<double>::quiet_NaN();

        // NaN, a negative value and 1e20 each get a message of their own.
        QTest::newRow("packaging value NaN")
            << emballage(nan, u"Casier"_s, u"emballage"_s) << u"Valeur : nombre invalide."_s;
        QTest::newRow("packaging value -100") << emballage(-100, u"Casier"_s, u"emballage"_s)
                                              << u"Valeur : valeur négative refusée."_s;
        QTest::newRow("packaging value 1e20")
            << emballage(1e20, u"Casier"_s, u"emballage"_s) << u"Valeur : valeur trop grande."_s;
        // A name made only of spaces counts as blank.
        QTest::newRow("packaging blank name")
            << emballage(1500, u"   "_s, u"emballage"_s) << u"Nom requis."_s;
        // "caisse" is not a known kind, and the unknown value is quoted in the message.
        QTest::newRow("packaging unknown kind")
            << emballage(1500, u"Casier"_s, u"caisse"_s) << u"Type : valeur « caisse » inconnue."_s;
        // A non-zero id with an empty loaded value is an edit of a row that does not exist.
        QTest::newRow("packaging unknown id") << emballage(1500, u"Casier"_s, u"emballage"_s, 99)
                                              << u"Type d'emballage introuvable (n° 99)."_s;
        QTest::newRow("packaging deleted unknown")
            << booleen([](ParametresService &s) { return s.supprimerEmballage(99); })
            << u"Type d'emballage introuvable (n° 99)."_s;
        // The same holds for a register saved under an unknown id.
        QTest::newRow("register unknown") << booleen([](ParametresService &s) {
            return s.sauvegarderCaisse({}, {99, u"Caisse 9"_s, false});
        }) << u"Caisse introuvable (n° 99)."_s;
        QTest::newRow("register switched unknown")
            << booleen([](ParametresService &s) { return s.toggleActifCaisse(99, false); })
            << u"Caisse introuvable (n° 99)."_s;
        QTest::newRow("register blank name") << booleen([](ParametresService &s) {
            return s.sauvegarderCaisse({}, {0, u" "_s, true});
        }) << u"Nom de la caisse requis."_s;
        QTest::newRow("user blank login")
            << compte([](Utilisateur &u) { u.login = u"  "_s; }) << u"Identifiant requis."_s;
        QTest::newRow("user 10,000-character name")
            << compte([long10000](Utilisateur &u) { u.nom = long10000; })
            << u"Nom : texte trop long (100 caractères au plus)."_s;
        QTest::newRow("user unknown register")
            << compte([](Utilisateur &u) { u.caisseId = 99; }) << u"Caisse introuvable (n° 99)."_s;
        // An unknown account id gives a message with no number in it.
        QTest::newRow("user unknown account")
            << compte([](Utilisateur &u) { u.id = 99; }) << u"Utilisateur introuvable"_s;
        // The bank name's limit is 150 characters.
        QTest::newRow("bank 10,000-character name") << booleen([long10000](ParametresService &s) {
            return s.sauvegarderBanque({}, {0, long10000, true});
        }) << u"Nom de la banque : texte trop long (150 caractères au plus)."_s;
        QTest::newRow("bank deleted unknown")
            << booleen([](ParametresService &s) { return s.supprimerBanque(99); })
            << u"Banque introuvable (n° 99)."_s;
        // An account naming an unknown bank is refused with that bank's number.
        QTest::newRow("account of an unknown bank") << booleen([](ParametresService &s) {
            return s.sauvegarderCompteBancaire({}, {0, 99, u"Recettes"_s, QString(), true});
        }) << u"Banque introuvable (n° 99)."_s;
        QTest::newRow("account blank title") << booleen([](ParametresService &s) {
            return s.sauvegarderCompteBancaire({}, {0, 1, u" "_s, QString(), true});
        }) << u"Intitulé du compte requis."_s;
        QTest::newRow("shop blank name")
            << config([](ConfigCave &c) { c.nom = u"  "_s; }) << u"Nom de la cave requis."_s;
        // Each settings text field has its own limit; the town's is 100.
        QTest::newRow("shop 10,000-character town")
            << config([long10000](ConfigCave &c) { c.ville = long10000; })
            << u"Ville : texte trop long (100 caractères au plus)."_s;
        // NaN fails the 0 to 100 range check, just like an out-of-range value.
        QTest::newRow("VAT NaN") << config([nan](ConfigCave &c) { c.tauxTva = nan; })
                                 << u"Taux de TVA : valeur hors de 0 à 100."_s;
        // The default discount belongs to the Vente group and has the same 0 to 100 range.
        QTest::newRow("default discount 150")
            << config([](ConfigCave &c) { c.remiseDefautPct = 150; }, G::Vente)
            << u"Remise par défaut : valeur hors de 0 à 100."_s;
        // An unknown page format in the Impression group is quoted in the message.
        QTest::newRow("page format A3")
            << config([](ConfigCave &c) { c.formatFacture = u"A3"_s; }, G::Impression)
            << u"Format : valeur « A3 » inconnue."_s;
        // One byte over kTailleMaxLogo is refused, and no logo file appears.
        QTest::newRow("logo over 2 MiB") << Ecriture([](ParametresService &s) {
            return s.uploadLogo(QByteArray(ParametresService::kTailleMaxLogo + 1, 'x'), u"a.png"_s)
                       ? QString()
                       : s.dernierEchec().message;
        }) << u"Fichier trop volumineux (max 2 Mo)"_s;
    }
    void saisiesRefusees() {
        QFETCH(Ecriture, ecriture);
        QFETCH(QString, message);
        // Rows a wrong write could touch: register 3, bank 1 with account 1, and packaging type 1.
        caisseDesComptes();
        sql(u"INSERT INTO banques (id, nom) VALUES (1, 'BOA')"_s);
        sql(u"INSERT INTO comptes_bancaires (id, banque_id, intitule) VALUES (1, 1, 'Recettes')"_s);
        sql(u"INSERT INTO emballages (id, nom, valeur) VALUES (1, 'Plastique', 1500)"_s);
        // Six queries fingerprinted before and after the write; utilisateurs is read only through
        // its identity and state columns.
        const QStringList tables = {u"SELECT * FROM caves"_s,
                                    u"SELECT * FROM caisses"_s,
                                    u"SELECT * FROM emballages"_s,
                                    u"SELECT id, nom, login, role, actif FROM utilisateurs"_s,
                                    u"SELECT * FROM banques"_s,
                                    u"SELECT * FROM comptes_bancaires"_s};
        const QString avant = empreinteTables(tables);
        // The message matches, nothing changed in the six queries, and no logo file was created.
        QCOMPARE(ecriture(service()), message);
        QCOMPARE(empreinteTables(tables), avant);
        QVERIFY(!QFileInfo::exists(logos() + u"/logo.png"_s));
    }

    // A password handed out by the user administration follows the rules of one's own: six
    // characters at least, never the installation's fallback password in any letter case.
    // Refused for a new account and for an existing one, with nothing written.
    void motDePasseRefuse_data() {
        QTest::addColumn<bool>("existant");
        QTest::addColumn<QString>("motDePasse");
        QTest::addColumn<QString>("message");
        // Each case runs for a new account and for an existing one.
        for (const bool existant : {false, true}) {
            const char *quel = existant ? "existing account" : "new account";
            QTest::addRow("%s: three characters", quel)
                << existant << u"abc"_s << u"Minimum 6 caractères"_s;
            QTest::addRow("%s: five characters", quel)
                << existant << u"abcde"_s << u"Minimum 6 caractères"_s;
            // The installation's fallback password is refused as too simple.
            QTest::addRow("%s: the fallback password", quel)
                << existant << u"Secours-1"_s << u"Ce mot de passe est trop simple"_s;
            // Surrounding spaces and capitals still match the fallback password.
            QTest::addRow("%s: the fallback password in capitals", quel)
                << existant << u" SECOURS-1 "_s << u"Ce mot de passe est trop simple"_s;
        }
    }
    void motDePasseRefuse() {
        QFETCH(bool, existant);
        QFETCH(QString, motDePasse);
        QFETCH(QString, message);
        caisseDesComptes();
        // A separate AuthService, whose installation has a fallback password, is logged in as
        // support and given its own service.
        InstallationSettings installation;
        installation.fallbackPassword = u"Secours-1"_s;
        AuthService auth(db(), installation);
        SessionTest::connecter(auth, {.role = u"super_admin"_s});
        ParametresService parametres(db(), auth, logos());
        Utilisateur u = utilisateur(u"rita"_s);
        // For an existing account, the account is first created with a valid password and its id
        // taken.
        if (existant) {
            QVERIFY(parametres.sauvegarderUtilisateur({}, u, u"s3cret"_s).success);
            u.id = sql(u"SELECT id FROM utilisateurs WHERE login = 'rita'"_s)
                       .first()
                       .value(u"id"_s)
                       .toInt();
        }
        // Only id, login and password hash are fingerprinted: what a refused password change could
        // alter.
        const QStringList tables{u"SELECT id, login, mot_de_passe FROM utilisateurs"_s};
        const QString avant = empreinteTables(tables);
        // The loaded and entered values are the same, so only the password is at stake.
        QCOMPARE(parametres.sauvegarderUtilisateur(u, u, motDePasse).message, message);
        QCOMPARE(empreinteTables(tables), avant);
    }

    // Each tab's group of the settings needs that tab's right; a field left as loaded is not
    // checked, so an old value never blocks another field's save.
    void configSelonLesDroits_data() {
        QTest::addColumn<QString>("droits");
        QTest::addColumn<QString>("groupe");
        QTest::addColumn<QString>("refus");
        // 904 allows the printing group.
        QTest::newRow("printing with 904") << u"[9,904]"_s << u"impression"_s << QString();
        // 929 allows identity; the stored lowercase "a5" format stays untouched and does not block
        // the save.
        QTest::newRow("identity with 929, an old page format kept")
            << u"[9,901,929]"_s << u"identite"_s << QString();
        // 904 alone does not allow identity.
        QTest::newRow("identity with 904 only")
            << u"[9,904]"_s << u"identite"_s << u"Droit refusé : Cave — Informations"_s;
        // 929 does not allow the sale settings.
        QTest::newRow("sale settings with 929 only")
            << u"[9,901,929]"_s << u"vente"_s << u"Droit refusé : Paramètres de vente"_s;
        // Even with nothing changed, a group save without its right is refused.
        QTest::newRow("nothing changed, no settings right")
            << u"[1,101]"_s << u"vente"_s << u"Droit refusé : Paramètres de vente"_s;
    }
    void configSelonLesDroits() {
        QFETCH(QString, droits);
        QFETCH(QString, groupe);
        QFETCH(QString, refus);
        // A stored format the printing tab no longer writes: it blocks no other save.
        sql(u"UPDATE caves SET nom = 'Cave', format_facture = 'a5' WHERE id = 1"_s);
        // Logged back in as a manager holding the row's rights, given as JSON text.
        _auth.deconnecter();
        SessionTest::connecter(_auth, {.role = u"gerant"_s, .permissions = droits});
        // The settings are loaded with the stored "a5".
        const ConfigCave chargee = service().getConfig();
        ConfigCave c = chargee;
        // The printing entry writes the upper-case format and a note with surrounding spaces.
        if (groupe == u"impression"_s) {
            c.formatFacture = u"A5"_s;
            c.mentionsLegales = u"  Merci de votre visite.  "_s;
        } else if (groupe == u"identite"_s)
            c.ville = u"Porto-Novo"_s;
        else if (groupe == u"vente"_s && droits != u"[1,101]"_s)
            c.remiseActivee = true;
        using G = SaisieConfigCave::Groupe;
        // Maps the row's group name to the group enum.
        const G g = groupe == u"impression"_s ? G::Impression
                    : groupe == u"identite"_s ? G::Identite
                                              : G::Vente;
        const QString avant = empreinteTables({u"SELECT * FROM caves"_s});
        const bool ok = service().sauvegarderConfig(g, chargee, c);
        // The message is checked before the result, so a wrong refusal shows its text.
        QCOMPARE(service().dernierEchec().message, refus);
        QCOMPARE(ok, refus.isEmpty());
        if (!ok) {
            QCOMPARE(empreinteTables({u"SELECT * FROM caves"_s}), avant);
            return;
        }
        // On success, the printing note is stored trimmed. The identity save stores the town and
        // leaves the old "a5" format as it was.
        const ConfigCave stockee = service().getConfig();
        if (groupe == u"impression"_s) {
            QCOMPARE(stockee.mentionsLegales, u"Merci de votre visite."_s);
        } else {
            QCOMPARE(stockee.ville, u"Porto-Novo"_s);
            QCOMPARE(stockee.formatFacture, u"a5"_s);
        }
    }

    // ------------------------------------------------------------------ unreachable database

    void baseInaccessible() {
        // A register stored before the connection breaks, counted again once it is restored.
        sql(u"INSERT INTO caisses (nom) VALUES ('A')"_s);
        ParametresConnexion p = TestDatabase::parametres();
        // Port 1 is not reachable, so every statement fails.
        p.port = 1; // nothing listens there
        db().setParametres(p);

        // Reads fall back to empty settings, nullopt or a failed list; writes return false or an
        // unsuccessful Resultat, with no exception reaching the test.
        QCOMPARE(service().getConfig(), ConfigCave::vide());
        QVERIFY(!service().sauvegarderConfig(SaisieConfigCave::Groupe::Identite, ConfigCave::vide(),
                                             configComplete()));
        QCOMPARE(service().uploadLogo("x", u"a.png"_s), std::nullopt);
        QVERIFY(!service().supprimerLogo());
        QCOMPARE(service().getPosteMaitreSauvegarde(), std::nullopt);
        QVERIFY(!service().definirPosteMaitreSauvegarde(u"PC"_s));
        QVERIFY(!service().getCaisses().ok());
        QVERIFY(!service().sauvegarderCaisse(Caisse{}, Caisse{}));
        QVERIFY(!service().toggleActifCaisse(1, false));
        QVERIFY(!service().getUtilisateurs().ok());
        QVERIFY(!service().sauvegarderUtilisateur({}, utilisateur(u"x"_s), u"s3cret"_s).success);
        QVERIFY(!service().supprimerBanque(1));
        QVERIFY(!service().getComptesBancaires().ok());

        // With the parameters restored, the same service reads again and finds the one register.
        db().setParametres(TestDatabase::parametres());
        QCOMPARE(service().getCaisses()->size(), 1);
    }
};

// Runs the suite without a GUI application.
QTEST_GUILESS_MAIN(TestParametresService)
#include "test_parametres_service.moc"
