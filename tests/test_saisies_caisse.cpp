// What the register's writes refuse before they write: counts and amounts that are not
// numbers, below zero or beyond their column; banks, accounts and registers that do not
// exist or do not go together; modes and kinds outside their set; days outside 2000 …
// tomorrow; blank or oversized texts. Each refusal names its field, nothing is stored and
// a register being closed stays locked.
#include "models/caisse/caisse_arret_data.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/caisse/depenses_service.h"
#include "services/caisse/versement_bancaire_service.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The service of the test database, shared with the three services under test, so fingerprints and
// inserts see their writes.
DatabaseService &db() {
    return TestDatabase::service();
}

// lastInsertId is narrowed to int, since the fixture keeps its ids as int.
int inserer(const QString &sql, const QVariantMap &valeurs = {}) {
    return static_cast<int>(db().query(sql, valeurs).lastInsertId);
}

// The queries whose fingerprint must not change across a refused write. Reading verrouillee_par
// puts the register's lock under the check, so a refusal that released the lock would make the
// fingerprints differ.
const QStringList kTables{u"SELECT id, verrouillee_par FROM caisses"_s,
                          u"SELECT * FROM caisses_arrets"_s,
                          u"SELECT * FROM stock_snapshots_arret"_s,
                          u"SELECT * FROM versements_bancaires"_s, u"SELECT * FROM depenses"_s};

// The rows the cases point at: an active bank with its account, another bank with its own,
// an inactive bank, and the user's register, locked in the user's name for the closing.
struct Fixture {
    int caisse = 0;
    int banque = 0;
    // compte belongs to banque. compteAutre belongs to a second active bank, and it is the one
    // used for the "account of another bank" refusal.
    int compte = 0;
    int compteAutre = 0;
    int banqueInactive = 0;
};

} // namespace

class TestSaisiesCaisse : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    CaisseService caisse{TestDatabase::service(), auth};
    VersementBancaireService versements{TestDatabase::service(), auth};
    DepensesService depenses{TestDatabase::service(), auth};

    // The admin session is opened on the fixture's register, so the services work on that
    // register. The inactive bank alone sets actif to 0; the others take the column's default. If
    // locking fails, qFatal stops the whole run, because every case assumes the register is locked
    // for the closing.
    Fixture preparer() {
        Fixture f;
        f.caisse = DonneesTest::caisse({.nom = u"Comptoir"_s});
        SessionTest::ouvrir(auth, {.role = u"admin"_s, .caisseId = f.caisse});
        f.banque = inserer(u"INSERT INTO banques (nom) VALUES ('SGBCI')"_s);
        f.compte = inserer(u"INSERT INTO comptes_bancaires (banque_id, numero_compte) "
                           "VALUES (:b, 'CI-001')"_s,
                           {{u"b"_s, f.banque}});
        const int autre = inserer(u"INSERT INTO banques (nom) VALUES ('Ecobank')"_s);
        f.compteAutre = inserer(u"INSERT INTO comptes_bancaires (banque_id, numero_compte) "
                                "VALUES (:b, 'EC-9')"_s,
                                {{u"b"_s, autre}});
        f.banqueInactive = inserer(u"INSERT INTO banques (nom, actif) VALUES ('Fermée', 0)"_s);
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
        if (!caisse.bloquerCaisse(f.caisse).success)
            qFatal("the register could not be locked for the closing");
        return f;
    }

    // The write with the hostile value in `champ`; its answer.
    Resultat ecrire(const QString &operation, const QString &champ, const QVariant &v,
                    const Fixture &f) {
        // A deposit that would be accepted, with only `champ` replaced. The words "inactive" and
        // "autre" stand for fixture rows whose ids are known only after insertion, and any other
        // value is taken as a raw id, such as 9999.
        if (operation == u"versement"_s) {
            SaisieVersement s{.date = QDate::currentDate(),
                              .banqueId = f.banque,
                              .compteBancaireId = f.compte,
                              .montant = 5000};
            if (champ == u"banque"_s)
                s.banqueId = v.toString() == u"inactive"_s ? f.banqueInactive : v.toInt();
            else if (champ == u"compte"_s)
                s.compteBancaireId = v.toString() == u"autre"_s ? f.compteAutre : v.toInt();
            else if (champ == u"mode"_s)
                s.mode = v.toString();
            else if (champ == u"date"_s)
                s.date = v.toDate();
            else if (champ == u"montant"_s)
                s.montant = v.toDouble();
            else if (champ == u"reference"_s)
                s.reference = v.toString();
            return versements.saveVersement(s);
        }
        // An expense that would be accepted: today, a description and 2 500, with only `champ`
        // replaced.
        if (operation == u"depense"_s) {
            SaisieDepense s;
            s.date = QDate::currentDate();
            s.description = u"Carburant"_s;
            s.montant = 2500;
            if (champ == u"date"_s)
                s.date = v.toDate();
            else if (champ == u"type"_s)
                s.type = v.toString();
            else if (champ == u"mode"_s)
                s.modeReglement = v.toString();
            else if (champ == u"description"_s)
                s.description = v.toString();
            else if (champ == u"beneficiaire"_s)
                s.beneficiaire = v.toString();
            else if (champ == u"montant"_s)
                s.montant = v.toDouble();
            return depenses.saveDepense(s);
        }
        // Any other operation, "arret" among them, closes the register. Every count is 0, the
        // notes are empty and the register is the fixture's, with only `champ` replaced. "caisse"
        // swaps in the raw id.
        double especes = 0, mobile = 0, carte = 0, cheque = 0;
        QString notes;
        int id = f.caisse;
        if (champ == u"especes"_s)
            especes = v.toDouble();
        else if (champ == u"mobile"_s)
            mobile = v.toDouble();
        else if (champ == u"carte"_s)
            carte = v.toDouble();
        else if (champ == u"cheque"_s)
            cheque = v.toDouble();
        else if (champ == u"notes"_s)
            notes = v.toString();
        else if (champ == u"caisse"_s)
            id = v.toInt();
        // The counts go in the order carte, cheque, especes, mobile, which is not the order of the
        // locals above. Keep this order when changing the call.
        return caisse.fermerCaisseArret(id, u"Comptoir"_s, CaisseArretData{}, carte, cheque,
                                        especes, mobile, notes);
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"saisies_caisse"_s); }
    // The tables are emptied before each row, so preparer() builds fresh banks, accounts and a
    // freshly locked register every time.
    void init() { TestDatabase::vider(); }

    void refus_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QVariant>("valeur");
        // "%1": the id of the fixture's row.
        QTest::addColumn<QString>("message");
        // NaN and infinity must come back as "nombre invalide". 1e20 is finite and is refused as
        // too large instead.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const QString long10k(10000, u'x');

        // The closing's counts and notes.
        QTest::newRow("closing: NaN cash") << u"arret"_s << u"especes"_s << QVariant(nan)
                                           << u"Espèces comptées : nombre invalide."_s;
        QTest::newRow("closing: infinite card")
            << u"arret"_s << u"carte"_s << QVariant(inf) << u"Carte comptée : nombre invalide."_s;
        QTest::newRow("closing: negative mobile money")
            << u"arret"_s << u"mobile"_s << QVariant(-1.0)
            << u"Mobile compté : valeur négative refusée."_s;
        QTest::newRow("closing: huge cheques") << u"arret"_s << u"cheque"_s << QVariant(1e20)
                                               << u"Chèques comptés : valeur trop grande."_s;
        QTest::newRow("closing: notes beyond their column")
            << u"arret"_s << u"notes"_s << QVariant(QString(20000, u'n'))
            << u"Notes : texte trop long (16000 caractères au plus)."_s;
        QTest::newRow("closing: unknown register")
            << u"arret"_s << u"caisse"_s << QVariant(9999) << u"Caisse introuvable."_s;

        // Bank deposits.
        QTest::newRow("deposit: unknown bank") << u"versement"_s << u"banque"_s << QVariant(9999)
                                               << u"Banque introuvable (n° 9999)."_s;
        QTest::newRow("deposit: inactive bank")
            << u"versement"_s << u"banque"_s << QVariant(u"inactive"_s)
            << u"Banque inactive (n° %1)."_s;
        QTest::newRow("deposit: account of another bank")
            << u"versement"_s << u"compte"_s << QVariant(u"autre"_s)
            << u"Compte bancaire : ce compte n'appartient pas à la banque choisie."_s;
        QTest::newRow("deposit: unknown account") << u"versement"_s << u"compte"_s << QVariant(9999)
                                                  << u"Compte bancaire introuvable (n° 9999)."_s;
        QTest::newRow("deposit: mode bitcoin")
            << u"versement"_s << u"mode"_s << QVariant(u"bitcoin"_s)
            << u"Mode : valeur « bitcoin » inconnue."_s;
        // 1800, 1900 and 2999 all fall outside 2000 … tomorrow: the first two sit well before the
        // floor and the last sits far after.
        for (const int annee : {1800, 1900, 2999})
            QTest::addRow("deposit: dated %d", annee)
                << u"versement"_s << u"date"_s << QVariant(QDate(annee, 6, 1))
                << u"Date du versement hors limites."_s;
        QTest::newRow("deposit: NaN amount")
            << u"versement"_s << u"montant"_s << QVariant(nan) << u"Montant : nombre invalide."_s;
        QTest::newRow("deposit: amount 0") << u"versement"_s << u"montant"_s << QVariant(0.0)
                                           << u"Montant : doit être supérieur à 0."_s;
        QTest::newRow("deposit: huge amount") << u"versement"_s << u"montant"_s << QVariant(1e20)
                                              << u"Montant : valeur trop grande."_s;
        QTest::newRow("deposit: 10,000-character reference")
            << u"versement"_s << u"reference"_s << QVariant(long10k)
            << u"Référence : texte trop long (255 caractères au plus)."_s;

        // Till and accounting expenses.
        for (const int annee : {1800, 1900, 2999})
            QTest::addRow("expense: dated %d", annee)
                << u"depense"_s << u"date"_s << QVariant(QDate(annee, 6, 1))
                << u"Date de la dépense hors limites."_s;
        QTest::newRow("expense: unknown kind") << u"depense"_s << u"type"_s << QVariant(u"vol"_s)
                                               << u"Type : valeur « vol » inconnue."_s;
        QTest::newRow("expense: mode bitcoin")
            << u"depense"_s << u"mode"_s << QVariant(u"bitcoin"_s)
            << u"Mode de règlement : valeur « bitcoin » inconnue."_s;
        QTest::newRow("expense: blank description")
            << u"depense"_s << u"description"_s << QVariant(u"  "_s) << u"Description requise."_s;
        QTest::newRow("expense: 10,000-character beneficiary")
            << u"depense"_s << u"beneficiaire"_s << QVariant(long10k)
            << u"Bénéficiaire : texte trop long (150 caractères au plus)."_s;
        QTest::newRow("expense: infinite amount")
            << u"depense"_s << u"montant"_s << QVariant(inf) << u"Montant : nombre invalide."_s;
        QTest::newRow("expense: negative amount") << u"depense"_s << u"montant"_s << QVariant(-10.0)
                                                  << u"Montant : valeur négative refusée."_s;
    }
    void refus() {
        QFETCH(QString, operation);
        QFETCH(QString, champ);
        QFETCH(QVariant, valeur);
        QFETCH(QString, message);
        const Fixture f = preparer();
        // The fingerprint is taken after the register is locked, so the check also catches a
        // refused closing that unlocks it.
        const QString avant = empreinteTables(kTables);

        const Resultat r = ecrire(operation, champ, valeur, f);

        QVERIFY(!r.success);
        // The inactive bank's id is only known after insertion, so "%1" is filled from the
        // fixture. Every other message is compared as it stands.
        QCOMPARE(r.message, message.contains(u"%1"_s) ? message.arg(f.banqueInactive) : message);
        QCOMPARE(empreinteTables(kTables), avant);
    }

    // A mode the stored settings switch off is refused by the deposit and the expense, whatever
    // the screen offered (its settings read may have failed or be older than the switch); a
    // correction that keeps the deposit's recorded mode is no new choice and goes through.
    void modeEteint_data() {
        QTest::addColumn<QString>("ecriture"); // versement | depense | correction
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("deposit by cheque") << u"versement"_s << u"cheque"_s << true;
        QTest::newRow("expense by cheque") << u"depense"_s << u"cheque"_s << true;
        QTest::newRow("deposit corrected to cheque") << u"correction"_s << u"cheque"_s << true;
        QTest::newRow("deposit by transfer kept") << u"correction"_s << u"virement"_s << false;
        QTest::newRow("deposit in cash") << u"versement"_s << u"especes"_s << false;
        QTest::newRow("expense in cash") << u"depense"_s << u"especes"_s << false;
    }
    void modeEteint() {
        QFETCH(QString, ecriture);
        QFETCH(QString, mode);
        QFETCH(bool, refuse);
        const Fixture f = preparer();
        // The register is unlocked first, so that the deposit or expense is not refused for the
        // lock. That leaves the mode as the only thing under test.
        QVERIFY(caisse.debloquerCaisse(f.caisse).success);
        // A deposit recorded by transfer before transfers and cheques were switched off.
        const int id = inserer(u"INSERT INTO versements_bancaires (date, banque_id, montant, mode, "
                               "cree_par) VALUES (CURDATE(), :b, 5000, 'virement', :u)"_s,
                               {{u"b"_s, f.banque}, {u"u"_s, *auth.userId()}});
        // Cheques and transfers are switched off only after the deposit was recorded by transfer,
        // so the stored row keeps a mode that is now off.
        db().query(u"UPDATE caves SET cheque_actif = 0, virement_actif = 0"_s);
        const QString avant = empreinteTables(kTables);

        Resultat r;
        if (ecriture == u"depense"_s) {
            // Built positionally, so its fields follow the struct's declaration order: today, the
            // description, two left empty, the kind, 2 500 and the mode under test.
            r = depenses.saveDepense(
                {QDate::currentDate(), u"Carburant"_s, {}, {}, u"comptable"_s, 2500, mode});
        } else {
            // No bank account is given and the amount is 7 000. The same entry serves as a new
            // deposit or as the correction of the recorded one.
            const SaisieVersement s{QDate::currentDate(), f.banque, std::nullopt, 7000, mode};
            if (ecriture == u"versement"_s) {
                r = versements.saveVersement(s);
            } else {
                // Finds the recorded deposit among today's by its id. updateVersement gets it next
                // to the entry, so keeping its transfer mode counts as no new choice, while moving
                // it to cheque is refused.
                VersementBancaire charge;
                for (const VersementBancaire &v : *versements.getVersements(
                         std::nullopt, std::nullopt, QDate::currentDate(), QDate::currentDate()))
                    if (v.id == id)
                        charge = v;
                r = versements.updateVersement(charge, s);
            }
        }

        // Only the cheque rows expect a refusal, so every refused message names Chèque.
        QCOMPARE(r.success, !refuse);
        if (refuse) {
            QCOMPARE(r.message, u"Le mode de paiement « Chèque » est désactivé dans les paramètres "
                                "de la cave : rechargez l'écran et choisissez un autre mode."_s);
            QCOMPARE(empreinteTables(kTables), avant);
        }
    }

    // The same writes with ordinary values go through: the refusals above are the values'.
    void valeursOrdinaires() {
        const Fixture f = preparer();
        // The closing first: it releases the register, which a till expense then needs.
        QVERIFY(ecrire(u"arret"_s, {}, {}, f).success);
        QVERIFY(ecrire(u"versement"_s, {}, {}, f).success);
        QVERIFY(ecrire(u"depense"_s, {}, {}, f).success);
    }
};

QTEST_GUILESS_MAIN(TestSaisiesCaisse)
#include "test_saisies_caisse.moc"
