// Reading customer, partner and supplier rows, and the values derived from them.
#include "models/comptes/client.h"
#include "models/comptes/client_affinite.h"
#include "models/comptes/client_affinite_emballage.h"
#include "models/comptes/client_emballage.h"
#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/fournisseur_emballage.h"
#include "models/fournisseurs/fournisseur_transaction.h"
#include "models/fournisseurs/retour_emballage_f.h"

#include <QtTest>

namespace {

// A default-constructed QVariant. It stands for a column that is present but null, as opposed to a
// key removed from the Row.
const QVariant null;

} // namespace

class TestRecordsComptes : public QObject {
    Q_OBJECT

private slots:
    void client_lecture_data();
    void client_lecture();
    void client_idIllisible_data();
    void client_idIllisible();
    void client_nomComplet_data();
    void client_nomComplet();
    void initiales_data();
    void initiales();
    void client_labelType_data();
    void client_labelType();

    void clientAffinite_lecture();
    void emballagesParClient();
    void emballagesParClient_ligneIllisible_data();
    void emballagesParClient_ligneIllisible();

    void fournisseurEmballage_quantitesArrondies_data();
    void fournisseurEmballage_quantitesArrondies();
    void fournisseurEmballage_colonnesDeRepli_data();
    void fournisseurEmballage_colonnesDeRepli();
    void fournisseur_lectureSansEchec();
    void fournisseur_totalEmballagesEnCours();
    void fournisseurTransaction_lecture();
    void fournisseurTransaction_dateIllisible_data();
    void fournisseurTransaction_dateIllisible();
    void retourEmballageF_lecture();
};

// The base row holds its values as text. Each row below changes one or two columns of it.
void TestRecordsComptes::client_lecture_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<QString>("typeClient");
    QTest::addColumn<double>("solde");
    QTest::addColumn<bool>("actif");

    const Row base{{"id", "3"}, {"nom", "Diallo"}, {"solde", "15000.5"}, {"actif", "1"}};
    QTest::newRow("complet") << Row(base) << "standard" << 15000.5 << true;

    Row r = base;
    // A null actif or type_client reads the same as the defaults: active and "standard".
    r["actif"] = null;
    r["type_client"] = null;
    QTest::newRow("actif et type null") << r << "standard" << 15000.5 << true;

    r = base;
    // A missing actif column also reads as active.
    r.remove("actif");
    r["type_client"] = "ps2";
    QTest::newRow("actif absent") << r << "ps2" << 15000.5 << true;

    r = base;
    r["actif"] = "0";
    QTest::newRow("inactif") << r << "standard" << 15000.5 << false;

    r = base;
    // The text "true" reads as inactive, so a present actif is not parsed as a general boolean.
    r["actif"] = "true";
    QTest::newRow("actif autre que 1") << r << "standard" << 15000.5 << false;

    r = base;
    // An unreadable balance falls back to 0 instead of failing the read.
    r["solde"] = "abc";
    QTest::newRow("solde illisible") << r << "standard" << 0.0 << true;

    r = base;
    // Blanks around the number are ignored: " -250 " gives -250.
    r["solde"] = " -250 ";
    QTest::newRow("solde entouré de blancs") << r << "standard" << -250.0 << true;
}

void TestRecordsComptes::client_lecture() {
    QFETCH(Row, row);
    QFETCH(QString, typeClient);
    QFETCH(double, solde);
    QFETCH(bool, actif);

    // Each entry is an emballage id and a quantity held.
    const QList<ClientEmballage> emballages{{7, 12.0}};
    const Client c = Client::fromJson(row, emballages);
    QCOMPARE(c.id, 3);
    QCOMPARE(c.nom, QStringLiteral("Diallo"));
    // A row with no prenom column leaves the first name empty.
    QCOMPARE(c.prenom, QString());
    QCOMPARE(c.typeClient, typeClient);
    QCOMPARE(c.solde, solde);
    QCOMPARE(c.actif, actif);
    QCOMPARE(c.emballages.size(), 1);
    QCOMPARE(c.emballages.first().emballageId, 7);

    // The packaging list can be left out and then defaults to empty.
    QVERIFY(Client::fromJson(row).emballages.isEmpty());
}

// Unlike the other columns, the id has no fallback. A missing, null, non-numeric or decimal id
// fails the read, and "1.5" is not truncated to 1.
void TestRecordsComptes::client_idIllisible_data() {
    QTest::addColumn<Row>("row");
    QTest::newRow("absent") << Row{{"nom", "A"}};
    QTest::newRow("null") << Row{{"id", null}, {"nom", "A"}};
    QTest::newRow("non numérique") << Row{{"id", "x1"}, {"nom", "A"}};
    QTest::newRow("décimal") << Row{{"id", "1.5"}, {"nom", "A"}};
}

void TestRecordsComptes::client_idIllisible() {
    QFETCH(Row, row);
    QVERIFY_THROWS_EXCEPTION(RecordReadError, Client::fromJson(row));
    // ClientAffinite reads its id under the same rule.
    QVERIFY_THROWS_EXCEPTION(RecordReadError, ClientAffinite::fromJson(row));
}

// The full name joins first name and last name with one space, and trims the result. An empty part
// adds no stray blank.
void TestRecordsComptes::client_nomComplet_data() {
    QTest::addColumn<QString>("prenom");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("prénom et nom") << "Awa"
                                   << "Traoré"
                                   << "Awa Traoré";
    QTest::newRow("sans prénom") << ""
                                 << "  Boutique Centrale "
                                 << "Boutique Centrale";
    QTest::newRow("sans nom") << "Awa"
                              << ""
                              << "Awa";
    QTest::newRow("tout vide") << ""
                               << ""
                               << "";
}

void TestRecordsComptes::client_nomComplet() {
    QFETCH(QString, prenom);
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    Client c;
    c.prenom = prenom;
    c.nom = nom;
    QCOMPARE(c.nomComplet(), attendu);
}

// Initials take the first letter of each of the first two words, upper-cased. A single word gives
// its first two letters, and a single letter gives one. Any run of blanks, tabs or newlines
// separates words.
void TestRecordsComptes::initiales_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("deux mots") << "awa traoré"
                               << "AT";
    QTest::newRow("trois mots") << "Jean Paul Martin"
                                << "JP";
    QTest::newRow("un mot") << "Magasin"
                            << "MA";
    QTest::newRow("une lettre") << "x"
                                << "X";
    QTest::newRow("blancs multiples") << "  \tjean \n  paul "
                                      << "JP";
    // Accented letters are upper-cased too: é gives É.
    QTest::newRow("accent initial") << "élodie"
                                    << "ÉL";
    QTest::newRow("vide") << ""
                          << "";
    QTest::newRow("que des blancs") << "   "
                                    << "";
}

// Client and ClientAffinite must derive the same initials from the same name.
void TestRecordsComptes::initiales() {
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    Client c;
    c.nom = nom;
    QCOMPARE(c.initiales(), attendu);
    ClientAffinite a;
    a.nom = nom;
    QCOMPARE(a.initiales(), attendu);
}

// Only the exact lower-case codes are mapped to a label. Any other value, including a different
// case, is returned unchanged.
void TestRecordsComptes::client_labelType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::newRow("standard") << "standard"
                              << "Standard";
    QTest::newRow("ps1") << "ps1"
                         << "Prix Spécial 1";
    QTest::newRow("ps2") << "ps2"
                         << "Prix Spécial 2";
    QTest::newRow("ps3") << "ps3"
                         << "Prix Spécial 3";
    QTest::newRow("affinite") << "affinite"
                              << "Affinité";
    QTest::newRow("inconnu") << "grossiste"
                             << "grossiste";
    QTest::newRow("casse différente") << "PS1"
                                      << "PS1";
}

void TestRecordsComptes::client_labelType() {
    QFETCH(QString, type);
    QFETCH(QString, label);
    Client c;
    c.typeClient = type;
    QCOMPARE(c.labelType(), label);
}

// The stored name keeps its blanks, while nomComplet trims them. A null telephone reads as empty
// and an unreadable consigne reads as 0.
void TestRecordsComptes::clientAffinite_lecture() {
    const Row row{{"id", "9"},       {"nom", "  Bar du Port "}, {"telephone", null},
                  {"solde", "1200"}, {"consigne", "x"},         {"adresse", "Quai 2"}};
    const ClientAffinite a = ClientAffinite::fromJson(row, {{4, 2.5}});
    QCOMPARE(a.id, 9);
    QCOMPARE(a.nom, QStringLiteral("  Bar du Port "));
    QCOMPARE(a.nomComplet(), QStringLiteral("Bar du Port"));
    QCOMPARE(a.telephone, QString());
    QCOMPARE(a.adresse, QStringLiteral("Quai 2"));
    QCOMPARE(a.solde, 1200.0);
    QCOMPARE(a.consigne, 0.0);
    QCOMPARE(a.emballages.size(), 1);
    QCOMPARE(a.emballages.first().quantite, 2.5);
}

// detentions lists "id:quantity" pairs separated by ';'. An empty quantity reads as 0 and a null
// list gives an empty entry. A client with no row gets no key.
void TestRecordsComptes::emballagesParClient() {
    const QList<Row> rows{
        {{"client_id", "1"}, {"detentions", "10:4.00;11:"}},
        {{"client_id", "2"}, {"detentions", "10:1.50"}},
        {{"client_id", "4"}, {"detentions", null}},
    };
    // Results are keyed by client_id, one list per row.
    const auto clients = ClientEmballage::parClient(rows);
    QCOMPARE(clients.size(), 3);
    QVERIFY(clients.value(4).isEmpty());
    QCOMPARE(clients.value(1).size(), 2);
    QCOMPARE(clients.value(1).at(0).emballageId, 10);
    QCOMPARE(clients.value(1).at(0).quantite, 4.0);
    QCOMPARE(clients.value(1).at(1).emballageId, 11);
    QCOMPARE(clients.value(1).at(1).quantite, 0.0);
    QCOMPARE(clients.value(2).at(0).quantite, 1.5);
    QVERIFY(!clients.contains(3));

    // The partner packaging reader parses the same rows the same way.
    const auto partenaires = ClientAffiniteEmballage::parClient(rows);
    QCOMPARE(partenaires.value(1).size(), 2);
    QCOMPARE(partenaires.value(2).at(0).emballageId, 10);
}

// A null or missing client_id, or a non-numeric or empty emballage id inside detentions, fails the
// read.
void TestRecordsComptes::emballagesParClient_ligneIllisible_data() {
    QTest::addColumn<Row>("row");
    QTest::newRow("client_id null") << Row{{"client_id", null}, {"detentions", "1:2"}};
    QTest::newRow("client_id absent") << Row{{"detentions", "1:2"}};
    QTest::newRow("emballage_id non numérique") << Row{{"client_id", "1"}, {"detentions", "a:2"}};
    QTest::newRow("emballage_id absent") << Row{{"client_id", "1"}, {"detentions", "1:2;:2"}};
}

void TestRecordsComptes::emballagesParClient_ligneIllisible() {
    QFETCH(Row, row);
    // The readable row comes first, so one bad row fails the whole list even after good rows.
    const QList<Row> rows{{{"client_id", "1"}, {"detentions", "2:1"}}, row};
    QVERIFY_THROWS_EXCEPTION(RecordReadError, ClientEmballage::parClient(rows));
    QVERIFY_THROWS_EXCEPTION(RecordReadError, ClientAffiniteEmballage::parClient(rows));
}

// Quantities are rounded to the nearest integer with halves away from zero (2.5 → 3, -2.5 → -3).
// Blanks are ignored, and unreadable or null values give 0.
void TestRecordsComptes::fournisseurEmballage_quantitesArrondies_data() {
    QTest::addColumn<QVariant>("valeur");
    QTest::addColumn<int>("attendu");
    QTest::newRow("demi vers le haut") << QVariant("2.5") << 3;
    QTest::newRow("sous la moitié") << QVariant("2.4") << 2;
    QTest::newRow("demi négatif") << QVariant("-2.5") << -3;
    QTest::newRow("entier") << QVariant("12") << 12;
    QTest::newRow("blancs") << QVariant(" 7.6 ") << 8;
    QTest::newRow("illisible") << QVariant("n/a") << 0;
    QTest::newRow("null") << null << 0;
}

void TestRecordsComptes::fournisseurEmballage_quantitesArrondies() {
    QFETCH(QVariant, valeur);
    QFETCH(int, attendu);
    // The same value feeds both quantity columns, so both columns must round alike.
    const Row row{{"emballage_id", "1"}, {"qte_envoyees", valeur}, {"qte_retournees", valeur}};
    const FournisseurEmballage e = FournisseurEmballage::fromJson(row);
    QCOMPARE(e.qteEnvoyees, attendu);
    QCOMPARE(e.qteRetournees, attendu);
}

// The id comes from emballage_id, or from produit_id when emballage_id is null or missing. The
// name is taken from produit_nom, then produit_nom_actuel, then nom.
void TestRecordsComptes::fournisseurEmballage_colonnesDeRepli_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<int>("emballageId");
    QTest::addColumn<QString>("nom");

    QTest::newRow("colonnes principales") << Row{{"emballage_id", "2"},
                                                 {"produit_id", "4"},
                                                 {"produit_nom", "Casier 12"},
                                                 {"produit_nom_actuel", "X"},
                                                 {"nom", "Y"}}
                                          << 2 << "Casier 12";
    QTest::newRow("emballage_id null") << Row{{"emballage_id", null},
                                              {"produit_id", "4"},
                                              {"produit_nom", null},
                                              {"produit_nom_actuel", "Casier 24"}}
                                       << 4 << "Casier 24";
    QTest::newRow("seulement nom")
        << Row{{"produit_id", "5"}, {"nom", "Palette"}} << 5 << "Palette";
    // A present but unreadable value is taken as it is, not skipped.
    QTest::newRow("emballage_id illisible")
        << Row{{"emballage_id", "abc"}, {"produit_id", "4"}} << 0 << "";
    // An empty row reads without failing, as id 0 with an empty name.
    QTest::newRow("rien") << Row{} << 0 << "";
}

void TestRecordsComptes::fournisseurEmballage_colonnesDeRepli() {
    QFETCH(Row, row);
    QFETCH(int, emballageId);
    QFETCH(QString, nom);
    const FournisseurEmballage e = FournisseurEmballage::fromJson(row);
    QCOMPARE(e.emballageId, emballageId);
    QCOMPARE(e.nom, nom);
}

// Unlike Client, a supplier row never fails on its id: "abc" reads as 0.
void TestRecordsComptes::fournisseur_lectureSansEchec() {
    const Row row{{"id", "abc"},       {"nom", "Brasserie"}, {"contact", null},
                  {"email", "b@x.ci"}, {"notes", "lundi"},   {"solde_credit", "150000"},
                  {"actif", "0"}};
    const Fournisseur f = Fournisseur::fromJson(row);
    QCOMPARE(f.id, 0);
    QCOMPARE(f.nom, QStringLiteral("Brasserie"));
    QCOMPARE(f.contact, QString());
    QCOMPARE(f.email, QStringLiteral("b@x.ci"));
    QCOMPARE(f.notes, QStringLiteral("lundi"));
    QCOMPARE(f.soldeCredit, 150000.0);
    QVERIFY(f.emballages.isEmpty());
}

// The total is the sum of sent minus returned over all emballages, with no clamping: (10 − 4) + (3
// − 5) = 4.
void TestRecordsComptes::fournisseur_totalEmballagesEnCours() {
    Fournisseur f;
    QCOMPARE(f.totalEmballagesEnCours(), 0);
    f.emballages = {{1, "Casier", 10, 4}, {2, "Palette", 3, 5}};
    QCOMPARE(f.totalEmballagesEnCours(), 4);
}

// created_at is read in "yyyy-MM-dd HH:mm:ss" form. agentNom holds a value only when the column is
// not null.
void TestRecordsComptes::fournisseurTransaction_lecture() {
    const Row row{{"id", "21"},
                  {"fournisseur_id", "3"},
                  {"fournisseur_nom", "Brasserie"},
                  {"type", "paiement"},
                  {"montant", "50000"},
                  {"motif", "Règlement"},
                  {"ref_source", "APPRO-12"},
                  {"agent_nom", "Kouassi"},
                  {"created_at", "2024-03-05 14:30:00"}};
    const FournisseurTransaction t = FournisseurTransaction::fromJson(row);
    QCOMPARE(t.id, 21);
    QCOMPARE(t.fournisseurId, 3);
    QCOMPARE(t.fournisseurNom, QStringLiteral("Brasserie"));
    QCOMPARE(t.type, QStringLiteral("paiement"));
    QCOMPARE(t.montant, 50000.0);
    QCOMPARE(t.refSource, QStringLiteral("APPRO-12"));
    QCOMPARE(t.agentNom, std::optional<QString>(QStringLiteral("Kouassi")));
    QCOMPARE(t.createdAt, QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    QVERIFY(t.retours.isEmpty());

    // A null type reads as "debit", a null agent_nom leaves agentNom empty, and an unreadable id
    // gives 0 without failing.
    const FournisseurTransaction vide =
        FournisseurTransaction::fromJson({{"type", null}, {"agent_nom", null}, {"id", "?"}});
    QCOMPARE(vide.type, QStringLiteral("debit"));
    QVERIFY(!vide.agentNom.has_value());
    QCOMPARE(vide.id, 0);
}

// A missing, null, unreadable or impossible date, such as the thirtieth of February, must not fail
// the read.
void TestRecordsComptes::fournisseurTransaction_dateIllisible_data() {
    QTest::addColumn<Row>("row");
    QTest::newRow("null") << Row{{"created_at", null}};
    QTest::newRow("absente") << Row{};
    QTest::newRow("illisible") << Row{{"created_at", "hier"}};
    QTest::newRow("date impossible") << Row{{"created_at", "2024-02-30 10:00:00"}};
}

void TestRecordsComptes::fournisseurTransaction_dateIllisible() {
    QFETCH(Row, row);
    // The fallback date must fall between the instants taken just before and just after the read,
    // so the time of reading is used.
    const QDateTime avant = QDateTime::currentDateTime();
    const FournisseurTransaction t = FournisseurTransaction::fromJson(row);
    const QDateTime apres = QDateTime::currentDateTime();
    QVERIFY(t.createdAt.isValid());
    QVERIFY(t.createdAt >= avant);
    QVERIFY(t.createdAt <= apres);
}

// The leading blank in montant is ignored. The other columns are read but not checked here.
void TestRecordsComptes::retourEmballageF_lecture() {
    const RetourEmballageF r = RetourEmballageF::fromJson({{"emballage_nom", "Casier 12"},
                                                           {"quantite", "6"},
                                                           {"montant", " 9000.5"},
                                                           {"valeur_unitaire", "1500"},
                                                           {"id", "3"}});
    QCOMPARE(r.emballageNom, QStringLiteral("Casier 12"));
    QCOMPARE(r.quantite, 6.0);
    QCOMPARE(r.montant, 9000.5);
}

// Runs the slots without creating any application object, since these reads need no event loop.
QTEST_APPLESS_MAIN(TestRecordsComptes)
#include "test_records_comptes.moc"
