// TransfertService against the real server: depots, the numbering of the four sequences
// (with another workstation saving at the same moment), the stock that notes move and
// their cancellation (once, whatever two workstations do), the history's search, the
// rights each write needs, and the messages of refusals and errors.
#include "models/transferts/transfert_exception.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/database_exception.h"
#include "services/base/database_service.h"
#include "services/base/valeurs_saisies.h"
#include "services/parametres/parametres_service.h"
#include "services/transferts/transfert_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/etat_base.h"
#include "support/poste_de_test.h"
#include "support/session_test.h"
#include "support/test_database.h"
#include "support/type_supprime.h"

#include <QtTest>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// All helpers go through the same shared service as the code under test, so they read what it
// committed.
DatabaseService &db() {
    return TestDatabase::service();
}

// Runs one statement with named bindings on the shared service. A failing statement throws, which
// the unique-number check below relies on.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return db().query(texte, valeurs);
}

// Reads the first column of the first row as a real. An empty result reads as 0.0, so a missing
// product looks like zero stock rather than failing.
double valeur(const QString &texte, const QVariantMap &valeurs = {}) {
    const QueryResult r = sql(texte, valeurs);
    return r.isEmpty() ? 0.0 : RowReader::real(r.first().first());
}

// The stock that notes move is the stock_actuel column of the product's row in tarifs.
double stock(int produitId) {
    return valeur(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}});
}

// The shop's empties of a type; -1 when the type has no row.
double vides(int emballageId) {
    // The -1 tells a missing row apart from a row at zero, which emballages_data needs: sending
    // without a row and sending the whole count end differently.
    const QueryResult r = sql(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                              {{u"e"_s, emballageId}});
    return r.isEmpty() ? -1 : RowReader::real(r.first(), u"qte_magasin"_s);
}

// Ordered by id, so the first entry is the product's oldest movement.
QList<Row> journal(int produitId) {
    return sql(u"SELECT * FROM mouvements_stock WHERE boisson_id = :id ORDER BY id"_s,
               {{u"id"_s, produitId}})
        .rows;
}

// Reads the stored row for columns the Transfert value does not carry back, such as cree_par,
// depot_id and annule_par.
Row note(int id) {
    return sql(u"SELECT * FROM transferts WHERE id = :id"_s, {{u"id"_s, id}}).first();
}

// Everything recording or cancelling a note may write.
QString empreinte() {
    // Only the id and stock columns of tarifs enter the fingerprint, so it changes with stock
    // moves and not with other product fields. Refusals compare it before and after to show that
    // nothing was written.
    return EtatBase::empreinte({u"SELECT * FROM transferts"_s, u"SELECT * FROM transfert_lignes"_s,
                                u"SELECT id, stock_actuel FROM tarifs"_s,
                                u"SELECT * FROM mouvements_stock"_s,
                                u"SELECT * FROM stock_emballages"_s});
}

// Inserts the depot directly, without the service's rights or checks, and returns it as read back,
// so the id and the default actif come from the database.
Depot depot(const QString &nom = u"Dépôt Nord"_s, const QString &ville = u"Parakou"_s) {
    const int id = static_cast<int>(
        sql(u"INSERT INTO depots (nom, ville, telephone) VALUES (:n, :v, '97 00 00 00')"_s,
            {{u"n"_s, nom}, {u"v"_s, ville}})
            .lastInsertId);
    return Depot::fromJson(sql(u"SELECT * FROM depots WHERE id = :id"_s, {{u"id"_s, id}}).first());
}

// Creates the product row and mirrors its fields into the article a form would hand over. The
// stock here is the value at creation and is never refreshed, so tests read live stock with
// stock().
ArticleTransfert produit(const QString &nom, double stockInitial,
                         std::optional<int> emballage = std::nullopt) {
    ArticleTransfert a;
    a.id = DonneesTest::produit(
        {.nom = nom, .unite = u"casier"_s, .stock = stockInitial, .emballageId = emballage});
    a.nom = nom;
    a.unite = u"casier"_s;
    a.stock = stockInitial;
    a.emballageId = emballage;
    return a;
}

// A packaging type with no stock row yet; tests that need a shop count insert one into
// stock_emballages themselves.
ArticleTransfert emballage(const QString &nom = u"Casier"_s) {
    ArticleTransfert a;
    a.id = DonneesTest::emballage({.nom = nom});
    a.nom = nom;
    a.unite = u"emballage"_s;
    return a;
}

// A depot value for the depot-editing calls; the unknown-depot cases pass an id that matches no
// row.
Depot nouveau(const QString &nom, const QString &ville = QString(), int id = 0) {
    Depot d;
    d.id = id;
    d.nom = nom;
    d.ville = ville;
    return d;
}

// The input is dated today; receptions pass an origin note number as the last argument.
SaisieTransfert saisie(const QString &sens, const QString &nature, const Depot &d,
                       const QList<LigneSaisieTransfert> &lignes,
                       const QString &bonOrigine = QString()) {
    return {sens, nature, d, QDate::currentDate(), bonOrigine, QString(), lignes};
}

} // namespace

class TestTransfertService : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthService> auth;
    // Rebuilt by connecter and by droits so that it always uses the current AuthService and its
    // session.
    std::unique_ptr<TransfertService> service;
    // Id of the signed-in user, checked against cree_par, created_by and annule_par.
    int userId = 0;

    // Records a note that must succeed; answers it as read back.
    Transfert enregistrer(const SaisieTransfert &s) {
        const EnregistrementTransfert r = service->enregistrer(s);
        // qFatal stops the whole run with the service's message, rather than dereferencing an
        // empty result during setup.
        if (!r.transfert)
            qFatal("note refused: %s", qPrintable(r.message));
        return *r.transfert;
    }

    // init calls this with no explicit permission list, and the writes in the other tests all
    // succeed under that session.
    void connecter(const std::optional<QString> &permissions) {
        auth = std::make_unique<AuthService>(db());
        service = std::make_unique<TransfertService>(db(), *auth);
        userId = SessionTest::connecter(*auth, {.permissions = permissions});
    }

private slots:
    // The test database is prepared once under its own name, then emptied before each test.
    void initTestCase() { TestDatabase::preparer(u"transfert_service"_s); }

    // Each test starts from empty tables with the four sequence rows present, and INSERT IGNORE
    // leaves existing rows alone. The sequence row of a sens and nature is the row the other
    // workstation in numeroPrisParUnAutrePosteEnMemeTemps locks FOR UPDATE to draw a number.
    void init() {
        TestDatabase::vider();
        sql(u"INSERT IGNORE INTO transfert_sequences (sens, nature) VALUES ('envoi', 'produits'), "
            "('envoi', 'emballages'), ('reception', 'produits'), ('reception', 'emballages')"_s);
        connecter(std::nullopt);
    }

    // ---- numbering ----

    void chaqueSuiteCommenceA1EtNeReutiliseRien() {
        // Recording receptions before sends, and products before packaging, gives RP, RE, TP and
        // TE, each starting at 000001: the four sequences count separately.
        const Depot d = depot();
        const ArticleTransfert castel = produit(u"Castel"_s, 100);
        const ArticleTransfert casier = emballage();
        QStringList numeros;
        for (const QString &sens : {u"reception"_s, u"envoi"_s})
            for (const QString &nature : {u"produits"_s, u"emballages"_s})
                numeros << enregistrer(saisie(sens, nature, d,
                                              {{nature == u"produits"_s ? castel : casier, 2}},
                                              u"X"_s))
                               .numeroBon();
        QCOMPARE(numeros,
                 (QStringList{u"RP-000001"_s, u"RE-000001"_s, u"TP-000001"_s, u"TE-000001"_s}));

        // A cancelled note keeps its number; a refused one uses none.
        const Transfert tp1 = enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, 1}}));
        QCOMPARE(tp1.numeroBon(), u"TP-000002"_s);
        QVERIFY(service->annuler(tp1.id).success);
        // 1000 is far beyond the stock of 100, so this note is refused for stock.
        QVERIFY(!service->enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, 1000}}))
                     .enregistre);
        {
            // While the guard from EtatBase::panne lives, the note fails with a database error
            // reported under the generic prefix. The block ends the guard before the next note.
            auto pannes = EtatBase::panne(u"transfert_lignes"_s, u"TRUE"_s);
            const EnregistrementTransfert r =
                service->enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, 1}}));
            QVERIFY(!r.enregistre);
            QVERIFY(r.message.startsWith(u"Erreur lors de l'opération : "_s));
        }
        // Number 3 follows the cancelled number 2, so neither the refused note nor the failed one
        // used a number.
        QCOMPARE(enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, 1}})).numeroBon(),
                 u"TP-000003"_s);
        // The database itself refuses a second note under a number.
        QVERIFY_THROWS_EXCEPTION(
            DatabaseException,
            sql(u"INSERT INTO transferts (sens, nature, numero) VALUES ('envoi', 'produits', 3)"_s));
    }

    // Another workstation takes the next number and commits while this one waits on the
    // sequence: each gets its own number, in order, with no gap.
    void numeroPrisParUnAutrePosteEnMemeTemps() {
        // Number 1 is taken through the service first, so the other workstation's MAX(numero) + 1
        // is 2.
        const Depot d = depot();
        const ArticleTransfert castel = produit(u"Castel"_s, 10);
        enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, 1}}));

        // A second connection plays the other workstation. It holds the envoi/produits sequence
        // row until its commit.
        Connexion poste(TestDatabase::parametres());
        QCOMPARE(poste.ouvrir(), QString());
        poste.query(u"START TRANSACTION"_s);
        poste.query(u"SELECT sens FROM transfert_sequences WHERE sens = 'envoi' "
                    "AND nature = 'produits' FOR UPDATE"_s);
        poste.query(u"INSERT INTO transferts (sens, nature, numero, depot_nom_cache) "
                    "SELECT 'envoi', 'produits', MAX(numero) + 1, 'Autre poste' FROM transferts "
                    "WHERE sens = 'envoi' AND nature = 'produits'"_s);
        // The commit comes 300 ms later from a thread, while the main thread is blocked in
        // enregistrer on the sequence row. Poste is declared before the thread and the join comes
        // before any check, so the connection outlives its use.
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            poste.query(u"COMMIT"_s);
        });
        const EnregistrementTransfert r =
            service->enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, 1}}));
        commit.join();
        // If the note failed while waiting, QVERIFY2 prints the service's message.
        QVERIFY2(r.transfert, qPrintable(r.message));
        // Waiting for the lock made the service see number 2 committed and take 3. GROUP_CONCAT
        // shows 1,2,3, with no gap and no duplicate.
        QCOMPARE(r.transfert->numeroBon(), u"TP-000003"_s);
        QCOMPARE(sql(u"SELECT GROUP_CONCAT(numero ORDER BY numero) AS n FROM transferts"_s)
                     .first()
                     .value(u"n"_s)
                     .toString(),
                 u"1,2,3"_s);
    }

    // ---- products ----

    void envoiProduits_data() {
        // A refusal formats both quantities with _fmt: whole values bare, others with two
        // decimals, so 2.5 shows as 2.50. A negative stock is refused even for one unit.
        QTest::addColumn<double>("stockInitial");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("refus");
        QTest::newRow("the whole stock") << 10.0 << 10.0 << QString();
        QTest::newRow("a decimal quantity") << 5.0 << 2.5 << QString();
        QTest::newRow("one unit more")
            << 10.0 << 11.0
            << u"Stock insuffisant pour « Castel » : 10 disponible(s), 11 demandé(s)."_s;
        QTest::newRow("decimals in the message")
            << 2.5 << 3.25
            << u"Stock insuffisant pour « Castel » : 2.50 disponible(s), 3.25 demandé(s)."_s;
        QTest::newRow("a stock below zero")
            << -2.0 << 1.0
            << u"Stock insuffisant pour « Castel » : -2 disponible(s), 1 demandé(s)."_s;
    }

    void envoiProduits() {
        QFETCH(double, stockInitial);
        QFETCH(double, quantite);
        QFETCH(QString, refus);
        const Depot d = depot();
        // The first line passes: a refusal of the second undoes it.
        const ArticleTransfert flag = produit(u"Flag"_s, 50);
        const ArticleTransfert castel = produit(u"Castel"_s, stockInitial);
        // The fingerprint is taken after both products exist, so a refusal must also leave the
        // first line's stock untouched.
        const QString avant = empreinte();
        const EnregistrementTransfert r = service->enregistrer(
            saisie(u"envoi"_s, u"produits"_s, d, {{flag, 4}, {castel, quantite}}));
        if (!refus.isEmpty()) {
            QVERIFY(!r.enregistre);
            QCOMPARE(r.message, refus);
            QCOMPARE(empreinte(), avant);
            return;
        }
        QVERIFY2(r.transfert, qPrintable(r.message));
        QCOMPARE(stock(castel.id), stockInitial - quantite);
        // The other product, recorded first, goes from 50 to 46.
        QCOMPARE(stock(flag.id), 46.0);
        // totalQuantite sums the lines: in the decimal row, 4 + 2.5 = 6.5.
        QCOMPARE(r.transfert->totalQuantite(), 4 + quantite);
    }

    void envoiEcritNoteLignesEtJournal() {
        const int casierId = DonneesTest::emballage({.nom = u"Casier 24"_s});
        const Depot d = depot();
        ArticleTransfert castel = produit(u"Castel"_s, 30, casierId);
        sql(u"UPDATE tarifs SET reference = 'CAS-65' WHERE id = :id"_s, {{u"id"_s, castel.id}});
        castel.reference = u"CAS-65"_s;
        const ArticleTransfert flag = produit(u"Flag"_s, 30, casierId);
        // The product appears twice, the second time with quantity 0. That line is dropped,
        // leaving two lines, and the notes are trimmed.
        SaisieTransfert s =
            saisie(u"envoi"_s, u"produits"_s, d, {{castel, 12}, {flag, 6}, {castel, 0}});
        s.notes = u"  Koffi, 97 11 22 33  "_s;
        const Transfert t = enregistrer(s);

        QCOMPARE(t.numeroBon(), u"TP-000001"_s);
        // The note keeps a copy of the depot label (the name with the town in parentheses) and of
        // the depot's phone, both taken at recording.
        QCOMPARE(t.depotNomCache, u"Dépôt Nord (Parakou)"_s);
        QCOMPARE(t.depotTelephone, u"97 00 00 00"_s);
        QCOMPARE(t.agentNomCache, u"Awa Diallo"_s);
        QCOMPARE(t.notes, u"Koffi, 97 11 22 33"_s);
        QCOMPARE(t.statut, u"valide"_s);
        QCOMPARE(t.lignes.size(), 2);
        QCOMPARE(t.lignes.at(0).designation, u"Castel"_s);
        QCOMPARE(t.lignes.at(0).unite, u"casier"_s);
        QCOMPARE(t.lignes.at(0).emballagePleinNom, u"Casier 24"_s);
        QCOMPARE(t.lignes.at(1).quantite, 6.0);
        const Row stored = note(t.id);
        QCOMPARE(RowReader::integer(stored, u"cree_par"_s), qint64(userId));
        QCOMPARE(RowReader::integer(stored, u"depot_id"_s), qint64(d.id));
        // The product reference is copied into reference_cache of the first line.
        QCOMPARE(sql(u"SELECT reference_cache FROM transfert_lignes ORDER BY id"_s)
                     .first()
                     .value(u"reference_cache"_s)
                     .toString(),
                 u"CAS-65"_s);

        // There is one movement only, because the zero line writes nothing. It records 30 → 18, a
        // motif naming the depot by its name alone, the note number as reference, and the note's
        // own created_at.
        const QList<Row> j = journal(castel.id);
        QCOMPARE(j.size(), 1);
        QCOMPARE(RowReader::text(j[0], u"type_mouvement"_s), u"transfert_sortie"_s);
        QCOMPARE(RowReader::real(j[0], u"quantite"_s), 12.0);
        QCOMPARE(RowReader::real(j[0], u"stock_avant"_s), 30.0);
        QCOMPARE(RowReader::real(j[0], u"stock_apres"_s), 18.0);
        QCOMPARE(RowReader::text(j[0], u"motif"_s), u"Transfert TP-000001 vers Dépôt Nord"_s);
        QCOMPARE(RowReader::text(j[0], u"reference"_s), u"TP-000001"_s);
        QCOMPARE(RowReader::integer(j[0], u"created_by"_s), qint64(userId));
        QCOMPARE(RowReader::integer(j[0], u"transfert_id"_s), qint64(t.id));
        QCOMPARE(RowReader::text(j[0], u"created_at"_s), RowReader::text(stored, u"created_at"_s));
        // Packaging travelling full with the drinks never moves the empties.
        QCOMPARE(vides(casierId), -1.0);
    }

    // Stock -3 plus 5 received gives 2, so a reception adds to a negative stock. The origin number
    // is trimmed and quoted in the movement's motif, and the movement type is transfert_entree.
    void receptionProduits() {
        const Depot d = depot();
        const ArticleTransfert castel = produit(u"Castel"_s, -3);
        const Transfert t =
            enregistrer(saisie(u"reception"_s, u"produits"_s, d, {{castel, 5}}, u"  TP-000012 "_s));
        QCOMPARE(t.numeroBon(), u"RP-000001"_s);
        QCOMPARE(t.bonOrigine, u"TP-000012"_s);
        QCOMPARE(stock(castel.id), 2.0);
        const Row j = journal(castel.id).first();
        QCOMPARE(RowReader::text(j, u"type_mouvement"_s), u"transfert_entree"_s);
        QCOMPARE(RowReader::text(j, u"motif"_s),
                 u"Réception RP-000001 de Dépôt Nord (bon TP-000012)"_s);
        QCOMPARE(RowReader::real(j, u"stock_avant"_s), -3.0);
    }

    // Zero, a negative quantity and 0.0004 all get the same refusal, as if nothing had been typed.
    // NaN gets its own message, and neither case writes anything.
    void quantitesNulles() {
        const Depot d = depot();
        const ArticleTransfert castel = produit(u"Castel"_s, 10);
        const QString avant = empreinte();
        for (double q : {0.0, -2.0, 0.0004}) {
            const EnregistrementTransfert r =
                service->enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, q}}));
            QCOMPARE(r.message, u"Aucune quantité saisie."_s);
        }
        QCOMPARE(
            service->enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, NAN}})).message,
            u"Quantité : nombre invalide."_s);
        QCOMPARE(empreinte(), avant);
        // Id 999999 matches no product, so even a reception, which needs no stock, is refused.
        ArticleTransfert disparu = castel;
        disparu.id = 999999;
        QCOMPARE(
            service->enregistrer(saisie(u"reception"_s, u"produits"_s, d, {{disparu, 1}})).message,
            u"Produit introuvable."_s);
        QCOMPARE(empreinte(), avant);
    }

    // What a note or a depot cannot be is refused with the field named, and nothing is
    // written.
    void refus_data() {
        // Each row names one bad field, and the message shows the limit or the id where one
        // applies.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message"); // %1: the retired depot's id
        QTest::newRow("note: unknown packaging type")
            << u"emballage inconnu"_s << u"Type d'emballage introuvable (n° 987654)."_s;
        QTest::newRow("note: unknown depot")
            << u"depot inconnu"_s << u"Dépôt introuvable (n° 987654)."_s;
        QTest::newRow("note: retired depot") << u"depot retire"_s << u"Dépôt inactif (n° %1)."_s;
        QTest::newRow("note: day 9999") << u"jour 9999"_s << u"Date du transfert hors limites."_s;
        QTest::newRow("note: no day") << u"sans jour"_s << u"Date du transfert hors limites."_s;
        QTest::newRow("note: huge quantity")
            << u"quantite enorme"_s << u"Quantité : valeur trop grande."_s;
        QTest::newRow("note: origin number beyond its column")
            << u"bon long"_s << u"Bon d'origine : texte trop long (100 caractères au plus)."_s;
        QTest::newRow("depot: edit of an unknown one")
            << u"modifier inconnu"_s << u"Dépôt introuvable (n° 987654)."_s;
        QTest::newRow("depot: town beyond its column")
            << u"ville longue"_s << u"Ville : texte trop long (100 caractères au plus)."_s;
        QTest::newRow("depot: switch of an unknown one")
            << u"activer inconnu"_s << u"Dépôt introuvable (n° 987654)."_s;
    }

    void refus() {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        const Depot d = depot();
        const Depot retire = depot(u"Ancien"_s);
        sql(u"UPDATE depots SET actif = 0 WHERE id = :id"_s, {{u"id"_s, retire.id}});
        ArticleTransfert casier = emballage();
        ArticleTransfert castel = produit(u"Castel"_s, 10);
        // 10000 characters overflows both the origin number and the town, each limited to 100
        // characters.
        const QString longue(10000, u'x');
        // The depots table joins the fingerprint, so refused depot edits are checked too.
        const QString avant = empreinte() + empreinteTables({u"SELECT * FROM depots"_s});

        QString refus;
        if (operation == u"modifier inconnu"_s) {
            refus = service->enregistrerDepot({}, nouveau(u"Cave"_s, QString(), 987654)).message;
        } else if (operation == u"ville longue"_s) {
            refus = service->enregistrerDepot({}, nouveau(u"Cave"_s, longue)).message;
        } else if (operation == u"activer inconnu"_s) {
            refus = service->setDepotActif(987654, false).message;
        } else {
            Depot cible = d;
            if (operation == u"depot inconnu"_s)
                cible.id = 987654;
            if (operation == u"depot retire"_s)
                cible = retire;
            if (operation == u"emballage inconnu"_s)
                casier.id = 987654;
            // Only the unknown-packaging case records a packaging note; every other case is a
            // product reception.
            const bool vides = operation == u"emballage inconnu"_s;
            SaisieTransfert s =
                saisie(u"reception"_s, vides ? u"emballages"_s : u"produits"_s, cible,
                       {{vides ? casier : castel, operation == u"quantite enorme"_s ? 1e13 : 2}},
                       operation == u"bon long"_s ? longue : u"TP-000001"_s);
            // A far-off year and a null date are refused with the same message.
            if (operation == u"jour 9999"_s)
                s.date = QDate(9999, 1, 1);
            if (operation == u"sans jour"_s)
                s.date = QDate();
            const EnregistrementTransfert r = service->enregistrer(s);
            QVERIFY(!r.enregistre);
            refus = r.message;
        }
        // Only the retired depot's message carries %1, which is filled here with that depot's id.
        QCOMPARE(refus, message.contains(u"%1"_s) ? message.arg(retire.id) : message);
        QCOMPARE(empreinte() + empreinteTables({u"SELECT * FROM depots"_s}), avant);
    }

    // The chosen day sets the date of createdAt, but the time of day is the server's at recording,
    // within 5 seconds of the CURTIME read just before. The history filters by that date: the note
    // is found on its day and not on the next.
    void noteDateeDUnJourPasse() {
        const Depot d = depot();
        const ArticleTransfert castel = produit(u"Castel"_s, 10);
        SaisieTransfert s = saisie(u"reception"_s, u"produits"_s, d, {{castel, 1}}, u"TP-1"_s);
        s.date = QDate(2026, 1, 15);
        const QTime serveur =
            QTime::fromString(RowReader::text(sql(u"SELECT CURTIME() AS t"_s).first(), u"t"_s));
        const Transfert t = enregistrer(s);
        QCOMPARE(t.createdAt->date(), QDate(2026, 1, 15));
        QVERIFY(std::abs(t.createdAt->time().secsTo(serveur)) < 5);
        FiltreTransferts f{u"reception"_s, QDate(2026, 1, 15), QDate(2026, 1, 15)};
        QCOMPARE(service->getTransferts(f).valeur->size(), 1);
        f.debut = f.fin = QDate(2026, 1, 16);
        QVERIFY(service->getTransferts(f).valeur->isEmpty());
    }

    // ---- empty packaging ----

    void emballages_data() {
        // When avant is -1, no stock row is inserted. Sending counts a missing row as 0 available
        // and writes nothing, while receiving onto a missing row creates it with the quantity
        // received.
        QTest::addColumn<double>("avant"); // -1: no row
        QTest::addColumn<QString>("sens");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<double>("apres");
        QTest::addColumn<QString>("refus");
        QTest::newRow("send without a row")
            << -1.0 << u"envoi"_s << 3.0 << -1.0
            << u"Stock insuffisant d'emballages vides « Casier » : 0 disponible(s), 3 demandé(s)."_s;
        QTest::newRow("send beyond the count")
            << 2.0 << u"envoi"_s << 2.5 << 2.0
            << u"Stock insuffisant d'emballages vides « Casier » : 2 disponible(s), 2.50 demandé(s)."_s;
        QTest::newRow("send within the count") << 8.0 << u"envoi"_s << 8.0 << 0.0 << QString();
        QTest::newRow("receive without a row") << -1.0 << u"reception"_s << 3.0 << 3.0 << QString();
        QTest::newRow("receive onto a row") << 4.0 << u"reception"_s << 3.0 << 7.0 << QString();
    }

    void emballages() {
        QFETCH(double, avant);
        QFETCH(QString, sens);
        QFETCH(double, quantite);
        QFETCH(double, apres);
        QFETCH(QString, refus);
        const Depot d = depot();
        const ArticleTransfert casier = emballage();
        if (avant >= 0)
            sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
                "VALUES (:e, :q, 5)"_s,
                {{u"e"_s, casier.id}, {u"q"_s, avant}});
        const EnregistrementTransfert r =
            service->enregistrer(saisie(sens, u"emballages"_s, d, {{casier, quantite}}, u"B"_s));
        QCOMPARE(r.message, refus);
        QCOMPARE(vides(casier.id), apres);
        // Packaging notes write no stock movements. The count is compared as the string value the
        // query result holds.
        QCOMPARE(sql(u"SELECT COUNT(*) AS n FROM mouvements_stock"_s).first().value(u"n"_s),
                 QVariant(u"0"_s));
        if (refus.isEmpty()) {
            // Lines of a packaging note carry the unit "emballage" and the type's id.
            QCOMPARE(r.transfert->lignes.first().unite, u"emballage"_s);
            QCOMPARE(r.transfert->lignes.first().emballageId, std::optional<int>(casier.id));
        }
    }

    // A packaging note holds its types' shared lock from before their stock until it ends. Held
    // on the stock of its first type (by a third workstation), a note bringing in two types
    // waits with both types read; the deletion of the second type on another workstation waits
    // for the note, then finds its crates in the shop and is refused. Without the shared lock
    // the deletion would go through and the crates land in the stock of a deleted type.
    void emballagesLusAvantLeStock() {
        const Depot d = depot();
        const ArticleTransfert casier = emballage(u"Casier"_s);
        const ArticleTransfert bouteilles = emballage(u"Bouteilles"_s);
        // Asserts the id order the scenario rests on: casier, the type whose stock row is held,
        // has the lower id.
        QVERIFY(casier.id < bouteilles.id);
        // Only casier gets a stock row, at 0, so the held FOR UPDATE has a row to lock. Bouteilles
        // has no row until the note creates it with 2.
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 0)"_s,
            {{u"e"_s, casier.id}});
        // A separate workstation, with its own connection and a super_admin session, runs the
        // deletion.
        PosteDeTest bureau({.role = u"super_admin"_s});
        ParametresService parametres(bureau.db(), bureau.auth());
        EnregistrementTransfert r;
        bool supprime = true;
        ChangementTenu stockCasier(
            {u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e FOR UPDATE"_s},
            {{u"e"_s, casier.id}});
        // Supprime starts true, so a deletion that never ran could not pass for a refusal.
        stockCasier.pendant({[&] {
                                 r = service->enregistrer(saisie(u"reception"_s, u"emballages"_s, d,
                                                                 {{casier, 1}, {bouteilles, 2}}));
                             },
                             [&] { supprime = parametres.supprimerEmballage(bouteilles.id); }});
        QVERIFY2(r.transfert, qPrintable(r.message));
        QVERIFY(!supprime);
        // The refusal counts 2 in the shop because the note's bouteilles were committed before the
        // deletion checked its stock.
        QCOMPARE(parametres.dernierEchec().message,
                 u"« Bouteilles » ne peut pas être supprimé : il est encore compté (magasin : 2). "
                 "Rendez-le inactif pour le retirer des listes."_s);
        QCOMPARE(vides(bouteilles.id), 2.0);
        QCOMPARE(
            sql(u"SELECT COUNT(*) AS n FROM emballages WHERE id = :e"_s, {{u"e"_s, bouteilles.id}})
                .first()
                .value(u"n"_s),
            QVariant(u"1"_s));
    }

    // ---- cancellation ----

    void annulerEnvoiRemetLeStockUneFois() {
        // Stock 10 with 4 sent gives 6, and cancelling gives back 10. The cancellation marks the
        // existing movement annule instead of writing a reverse one, so the journal keeps one
        // entry.
        const Depot d = depot();
        const ArticleTransfert castel = produit(u"Castel"_s, 10);
        const Transfert t = enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, 4}}));
        QCOMPARE(stock(castel.id), 6.0);
        QVERIFY(service->annuler(t.id).success);
        QCOMPARE(stock(castel.id), 10.0);
        const Row n = note(t.id);
        QCOMPARE(RowReader::text(n, u"statut"_s), u"annule"_s);
        QCOMPARE(RowReader::integer(n, u"annule_par"_s), qint64(userId));
        QCOMPARE(RowReader::text(n, u"annule_agent_nom_cache"_s), u"Awa Diallo"_s);
        QVERIFY(!RowReader::isNull(n, u"annule_at"_s));
        const QList<Row> j = journal(castel.id);
        QCOMPARE(j.size(), 1);
        QCOMPARE(RowReader::text(j[0], u"statut"_s), u"annule"_s);

        // A second cancellation is refused by number and moves nothing; an unknown id gets its own
        // message.
        const Resultat encore = service->annuler(t.id);
        QCOMPARE(encore.message, u"TP-000001 est déjà annulé."_s);
        QCOMPARE(stock(castel.id), 10.0);
        QCOMPARE(service->annuler(424242).message, u"Transfert introuvable."_s);
    }

    void annulerReception_data() {
        // After receiving 5, the stock is set to reste, and cancelling takes the 5 back. It is
        // refused when reste is below 5 (2 or 1.50), and otherwise leaves 2 or 0.
        QTest::addColumn<QString>("nature");
        QTest::addColumn<double>("reste"); // what is left after part of the goods went
        QTest::addColumn<QString>("refus");
        QTest::newRow("products gone")
            << u"produits"_s << 2.0
            << u"Annulation impossible : il ne reste que 2 « Castel » en stock (5 reçu(s))."_s;
        QTest::newRow("products restocked since") << u"produits"_s << 7.0 << QString();
        QTest::newRow("products all there") << u"produits"_s << 5.0 << QString();
        QTest::newRow("empties gone") << u"emballages"_s << 1.5
                                      << u"Annulation impossible : il ne reste que 1.50 "
                                         "emballage(s) vide(s) « Castel » (5 reçu(s))."_s;
        QTest::newRow("empties all there") << u"emballages"_s << 5.0 << QString();
    }

    void annulerReception() {
        QFETCH(QString, nature);
        QFETCH(double, reste);
        QFETCH(QString, refus);
        const Depot d = depot();
        const bool produits = nature == u"produits"_s;
        // The packaging type gets the product's name, so both refusal texts quote one name.
        const ArticleTransfert a = produits ? produit(u"Castel"_s, 0) : emballage(u"Castel"_s);
        const Transfert t = enregistrer(saisie(u"reception"_s, nature, d, {{a, 5}}, u"TP-9"_s));
        // The count is set directly, without any movement, before the fingerprint is taken.
        if (produits)
            sql(u"UPDATE tarifs SET stock_actuel = :q WHERE id = :id"_s,
                {{u"q"_s, reste}, {u"id"_s, a.id}});
        else
            sql(u"UPDATE stock_emballages SET qte_magasin = :q WHERE emballage_id = :id"_s,
                {{u"q"_s, reste}, {u"id"_s, a.id}});
        const QString avant = empreinte();
        const Resultat r = service->annuler(t.id);
        QCOMPARE(r.message, refus);
        if (!refus.isEmpty()) {
            QCOMPARE(empreinte(), avant);
            return;
        }
        QCOMPARE(produits ? stock(a.id) : vides(a.id), reste - 5);
        QCOMPARE(RowReader::text(note(t.id), u"statut"_s), u"annule"_s);
    }

    // The 5 empties a cancelled send puts back go to a packaging type removed since the send
    // (the shop had none left, nothing counted it), before the cancellation or on another
    // workstation while it runs: refused naming the type, nothing written, rather than a stock
    // row of a type that no longer exists. The type still there, the empties come back.
    void annulerEnvoiDUnTypeSupprime_data() { lignesTypeSupprime(); }
    void annulerEnvoiDUnTypeSupprime() {
        // Avant deletes the type before the cancellation, and pendant deletes it on another
        // connection while the cancellation runs. The cancellation succeeds only when neither
        // happens.
        QFETCH(bool, avant);
        QFETCH(bool, pendant);
        const Depot d = depot();
        const ArticleTransfert casier = emballage();
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 5)"_s,
            {{u"e"_s, casier.id}});
        const Transfert t = enregistrer(saisie(u"envoi"_s, u"emballages"_s, d, {{casier, 5}}));
        QCOMPARE(vides(casier.id), 0.0);
        // The deletion can go through because the send left the shop count at 0.
        const QString suppression = u"DELETE FROM emballages WHERE id = :e"_s;
        if (avant)
            sql(suppression, {{u"e"_s, casier.id}});
        const QString etatAvant = empreinte();

        Resultat r;
        // Without pendant, the held statement is a plain SELECT 1, so every case runs the
        // cancellation through the same ChangementTenu path.
        ChangementTenu autre({pendant ? suppression : u"SELECT 1"_s}, {{u"e"_s, casier.id}});
        autre.pendant([&] { r = service->annuler(t.id); });

        if (!avant && !pendant) {
            QVERIFY2(r.success, qPrintable(r.message));
            QCOMPARE(vides(casier.id), 5.0);
            QCOMPARE(RowReader::text(note(t.id), u"statut"_s), u"annule"_s);
            return;
        }
        QVERIFY(!r.success);
        QCOMPARE(r.message, u"Annulation impossible : le type d'emballage « Casier » a été "
                            "supprimé depuis le transfert."_s);
        QCOMPARE(empreinte(), etatAvant);
    }

    // Another workstation cancels the same note and commits while this one waits on the
    // note's row: the stock comes back once.
    void annulationParDeuxPostes() {
        // The other workstation cancels by hand: it locks the note, adds the 4 back and marks it
        // annule, then commits 300 ms later from a thread. The service waits on the same row, then
        // reads annule and refuses, so the stock ends at 10, not 14.
        const Depot d = depot();
        const ArticleTransfert castel = produit(u"Castel"_s, 10);
        const Transfert t = enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, 4}}));
        Connexion poste(TestDatabase::parametres());
        QCOMPARE(poste.ouvrir(), QString());
        poste.query(u"START TRANSACTION"_s);
        poste.query(u"SELECT statut FROM transferts WHERE id = :id FOR UPDATE"_s,
                    {{u"id"_s, t.id}});
        poste.query(u"UPDATE tarifs SET stock_actuel = stock_actuel + 4 WHERE id = :id"_s,
                    {{u"id"_s, castel.id}});
        poste.query(u"UPDATE transferts SET statut = 'annule' WHERE id = :id"_s, {{u"id"_s, t.id}});
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            poste.query(u"COMMIT"_s);
        });
        const Resultat r = service->annuler(t.id);
        commit.join();
        QCOMPARE(r.message, u"TP-000001 est déjà annulé."_s);
        QCOMPARE(stock(castel.id), 10.0);
    }

    // ---- rights ----

    void droits_data() {
        // Pairs of rows show that each code is specific: the one that allows sending products
        // refuses sending empties, and the one for cancelling receptions refuses cancelling sends.
        // The list is handed to SessionTest as it stands.
        QTest::addColumn<QString>("permissions"); // "-": nobody signed in; "rôle": the role's
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("permise");
        QTest::newRow("send products with 1405") << u"[14,1405]"_s << u"TP"_s << true;
        QTest::newRow("send empties with 1405") << u"[14,1405]"_s << u"TE"_s << false;
        QTest::newRow("receive products with 1407") << u"[14,1407]"_s << u"RP"_s << true;
        QTest::newRow("receive empties with 1408") << u"[14,1408]"_s << u"RE"_s << true;
        QTest::newRow("cancel a send with 1411") << u"[14,1411]"_s << u"annuler TP"_s << true;
        QTest::newRow("cancel a send with 1412") << u"[14,1412]"_s << u"annuler TP"_s << false;
        QTest::newRow("cancel a reception with 1412") << u"[14,1412]"_s << u"annuler RP"_s << true;
        QTest::newRow("create a depot with 1403") << u"[14,1403]"_s << u"créer"_s << false;
        QTest::newRow("create a depot with 1402") << u"[14,1402]"_s << u"créer"_s << true;
        QTest::newRow("edit a depot with 1403") << u"[14,1403]"_s << u"modifier"_s << true;
        QTest::newRow("switch a depot with 1402") << u"[14,1402]"_s << u"désactiver"_s << false;
        QTest::newRow("switch a depot with 1404") << u"[14,1404]"_s << u"désactiver"_s << true;
        QTest::newRow("a cashier's role") << u"rôle"_s << u"TP"_s << false;
        QTest::newRow("nobody signed in: send") << u"-"_s << u"TP"_s << false;
        QTest::newRow("nobody signed in: cancel") << u"-"_s << u"annuler RP"_s << false;
        QTest::newRow("nobody signed in: depot") << u"-"_s << u"créer"_s << false;
    }

    void droits() {
        QFETCH(QString, permissions);
        QFETCH(QString, operation);
        QFETCH(bool, permise);
        // Both notes are recorded under init's session, before the session under test replaces it,
        // so each cancellation has a target.
        const Depot d = depot();
        const ArticleTransfert castel = produit(u"Castel"_s, 10);
        const ArticleTransfert casier = emballage();
        const Transfert tp = enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, 1}}));
        const Transfert rp =
            enregistrer(saisie(u"reception"_s, u"produits"_s, d, {{castel, 1}}, u"B"_s));

        // A new AuthService starts with nobody signed in, which the "-" rows keep.
        auth = std::make_unique<AuthService>(db());
        service = std::make_unique<TransfertService>(db(), *auth);
        // The cashier role alone, without a list, does not allow sending products.
        if (permissions == u"rôle"_s)
            SessionTest::connecter(*auth, {.role = u"caissier"_s});
        else if (permissions != u"-"_s)
            SessionTest::connecter(*auth, {.role = u"caissier"_s, .permissions = permissions});

        QString message;
        // Every note sends or receives 1 unit with origin B. A permitted note succeeds and so
        // answers an empty message.
        const auto note = [&](const QString &sens, const QString &nature) {
            return service
                ->enregistrer(saisie(sens, nature, d,
                                     {{nature == u"produits"_s ? castel : casier, 1}}, u"B"_s))
                .message;
        };
        if (operation == u"TP"_s)
            message = note(u"envoi"_s, u"produits"_s);
        else if (operation == u"TE"_s)
            message = note(u"envoi"_s, u"emballages"_s);
        else if (operation == u"RP"_s)
            message = note(u"reception"_s, u"produits"_s);
        else if (operation == u"RE"_s)
            message = note(u"reception"_s, u"emballages"_s);
        else if (operation == u"annuler TP"_s)
            message = service->annuler(tp.id).message;
        else if (operation == u"annuler RP"_s)
            message = service->annuler(rp.id).message;
        else if (operation == u"créer"_s)
            message = service->enregistrerDepot({}, nouveau(u"Cave Sud"_s)).message;
        else if (operation == u"modifier"_s)
            message = service->enregistrerDepot(d, nouveau(u"Nord 2"_s, QString(), d.id)).message;
        else
            message = service->setDepotActif(d.id, false).message;

        static const QHash<QString, int> droitDe{
            {u"TP"_s, SousDroit::TransfertsProduits},
            {u"TE"_s, SousDroit::TransfertsEmballages},
            {u"RP"_s, SousDroit::TransfertsReceptionProduits},
            {u"RE"_s, SousDroit::TransfertsReceptionEmballages},
            {u"annuler TP"_s, SousDroit::TransfertsAnnulerTransfert},
            {u"annuler RP"_s, SousDroit::TransfertsAnnulerReception},
            {u"créer"_s, SousDroit::TransfertsCreerDepot},
            {u"modifier"_s, SousDroit::TransfertsModifierDepot},
            {u"désactiver"_s, SousDroit::TransfertsActiverDepot}};
        // The expected message is empty when the operation is permitted and the not-signed-in
        // message when nobody is signed in. Otherwise it is the refusal GardeAcces builds for the
        // operation's sub-right.
        const QString attendu = permise ? QString()
                                : permissions == u"-"_s
                                    ? u"Aucun utilisateur connecté"_s
                                    : GardeAcces::messageDroitRefuse(droitDe.value(operation));
        QCOMPARE(message, attendu);
    }

    // ---- depots ----

    void depots() {
        // Names and towns are trimmed before storing. getDepots(true) also lists inactive depots,
        // in name order while all are active, so the third is the first depot created, with its
        // town.
        QVERIFY(service->enregistrerDepot({}, nouveau(u"  Dépôt Nord "_s, u" Parakou "_s)).success);
        QVERIFY(service->enregistrerDepot({}, nouveau(u"Cave Sud"_s)).success);
        QVERIFY(service->enregistrerDepot({}, nouveau(u"Annexe"_s)).success);
        QList<Depot> tous = *service->getDepots(true).valeur;
        QCOMPARE(tous.size(), 3);
        const Depot nord = tous.at(2);
        QCOMPARE(nord.libelle(), u"Dépôt Nord (Parakou)"_s);
        QVERIFY(nord.actif);

        // A blank name is refused. The duplicate check compares trimmed names regardless of case
        // and quotes the typed name without its spaces.
        QCOMPARE(service->enregistrerDepot({}, nouveau(u"   "_s)).message,
                 u"Le nom du dépôt est obligatoire."_s);
        QCOMPARE(service->enregistrerDepot({}, nouveau(u" dépôt nord"_s)).message,
                 u"Un dépôt nommé « dépôt nord » existe déjà."_s);
        // Saving a depot under its own name passes the duplicate check; taking another depot's
        // name does not. The phone is trimmed to 97.
        Depot edite = nord;
        edite.telephone = u" 97 "_s;
        QVERIFY(service->enregistrerDepot(nord, edite).success);
        edite.nom = u"Cave Sud"_s;
        QCOMPARE(service->enregistrerDepot(nord, edite).message,
                 u"Un dépôt nommé « Cave Sud » existe déjà."_s);

        // After the first depot is switched off, the active list keeps name order without it, and
        // the full list puts it last, after the active ones.
        QVERIFY(service->setDepotActif(tous.at(0).id, false).success);
        QStringList actifs;
        const QList<Depot> listes = *service->getDepots().valeur;
        for (const Depot &dep : listes)
            actifs << dep.nom;
        QCOMPARE(actifs, (QStringList{u"Cave Sud"_s, u"Dépôt Nord"_s}));
        tous = *service->getDepots(true).valeur;
        QCOMPARE(tous.last().nom, u"Annexe"_s);
        QVERIFY(!tous.last().actif);
        QCOMPARE(tous.at(1).telephone, u"97"_s);
    }

    // Inactive products and inactive packaging types are left out. Products come in name order
    // with the name of their packaging, empty when they have none. A packaging type's stock is its
    // shop count, 12.5 here, or 0 without a row, and its unit follows its type, so the palette
    // reads palette.
    void articles() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int palette = DonneesTest::emballage({.nom = u"Palette"_s, .type = u"palette"_s});
        DonneesTest::emballage({.nom = u"Ancien"_s, .actif = false});
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 12.5)"_s,
            {{u"e"_s, casier}});
        produit(u"Flag"_s, 3, casier);
        produit(u"Castel"_s, 7.5);
        DonneesTest::produit({.nom = u"Retiré"_s, .actif = false});

        const QList<ArticleTransfert> p = *service->getProduits().valeur;
        QCOMPARE(p.size(), 2);
        QCOMPARE(p[0].nom, u"Castel"_s);
        QCOMPARE(p[0].stock, 7.5);
        QCOMPARE(p[0].emballageNom, QString());
        QCOMPARE(p[1].emballageNom, u"Casier"_s);
        QCOMPARE(p[1].emballageId, std::optional<int>(casier));

        const QList<ArticleTransfert> e = *service->getEmballagesVides().valeur;
        QCOMPARE(e.size(), 2);
        QCOMPARE(e[0].stock, 12.5);
        QCOMPARE(e[0].unite, u"emballage"_s);
        QCOMPARE(e[1].id, palette);
        QCOMPARE(e[1].unite, u"palette"_s);
        QCOMPARE(e[1].stock, 0.0);
    }

    // ---- history ----

    void recherche_data() {
        // Results come newest first. Digits match the note number whatever prefix is typed, so
        // RP-12 finds the sends numbered 12. Text matches the depot label regardless of case, the
        // agent and the line designations, but not the notes field holding the carrier.
        // Surrounding spaces are trimmed, and a typed underscore matches any one character, which
        // finds Casier. Digits too large for an integer find nothing, a blank search finds every
        // note of the sens in the period, and a reception's origin note matches as well as its own
        // number.
        QTest::addColumn<QString>("sens");
        QTest::addColumn<QString>("nature"); // empty: all
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("trouves");
        const QStringList douze{u"TE-000012"_s, u"TP-000012"_s};
        QTest::newRow("number") << u"envoi"_s << QString() << u"12"_s << douze;
        QTest::newRow("note number") << u"envoi"_s << QString() << u"TP-000012"_s << douze;
        QTest::newRow("other prefix") << u"envoi"_s << QString() << u"RP-12"_s << douze;
        QTest::newRow("nature filter")
            << u"envoi"_s << u"produits"_s << u"12"_s << QStringList{u"TP-000012"_s};
        QTest::newRow("depot label, any case")
            << u"envoi"_s << QString() << u"dépôt"_s << QStringList{u"TP-000012"_s};
        QTest::newRow("agent") << u"envoi"_s << QString() << u"Jean"_s
                               << QStringList{u"TP-000003"_s};
        QTest::newRow("product") << u"envoi"_s << QString() << u"Flag"_s
                                 << QStringList{u"TP-000003"_s};
        QTest::newRow("carrier is not searched")
            << u"envoi"_s << QString() << u"Koffi"_s << QStringList();
        QTest::newRow("typed wildcard")
            << u"envoi"_s << QString() << u" C_sier "_s << QStringList{u"TE-000012"_s};
        QTest::newRow("digits beyond an integer")
            << u"envoi"_s << QString() << u"99999999999999999999"_s << QStringList();
        QTest::newRow("blank") << u"envoi"_s << QString() << u"   "_s
                               << QStringList{u"TE-000012"_s, u"TP-000012"_s, u"TP-000003"_s};
        QTest::newRow("origin note or number") << u"reception"_s << QString() << u"TP-000012"_s
                                               << QStringList{u"RP-000012"_s, u"RP-000005"_s};
    }

    void recherche() {
        QFETCH(QString, sens);
        QFETCH(QString, nature);
        QFETCH(QString, texte);
        QFETCH(QStringList, trouves);
        // Writes notes and lines directly, bypassing numbering and stock. Each note gets one line
        // of 2 units and the same notes text naming a carrier, which the search must ignore.
        const auto inserer = [](const QString &s, const QString &n, int numero,
                                const QString &depot, const QString &quand, const QString &origine,
                                const QString &agent, const QString &article) {
            const int id = static_cast<int>(
                sql(u"INSERT INTO transferts (sens, nature, numero, depot_nom_cache, bon_origine, "
                    "notes, agent_nom_cache, created_at) VALUES (:s, :n, :num, :d, :o, "
                    "'Koffi, camion AB-12', :a, :q)"_s,
                    {{u"s"_s, s},
                     {u"n"_s, n},
                     {u"num"_s, numero},
                     {u"d"_s, depot},
                     {u"o"_s, origine},
                     {u"a"_s, agent},
                     {u"q"_s, quand}})
                    .lastInsertId);
            sql(u"INSERT INTO transfert_lignes (transfert_id, designation_cache, quantite) "
                "VALUES (:t, :d, 2)"_s,
                {{u"t"_s, id}, {u"d"_s, article}});
        };
        inserer(u"envoi"_s, u"produits"_s, 12, u"Dépôt Nord"_s, u"2026-05-03 10:00:00"_s, {},
                u"Awa"_s, u"Castel"_s);
        inserer(u"envoi"_s, u"emballages"_s, 12, u"Cave Sud"_s, u"2026-05-03 11:00:00"_s, {},
                u"Awa"_s, u"Casier"_s);
        inserer(u"envoi"_s, u"produits"_s, 3, u"Cave Sud"_s, u"2026-05-01 09:00:00"_s, {},
                u"Jean Dupont"_s, u"Flag"_s);
        inserer(u"reception"_s, u"produits"_s, 12, u"Dépôt Nord"_s, u"2026-05-04 09:00:00"_s,
                u"TP-000044"_s, u"Awa"_s, u"Castel"_s);
        inserer(u"reception"_s, u"produits"_s, 5, u"Cave Sud"_s, u"2026-05-02 09:00:00"_s,
                u"TP-000012"_s, u"Awa"_s, u"Castel"_s);

        // The period covers the whole month, so every note inserted above falls in it, and sens
        // alone splits sends from receptions.
        FiltreTransferts f{sens, QDate(2026, 5, 1), QDate(2026, 5, 31)};
        if (!nature.isEmpty())
            f.nature = nature;
        f.recherche = texte;
        const Reponse<QList<Transfert>> r = service->getTransferts(f);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QStringList numeros;
        for (const Transfert &t : *r.valeur) {
            numeros << t.numeroBon();
            // Each result comes back with its line.
            QCOMPARE(t.lignes.size(), 1);
        }
        QCOMPARE(numeros, trouves);
    }

    // Three notes are dated the day before the period, its last day and the day after. Only the
    // middle one, number 2, is found: the last day counts, and the days on either side do not. The
    // cancelled note shows with no status filter and with annule, while valide finds nothing.
    void periodeEtStatut() {
        const Depot d = depot();
        const ArticleTransfert castel = produit(u"Castel"_s, 10);
        SaisieTransfert s = saisie(u"envoi"_s, u"produits"_s, d, {{castel, 1}});
        s.date = QDate(2026, 4, 30);
        enregistrer(s);
        s.date = QDate(2026, 5, 31);
        const Transfert mai = enregistrer(s);
        s.date = QDate(2026, 6, 1);
        enregistrer(s);
        QVERIFY(service->annuler(mai.id).success);
        const auto numeros = [&](std::optional<QString> statut) {
            FiltreTransferts f{u"envoi"_s, QDate(2026, 5, 1), QDate(2026, 5, 31)};
            f.statut = statut;
            QStringList n;
            const QList<Transfert> notes = *service->getTransferts(f).valeur;
            for (const Transfert &t : notes)
                n << t.numeroBon() + u' ' + t.statut;
            return n;
        };
        QCOMPARE(numeros(std::nullopt), QStringList{u"TP-000002 annule"_s});
        QCOMPARE(numeros(u"annule"_s), QStringList{u"TP-000002 annule"_s});
        QCOMPARE(numeros(u"valide"_s), QStringList());
    }

    // The note is stored and its stock moved even when it cannot be read back afterwards:
    // the answer says so, so that the form does not record it twice.
    void noteIntrouvableApresEnregistrement() {
        const Depot d = depot();
        const ArticleTransfert castel = produit(u"Castel"_s, 10);
        const QString base = TestDatabase::base();
        // With the emballages table renamed, recording still stores the note and takes 4 from
        // stock, but reading it back fails. The scope guard restores the name even when a check
        // fails, so later tests find the table.
        TestDatabase::admin(u"RENAME TABLE emballages TO emballages_cache"_s, base);
        auto remettre = qScopeGuard([base] {
            TestDatabase::admin(u"RENAME TABLE emballages_cache TO emballages"_s, base);
        });
        // The failed read is logged with this prefix, and ignoreMessage keeps it out of the
        // output.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^TransfertService error: "_s));
        const EnregistrementTransfert r =
            service->enregistrer(saisie(u"envoi"_s, u"produits"_s, d, {{castel, 4}}));
        QVERIFY(r.enregistre);
        QVERIFY(!r.transfert);
        QCOMPARE(r.message, u"Transfert enregistré mais introuvable."_s);
        QCOMPARE(stock(castel.id), 6.0);
    }

    // ---- messages ----

    void messageErreur_data() {
        // Refusals from TransfertException or SaisieRefusee pass their text through unchanged and
        // are not logged. Database errors and other errors get the generic prefix and are logged
        // with the same detail. The unreachable-database text does not include the host given to
        // the exception.
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("attendu");
        QTest::addColumn<bool>("journalise");
        QTest::newRow("refusal") << u"transfert"_s << u"Produit introuvable."_s << false;
        QTest::newRow("refused number")
            << u"saisie"_s << u"Quantité : valeur trop grande."_s << false;
        QTest::newRow("database") << u"base"_s
                                  << u"Erreur lors de l'opération : Base de données inaccessible"_s
                                  << true;
        QTest::newRow("other") << u"autre"_s << u"Erreur lors de l'opération : boom"_s << true;
    }

    void messageErreur() {
        QFETCH(QString, genre);
        QFETCH(QString, attendu);
        QFETCH(bool, journalise);
        // The logged line is TransfertService error: followed by the shown detail, which is
        // attendu with its prefix cut off.
        if (journalise)
            QTest::ignoreMessage(
                QtDebugMsg, qPrintable(u"TransfertService error: "_s +
                                       attendu.mid(u"Erreur lors de l'opération : "_s.size())));
        QString texte;
        if (genre == u"transfert"_s)
            texte = TransfertService::messageErreur(TransfertException(u"Produit introuvable."_s));
        else if (genre == u"saisie"_s)
            texte =
                TransfertService::messageErreur(SaisieRefusee(u"Quantité : valeur trop grande."_s));
        else if (genre == u"base"_s)
            texte = TransfertService::messageErreur(BaseInaccessibleException(u"srv"_s));
        else
            texte = TransfertService::messageErreur(std::runtime_error("boom"));
        QCOMPARE(texte, attendu);
    }

    // _fmt writes whole values without decimals, zero and negatives included, and the other values
    // here with exactly two decimals and a dot, as the refusal messages above use.
    void fmt_data() {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("texte");
        QTest::newRow("whole") << 12.0 << u"12"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
        QTest::newRow("negative") << -3.0 << u"-3"_s;
        QTest::newRow("half") << 12.5 << u"12.50"_s;
        QTest::newRow("large decimal") << 1234.25 << u"1234.25"_s;
    }

    void fmt() {
        QFETCH(double, quantite);
        QFETCH(QString, texte);
        QCOMPARE(TransfertService::_fmt(quantite), texte);
    }
};

// No GUI application object is created, since the service runs without one.
QTEST_GUILESS_MAIN(TestTransfertService)
#include "test_transfert_service.moc"
