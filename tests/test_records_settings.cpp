/*
 * Checks how access and settings records are read from database rows. It covers the
 * RoleUtilisateur name, label and parse helpers, Utilisateur::fromJson with its role,
 * last-connection, permission and name helpers, and the defaults Emballage applies. It also covers
 * the required-column errors that Utilisateur, Caisse, Emballage, Banque and CompteBancaire raise.
 * Most cases are data-driven: each *_data slot builds a table, and its paired slot runs once per
 * row, reading the values with QFETCH. The row helpers copy a valid base row and change only the
 * columns a case names.
 */
#include "models/acces/role_utilisateur.h"
#include "models/acces/utilisateur.h"
#include "models/caisse/banque.h"
#include "models/caisse/caisse.h"
#include "models/caisse/compte_bancaire.h"
#include "models/stock/emballage.h"

#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

// Registers RoleUtilisateur as a metatype so it can serve as a QTest data column and be fetched
// with QFETCH.
Q_DECLARE_METATYPE(RoleUtilisateur)

namespace {

// A valid user row; cases override or drop single columns.
Row userRow() {
    // Values are strings, and permissions is JSON text, as a database row gives them, so
    // utilisateurReadsRow proves each one is converted.
    return Row{{u"id"_s, "4"},
               {u"nom"_s, "Mbeki"},
               {u"prenom"_s, "Awa"},
               {u"login"_s, "awa"},
               {u"role"_s, "gerant"},
               {u"actif"_s, "1"},
               {u"derniere_connexion"_s, "2024-03-05 14:30:00"},
               {u"permissions"_s, "[1, 101, 9]"},
               {u"caisse_id"_s, "2"}};
}

// The row is taken by value, so a shared base row stays unchanged; insert replaces an existing
// column or adds a missing one, and the cases pass a default QVariant to make a column null.
Row with(Row row, const QString &column, const QVariant &value) {
    row.insert(column, value);
    return row;
}

Row without(Row row, const QString &column) {
    row.remove(column);
    return row;
}

} // namespace

// QtTest runs each private slot as a test; a slot named X_data supplies the table that slot X runs
// once per row.
class TestRecordsSettings : public QObject {
    Q_OBJECT

private slots:
    void roles_data();
    void roles();
    void parseRoleIsExact();

    void utilisateurReadsRow();
    void utilisateurRole_data();
    void utilisateurRole();
    void utilisateurDerniereConnexion_data();
    void utilisateurDerniereConnexion();
    void permissions_data();
    void permissions();
    void noms_data();
    void noms();

    void requiredColumns_data();
    void requiredColumns();

    void emballage_data();
    void emballage();
    void caisseBanqueCompte();
};

// The index column pins the order of allRolesUtilisateur, with admin first and comptable last, so
// reordering that list fails here.
void TestRecordsSettings::roles_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<RoleUtilisateur>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");

    QTest::newRow("admin") << 0 << RoleUtilisateur::admin << "admin"
                           << "Administrateur";
    QTest::newRow("gerant") << 1 << RoleUtilisateur::gerant << "gerant"
                            << "Gérant";
    QTest::newRow("caissier") << 2 << RoleUtilisateur::caissier << "caissier"
                              << "Caissier";
    QTest::newRow("comptable") << 3 << RoleUtilisateur::comptable << "comptable"
                               << "Comptable";
}

void TestRecordsSettings::roles() {
    QFETCH(int, index);
    QFETCH(RoleUtilisateur, role);
    QFETCH(QString, name);
    QFETCH(QString, label);

    QCOMPARE(allRolesUtilisateur().size(), 4);
    QCOMPARE(allRolesUtilisateur().at(index), role);
    QCOMPARE(roleUtilisateurName(role), name);
    QCOMPARE(roleUtilisateurLabel(role), label);
    // The string form prefixes the enum type name, so gerant gives RoleUtilisateur.gerant; the
    // last check parses the name back to the same role.
    QCOMPARE(roleUtilisateurToString(role), u"RoleUtilisateur."_s + name);
    QCOMPARE(parseRoleUtilisateur(name), role);
}

void TestRecordsSettings::parseRoleIsExact() {
    // Lower-casing is the user reader's business, not the parser's.
    QCOMPARE(parseRoleUtilisateur(u"Admin"_s), RoleUtilisateur::caissier);
    // Unknown names and the null string also fall back to caissier.
    QCOMPARE(parseRoleUtilisateur(u"super_admin"_s), RoleUtilisateur::caissier);
    QCOMPARE(parseRoleUtilisateur(QString()), RoleUtilisateur::caissier);
}

// Reads a full row, then a row with only id and a null caisse_id, so that both the conversions and
// the defaults for absent columns are fixed.
void TestRecordsSettings::utilisateurReadsRow() {
    const Utilisateur u = Utilisateur::fromJson(userRow());
    QCOMPARE(u.id, 4);
    QCOMPARE(u.nom, u"Mbeki"_s);
    QCOMPARE(u.prenom, u"Awa"_s);
    QCOMPARE(u.login, u"awa"_s);
    QCOMPARE(u.role, RoleUtilisateur::gerant);
    QVERIFY(u.actif);
    QCOMPARE(u.permissions, (QList<int>{1, 101, 9}));
    QCOMPARE(u.caisseId, std::optional<int>(2));

    // Absent columns give an empty nom, actif false, no last connection and no permissions; a null
    // caisse_id gives an empty optional, not 0.
    const Utilisateur bare =
        Utilisateur::fromJson(Row{{u"id"_s, "7"}, {u"caisse_id"_s, QVariant()}});
    QCOMPARE(bare.id, 7);
    QVERIFY(bare.nom.isEmpty());
    QVERIFY(!bare.actif);
    QVERIFY(!bare.derniereConnexion);
    QVERIFY(bare.permissions.isEmpty());
    QVERIFY(!bare.caisseId);
}

// Unlike parseRoleUtilisateur, the reader accepts capitalised names, so Gerant and Admin match;
// Gérant still gives caissier because the accent remains, and null or unknown values also give
// caissier.
void TestRecordsSettings::utilisateurRole_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<RoleUtilisateur>("role");

    QTest::newRow("admin") << QVariant("admin") << RoleUtilisateur::admin;
    QTest::newRow("comptable") << QVariant("comptable") << RoleUtilisateur::comptable;
    QTest::newRow("Gerant capitalised") << QVariant("Gerant") << RoleUtilisateur::gerant;
    QTest::newRow("Admin capitalised") << QVariant("Admin") << RoleUtilisateur::admin;
    QTest::newRow("super_admin") << QVariant("super_admin") << RoleUtilisateur::caissier;
    QTest::newRow("accented") << QVariant("Gérant") << RoleUtilisateur::caissier;
    QTest::newRow("null") << QVariant() << RoleUtilisateur::caissier;
}

void TestRecordsSettings::utilisateurRole() {
    QFETCH(QVariant, stored);
    QFETCH(RoleUtilisateur, role);
    QCOMPARE(Utilisateur::fromJson(with(userRow(), u"role"_s, stored)).role, role);
}

// Both the SQL form with a space and the ISO form with a T are accepted, and .250000 seconds
// becomes 250 ms. A day that does not exist, the all-zero date, empty text, free text and null all
// give no value.
void TestRecordsSettings::utilisateurDerniereConnexion_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime at(QDate(2024, 3, 5), QTime(14, 30, 0));
    QTest::newRow("sql text") << QVariant("2024-03-05 14:30:00") << at;
    QTest::newRow("iso") << QVariant("2024-03-05T14:30:00") << at;
    QTest::newRow("microseconds") << QVariant("2024-03-05 14:30:00.250000")
                                  << QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0, 250));
    QTest::newRow("no such day") << QVariant("2024-02-30 14:30:00") << QDateTime();
    QTest::newRow("zero date") << QVariant("0000-00-00 00:00:00") << QDateTime();
    QTest::newRow("empty") << QVariant("") << QDateTime();
    QTest::newRow("garbage") << QVariant("hier") << QDateTime();
    QTest::newRow("null") << QVariant() << QDateTime();
}

void TestRecordsSettings::utilisateurDerniereConnexion() {
    QFETCH(QVariant, stored);
    QFETCH(QDateTime, expected);
    const auto read =
        Utilisateur::fromJson(with(userRow(), u"derniere_connexion"_s, stored)).derniereConnexion;
    // An invalid expected time means the optional must be empty; otherwise the value must match
    // and be in local time.
    QCOMPARE(read.has_value(), expected.isValid());
    if (read) {
        QCOMPARE(*read, expected);
        QCOMPARE(read->timeSpec(), Qt::LocalTime);
    }
}

// From a JSON array, only integers and numeric strings that fit in int are kept, in input order;
// zero is kept. For the mixed case, -1, 1.5, "x", null, true and [3] are dropped, which leaves 101
// and 102.
void TestRecordsSettings::permissions_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("json mixed") << QVariant(R"([101, "102", "x", -1, 1.5, null, true, [3]])")
                                << QList<int>{101, 102};
    QTest::newRow("json order kept") << QVariant("[12, 3, 1000]") << QList<int>{12, 3, 1000};
    QTest::newRow("json zero") << QVariant("[0]") << QList<int>{0};
    QTest::newRow("json beyond int") << QVariant("[\"99999999999\", 5]") << QList<int>{5};
    QTest::newRow("json empty list") << QVariant("[]") << QList<int>{};
    // Anything that is not a JSON array yields an empty list: an object, a bare scalar, comma
    // text, empty text or null.
    QTest::newRow("json object") << QVariant(R"({"a": 1})") << QList<int>{};
    QTest::newRow("json scalar") << QVariant("101") << QList<int>{};
    QTest::newRow("not json") << QVariant("1,2,3") << QList<int>{};
    QTest::newRow("empty text") << QVariant("") << QList<int>{};
    QTest::newRow("null") << QVariant() << QList<int>{};
    // An already-decoded QVariantList goes through the same filter, but a bare integer variant is
    // not taken as a one-item list.
    QTest::newRow("variant list") << QVariant(QVariantList{101, "102", "x", -1, 1.5, QVariant()})
                                  << QList<int>{101, 102};
    QTest::newRow("a bare number") << QVariant(101) << QList<int>{};
}

void TestRecordsSettings::permissions() {
    QFETCH(QVariant, value);
    QFETCH(QList<int>, expected);
    QCOMPARE(Utilisateur::_parsePermissions(value), expected);
}

// nomComplet joins prenom and nom with one space and trims the result; initiales upper-cases the
// first character of each non-empty part, blank included, and gives ? when both parts are empty.
void TestRecordsSettings::noms_data() {
    QTest::addColumn<QString>("prenom");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("nomComplet");
    QTest::addColumn<QString>("initiales");

    QTest::newRow("both") << "awa"
                          << "mbeki"
                          << "awa mbeki"
                          << "AM";
    QTest::newRow("both empty") << ""
                                << ""
                                << ""
                                << "?";
    QTest::newRow("prenom only") << "gestion"
                                 << ""
                                 << "gestion"
                                 << "G";
    QTest::newRow("nom with trailing blank") << ""
                                             << "Admin "
                                             << "Admin"
                                             << "A";
    // Initials take the very first characters, blanks included.
    QTest::newRow("leading blank") << " awa"
                                   << "mbeki"
                                   << "awa mbeki"
                                   << " M";
    QTest::newRow("accented") << "élodie"
                              << "ébène"
                              << "élodie ébène"
                              << "ÉÉ";
}

void TestRecordsSettings::noms() {
    QFETCH(QString, prenom);
    QFETCH(QString, nom);
    QFETCH(QString, nomComplet);
    QFETCH(QString, initiales);

    Utilisateur u;
    u.prenom = prenom;
    u.nom = nom;
    QCOMPARE(u.nomComplet(), nomComplet);
    QCOMPARE(u.initiales(), initiales);
}

// For each of the five record types, adds a minimal valid row plus rows whose id is missing, null
// or not numeric. CompteBancaire's valid row also carries banque_id and intitule, and it gets two
// more failing cases for banque_id.
void TestRecordsSettings::requiredColumns_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<Row>("row");
    QTest::addColumn<bool>("fails");

    const Row compte{{u"id"_s, "3"}, {u"banque_id"_s, "1"}, {u"intitule"_s, "Courant"}};
    const QStringList simple{u"Utilisateur"_s, u"Caisse"_s, u"Emballage"_s, u"Banque"_s,
                             u"CompteBancaire"_s};
    for (const QString &record : simple) {
        const Row ok = record == u"CompteBancaire"_s ? compte : Row{{u"id"_s, "3"}};
        // addRow formats the row name with %s, which needs a char pointer, so the UTF-8 bytes are
        // kept in r while they are used.
        const QByteArray r = record.toUtf8();
        QTest::addRow("%s ok", r.constData()) << record << ok << false;
        QTest::addRow("%s id missing", r.constData()) << record << without(ok, u"id"_s) << true;
        QTest::addRow("%s id null", r.constData())
            << record << with(ok, u"id"_s, QVariant()) << true;
        QTest::addRow("%s id not a number", r.constData())
            << record << with(ok, u"id"_s, "x3") << true;
    }
    QTest::newRow("CompteBancaire banque_id missing")
        << u"CompteBancaire"_s << without(compte, u"banque_id"_s) << true;
    QTest::newRow("CompteBancaire banque_id null")
        << u"CompteBancaire"_s << with(compte, u"banque_id"_s, QVariant()) << true;
}

void TestRecordsSettings::requiredColumns() {
    QFETCH(QString, record);
    QFETCH(Row, row);
    QFETCH(bool, fails);

    // Maps each record name to a call of its reader; the lambdas capture row by reference, so they
    // read the fetched row when invoked. Names must match those in the data table, or value
    // returns an empty function.
    const QHash<QString, std::function<void()>> readers{
        {u"Utilisateur"_s, [&] { Utilisateur::fromJson(row); }},
        {u"Caisse"_s, [&] { Caisse::fromJson(row); }},
        {u"Emballage"_s, [&] { Emballage::fromJson(row); }},
        {u"Banque"_s, [&] { Banque::fromJson(row); }},
        {u"CompteBancaire"_s, [&] { CompteBancaire::fromJson(row); }},
    };
    // A failing row must throw RecordReadError exactly; a passing row just runs the reader, and
    // any exception fails the test.
    if (fails)
        QVERIFY_THROWS_EXCEPTION(RecordReadError, readers.value(record)());
    else
        readers.value(record)();
}

// The base row holds only id and nom, which pins the defaults: type emballage, valeur 0, actif
// false, livrable true, stock 0. type must match exactly, so Palette falls back, and null actif or
// livrable keep their defaults.
void TestRecordsSettings::emballage_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("valeur");
    QTest::addColumn<bool>("actif");
    QTest::addColumn<bool>("livrable");
    QTest::addColumn<double>("stockMagasin");

    const Row base{{u"id"_s, "2"}, {u"nom"_s, "Casier 24"}};
    QTest::newRow("bare row") << base << "emballage" << 0.0 << false << true << 0.0;
    QTest::newRow("palette") << with(base, u"type"_s, "palette") << "palette" << 0.0 << false
                             << true << 0.0;
    QTest::newRow("Palette capitalised")
        << with(base, u"type"_s, "Palette") << "emballage" << 0.0 << false << true << 0.0;
    QTest::newRow("type null") << with(base, u"type"_s, QVariant()) << "emballage" << 0.0 << false
                               << true << 0.0;
    QTest::newRow("nulls") << with(with(base, u"actif"_s, QVariant()), u"livrable"_s, QVariant())
                           << "emballage" << 0.0 << false << true << 0.0;
    QTest::newRow("livrable off") << with(with(base, u"actif"_s, "1"), u"livrable"_s, "0")
                                  << "emballage" << 0.0 << true << false << 0.0;
    // Blanks around a number are tolerated, so " 1500.50 " gives 1500.5, while non-numeric text
    // gives 0.
    QTest::newRow("numbers") << with(with(base, u"valeur"_s, " 1500.50 "), u"stock_magasin"_s, "36")
                             << "emballage" << 1500.5 << false << true << 36.0;
    QTest::newRow("bad number") << with(base, u"valeur"_s, "mille") << "emballage" << 0.0 << false
                                << true << 0.0;
}

void TestRecordsSettings::emballage() {
    QFETCH(Row, row);
    QFETCH(QString, type);
    QFETCH(double, valeur);
    QFETCH(bool, actif);
    QFETCH(bool, livrable);
    QFETCH(double, stockMagasin);

    const Emballage e = Emballage::fromJson(row);
    QCOMPARE(e.id, 2);
    QCOMPARE(e.nom, u"Casier 24"_s);
    QCOMPARE(e.type, type);
    QCOMPARE(e.valeur, valeur);
    QCOMPARE(e.actif, actif);
    QCOMPARE(e.livrable, livrable);
    QCOMPARE(e.stockMagasin, stockMagasin);
}

void TestRecordsSettings::caisseBanqueCompte() {
    const Caisse c =
        Caisse::fromJson(Row{{u"id"_s, "1"}, {u"nom"_s, "Caisse 1"}, {u"actif"_s, "1"}});
    QCOMPARE(c.id, 1);
    QCOMPARE(c.nom, u"Caisse 1"_s);
    QVERIFY(c.actif);

    // Only exactly "1" is on.
    const Banque b =
        Banque::fromJson(Row{{u"id"_s, "5"}, {u"nom"_s, "BICEC"}, {u"actif"_s, "true"}});
    QCOMPARE(b.id, 5);
    QCOMPARE(b.nom, u"BICEC"_s);
    QVERIFY(!b.actif);

    const CompteBancaire cb = CompteBancaire::fromJson(Row{{u"id"_s, "8"},
                                                           {u"banque_id"_s, "5"},
                                                           {u"intitule"_s, "Compte courant"},
                                                           {u"numero_compte"_s, "0012-345"},
                                                           {u"actif"_s, "1"}});
    QCOMPARE(cb.id, 8);
    QCOMPARE(cb.banqueId, 5);
    QCOMPARE(cb.intitule, u"Compte courant"_s);
    QCOMPARE(cb.numeroCompte, u"0012-345"_s);
    QVERIFY(cb.actif);
}

// Builds a main with no GUI application; the moc include is needed because this .cpp defines a
// Q_OBJECT class.
QTEST_GUILESS_MAIN(TestRecordsSettings)
#include "test_records_settings.moc"
