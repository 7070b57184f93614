// The legacy migration driver and its fifteen phases against the real server, fed with small
// JSON documents in the reader's format: what each phase writes, its skip rules, the rows of
// a failing legacy row left out whole, and a second run of the same document adding nothing.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/rapport_journalier_service.h"
#include "services/donnees/korvanel_import_service.h"
#include "services/ventes/statistiques_service.h"
#include "support/panne_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every query in this file goes through the test database's service; values bind named
// placeholders such as :nom.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

// Returns the first column of the first row as text, so checks compare against the server's own
// formatting (money as 1000.00, quantities as 24.500). No row gives "<aucune>" and a SQL null
// gives "NULL", which keeps both apart from an empty string.
QString un(const QString &requete) {
    const QueryResult r = sql(requete);
    if (r.isEmpty())
        return u"<aucune>"_s;
    const QVariant v = r.first().first();
    return v.isNull() ? u"NULL"_s : v.toString();
}

int nb(const QString &table) {
    // The table name is concatenated into the SQL, so it is only ever given fixed names from this
    // file.
    return un(u"SELECT COUNT(*) FROM "_s + table).toInt();
}

QVariantMap doc(const QByteArray &json) {
    QJsonParseError err;
    const QJsonDocument d = QJsonDocument::fromJson(json, &err);
    // A malformed fixture aborts the whole run, so no test can pass on an empty map.
    if (err.error != QJsonParseError::NoError)
        qFatal("fixture JSON: %s", qPrintable(err.errorString()));
    return d.object().toVariantMap();
}

// Options with every phase off except the one named by the member pointer; for example
// seulement(&KorvanelImportOptions::depenses) runs the expenses phase alone.
KorvanelImportOptions seulement(bool KorvanelImportOptions::*phase) {
    KorvanelImportOptions o = KorvanelImportOptions::toutes(false);
    o.*phase = true;
    return o;
}

// Finds a phase's result by its label. A phase that did not run gives -1 inserted and -1 ignored
// with the error "phase absente", so any count check on it fails visibly.
ImportResult resultat(const KorvanelImportResult &r, const QString &label) {
    for (const auto &p : r.resultats)
        if (p.first == label)
            return p.second;
    return {-1, -1, {u"phase absente"_s}};
}

// Every table a run writes, with its row count.
QMap<QString, int> comptes() {
    // Comparing two of these maps shows whether a run added or removed any row anywhere.
    QMap<QString, int> m;
    for (const QString &t : {u"emballages"_s,
                             u"stock_emballages"_s,
                             u"tarifs"_s,
                             u"clients"_s,
                             u"client_emballages"_s,
                             u"clients_affinite"_s,
                             u"client_affinite_emballages"_s,
                             u"fournisseurs"_s,
                             u"fournisseur_emballages"_s,
                             u"banques"_s,
                             u"comptes_bancaires"_s,
                             u"depenses"_s,
                             u"versements_bancaires"_s,
                             u"versements_client"_s,
                             u"versement_emballages"_s,
                             u"versements_affinite"_s,
                             u"versement_affinite_emballages"_s,
                             u"fournisseur_transactions"_s,
                             u"retour_embf"_s,
                             u"approvisionnements"_s,
                             u"lignes_approvisionnement"_s,
                             u"folios"_s,
                             u"folio_lignes"_s,
                             u"folio_emballages"_s,
                             u"paiements"_s,
                             u"mouvements_stock"_s,
                             u"caisses_arrets"_s,
                             u"caisses"_s})
        m.insert(t, nb(t));
    return m;
}

// What the run left of customer Bar Awa and supplier Brasserie: their details, balances,
// packaging and the history attached to them.
QString etatComptes() {
    // Builds two lines on the server, customer then supplier, each joined with '|': null details
    // print as '-', packaging as name=quantity sorted by name, then the number of history rows
    // pointing at the account. Equal strings before and after a run mean the accounts were left as
    // a clean run leaves them.
    return un(u"SELECT CONCAT_WS('|', IFNULL(telephone, '-'), IFNULL(adresse, '-'), solde, "
              "type_client, consigne, import_a_completer, IFNULL((SELECT GROUP_CONCAT(CONCAT("
              "e.nom, '=', d.quantite) ORDER BY e.nom) FROM client_emballages d JOIN emballages "
              "e ON e.id = d.emballage_id WHERE d.client_id = c.id), '-'), (SELECT COUNT(*) "
              "FROM versements_client v WHERE v.client_id = c.id), (SELECT COUNT(*) FROM "
              "folios f WHERE f.client_id = c.id)) FROM clients c WHERE nom = 'Bar Awa'"_s) +
           u"\n"_s +
           un(u"SELECT CONCAT_WS('|', IFNULL(contact, '-'), IFNULL(adresse, '-'), solde_credit, "
              "import_a_completer, IFNULL((SELECT GROUP_CONCAT(CONCAT(e.nom, '=', "
              "d.qte_envoyees, '/', d.qte_retournees) ORDER BY e.nom) FROM "
              "fournisseur_emballages d JOIN emballages e ON e.id = d.emballage_id WHERE "
              "d.fournisseur_id = f.id), '-'), (SELECT COUNT(*) FROM fournisseur_transactions t "
              "WHERE t.fournisseur_id = f.id), (SELECT COUNT(*) FROM retour_embf r WHERE "
              "r.fournisseur_id = f.id), (SELECT COUNT(*) FROM approvisionnements a WHERE "
              "a.fournisseur_id = f.id)) FROM fournisseurs f WHERE nom = 'Brasserie'"_s);
}

// A little of everything, as a legacy database gives it.
const QByteArray kDocument = R"({
 "emballage": {"Emb12": "40", "Emb16": "5", "Emb24": "12,5", "Plast": "3"},
 "valeurEmb": {"Valeur12": "1500", "Valeur16": "2000", "Valeur24": "3000"},
 "caissePending": null,
 "tarifs": [
  {"Désignation": "Bière 65cl", "N_Emb": "12", "Prix_Achat": "450", "Prix_unitaire": "600",
   "Prix_unitaire1": "580", "Prix_unitaire2": "570", "Prix_unitaire3": null,
   "Qté_Boutique": "10", "Qté_Magasin": "14,5"},
  {"Désignation": "Jus 33cl", "N_Emb": "18", "Prix_Achat": "200", "Prix_unitaire": "300",
   "Prix_unitaire1": "0", "Prix_unitaire2": "0", "Prix_unitaire3": "0",
   "Qté_Boutique": "0", "Qté_Magasin": "7"},
  {"Désignation": "  ", "N_Emb": "12"}],
 "clients": [
  {"NomClient": "Bar Awa", "Adresse": " Rue 4 ", "Contact": "Non Fourni", "Crédit": "-2500",
   "TypeC": "PS 3", "Emballage12": "4", "Emballage16": "0", "Emballage24": "0",
   "EmballageLibs": "2", "FraisC": "6000"}],
 "clientsAffinite": [
  {"NomClient": "Kiosque Ali", "Adresse": null, "Contact": "0700", "Credit": "1200",
   "Emballage12": "0", "Emballage16": "0", "Emballage24": "0", "FraisC": "0"},
  {"NomClient": "Passant", "Credit": "0", "Emballage12": "0", "Emballage16": "0",
   "Emballage24": "0", "FraisC": "0"}],
 "fournisseurs": [
  {"NomF": "Brasserie", "Adresse": "Zone", "Contact": "0102", "Solde": "150000",
   "Emballage12": "30", "Emballage16": "0", "Emballage24": "0"}],
 "institutions": [
  {"Institution": "Banque A", "N°Compte": "A-001"},
  {"Institution": "Banque A", "N°Compte": "A-002"},
  {"Institution": "Banque B", "N°Compte": ""}],
 "depenses": [
  {"Date": "3/5/2024", "Montant": "2500", "Categorie": "Transport", "Designation": "Taxi"},
  {"Date": "3/5/2024", "Montant": "2500", "Categorie": "Transport", "Designation": "Taxi"},
  {"Date": "3/6/2024", "Montant": "0", "Designation": "Rien"},
  {"Date": "3/6/2024", "Montant": "-10", "Designation": "Négatif"},
  {"Date": "2024-03-06", "Montant": "10", "Designation": "Mauvaise date"}],
 "versements": [
  {"DateVersement": "4/1/2024", "Montant": "100000", "Compte": "A-001", "Institution": "Banque A",
   "RefVersement": "V1", "Caissier": "Fanta"},
  {"DateVersement": "4/2/2024", "Montant": "5000", "Compte": "Z-9", "Institution": "Banque C",
   "RefVersement": "V2", "Caissier": null},
  {"DateVersement": "4/3/2024", "Montant": "5000", "Compte": "A-001", "Institution": "",
   "RefVersement": "V3"}],
 "retoursClients": [
  {"IdRetour": "R1", "NomClient": "Bar Awa", "DateRetour": "5/2/2024 00:00:00",
   "Consignation": "0", "Credit": "0", "Emb12": "2", "Emb16": "0", "Emb24": "0"},
  {"IdRetour": "R2", "NomClient": "Nouveau Client", "DateRetour": "5/3/2024",
   "Consignation": "1500", "Credit": "8000", "Emb12": "0", "Emb16": "0", "Emb24": "0"},
  {"IdRetour": "R3", "NomClient": "Bar Awa", "DateRetour": "5/3/2024",
   "Consignation": "0", "Credit": "0", "Emb12": "0", "Emb16": "0", "Emb24": "0"}],
 "retoursAffinite": [
  {"NomClient": "Kiosque Ali", "DateRetour": "5/4/2024", "Consignation": "0", "Credit": "700",
   "Emb12": "0", "Emb16": "0", "Emb24": "0"},
  {"NomClient": "Inconnu", "DateRetour": "5/4/2024", "Consignation": "0", "Credit": "300",
   "Emb12": "1", "Emb16": "0", "Emb24": "0"}],
 "retoursFournisseurs": [
  {"NomF": "Brasserie", "DateRetour": "6/1/2024", "Versement": "0", "Emb12": "10", "Emb16": "0",
   "Emb24": "0"},
  {"NomF": "Brasserie", "DateRetour": "6/2/2024", "Versement": "5000", "Emb12": "0",
   "Emb16": "0", "Emb24": "0"}],
 "commandesFournisseur": [
  {"NomF": "Brasserie", "IdOperation": "F1", "DateOperation": "2/1/2024", "TotalPaiement": "45000"},
  {"NomF": "Autre Fournisseur", "IdOperation": "F2", "DateOperation": "2/2/2024",
   "TotalPaiement": "9000"}],
 "achats": [
  {"IdCommande": "F1", "Désignation": "Bière 65cl", "Prix_unitaire": "450", "Quantité": "100",
   "Prix_total": "45000"},
  {"IdCommande": "F2", "Désignation": "Inconnue", "Prix_unitaire": "1", "Quantité": "1",
   "Prix_total": "1"}],
 "operations": [
  {"IdOperation": "V1C3", "NomClient": "Bar Awa", "DateOperation": "5/2/2021 00:00:00",
   "HeureOperation": "12/30/1899 14:35:00", "ModePayement": "Espèces", "MontantPaye": "0",
   "TotalPaiement": "12000", "Consignation": "1500", "Emb12": "2", "Emb16": "0", "Emb24": "0",
   "Emb12R": "1", "Emb16R": "0", "Emb24R": "0"},
  {"IdOperation": "V2C03", "NomClient": "Kiosque Ali", "DateOperation": "5/3/2021",
   "HeureOperation": "", "ModePayement": "CRédit", "MontantPaye": "5000",
   "TotalPaiement": "12000", "Consignation": "0"},
  {"IdOperation": "V3", "NomClient": "Un passant", "DateOperation": "5/4/2021",
   "ModePayement": "cash", "MontantPaye": "600", "TotalPaiement": "600"},
  {"IdOperation": "V4C3", "NomClient": "Bar Awa", "DateOperation": "5/5/2021",
   "ModePayement": "cash", "MontantPaye": "600", "TotalPaiement": "600"}],
 "ventes": [
  {"IdOperation": "V1C3", "Désignation": "Bière 65cl", "Quantité": "20", "Prix_unitaire": "600",
   "Prix_total": "12000"},
  {"IdOperation": "V2C03", "Désignation": "Bière 65cl", "Quantité": "10", "Prix_unitaire": "600",
   "Prix_total": "6000"},
  {"IdOperation": "V2C03", "Désignation": "Produit disparu", "Quantité": "1",
   "Prix_unitaire": "100", "Prix_total": "100"},
  {"IdOperation": "V2C03", "Désignation": "Jus 33cl", "Quantité": "20", "Prix_unitaire": "300",
   "Prix_total": "6000"},
  {"IdOperation": "V3", "Désignation": "Jus 33cl", "Quantité": "2", "Prix_unitaire": "300",
   "Prix_total": "600"}],
 "defectueux": [
  {"Désignation": "Bière 65cl", "DateRetrait": "7/4/2023", "Quantité": "3", "Prix_unitaire": "600",
   "Prix_total": "1800"},
  {"Désignation": "Inconnu", "DateRetrait": "7/4/2023", "Quantité": "1"}],
 "arrets": [
  {"Date_Arret": "8/1/2024", "Vendeur": "Moussa", "Mt_Caisse": "98000", "Mt_Final": "100000",
   "Mt_Depenses": "2500", "Mt_RetourConsignation": "500", "Mt_AvoirsPayes": "1000"},
  {"Date_Arret": "8/2/2024", "Vendeur": null, "Mt_Caisse": "5000", "Mt_Final": "5000",
   "Mt_Depenses": "0", "Mt_RetourConsignation": "0", "Mt_AvoirsPayes": "0"},
  {"Date_Arret": "", "Mt_Caisse": "1"}]
})";

} // namespace

// The service is a member built on the same database and AuthService the tests sign in with, so
// the session set in init is the one the import's right check sees.
class TestKorvanelImport : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    // auth is declared first, so it is already built when service receives it.
    KorvanelImportService service{TestDatabase::service(), auth};

    // Runs the import and aborts the test binary with the service's failure text if no result
    // comes back. Tests that expect a refusal call service.importer directly.
    KorvanelImportResult importer(const QVariantMap &d,
                                  const KorvanelImportOptions &o = KorvanelImportOptions{}) {
        const std::optional<KorvanelImportResult> r = service.importer(d, o);
        if (!r)
            qFatal("run failed: %s", qPrintable(service.dernierEchec()));
        return *r;
    }

    // The server refuses the customers phase's row of Bar Awa and the suppliers phase's row of
    // Brasserie, not the bare accounts a payment or an order creates by name, until the
    // guards go.
    static auto refusDesLignes() {
        // Both guards come back together so they last as long as the caller's variable. Their
        // conditions match only rows with import_a_completer = 0; the bare accounts a payment or
        // an order creates by name carry 1 (see relanceCompleteLesComptesCreesParNom), so those
        // still get in.
        return std::pair(
            panneInsertion(u"clients"_s, u"NEW.nom = 'Bar Awa' AND NEW.import_a_completer = 0"_s),
            panneInsertion(u"fournisseurs"_s,
                           u"NEW.nom = 'Brasserie' AND NEW.import_a_completer = 0"_s));
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"korvanel_import"_s); }
    // Runs before each test. It signs out first because a test may leave another user signed in
    // (sansLeDroit does), and relanceCompleteLesComptesCreesParNom calls it mid-test to start
    // again from empty tables.
    void init() {
        TestDatabase::vider();
        auth.deconnecter();
        SessionTest::connecter(auth);
    }

    void datesUS_data() {
        // The date is month/day/year, so 5/2/2021 gives 2021-05-02. The time is read from what
        // follows the first space of heure, whatever stands before it; an empty heure gives
        // midnight.
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("heure");
        QTest::addColumn<QString>("jour");
        QTest::addColumn<QString>("moment");
        QTest::newRow("jour et heure") << u"5/2/2021 00:00:00"_s << u"12/30/1899 14:35:00"_s
                                       << u"2021-05-02"_s << u"2021-05-02 14:35:00"_s;
        QTest::newRow("heure vide")
            << u"7/4/2023 00:00:00"_s << u""_s << u"2023-07-04"_s << u"2023-07-04 00:00:00"_s;
        // A two-digit year stays year 23, padded to 0023, and the time 1:2:3 is copied as written.
        QTest::newRow("année courte")
            << u"7/4/23"_s << u"x 1:2:3"_s << u"0023-07-04"_s << u"0023-07-04 1:2:3"_s;
        // The parts are only reordered: 13/45/2024 becomes 2024-13-45 with no calendar check,
        // which leaves the refusal to the phases (see datesImpossibles).
        QTest::newRow("sans contrôle")
            << u"13/45/2024"_s << u""_s << u"2024-13-45"_s << u"2024-13-45 00:00:00"_s;
        // An ISO date, an empty field and letters give no value; value_or turns that into "-" so
        // both parsers can be compared in one row.
        QTest::newRow("ISO") << u"2023-07-04"_s << u""_s << u"-"_s << u"-"_s;
        QTest::newRow("vide") << u""_s << u""_s << u"-"_s << u"-"_s;
        QTest::newRow("lettres") << u"a/b/c"_s << u""_s << u"-"_s << u"-"_s;
    }
    void datesUS() {
        QFETCH(QString, date);
        QFETCH(QString, heure);
        QFETCH(QString, jour);
        QFETCH(QString, moment);
        QCOMPARE(KorvanelImportService::_parseDateUS(date).value_or(u"-"_s), jour);
        QCOMPARE(KorvanelImportService::_parseDateHeureUS(date, heure).value_or(u"-"_s), moment);
    }

    void nombres_data() {
        // Null and blank read as 0. A comma or a point is the decimal mark, and spaces between
        // digit groups are dropped, so "1 250,50" gives 1250.5. Trailing text such as a currency
        // makes _dbl throw.
        QTest::addColumn<QVariant>("valeur");
        QTest::addColumn<double>("attendu");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("null") << QVariant() << 0.0 << false;
        QTest::newRow("vide") << QVariant(u"  "_s) << 0.0 << false;
        QTest::newRow("virgule") << QVariant(u"1250,50"_s) << 1250.5 << false;
        QTest::newRow("point") << QVariant(u"-12.25"_s) << -12.25 << false;
        QTest::newRow("groupé") << QVariant(u"1 250,50"_s) << 1250.5 << false;
        QTest::newRow("illisible") << QVariant(u"12 FCFA"_s) << 0.0 << true;
    }
    void nombres() {
        QFETCH(QVariant, valeur);
        QFETCH(double, attendu);
        QFETCH(bool, refuse);
        // A one-field row, the same shape a phase reads a value from.
        const QVariantMap ligne{{u"Montant"_s, valeur}};
        if (refuse) {
            QVERIFY_THROWS_EXCEPTION(std::exception,
                                     KorvanelImportService::_dbl(ligne, u"Montant"_s));
        } else {
            QCOMPARE(KorvanelImportService::_dbl(ligne, u"Montant"_s), attendu);
        }
    }

    void formesDeListeEtTypes() {
        // Null counts 0 and a map counts 1. A list wrapping a single list counts the inner list
        // (2); a flat list counts its own size.
        QCOMPARE(KorvanelImportService::_len(QVariant()), 0);
        QCOMPARE(KorvanelImportService::_len(QVariantMap{{u"a"_s, 1}}), 1);
        QCOMPARE(KorvanelImportService::_len(QVariantList{QVariantList{1, 2}}), 2);
        QCOMPARE(KorvanelImportService::_len(QVariantList{1, 2, 3}), 3);
        // "PS 2" loses its space and case; any other type, or none, becomes standard.
        QCOMPARE(KorvanelImportService::_normaliserTypeClient(u"PS 2"_s), u"ps2"_s);
        QCOMPARE(KorvanelImportService::_normaliserTypeClient(u"Gros"_s), u"standard"_s);
        QCOMPARE(KorvanelImportService::_normaliserTypeClient(QVariant()), u"standard"_s);
    }

    void numeroCaisse_data() {
        // An open period's numero wins. Otherwise each id's number after an upper-case C is
        // counted: the most frequent wins, a tie goes to the one seen first, and C07 and C7 are
        // both 7. A lower-case c, or no C at all, gives the default 1.
        QTest::addColumn<QVariant>("pending");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("numero");
        QTest::newRow("période ouverte")
            << QVariant(QVariantMap{{u"numero"_s, 3}}) << QStringList{u"A1C2"_s} << 3;
        QTest::newRow("majorité") << QVariant() << QStringList{u"A1C2"_s, u"A2C2"_s, u"A3C1"_s}
                                  << 2;
        QTest::newRow("égalité: le premier")
            << QVariant() << QStringList{u"A1C1"_s, u"A2C2"_s} << 1;
        QTest::newRow("zéros en tête") << QVariant() << QStringList{u"A1C07"_s, u"A2C7"_s} << 7;
        QTest::newRow("c minuscule") << QVariant() << QStringList{u"A1c2"_s} << 1;
        QTest::newRow("aucun") << QVariant() << QStringList{u"X"_s, u""_s} << 1;
    }
    void numeroCaisse() {
        QFETCH(QVariant, pending);
        QFETCH(QStringList, ids);
        QFETCH(int, numero);
        // Operations carry only IdOperation, the one field the choice reads.
        QVariantList ops;
        for (const QString &id : ids)
            ops << QVariantMap{{u"IdOperation"_s, id}};
        QCOMPARE(KorvanelImportService::_determinerNumeroCaisse(pending, ops), numero);
    }

    void toutDecocheCreeSeulementLaCaisse() {
        // With every phase off there is no phase result, yet the register the sales ids point to
        // is still created.
        const KorvanelImportResult r =
            importer(doc(kDocument), KorvanelImportOptions::toutes(false));
        QVERIFY(r.resultats.isEmpty());
        QCOMPARE(r.totalInseres(), 0);
        QCOMPARE(r.totalIgnores(), 0);
        // The sales ids name register 3 twice and nothing else wins.
        QCOMPARE(un(u"SELECT GROUP_CONCAT(nom) FROM caisses"_s), u"Caisse 3"_s);
        QCOMPARE(nb(u"tarifs"_s) + nb(u"clients"_s) + nb(u"folios"_s), 0);
    }

    void documentInvalide() {
        // caissePending given as plain text instead of a map or null makes the run refuse the
        // whole document and record why.
        QVERIFY(!service.importer({{u"caissePending"_s, u"texte"_s}}, {}));
        QVERIFY(!service.dernierEchec().isEmpty());
    }

    void catalogueEtComptes() {
        // An existing packaging type and supplier are seeded so the run has rows it must keep.
        sql(u"INSERT INTO emballages (nom, valeur) VALUES ('Emballage 12', 1000)"_s);
        sql(u"INSERT INTO fournisseurs (nom, solde_credit) VALUES ('Brasserie', 7)"_s);
        const KorvanelImportResult r = importer(doc(kDocument));

        const ImportResult emb = resultat(r, u"Emballages"_s);
        // All four legacy stock keys count as inserted, Emballage 12 included, although that type
        // already existed.
        QCOMPARE(emb.inseres, 4);
        QCOMPARE(emb.ignores, 0);
        // An existing type keeps its value; its shop stock becomes the legacy one.
        QCOMPARE(un(u"SELECT valeur FROM emballages WHERE nom = 'Emballage 12'"_s), u"1000.00"_s);
        // Emb24's "12,5" is read with a comma decimal, and Plast is stored under the name
        // Plastique.
        QCOMPARE(un(u"SELECT valeur FROM emballages WHERE nom = 'Emballage 16'"_s), u"2000.00"_s);
        QCOMPARE(un(u"SELECT s.qte_magasin FROM stock_emballages s JOIN emballages e ON "
                    "e.id = s.emballage_id WHERE e.nom = 'Emballage 24'"_s),
                 u"12.500"_s);
        QCOMPARE(un(u"SELECT s.qte_magasin FROM stock_emballages s JOIN emballages e ON "
                    "e.id = s.emballage_id WHERE e.nom = 'Plastique'"_s),
                 u"3.000"_s);

        const ImportResult prod = resultat(r, u"Produits"_s);
        // The row whose designation is only spaces is the one ignored.
        QCOMPARE(prod.inseres, 2);
        QCOMPARE(prod.ignores, 1);
        // Worked values for Bière 65cl: purchase 450, price 600, special price 1 580, the null
        // special price 3 stored as 0, stock 10 in the shop plus 14.5 in store = 24.5, and N_Emb
        // 12 linked to Emballage 12.
        QCOMPARE(un(u"SELECT CONCAT_WS('|', t.prix_achat, t.pv_standard, t.pv_special1, "
                    "t.pv_special3, t.stock_actuel, e.nom) FROM tarifs t JOIN emballages e ON "
                    "e.id = t.emballage_id WHERE t.nom = 'Bière 65cl'"_s),
                 u"450.00|600.00|580.00|0.00|24.500|Emballage 12"_s);
        // N_Emb 18 names no packaging type, so no link is stored.
        QCOMPARE(un(u"SELECT emballage_id FROM tarifs WHERE nom = 'Jus 33cl'"_s), u"NULL"_s);
        // The starting stock is no movement.
        QCOMPARE(un(u"SELECT COUNT(*) FROM mouvements_stock WHERE type_mouvement <> "
                    "'defectueux'"_s),
                 u"0"_s);

        QCOMPARE(resultat(r, u"Clients"_s).inseres, 1);
        // Contact "Non Fourni" is stored as an empty phone, not NULL (CONCAT_WS would skip a
        // NULL). The address is trimmed, "PS 3" becomes ps3, Crédit is the balance and FraisC the
        // deposit.
        QCOMPARE(un(u"SELECT CONCAT_WS('|', telephone, adresse, solde, type_client, consigne) "
                    "FROM clients WHERE nom = 'Bar Awa'"_s),
                 u"|Rue 4|-2500.00|ps3|6000.00"_s);
        // Only the nonzero packaging columns become rows: 4 of Emballage12 and 2 of EmballageLibs.
        QCOMPARE(un(u"SELECT GROUP_CONCAT(CONCAT(e.nom, '=', ce.quantite) ORDER BY e.nom) FROM "
                    "client_emballages ce JOIN emballages e ON e.id = ce.emballage_id"_s),
                 u"Emballage 12=4.000,Emballage Libs=2.000"_s);

        const ImportResult aff = resultat(r, u"Clients affinité"_s);
        // Kiosque Ali is inserted and Passant ignored. The account that receives payments from
        // unknown names (see phasesArgent) is left out of the name check.
        QCOMPARE(aff.inseres, 1);
        QCOMPARE(aff.ignores, 1);
        QCOMPARE(un(u"SELECT GROUP_CONCAT(nom) FROM clients_affinite WHERE nom <> 'Clients de "
                    "passage soldés (import)'"_s),
                 u"Kiosque Ali"_s);

        // An existing supplier is left as it is, but its packaging sent is the legacy one.
        const ImportResult four = resultat(r, u"Fournisseurs"_s);
        QCOMPARE(four.inseres, 0);
        QCOMPARE(four.ignores, 1);
        QCOMPARE(un(u"SELECT solde_credit FROM fournisseurs WHERE nom = 'Brasserie'"_s), u"7.00"_s);
        // Brasserie's Emballage12 of 30 becomes the quantity sent.
        QCOMPARE(un(u"SELECT qte_envoyees FROM fournisseur_emballages"_s), u"30.000"_s);

        const ImportResult banques = resultat(r, u"Banques & comptes"_s);
        // Banque A's two numbered accounts are inserted. Banque B is listed although its row, with
        // an empty account number, counts as ignored. Banque C comes from a bank payment that
        // names it.
        QCOMPARE(banques.inseres, 2);
        QCOMPARE(banques.ignores, 1);
        QCOMPARE(un(u"SELECT GROUP_CONCAT(nom ORDER BY nom) FROM banques"_s),
                 u"Banque A,Banque B,Banque C"_s);
        QCOMPARE(nb(u"comptes_bancaires"_s), 2);
    }

    void phasesArgent() {
        sql(u"INSERT INTO emballages (nom, valeur) VALUES ('Emballage 12', 1000)"_s);
        const KorvanelImportResult r = importer(doc(kDocument));
        // The register's id, needed for the caisse_id expected below.
        const int caisse = un(u"SELECT id FROM caisses WHERE nom = 'Caisse 3'"_s).toInt();

        const ImportResult dep = resultat(r, u"Dépenses"_s);
        QCOMPARE(dep.inseres, 2); // two equal expenses stay two
        // The ignored rows are the zero amount, the negative amount and the ISO date.
        QCOMPARE(dep.ignores, 3);
        // Worked row: 3/5/2024 becomes both the date 2024-03-05 and created_at at midnight; it is
        // a register expense paid in cash on Caisse 3.
        QCOMPARE(
            un(u"SELECT CONCAT_WS('|', date, montant, description, categorie, type, "
               "mode_reglement, caisse_id, created_at) FROM depenses LIMIT 1"_s),
            u"2024-03-05|2500.00|Taxi|Transport|caisse|especes|%1|2024-03-05 00:00:00.000000"_s.arg(
                caisse));

        const ImportResult vb = resultat(r, u"Versements bancaires"_s);
        // V1 and V2 are inserted; V3, with an empty institution, is ignored. V2 names account Z-9,
        // which exists nowhere, so its account link stays NULL.
        QCOMPARE(vb.inseres, 2);
        QCOMPARE(vb.ignores, 1);
        QCOMPARE(un(u"SELECT CONCAT_WS('|', b.nom, c.numero_compte, v.montant, v.date, "
                    "v.reference, v.notes, v.mode) FROM versements_bancaires v JOIN banques b ON "
                    "b.id = v.banque_id JOIN comptes_bancaires c ON c.id = v.compte_bancaire_id"_s),
                 u"Banque A|A-001|100000.00|2024-04-01|V1|Fanta|especes"_s);
        QCOMPARE(un(u"SELECT compte_bancaire_id FROM versements_bancaires WHERE reference = "
                    "'V2'"_s),
                 u"NULL"_s);

        const ImportResult vc = resultat(r, u"Versements clients"_s);
        // R1 and R2 are inserted, and R3, all zeros, is ignored. R1 returns 2 of Emballage 12 at
        // the existing type's value 1000, not the legacy 1500, so 2 × 1000 = 2000 with every money
        // field at 0.
        QCOMPARE(vc.inseres, 2);
        QCOMPARE(vc.ignores, 1);
        QCOMPARE(un(u"SELECT CONCAT_WS('|', v.montant, v.montant_emballages, v.net_encaisse, "
                    "v.montant_especes, v.notes, v.created_at, e.quantite, e.valeur_unitaire, "
                    "e.montant) FROM versements_client v JOIN clients c ON c.id = v.client_id "
                    "JOIN versement_emballages e ON e.versement_id = v.id WHERE c.nom = "
                    "'Bar Awa'"_s),
                 u"0.00|0.00|0.00|0.00|Import KORVANEL|2024-05-02 00:00:00.000000|2.000|1000.00|"
                 "2000.00"_s);
        // A payer unknown as a customer becomes one, by name only.
        QCOMPARE(un(u"SELECT CONCAT_WS('|', v.montant, v.montant_emballages, v.net_encaisse) "
                    "FROM versements_client v JOIN clients c ON c.id = v.client_id WHERE c.nom = "
                    "'Nouveau Client'"_s),
                 u"9500.00|1500.00|8000.00"_s);

        const ImportResult va = resultat(r, u"Versements affinité"_s);
        // "Inconnu" is no affinity customer, so its payment goes to the catch-all account with the
        // name added to the note. Its one Emb12 returned is the single packaging row.
        QCOMPARE(va.inseres, 2);
        QCOMPARE(un(u"SELECT GROUP_CONCAT(CONCAT(c.nom, ':', v.notes) ORDER BY v.id SEPARATOR "
                    "'|') FROM versements_affinite v JOIN clients_affinite c ON c.id = "
                    "v.client_id"_s),
                 u"Kiosque Ali:Import KORVANEL|Clients de passage soldés (import):Import "
                 "KORVANEL — Inconnu"_s);
        QCOMPARE(nb(u"versement_affinite_emballages"_s), 1);
        // A payment's legacy day is both when it was recorded and the day it was made.
        const QString jours = u"SELECT GROUP_CONCAT(CONCAT(created_at, ' ', date_operation) "
                              "ORDER BY id SEPARATOR '|') FROM "_s;
        QCOMPARE(un(jours + u"versements_client"_s),
                 u"2024-05-02 00:00:00.000000 2024-05-02 00:00:00.000000|"
                 "2024-05-03 00:00:00.000000 2024-05-03 00:00:00.000000"_s);
        QCOMPARE(un(jours + u"versements_affinite"_s),
                 u"2024-05-04 00:00:00.000000 2024-05-04 00:00:00.000000|"
                 "2024-05-04 00:00:00.000000 2024-05-04 00:00:00.000000"_s);
        // Balances came over with the accounts: payments change none.
        QCOMPARE(un(u"SELECT solde FROM clients_affinite WHERE nom = 'Kiosque Ali'"_s),
                 u"1200.00"_s);

        // The 5000 Versement row becomes a payment transaction. The 10 Emb12 row becomes a
        // packaging return with no transaction, valued 10 × 1000 = 10000.
        const ImportResult vf = resultat(r, u"Versements fournisseurs"_s);
        QCOMPARE(vf.inseres, 2);
        QCOMPARE(un(u"SELECT CONCAT_WS('|', type, montant, motif, created_at) FROM "
                    "fournisseur_transactions"_s),
                 u"paiement|5000.00|Import KORVANEL|2024-06-02 00:00:00"_s);
        QCOMPARE(un(u"SELECT CONCAT_WS('|', IFNULL(transaction_id, 'NULL'), quantite, "
                    "valeur_unitaire, montant, notes) FROM retour_embf"_s),
                 u"NULL|10.000|1000.00|10000.00|Import KORVANEL"_s);
    }

    void historique() {
        const KorvanelImportResult r = importer(doc(kDocument));
        const ImportResult hv = resultat(r, u"Historique de vente"_s);
        // V4C3 has no line; V2C03 names one product that is gone.
        QCOMPARE(hv.inseres, 3);
        QCOMPARE(hv.ignores, 2);
        QVERIFY2(hv.erreurs.isEmpty(), qPrintable(hv.erreurs.join(u'\n')));
        // V1C3 is a cash sale with MontantPaye 0, yet cash equals the whole 12000 and no payment
        // row is written. Its time comes from HeureOperation, and it is linked to Bar Awa and
        // Caisse 3. ref_import holds "hv:" plus the legacy id.
        QCOMPARE(
            un(u"SELECT CONCAT_WS('|', f.client_id IS NOT NULL, f.montant_total, "
               "f.montant_paye, f.mode_paiement, f.montant_especes, f.consignation, c.nom, "
               "f.created_at, f.statut) FROM folios f JOIN caisses c ON c.id = f.caisse_id "
               "WHERE f.ref_import = 'hv:V1C3'"_s),
            u"1|12000.00|0.00|cash|12000.00|1500.00|Caisse 3|2021-05-02 14:35:00.000000|ferme"_s);
        QCOMPARE(un(u"SELECT COUNT(*) FROM paiements p JOIN folios f ON f.id = p.folio_id WHERE "
                    "f.ref_import = 'hv:V1C3'"_s),
                 u"0"_s);
        // Kiosque Ali is an affinity customer, so the link is client_affinite_id. "CRédit" is read
        // as credit, which writes one payment row: 12000 due, 5000 paid.
        QCOMPARE(
            un(u"SELECT CONCAT_WS('|', f.client_affinite_id IS NOT NULL, "
               "IFNULL(f.client_nom_cache, 'NULL'), f.mode_paiement, f.montant_especes, "
               "p.montant, p.montant_paye, p.mode_reglement, c.nom, f.created_at) FROM folios "
               "f JOIN paiements p ON p.folio_id = f.id JOIN caisses c ON c.id = f.caisse_id "
               "WHERE f.ref_import = 'hv:V2C03'"_s),
            u"1|NULL|credit|5000.00|12000.00|5000.00|credit|Caisse 3|2021-05-03 00:00:00.000000"_s);
        // Bière and Jus remain; the line for the vanished product is dropped without failing the
        // sale.
        QCOMPARE(un(u"SELECT COUNT(*) FROM folio_lignes l JOIN folios f ON f.id = l.folio_id "
                    "WHERE f.ref_import = 'hv:V2C03'"_s),
                 u"2"_s);
        // A name that matches no customer is kept as text only. The sale still lands on Caisse 3,
        // although its id V3 has no C.
        QCOMPARE(un(u"SELECT CONCAT_WS('|', f.client_nom_cache, IFNULL(f.client_id, 'NULL'), "
                    "f.caisse_id = (SELECT id FROM caisses WHERE nom = 'Caisse 3')) FROM folios f "
                    "WHERE f.ref_import = 'hv:V3'"_s),
                 u"Un passant|NULL|1"_s);
        // V1C3's Emb12 2 delivered and Emb12R 1 returned form the only packaging row.
        QCOMPARE(un(u"SELECT CONCAT_WS('|', e.qte_livree, e.qte_rendue) FROM folio_emballages "
                    "e"_s),
                 u"2.000|1.000"_s);
        // History moves no stock: the product keeps its legacy stock.
        QCOMPARE(un(u"SELECT stock_actuel FROM tarifs WHERE nom = 'Bière 65cl'"_s), u"24.500"_s);

        const ImportResult rd = resultat(r, u"Retraits défectueux"_s);
        // The Inconnu withdrawal names no product and is ignored. The other is dated 2023-07-04
        // and stores no stock before it.
        QCOMPARE(rd.inseres, 1);
        QCOMPARE(rd.ignores, 1);
        QCOMPARE(
            un(u"SELECT CONCAT_WS('|', type_mouvement, quantite, motif, created_at, "
               "IFNULL(stock_avant, 'NULL')) FROM mouvements_stock"_s),
            u"defectueux|3.000|Retrait défectueux (import KORVANEL)|2023-07-04 00:00:00|NULL"_s);

        const ImportResult ac = resultat(r, u"Arrêts de caisse"_s);
        QCOMPARE(ac.inseres, 2);
        QCOMPARE(ac.ignores, 1);
        // Worked closing: the system net is Mt_Final 100000 and the counted cash Mt_Caisse 98000,
        // so the gap is 98000 − 100000 = −2000. Cash returns are 500 + 1000 = 1500, and created_at
        // is the last moment of that day.
        QCOMPARE(un(u"SELECT CONCAT_WS('|', periode_debut, periode_fin, net_systeme, sys_especes, "
                    "cnt_especes, depenses_caisse, retours_especes, ecart_especes, notes, "
                    "agent_texte, created_at) FROM caisses_arrets ORDER BY id LIMIT 1"_s),
                 u"2024-08-01 00:00:00.000000|2024-08-01 00:00:00.000000|100000.00|100000.00|"
                 "98000.00|2500.00|1500.00|-2000.00|Import KORVANEL — Vendeur: Moussa|Moussa|"
                 "2024-08-01 23:59:59.999999"_s);
        // The second closing has no seller, so the note has no suffix and agent_texte stays NULL.
        // The third, with an empty date, was the ignored one.
        QCOMPARE(un(u"SELECT CONCAT_WS('|', notes, IFNULL(agent_texte, 'NULL')) FROM "
                    "caisses_arrets ORDER BY id DESC LIMIT 1"_s),
                 u"Import KORVANEL|NULL"_s);

        const ImportResult cf = resultat(r, u"Commandes fournisseur"_s);
        QCOMPARE(cf.inseres, 2);
        // A legacy order is stored as received, each line with its received quantity equal to the
        // ordered one.
        QCOMPARE(un(u"SELECT CONCAT_WS('|', a.statut, a.montant_total, a.notes, a.date_livraison, "
                    "a.created_at, l.quantite, l.qte_recue, l.prix_unitaire, l.montant) FROM "
                    "approvisionnements a JOIN lignes_approvisionnement l ON l.appro_id = a.id"_s),
                 u"recu|45000.00|Import KORVANEL|2024-02-01|2024-02-01 00:00:00|100.000|100.000|"
                 "450.00|45000.00"_s);
        // An order whose lines name no product is kept with its total.
        QCOMPARE(un(u"SELECT a.montant_total FROM approvisionnements a JOIN fournisseurs f ON "
                    "f.id = a.fournisseur_id WHERE f.nom = 'Autre Fournisseur'"_s),
                 u"9000.00"_s);
        // Only F1's line names a known product; F2's line for "Inconnue" is dropped.
        QCOMPARE(nb(u"lignes_approvisionnement"_s), 1);
    }

    // A legacy day in the daily report: the imported sales and their drinks, as the statistics
    // count them (the report counts a sale by its closing time).
    void rapportJournalierDUnJourAncien_data() {
        QTest::addColumn<QDate>("jour");
        QTest::addColumn<double>("boissons");
        QTest::addColumn<int>("ventes");
        QTest::newRow("a cash sale at 14:35") << QDate(2021, 5, 2) << 12000.0 << 1;
        // V2C03 totals 12000 in the document, and its kept lines also sum to 6000 + 6000 = 12000,
        // the 100 of the vanished product being left out.
        QTest::newRow("a credit sale, one line dropped") << QDate(2021, 5, 3) << 12000.0 << 1;
        QTest::newRow("a walk-in's sale") << QDate(2021, 5, 4) << 600.0 << 1;
        QTest::newRow("no sale") << QDate(2021, 5, 6) << 0.0 << 0;
    }
    void rapportJournalierDUnJourAncien() {
        QFETCH(QDate, jour);
        QFETCH(double, boissons);
        QFETCH(int, ventes);
        // Every data row imports the whole document again, after init has emptied the tables.
        importer(doc(kDocument));
        const std::optional<RapportJournalierData> rapport =
            RapportJournalierService(TestDatabase::service()).getRapport(jour);
        QVERIFY(rapport);
        QCOMPARE(rapport->totalBoissons(), boissons);
        QCOMPARE(rapport->nbFolios(), ventes);
        // The statistics must count the same sales and the same amount as the report.
        const Reponse<StatKpis> kpis =
            StatistiquesService(TestDatabase::service()).getKpis(jour, jour);
        QVERIFY(kpis.ok());
        QCOMPARE(kpis->nbVentes, ventes);
        QCOMPARE(kpis->caTtc, boissons);
    }

    void periodeOuverte() {
        // A sale and a payment still in the open cash period are taken from there, once.
        QVariantMap d = doc(kDocument);
        // doc only returns objects, so the pending period is wrapped under "x" and unwrapped with
        // value(). It repeats V1C3 with different figures (11000 at 09:00, 3 packages) and R2 with
        // a credit of 4000.
        d.insert(u"caissePending"_s, doc(R"({"x": {"numero": 2, "operations": [
            {"IdOperation": "V1C3", "NomClient": "Bar Awa", "DateOperation": "5/2/2021",
             "HeureOperation": "x 09:00:00", "ModePayement": "cash", "MontantPaye": "0",
             "TotalPaiement": "11000", "Consignation": "0", "Emb12": "3", "Emb16": "0",
             "Emb24": "0"}],
            "retoursClients": [{"IdRetour": "R2", "NomClient": "Nouveau Client",
             "DateRetour": "5/9/2024", "Consignation": "0", "Credit": "4000", "Emb12": "0",
             "Emb16": "0", "Emb24": "0"}]}})")
                                         .value(u"x"_s));
        // Only the phases that write products, customers, sales and customer payments run.
        importer(d, [] {
            KorvanelImportOptions o = KorvanelImportOptions::toutes(false);
            o.produits = o.clients = o.historiqueVentes = o.versementsClients = true;
            return o;
        }());
        QCOMPARE(un(u"SELECT COUNT(*) FROM folios WHERE ref_import = 'hv:V1C3'"_s), u"1"_s);
        // The pending figures replace the archived ones: 11000, not 12000, at 09:00.
        QCOMPARE(un(u"SELECT CONCAT_WS('|', montant_total, created_at) FROM folios WHERE "
                    "ref_import = 'hv:V1C3'"_s),
                 u"11000.00|2021-05-02 09:00:00.000000"_s);
        QCOMPARE(un(u"SELECT CONCAT_WS('|', qte_livree, qte_rendue) FROM folio_emballages"_s),
                 u"3.000|0.000"_s);
        // A single payment for Nouveau Client, the pending one's 4000, not the archived 8000.
        QCOMPARE(un(u"SELECT GROUP_CONCAT(net_encaisse) FROM versements_client v JOIN clients c "
                    "ON c.id = v.client_id WHERE c.nom = 'Nouveau Client'"_s),
                 u"4000.00"_s);
        // The open period's register is the default one.
        QCOMPARE(un(u"SELECT COUNT(*) FROM caisses WHERE nom = 'Caisse 2'"_s), u"1"_s);
    }

    void deuxiemePassageNAjouteRien() {
        const KorvanelImportResult premier = importer(doc(kDocument));
        // Checks the first run really wrote rows, so the equal counts below mean something.
        QVERIFY(premier.totalInseres() > 20);
        const QMap<QString, int> avant = comptes();
        const KorvanelImportResult second = importer(doc(kDocument));
        QCOMPARE(comptes(), avant);
        // rienDeNouveau must hold, and every phase must report no insert and no error.
        QVERIFY(second.rienDeNouveau());
        for (const auto &p : second.resultats) {
            QVERIFY2(p.second.inseres == 0, qPrintable(p.first));
            QVERIFY2(p.second.erreurs.isEmpty(), qPrintable(p.second.erreurs.join(u'\n')));
        }
        // A shop stock that changed in the legacy base since is taken again.
        QVariantMap plus = doc(kDocument);
        QVariantMap stock = plus.value(u"emballage"_s).toMap();
        // Emb16 goes from 5 to 6: that stock counts as inserted and the other three as ignored.
        stock.insert(u"Emb16"_s, u"6"_s);
        plus.insert(u"emballage"_s, stock);
        const ImportResult emb = resultat(
            importer(plus, seulement(&KorvanelImportOptions::emballages)), u"Emballages"_s);
        QCOMPARE(emb.inseres, 1);
        QCOMPARE(emb.ignores, 3);
        // A legacy database that grew by one equal expense brings that one in.
        QVariantMap d = doc(kDocument);
        QVariantList dep = d.value(u"depenses"_s).toList();
        // Equal rows are counted, not merged: three identical Taxi rows against the two stored
        // bring in one.
        dep << dep.first();
        d.insert(u"depenses"_s, dep);
        QCOMPARE(resultat(importer(d, seulement(&KorvanelImportOptions::depenses)), u"Dépenses"_s)
                     .inseres,
                 1);
    }

    // A customer row and a supplier row fail on the first run; a payment and an order then
    // create both accounts from their names alone. The next run fills them from their own
    // rows, so the database ends as one clean run leaves it; a third run takes nothing.
    void relanceCompleteLesComptesCreesParNom() {
        const QVariantMap d = doc(kDocument);
        // A clean run gives the reference state and row counts.
        importer(d);
        const QString propre = etatComptes();
        const QMap<QString, int> lignesPropres = comptes();
        // The reference customer has an empty phone, is not flagged to complete, holds its
        // packaging and has one payment.
        QVERIFY2(propre.startsWith(u"|Rue 4|-2500.00|ps3|6000.00|0|Emballage 12=4.000,"
                                   "Emballage Libs=2.000|1|"_s),
                 qPrintable(propre));

        // Starts again from empty tables and the same session.
        init(); // an empty database again
        {
            // The guards live only inside this block, so the next run is no longer refused.
            const auto pannes = refusDesLignes();
            const KorvanelImportResult premier = importer(d);
            QCOMPARE(resultat(premier, u"Clients"_s).erreurs, QStringList{u"Bar Awa : panne"_s});
            QCOMPARE(resultat(premier, u"Fournisseurs"_s).erreurs,
                     QStringList{u"Brasserie : panne"_s});
        }
        // The bare account a payment created by name: zero balance, standard type and flagged to
        // complete.
        QCOMPARE(un(u"SELECT CONCAT_WS('|', solde, type_client, import_a_completer) FROM clients "
                    "WHERE nom = 'Bar Awa'"_s),
                 u"0.00|standard|1"_s);

        const KorvanelImportResult second = importer(d);
        QCOMPARE(resultat(second, u"Clients"_s).completes, QStringList{u"Bar Awa"_s});
        QCOMPARE(resultat(second, u"Fournisseurs"_s).completes, QStringList{u"Brasserie"_s});
        // Completing an account counts as something new.
        QVERIFY(!second.rienDeNouveau());
        // Once completed, the accounts and the row counts match the clean run exactly.
        QCOMPARE(etatComptes(), propre);
        QCOMPARE(comptes(), lignesPropres);

        const KorvanelImportResult troisieme = importer(d);
        QVERIFY(troisieme.rienDeNouveau());
        QCOMPARE(troisieme.totalCompletes(), 0);
        // A third run completes nothing, reports no error and names no ignored row.
        for (const auto &p : troisieme.resultats)
            QVERIFY2(p.second.erreurs.isEmpty() && p.second.ignoresNommes.isEmpty(),
                     qPrintable(p.first));
        QCOMPARE(etatComptes(), propre);
        QCOMPARE(comptes(), lignesPropres);
    }

    // A bare account that someone has touched since (its details, its balance, the packaging
    // it holds) is left as it stands and named; so is it on every later run.
    void compteModifieLaisseTelQuel_data() {
        QTest::addColumn<QString>("modification");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("phase");
        const QString client = u"Bar Awa"_s;
        const QString fournisseur = u"Brasserie"_s;
        // The rows vary what changed: details with updated_at, updated_at alone, a balance without
        // updated_at, a packaging row, and the supplier's address or balance.
        QTest::newRow("customer's phone")
            << u"UPDATE clients SET telephone = '0700', updated_at = NOW() WHERE nom = "
               "'Bar Awa'"_s
            << u"clients"_s << client << u"Clients"_s;
        QTest::newRow("customer's form saved")
            << u"UPDATE clients SET updated_at = NOW() WHERE nom = 'Bar Awa'"_s << u"clients"_s
            << client << u"Clients"_s;
        QTest::newRow("customer's credit sale")
            << u"UPDATE clients SET solde = -1000 WHERE nom = 'Bar Awa'"_s << u"clients"_s << client
            << u"Clients"_s;
        QTest::newRow("customer's packaging")
            << u"INSERT INTO client_emballages (client_id, emballage_id, quantite) SELECT c.id, "
               "e.id, 3 FROM clients c, emballages e WHERE c.nom = 'Bar Awa' AND e.nom = "
               "'Emballage 16'"_s
            << u"client_emballages"_s << client << u"Clients"_s;
        QTest::newRow("supplier's address")
            << u"UPDATE fournisseurs SET adresse = 'Zone 2' WHERE nom = 'Brasserie'"_s
            << u"fournisseurs"_s << fournisseur << u"Fournisseurs"_s;
        QTest::newRow("supplier's order received")
            << u"UPDATE fournisseurs SET solde_credit = 5000 WHERE nom = 'Brasserie'"_s
            << u"fournisseurs"_s << fournisseur << u"Fournisseurs"_s;
    }
    void compteModifieLaisseTelQuel() {
        QFETCH(QString, modification);
        QFETCH(QString, table);
        QFETCH(QString, nom);
        QFETCH(QString, phase);
        const QVariantMap d = doc(kDocument);
        {
            // Under the guards, the phases' rows fail and both accounts exist only as bare
            // accounts made by name.
            const auto pannes = refusDesLignes();
            importer(d);
        }
        sql(modification);
        // Reads the touched rows. client_emballages has no name column, so the whole table is read
        // in id order.
        const auto lire = [&] {
            return sql(table == u"client_emballages"_s
                           ? u"SELECT * FROM client_emballages ORDER BY id"_s
                           : u"SELECT * FROM "_s + table + u" WHERE nom = :nom"_s,
                       {{u"nom"_s, nom}})
                .rows;
        };
        const QList<Row> avant = lire();
        const QString ligne =
            nom + u" : modifié depuis sa création par l'import, laissé tel quel"_s;
        // Two runs show the account is refused on every run, not just once, and is named in
        // ignoresNommes each time without being completed or changed.
        for (int passage = 0; passage < 2; ++passage) {
            const ImportResult r = resultat(importer(d), phase);
            QCOMPARE(r.completes, QStringList());
            QCOMPARE(r.ignoresNommes, QStringList{ligne});
            QVERIFY(lire() == avant);
        }
    }

    void uneLigneFautiveParmiLesBonnes() {
        // A copy of the first expense with an unreadable amount goes in at index 1. A copy of a
        // V2C03 line with an unreadable quantity goes at the end, so one bad line spoils that
        // whole sale.
        QVariantMap d = doc(kDocument);
        QVariantList dep = d.value(u"depenses"_s).toList();
        QVariantMap fautive = dep.first().toMap();
        fautive.insert(u"Montant"_s, u"deux mille"_s);
        dep.insert(1, fautive);
        d.insert(u"depenses"_s, dep);
        QVariantList ventes = d.value(u"ventes"_s).toList();
        QVariantMap ligne = ventes.at(1).toMap(); // second line of V2C03... after the first
        ligne.insert(u"Quantité"_s, u"??"_s);
        ventes.append(ligne);
        d.insert(u"ventes"_s, ventes);
        const KorvanelImportResult r = importer(d);

        const ImportResult dep2 = resultat(r, u"Dépenses"_s);
        // The bad row is reported as "designation : field : nombre illisible « value »" while the
        // two good expenses still go in.
        QCOMPARE(dep2.inseres, 2);
        QCOMPARE(dep2.erreurs, QStringList{u"Taxi : Montant : nombre illisible « deux mille »"_s});
        const ImportResult hv = resultat(r, u"Historique de vente"_s);
        // Only V1C3 and V3 remain; V2C03 is dropped with its error.
        QCOMPARE(hv.inseres, 2);
        QCOMPARE(hv.erreurs.size(), 1);
        QVERIFY2(
            hv.erreurs.first().startsWith(u"Kiosque Ali (V2C03) : Quantité : nombre illisible"_s),
            qPrintable(hv.erreurs.first()));
        // The failing sale left nothing behind: no header without its lines.
        QCOMPARE(un(u"SELECT COUNT(*) FROM folios WHERE ref_import = 'hv:V2C03'"_s), u"0"_s);
        // No line is left pointing at a missing sale.
        QCOMPARE(un(u"SELECT COUNT(*) FROM folio_lignes l LEFT JOIN folios f ON f.id = "
                    "l.folio_id WHERE f.id IS NULL"_s),
                 u"0"_s);
    }

    // A legacy date is kept however old; one that names no day of the calendar refuses its
    // row with a French line, and the phase goes on with the others.
    void datesImpossibles_data() {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QVariantList>("lignes");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("stocke");
        // Each row puts an impossible date before the leap day 2/29/1996. The message starts with
        // the row's name or, for a cash closing, with the date itself.
        const auto deux = [](QVariantMap fausse, QVariantMap bonne) {
            return QVariantList{fausse, bonne};
        };
        QTest::newRow("expenses") << u"depenses"_s
                                  << deux({{u"Designation"_s, u"Taxi"_s},
                                           {u"Montant"_s, u"500"_s},
                                           {u"Date"_s, u"13/45/2026"_s}},
                                          {{u"Designation"_s, u"Eau"_s},
                                           {u"Montant"_s, u"300"_s},
                                           {u"Date"_s, u"2/29/1996"_s}})
                                  << u"Taxi : Date : date impossible « 13/45/2026 »"_s
                                  << u"SELECT DATE(date) FROM depenses"_s;
        QTest::newRow("supplier payments")
            << u"retoursFournisseurs"_s
            << deux({{u"NomF"_s, u"Brasseries"_s},
                     {u"Versement"_s, u"1000"_s},
                     {u"DateRetour"_s, u"13/45/2026"_s}},
                    {{u"NomF"_s, u"SOBEBRA"_s},
                     {u"Versement"_s, u"1000"_s},
                     {u"DateRetour"_s, u"2/29/1996"_s}})
            << u"Brasseries : DateRetour : date impossible « 13/45/2026 »"_s
            << u"SELECT DATE(created_at) FROM fournisseur_transactions"_s;
        QTest::newRow("supplier orders")
            << u"commandesFournisseur"_s
            << deux({{u"NomF"_s, u"Brasseries"_s},
                     {u"IdOperation"_s, u"C1"_s},
                     {u"TotalPaiement"_s, u"100"_s},
                     {u"DateOperation"_s, u"13/45/2026"_s}},
                    {{u"NomF"_s, u"SOBEBRA"_s},
                     {u"IdOperation"_s, u"C2"_s},
                     {u"TotalPaiement"_s, u"100"_s},
                     {u"DateOperation"_s, u"2/29/1996"_s}})
            << u"Brasseries : DateOperation : date impossible « 13/45/2026 »"_s
            << u"SELECT DATE(date_livraison) FROM approvisionnements"_s;
        QTest::newRow("cash closings")
            << u"arrets"_s
            << deux({{u"Date_Arret"_s, u"13/45/2026"_s}, {u"Mt_Caisse"_s, u"1"_s}},
                    {{u"Date_Arret"_s, u"2/29/1996"_s}, {u"Mt_Caisse"_s, u"1"_s}})
            << u"13/45/2026 : Date_Arret : date impossible « 13/45/2026 »"_s
            << u"SELECT DATE(periode_debut) FROM caisses_arrets"_s;
    }
    void datesImpossibles() {
        QFETCH(QString, cle);
        QFETCH(QVariantList, lignes);
        QFETCH(QString, erreur);
        QFETCH(QString, stocke);
        // Only the phase that reads cle runs, so the result holds exactly one phase.
        KorvanelImportOptions options = KorvanelImportOptions::toutes(false);
        options.depenses = cle == u"depenses"_s;
        options.versementsFournisseurs = cle == u"retoursFournisseurs"_s;
        options.commandesFournisseur = cle == u"commandesFournisseur"_s;
        options.arretsCaisse = cle == u"arrets"_s;
        // The document holds nothing but that key.
        const KorvanelImportResult r = importer({{cle, lignes}}, options);
        QCOMPARE(r.resultats.size(), 1);
        const ImportResult phase = r.resultats.first().second;
        QCOMPARE(phase.erreurs, QStringList{erreur});
        QCOMPARE(phase.inseres, 1);
        // The leap day is stored, which proves the phase went on after refusing the first row.
        QCOMPARE(un(stocke), u"1996-02-29"_s);
    }

    void sansLeDroit() {
        auth.deconnecter();
        // A user whose role and permissions lack the import right is refused before anything is
        // written, not even the register.
        SessionTest::connecter(auth, {.role = u"comptable"_s, .permissions = u"[12,1203]"_s});
        const std::optional<KorvanelImportResult> r =
            service.importer(doc(kDocument), KorvanelImportOptions{});
        QVERIFY(!r);
        QCOMPARE(service.dernierEchec(), u"Droit refusé : Import KORVANEL"_s);
        QCOMPARE(un(u"SELECT COUNT(*) FROM fournisseurs"_s), u"0"_s);
        QCOMPARE(un(u"SELECT COUNT(*) FROM caisses"_s), u"0"_s);
    }

    // The callback gets the phase label, the rows done and the row total.
    void progression() {
        QList<QVariantList> appels;
        const std::optional<KorvanelImportResult> r =
            service.importer(doc(kDocument), seulement(&KorvanelImportOptions::arretsCaisse),
                             [&](const QString &phase, int fait, int total) {
                                 appels << QVariantList{phase, fait, total};
                             });
        QVERIFY(r);
        // A call at 0 and then one per row of the three closings, including the ignored one
        // without a date.
        const QList<QVariantList> attendus{{u"Arrêts de caisse"_s, 0, 3},
                                           {u"Arrêts de caisse"_s, 1, 3},
                                           {u"Arrêts de caisse"_s, 2, 3},
                                           {u"Arrêts de caisse"_s, 3, 3}};
        QCOMPARE(appels, attendus);
        // A missing key: an empty result and no progress call.
        appels.clear();
        // An empty document with only the products phase on still gives one phase result, with
        // nothing inserted and no progress call.
        const std::optional<KorvanelImportResult> vide = service.importer(
            {}, seulement(&KorvanelImportOptions::produits), [&](const QString &p, int f, int t) {
                appels << QVariantList{p, f, t};
            });
        QCOMPARE(vide->resultats.size(), 1);
        QCOMPARE(vide->resultats.first().second.inseres, 0);
        QVERIFY(appels.isEmpty());
    }
};

QTEST_MAIN(TestKorvanelImport)
#include "test_korvanel_import.moc"
