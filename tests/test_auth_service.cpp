/*
 * Tests AuthService against a real test database. Before every slot, init resets the database, the
 * application settings and a test clock, and adds one shop and one register. Each test adds
 * accounts through ajouter and builds services whose clock is the horloge field. It then checks
 * the service's getters, its returned messages and its changed signal. It also reads what was
 * stored, straight from the utilisateurs row through compte and from QSettings. Slots share the
 * prepared hash, the clock value and the register id. Services built by service() share one
 * DatabaseService, so two of them act as two workstations on the same rows.
 */
#include "core/utils/mot_de_passe.h"
#include "services/acces/auth_service.h"
#include "services/acces/permissions.h"
#include "services/base/database_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Password behind hashBon: every account created by ajouter signs in with it unless mot_de_passe
// is overridden.
const QString kMotDePasse = u"Secret-123"_s;
// Stored as an account's hash to mark an account that opens only with the fallback password. The
// same value is passed to the service through installation(), so the two must stay equal.
const QString kMarqueur = u"$2y$10$testmarker1"_s;
// Fallback password for marker accounts; markerHashAccount shows that only this exact text is
// accepted.
const QString kSecours = u"secours"_s;

// The one message for every refused sign-in that does not lock: an unknown login, an inactive
// account, a missing shop row and a wrong password all give these words.
const QString kIncorrects = u"Identifiants incorrects"_s;
// Returned by the password changes when, at the time of the change, the account row is gone or
// inactive.
const QString kCompteFerme =
    u"Ce compte a été désactivé ou supprimé depuis la connexion : le mot de passe n'est pas "
    u"changé. Adressez-vous à un administrateur."_s;
// Returned by the very failure that sets the lock. Attempts made while a lock is already running
// get verrouPour instead.
const QString kVerrouille = u"Trop de tentatives échouées — compte verrouillé 15 min."_s;
// Read from dernierMessageSuperAdmin after a wrong password, a non-super-admin, an inactive or
// unknown login, and an unreachable server.
const QString kSuperAdminRefuse = u"Identifiants incorrects ou compte non Super-Admin"_s;
// Given by the restore check to a super-admin whose stored password is still a first or fallback
// one, without counting a failure.
const QString kSuperAdminSansMdpPersonnel =
    u"Ce compte Super-Admin n'a pas encore son propre mot de passe : connectez-vous une "
    u"première fois pour le choisir, puis recommencez."_s;

// Message for an attempt made while locked. lockMinutes shows the minutes are the whole minutes
// left plus one, e.g. 899 s gives 14+1 = 15 and 60 s gives 1+1 = 2.
QString verrouPour(int minutes) {
    return u"Compte temporairement verrouillé après plusieurs échecs — réessayez dans %1 min."_s
        .arg(minutes);
}

// Formats to the second, as the DATETIME columns read back as text, so lock times can be compared
// as strings.
QString texteDate(const QDateTime &dt) {
    return dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// Settings given to every service built by service(): the marker hash, and the fallback password
// that opens accounts storing it.
InstallationSettings installation() {
    InstallationSettings s;
    s.markerHash = kMarqueur;
    s.fallbackPassword = kSecours;
    return s;
}

} // namespace

// Qt Test runs each private slot as a test, calling initTestCase once and init before each slot.
class TestAuthService : public QObject {
    Q_OBJECT

    DatabaseService &db = TestDatabase::service();
    QString hashBon;   // bcrypt of kMotDePasse, made once: hashing is slow on purpose
    QDateTime horloge; // what the services under test take as the present
    // Id of the register that init creates anew for each test; signInFillsUserAndPreferences
    // attaches an account to it through caisse_id.
    int caisseId = 0;

    // A user account; `champs` overrides the columns of an active admin "Ama Kossi".
    int ajouter(const QString &login, const QVariantMap &champs = {}) {
        // Defaults are an active admin with the good hash and an empty JSON permission list; each
        // key present in champs replaces its column's default.
        UtilisateurTest u{.login = login,
                          .nom = u"Kossi"_s,
                          .prenom = u"Ama"_s,
                          .role = u"admin"_s,
                          .hashMotDePasse = hashBon,
                          .permissions = u"[]"_s};
        // Copies only a key that is present, so an explicit empty QString still overwrites the
        // default, as labels and blankMarkerSettingOpensNothing need.
        const auto texte = [&](const QString &colonne, QString &champ) {
            if (champs.contains(colonne))
                champ = champs.value(colonne).toString();
        };
        texte(u"nom"_s, u.nom);
        texte(u"prenom"_s, u.prenom);
        texte(u"role"_s, u.role);
        texte(u"mot_de_passe"_s, u.hashMotDePasse);
        // Read through RowReader rather than toString; permissionsColumn passes a null QVariant
        // here for a NULL column.
        if (champs.contains(u"permissions"_s))
            u.permissions = RowReader::textOrNone(champs, u"permissions"_s);
        if (champs.contains(u"caisse_id"_s))
            u.caisseId = RowReader::intOrNone(champs, u"caisse_id"_s);
        // actif defaults to 1 and changement_mdp_requis to 0, and any non-zero integer counts as
        // true.
        u.actif = champs.value(u"actif"_s, 1).toInt() != 0;
        u.changementMdpRequis = champs.value(u"changement_mdp_requis"_s, 0).toInt() != 0;
        // Returns the new row's id, which tests compare with userId or use to target the row.
        return DonneesTest::utilisateur(u);
    }

    // Reads what the service stored, independent of its in-memory session. vu_il_y_a is the age of
    // derniere_connexion in seconds, as measured by the server's NOW().
    Row compte(const QString &login) {
        return db
            .query(u"SELECT tentatives_echouees, verrouille_jusqu_a, derniere_connexion, "
                   u"mot_de_passe, changement_mdp_requis, "
                   u"TIMESTAMPDIFF(SECOND, derniere_connexion, NOW()) AS vu_il_y_a "
                   u"FROM utilisateurs WHERE login = :login"_s,
                   {{u"login"_s, login}})
            .first();
    }
    // Stored failure count; it is 0 after a success, after a lock is set, and after any failure
    // that is not counted.
    int tentatives(const QString &login) {
        return compte(login).value(u"tentatives_echouees"_s).toInt();
    }
    // Writes a lock end time without the service, so no failure count is pending when the lock is
    // then read.
    void verrouiller(const QString &login, const QDateTime &jusqua) {
        db.query(u"UPDATE utilisateurs SET verrouille_jusqu_a = :j WHERE login = :login"_s,
                 {{u"login"_s, login}, {u"j"_s, texteDate(jusqua)}});
    }

    // Each call builds a fresh service. Its clock reads horloge at every use, so a test can move
    // time between calls without rebuilding.
    std::unique_ptr<AuthService> service() {
        auto s = std::make_unique<AuthService>(db, installation());
        s->setHorloge([this] { return horloge; });
        return s;
    }

private slots:
    // The organisation and application names give QSettings a store of its own, which init clears
    // before each slot.
    void initTestCase() {
        QCoreApplication::setOrganizationName(u"KORVANEL-tests"_s);
        QCoreApplication::setApplicationName(u"test_auth_service"_s);
        // The database is prepared once per run; TestDatabase::vider empties it in init before
        // each slot.
        TestDatabase::preparer(u"auth_service"_s);
        // Hashed once here and reused by every account; the hash is slow on purpose.
        hashBon = MotDePasse::hacher(kMotDePasse);
    }

    void init() {
        // Restores the normal connection, because databaseUnreachable points the shared service at
        // a closed port.
        db.setParametres(TestDatabase::parametres());
        QSettings().clear();
        TestDatabase::vider();
        // One shop row; sign-in reads its name, and refusedWithoutCounting shows a sign-in fails
        // without it.
        db.query(u"INSERT INTO caves (nom) VALUES ('Cave du Port')"_s);
        caisseId = DonneesTest::caisse({.nom = u"Caisse 1"_s});
        // Whole seconds only, so lock times derived from this clock equal texteDate of the same
        // time.
        horloge = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    }

    // A success fills every getter, emits changed once, stamps derniere_connexion and mirrors the
    // session into QSettings. Signing out clears the session, but keeps what the sign-in screen
    // greets with.
    void signInFillsUserAndPreferences() {
        const int id = ajouter(u"ama"_s, {{u"role"_s, u"gerant"_s},
                                          {u"caisse_id"_s, caisseId},
                                          {u"permissions"_s, u"[1, 101]"_s}});
        auto auth = service();
        QSignalSpy spy(auth.get(), &AuthService::changed);

        const Resultat r = auth->connecter(u"ama"_s, kMotDePasse);
        QVERIFY2(r.success, qPrintable(r.message));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(auth->userId(), id);
        QCOMPARE(auth->caveNom(), u"Cave du Port"_s);
        QCOMPARE(auth->role(), u"gerant"_s);
        QCOMPARE(auth->nom(), u"Kossi"_s);
        QCOMPARE(auth->prenom(), u"Ama"_s);
        QCOMPARE(auth->caisseId(), caisseId);
        QCOMPARE(auth->caisseNom(), u"Caisse 1"_s);
        QCOMPARE(auth->permissions(), (QList<int>{1, 101}));
        QVERIFY(!auth->changementMdpRequis());

        const Row row = compte(u"ama"_s);
        QVERIFY(!row.value(u"derniere_connexion"_s).isNull());
        // Checked against the server's NOW(), allowing up to 60 s between the write and this read.
        QVERIFY(row.value(u"vu_il_y_a"_s).toInt() < 60);

        QSettings prefs;
        QCOMPARE(prefs.value(u"user_id"_s).toInt(), id);
        QCOMPARE(prefs.value(u"cave_nom"_s).toString(), u"Cave du Port"_s);
        QCOMPARE(prefs.value(u"user_role"_s).toString(), u"gerant"_s);
        QCOMPARE(prefs.value(u"user_nom"_s).toString(), u"Kossi"_s);
        QCOMPARE(prefs.value(u"user_prenom"_s).toString(), u"Ama"_s);
        // Written back as compact JSON, with no space after the comma, though the column held "[1,
        // 101]".
        QCOMPARE(prefs.value(u"permissions"_s).toString(), u"[1,101]"_s);
        QCOMPARE(prefs.value(u"user_caisse_id"_s).toInt(), caisseId);
        QCOMPARE(prefs.value(u"user_caisse_nom"_s).toString(), u"Caisse 1"_s);

        auth->deconnecter();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(auth->userId(), std::nullopt);
        QCOMPARE(auth->role(), std::nullopt);
        QCOMPARE(auth->caisseId(), std::nullopt);
        QCOMPARE(auth->caisseNom(), std::nullopt);
        QVERIFY(auth->permissions().isEmpty());
        // The sign-in screen still greets with the shop and the last user's name.
        QCOMPARE(auth->caveNom(), u"Cave du Port"_s);
        // The role label empties at sign-out even though the user's name is kept.
        QCOMPARE(auth->roleLabel(), QString());
        QCOMPARE(auth->userNomComplet(), u"Ama Kossi"_s);
        // Session keys must be removed, not just emptied; the greeting keys must remain.
        for (const QString &cle : {u"user_id"_s, u"user_role"_s, u"permissions"_s,
                                   u"user_caisse_id"_s, u"user_caisse_nom"_s})
            QVERIFY2(!prefs.contains(cle), qPrintable(cle));
        for (const QString &cle : {u"cave_nom"_s, u"user_nom"_s, u"user_prenom"_s})
            QVERIFY2(prefs.contains(cle), qPrintable(cle));
    }

    // No register on the account clears register values left in QSettings by an earlier session. A
    // NULL shop name falls back to a fixed default name.
    void signInWithoutRegisterOrShopName() {
        ajouter(u"ama"_s);
        db.query(u"UPDATE caves SET nom = NULL"_s);
        QSettings().setValue(u"user_caisse_id"_s, 7);
        QSettings().setValue(u"user_caisse_nom"_s, u"Ancienne"_s);

        auto auth = service();
        QVERIFY(auth->connecter(u"ama"_s, kMotDePasse).success);
        QCOMPARE(auth->caveNom(), u"KORVANEL"_s);
        QCOMPARE(auth->caisseId(), std::nullopt);
        QCOMPARE(auth->caisseNom(), std::nullopt);
        QVERIFY(!QSettings().contains(u"user_caisse_id"_s));
        QVERIFY(!QSettings().contains(u"user_caisse_nom"_s));
    }

    // Each row is tried with both the right and a wrong password. All give kIncorrects, no count,
    // no session and no signal.
    void refusedWithoutCounting_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("actif");
        QTest::addColumn<bool>("avecCave");
        QTest::newRow("unknown login") << u"personne"_s << true << true;
        QTest::newRow("inactive account") << u"ama"_s << false << true;
        QTest::newRow("no shop row") << u"ama"_s << true << false;
    }
    void refusedWithoutCounting() {
        QFETCH(QString, login);
        QFETCH(bool, actif);
        QFETCH(bool, avecCave);
        // ama always exists; in the unknown-login row it stays active, and its count must still be
        // 0.
        ajouter(u"ama"_s, {{u"actif"_s, actif ? 1 : 0}});
        if (!avecCave)
            db.query(u"DELETE FROM caves"_s);
        auto auth = service();
        QSignalSpy spy(auth.get(), &AuthService::changed);

        for (const QString &mdp : {kMotDePasse, u"faux"_s}) {
            const Resultat r = auth->connecter(login, mdp);
            QVERIFY(!r.success);
            QCOMPARE(r.message, kIncorrects);
        }
        QCOMPARE(tentatives(u"ama"_s), 0);
        QCOMPARE(auth->userId(), std::nullopt);
        QCOMPARE(spy.count(), 0);
    }

    // Walks through counting, reset on success, locking on the fifth failure in a row, refusal
    // while locked, and recovery after expiry.
    void lockOutSequence() {
        ajouter(u"ama"_s);
        auto auth = service();

        // Four failures are counted, and a success wipes them.
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(auth->connecter(u"ama"_s, u"faux"_s).message, kIncorrects);
            QCOMPARE(tentatives(u"ama"_s), i);
        }
        // A success after four failures resets the count, so the lock below needs five fresh
        // failures.
        QVERIFY(auth->connecter(u"ama"_s, kMotDePasse).success);
        QCOMPARE(tentatives(u"ama"_s), 0);
        auth->deconnecter();

        // The fifth in a row locks for 15 minutes from the service's clock.
        horloge = horloge.addMSecs(730); // fractions must not reach the DATETIME text
        // Start of the lock; the expected end is this time plus 900 s.
        const QDateTime verrouillage = horloge;
        for (int i = 1; i <= 4; ++i)
            auth->connecter(u"ama"_s, u"faux"_s);
        // The fifth failure in a row returns kVerrouille and resets the count to 0, so from then
        // on only the lock time holds the state.
        const Resultat cinquieme = auth->connecter(u"ama"_s, u"faux"_s);
        QVERIFY(!cinquieme.success);
        QCOMPARE(cinquieme.message, kVerrouille);
        Row row = compte(u"ama"_s);
        QCOMPARE(row.value(u"tentatives_echouees"_s).toInt(), 0);
        // The 730 ms added above are dropped; only whole seconds are written.
        QCOMPARE(row.value(u"verrouille_jusqu_a"_s).toString(),
                 texteDate(verrouillage.addSecs(900)));

        // While locked even the right password is refused, and nothing is counted.
        horloge = verrouillage.addSecs(1);
        QSignalSpy spy(auth.get(), &AuthService::changed);
        // One second in, 899 s remain: 14 whole minutes plus one gives 15.
        Resultat r = auth->connecter(u"ama"_s, kMotDePasse);
        QCOMPARE(r.message, verrouPour(15));
        QCOMPARE(auth->userId(), std::nullopt);
        QCOMPARE(spy.count(), 0);
        // 30 s remain: 0 whole minutes plus one gives 1, and this wrong password is not counted
        // while locked.
        horloge = verrouillage.addSecs(900 - 30);
        QCOMPARE(auth->connecter(u"ama"_s, u"faux"_s).message, verrouPour(1));
        QCOMPARE(tentatives(u"ama"_s), 0);

        // Once it has run out, failures count from 1 again; the next success clears it all.
        horloge = verrouillage.addSecs(901);
        // At 901 s the lock is over and failures count from 1 again.
        QCOMPARE(auth->connecter(u"ama"_s, u"faux"_s).message, kIncorrects);
        QCOMPARE(tentatives(u"ama"_s), 1);
        QVERIFY(auth->connecter(u"ama"_s, kMotDePasse).success);
        row = compte(u"ama"_s);
        QCOMPARE(row.value(u"tentatives_echouees"_s).toInt(), 0);
        // This success follows a counted failure and clears the lock time; in lockMinutes a
        // success with no pending count leaves it.
        QVERIFY(row.value(u"verrouille_jusqu_a"_s).isNull());
    }

    // Seconds left on a lock, relative to the service clock, and the expected message. The minutes
    // shown are whole minutes left plus one, so 900 s gives 16 and 59 s gives 1. At 0 s or less
    // the lock is over and the sign-in succeeds.
    void lockMinutes_data() {
        QTest::addColumn<int>("restantSecondes");
        QTest::addColumn<QString>("message"); // empty: not locked, so the sign-in succeeds
        QTest::newRow("full 15 minutes") << 900 << verrouPour(16);
        QTest::newRow("just after locking") << 899 << verrouPour(15);
        QTest::newRow("exactly one minute") << 60 << verrouPour(2);
        QTest::newRow("59 s") << 59 << verrouPour(1);
        QTest::newRow("1 s") << 1 << verrouPour(1);
        QTest::newRow("ends now") << 0 << QString();
        QTest::newRow("ended yesterday") << -86400 << QString();
    }
    void lockMinutes() {
        QFETCH(int, restantSecondes);
        QFETCH(QString, message);
        ajouter(u"ama"_s);
        verrouiller(u"ama"_s, horloge.addSecs(restantSecondes));
        auto auth = service();
        const Resultat r = auth->connecter(u"ama"_s, kMotDePasse);
        QCOMPARE(r.success, message.isEmpty());
        QCOMPARE(r.message, message);
        // Nothing clears the lock time here: no count was pending.
        QCOMPARE(compte(u"ama"_s).value(u"verrouille_jusqu_a"_s).isNull(), false);
    }

    // Another workstation fails on the same account between our read and our write.
    void concurrentFailuresAreAllCounted() {
        ajouter(u"ama"_s);
        auto poste1 = service();
        auto poste2 = service();
        bool dejaFait = false;
        // The first time poste1 reads its clock, it runs a whole failed attempt by poste2, inside
        // poste1's own attempt. A count of 2 shows neither failure overwrote the other.
        poste1->setHorloge([&] {
            if (!dejaFait) {
                dejaFait = true;
                poste2->connecter(u"ama"_s, u"faux"_s);
            }
            return horloge;
        });
        QCOMPARE(poste1->connecter(u"ama"_s, u"faux"_s).message, kIncorrects);
        QCOMPARE(tentatives(u"ama"_s), 2);

        // Alternating workstations share one count and one lock.
        QCOMPARE(poste2->connecter(u"ama"_s, u"faux"_s).message, kIncorrects);
        QCOMPARE(poste1->connecter(u"ama"_s, u"faux"_s).message, kIncorrects);
        // Failures three and four alternate between the services; this fifth one locks, as it does
        // with a single service.
        QCOMPARE(poste2->connecter(u"ama"_s, u"faux"_s).message, kVerrouille);
        horloge = horloge.addSecs(1);
        // The other service sees the lock: one second later 899 s remain, hence 15.
        QCOMPARE(poste1->connecter(u"ama"_s, kMotDePasse).message, verrouPour(15));
    }

    // Only the fallback password opens a marker account, and it then forces a change. After the
    // change the fallback is refused like any wrong password.
    void markerHashAccount() {
        ajouter(u"ama"_s, {{u"mot_de_passe"_s, kMarqueur}});
        auto auth = service();
        QSignalSpy spy(auth.get(), &AuthService::changed);

        // Only the installation's fallback password, exactly as set.
        for (const QString &faux : {u"secours "_s, u"Secours"_s, QString(), kMarqueur})
            QCOMPARE(auth->connecter(u"ama"_s, faux).message, kIncorrects);
        // All four wrong tries were counted, including the empty password and the marker text
        // itself.
        QCOMPARE(tentatives(u"ama"_s), 4);

        QVERIFY(auth->connecter(u"ama"_s, kSecours).success);
        // A change is required even though changement_mdp_requis was stored as 0.
        QVERIFY(auth->changementMdpRequis());
        QCOMPARE(tentatives(u"ama"_s), 0);
        QCOMPARE(spy.count(), 1);

        // The forced change asks for no current password, and emits changed again when the
        // requirement drops.
        const Resultat r = auth->forcerChangementMdp(u"Nouveau-42"_s);
        QVERIFY2(r.success, qPrintable(r.message));
        QVERIFY(!auth->changementMdpRequis());
        QCOMPARE(spy.count(), 2);
        const QString hash = compte(u"ama"_s).value(u"mot_de_passe"_s).toString();
        // New hashes are written as $2a$10$ bcrypt, whatever prefix the stored one had.
        QVERIFY(hash.startsWith(u"$2a$10$"_s));
        QVERIFY(MotDePasse::verifier(u"Nouveau-42"_s, hash));

        auth->deconnecter();
        QCOMPARE(auth->connecter(u"ama"_s, kSecours).message, kIncorrects);
        QVERIFY(auth->connecter(u"ama"_s, u"Nouveau-42"_s).success);
        QVERIFY(!auth->changementMdpRequis());
    }

    // The super administrator's first password comes from the set-up: it signs in, but must
    // be replaced at once, and the stored flag goes with the change.
    void firstPasswordFlagForcesChange() {
        ajouter(u"root"_s, {{u"role"_s, u"super_admin"_s}, {u"changement_mdp_requis"_s, 1}});
        auto auth = service();
        QVERIFY(auth->connecter(u"root"_s, kMotDePasse).success);
        QVERIFY(auth->changementMdpRequis());

        // A refused new password leaves both the password and the flag.
        QCOMPARE(auth->forcerChangementMdp(u"court"_s).message, u"Minimum 6 caractères"_s);
        QVERIFY(auth->changementMdpRequis());
        Row row = compte(u"root"_s);
        // Both the stored hash and the flag are unchanged after the refusal.
        QCOMPARE(row.value(u"mot_de_passe"_s).toString(), hashBon);
        QCOMPARE(row.value(u"changement_mdp_requis"_s).toInt(), 1);

        QVERIFY(auth->forcerChangementMdp(u"Nouveau-42"_s).success);
        QVERIFY(!auth->changementMdpRequis());
        QCOMPARE(compte(u"root"_s).value(u"changement_mdp_requis"_s).toInt(), 0);
        auth->deconnecter();
        QVERIFY(auth->connecter(u"root"_s, u"Nouveau-42"_s).success);
        QVERIFY(!auth->changementMdpRequis());

        // The user menu's change is one's own password too.
        db.query(u"UPDATE utilisateurs SET changement_mdp_requis = 1 WHERE login = 'root'"_s);
        // The flag is set again directly in the row; the own change clears it as well.
        QVERIFY(auth->changerMotDePasse(u"Nouveau-42"_s, u"Encore-43"_s).success);
        QCOMPARE(compte(u"root"_s).value(u"changement_mdp_requis"_s).toInt(), 0);
    }

    // The change without the current password serves only an active account that, as stored
    // now, must still choose its own: a session left open on another account cannot take it
    // over, nor one whose change was made meanwhile on another workstation, nor one switched
    // off since the sign-in screen loaded it.
    void forcedChangeNeedsTheStoredFlag_data() {
        QTest::addColumn<bool>("demande");    // the flag stored at the sign-in
        QTest::addColumn<QString>("ensuite"); // what another workstation stores after it
        QTest::addColumn<QString>("message");
        const QString nonDemande = u"Aucun changement de mot de passe n'est demandé pour ce "
                                   u"compte : passez par « Changer mon mot de passe »."_s;
        // Every row ends the same way: the forced change is refused, the hash is unchanged and no
        // signal is emitted; only the message differs.
        QTest::newRow("never flagged") << false << QString() << nonDemande;
        QTest::newRow("changed on another workstation")
            << true << u"changement_mdp_requis = 0"_s << nonDemande;
        QTest::newRow("switched off since the sign-in") << true << u"actif = 0"_s << kCompteFerme;
    }
    void forcedChangeNeedsTheStoredFlag() {
        QFETCH(bool, demande);
        QFETCH(QString, ensuite);
        QFETCH(QString, message);
        ajouter(u"ama"_s, {{u"changement_mdp_requis"_s, demande ? 1 : 0}});
        auto auth = service();
        QVERIFY(auth->connecter(u"ama"_s, kMotDePasse).success);
        QCOMPARE(auth->changementMdpRequis(), demande);
        // Acts as the other workstation by writing to the row after the sign-in, so the session's
        // flag and the stored one differ.
        if (!ensuite.isEmpty())
            db.query(u"UPDATE utilisateurs SET "_s + ensuite + u" WHERE login = 'ama'"_s);
        QSignalSpy spy(auth.get(), &AuthService::changed);
        const Resultat r = auth->forcerChangementMdp(u"Nouveau-42"_s);
        QVERIFY(!r.success);
        QCOMPARE(r.message, message);
        QCOMPARE(compte(u"ama"_s).value(u"mot_de_passe"_s).toString(), hashBon);
        QCOMPARE(spy.count(), 0);
    }

    // Both changes refuse what the screens refuse, whoever calls them, and write nothing.
    void newPasswordRules_data() {
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString court = u"Minimum 6 caractères"_s;
        const QString simple = u"Ce mot de passe est trop simple"_s;
        // The same five cases run for the forced change and for the own change. The fallback is
        // refused even in capitals with blanks around it.
        for (const bool force : {true, false}) {
            const char *quoi = force ? "forced" : "own";
            QTest::addRow("%s: empty", quoi) << force << QString() << court;
            QTest::addRow("%s: five characters", quoi) << force << u"abcde"_s << court;
            QTest::addRow("%s: fallback password", quoi) << force << kSecours << simple;
            QTest::addRow("%s: fallback in capitals, blanks around", quoi)
                << force << u" SECOURS "_s << simple;
            QTest::addRow("%s: six characters", quoi) << force << u"abcdef"_s << QString();
        }
        // The user menu's dialog counts blanks.
        QTest::newRow("own: six with blanks") << false << u"    ab"_s << QString();
    }
    void newPasswordRules() {
        QFETCH(bool, force);
        QFETCH(QString, nouveau);
        QFETCH(QString, message);
        // The flag is set only for the forced rows, so forcerChangementMdp gets past its flag
        // check to the rules.
        ajouter(u"ama"_s, {{u"changement_mdp_requis"_s, force ? 1 : 0}});
        auto auth = service();
        QVERIFY(auth->connecter(u"ama"_s, kMotDePasse).success);
        const Resultat r = force ? auth->forcerChangementMdp(nouveau)
                                 : auth->changerMotDePasse(kMotDePasse, nouveau);
        QCOMPARE(r.success, message.isEmpty());
        const Row row = compte(u"ama"_s);
        // Accepted: the stored hash verifies the exact new text, blanks included.
        if (message.isEmpty()) {
            QVERIFY(MotDePasse::verifier(nouveau, row.value(u"mot_de_passe"_s).toString()));
            return;
        }
        QCOMPARE(r.message, message);
        QCOMPARE(row.value(u"mot_de_passe"_s).toString(), hashBon);
        // A refusal keeps the requirement both in the session and in the row.
        QCOMPARE(auth->changementMdpRequis(), force);
        QCOMPARE(row.value(u"changement_mdp_requis"_s).toInt(), force ? 1 : 0);
    }

    // A blank marker setting must not open accounts whose stored password is empty.
    void blankMarkerSettingOpensNothing() {
        ajouter(u"ama"_s, {{u"mot_de_passe"_s, QString()}});
        // Built directly rather than through service(), so the service keeps its own clock. The
        // empty sign-in must be refused and leave no session.
        InstallationSettings vide;
        vide.markerHash = QString();
        vide.fallbackPassword = QString();
        AuthService auth(db, vide);
        QCOMPARE(auth.connecter(u"ama"_s, QString()).message, kIncorrects);
        QCOMPARE(auth.userId(), std::nullopt);
    }

    // Numeric texts are converted. Strings, negatives, fractions and null are dropped, and text
    // that is not a JSON array gives an empty list.
    void permissionsColumn_data() {
        QTest::addColumn<QVariant>("colonne");
        QTest::addColumn<QList<int>>("attendu");
        QTest::newRow("numbers as texts")
            << QVariant(u"[\"1\", \"101\", 8]"_s) << QList<int>{1, 101, 8};
        QTest::newRow("non-numbers and negatives dropped")
            << QVariant(u"[1, \"abc\", -2, 2.5, null, 1102]"_s) << QList<int>{1, 1102};
        QTest::newRow("not JSON") << QVariant(u"1,101"_s) << QList<int>{};
        QTest::newRow("JSON object") << QVariant(u"{\"1\": 1}"_s) << QList<int>{};
        QTest::newRow("NULL") << QVariant() << QList<int>{};
    }
    void permissionsColumn() {
        QFETCH(QVariant, colonne);
        QFETCH(QList<int>, attendu);
        ajouter(u"ama"_s, {{u"role"_s, u"admin"_s}, {u"permissions"_s, colonne}});
        auto auth = service();
        QVERIFY(auth->connecter(u"ama"_s, kMotDePasse).success);
        QCOMPARE(auth->permissions(), attendu);
        // Without a usable list of their own, the admin keeps every default right.
        QCOMPARE(auth->hasAccess(9), attendu.isEmpty());
        QCOMPARE(auth->hasSousAccess(930), attendu.isEmpty());
    }

    // Checks the static table: codes are unique and labelled, and each code's hundreds name its
    // module. The per-module counts 13+14+13+12+5+6+14 add up to the 77 codes.
    void permissionTable() {
        const auto &codes = Permissions::sousPermissions();
        QCOMPARE(codes.size(), 77);
        QSet<int> vus;
        for (const auto &d : codes) {
            QVERIFY2(!vus.contains(d.code), qPrintable(QString::number(d.code)));
            vus.insert(d.code);
            QVERIFY(!d.label.isEmpty());
            // code / 100 is the module, so 930 belongs to 9 and 1102 to 11.
            QVERIFY(QList<int>({1, 2, 9, 10, 11, 12, 14}).contains(d.code / 100));
        }
        QCOMPARE(Permissions::sousPermissionsDuModule(1).size(), 13);
        QCOMPARE(Permissions::sousPermissionsDuModule(2).size(), 14);
        QCOMPARE(Permissions::sousPermissionsDuModule(9).size(), 13);
        QCOMPARE(Permissions::sousPermissionsDuModule(10).size(), 12);
        QCOMPARE(Permissions::sousPermissionsDuModule(11).size(), 5);
        QCOMPARE(Permissions::sousPermissionsDuModule(12).size(), 6);
        QCOMPARE(Permissions::sousPermissionsDuModule(14).size(), 14);
        QVERIFY(Permissions::sousPermissionsDuModule(8).isEmpty());
        QVERIFY(Permissions::sousPermissionsDuModule(13).isEmpty());
        QCOMPARE(Permissions::labelSousPermission(930), u"Cave — Comptes bancaires"_s);
        QCOMPARE(Permissions::labelSousPermission(1102), u"Faire l'arrêt de caisse"_s);
        // 912 lies in module 9's range but is not in the table, so its label is empty.
        QCOMPARE(Permissions::labelSousPermission(912), QString());
        // Nine modules, two of which, 8 and 13, have no sub-permissions; the unknown module 0 gets
        // an empty label.
        QCOMPARE(Permissions::modules().size(), 9);
        QCOMPARE(Permissions::labelModule(13), u"Aide & Contact"_s);
        QCOMPARE(Permissions::labelModule(9), u"Paramètres"_s);
        QCOMPARE(Permissions::labelModule(0), QString());
    }

    void accessByRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QList<int>>("modules"); // besides 0 and 13, open to all
        QTest::addColumn<QList<int>>("codes");   // empty with a count: see below

        // horsParametres drops module 9's codes; the gerant rows differ from admin only by module
        // 9.
        QList<int> tous;
        QList<int> horsParametres;
        for (const auto &d : Permissions::sousPermissions()) {
            tous << d.code;
            if (d.code / 100 != 9)
                horsParametres << d.code;
        }
        const QList<int> admin{1, 2, 8, 9, 10, 11, 12, 14};
        const QList<int> gerant{1, 2, 8, 10, 11, 12, 14};

        QTest::newRow("super_admin") << u"super_admin"_s << u"[]"_s << admin << tous;
        QTest::newRow("admin") << u"admin"_s << u"[]"_s << admin << tous;
        QTest::newRow("gerant") << u"gerant"_s << u"[]"_s << gerant << horsParametres;
        // The role name is matched without regard to case.
        QTest::newRow("Gerant with a capital")
            << u"Gerant"_s << u"[]"_s << gerant << horsParametres;
        QTest::newRow("caissier") << u"caissier"_s << u"[]"_s << QList<int>{1, 11}
                                  << QList<int>{101, 102, 104, 105, 106, 111, 1101, 1102, 1105};
        QTest::newRow("comptable")
            << u"comptable"_s << u"[]"_s << QList<int>{8, 11, 12}
            << QList<int>{103, 107, 109, 110, 1101, 1103, 1104, 1105, 1201, 1202, 1203, 1205, 1206};
        // An unknown role gets only the two open modules and no code.
        QTest::newRow("unknown role") << u"stagiaire"_s << u"[]"_s << QList<int>{} << QList<int>{};
        // A list of one's own replaces the role's defaults, even an administrator's.
        QTest::newRow("admin with own list")
            << u"admin"_s << u"[1, 101]"_s << QList<int>{1} << QList<int>{101};
        // 201 and 1001 are granted though modules 2 and 10 are not, so a code does not need its
        // module.
        QTest::newRow("own list without its module")
            << u"gerant"_s << u"[201, 1001]"_s << QList<int>{} << QList<int>{201, 1001};
    }
    void accessByRole() {
        QFETCH(QString, role);
        QFETCH(QString, permissions);
        QFETCH(QList<int>, modules);
        QFETCH(QList<int>, codes);
        ajouter(u"ama"_s, {{u"role"_s, role}, {u"permissions"_s, permissions}});
        auto auth = service();
        QVERIFY(auth->connecter(u"ama"_s, kMotDePasse).success);

        // Modules 0 to 16 are tried, beyond the highest one, so every unlisted number must be
        // refused.
        for (int m = 0; m <= 16; ++m)
            QVERIFY2(auth->hasAccess(m) == (m == 0 || m == 13 || modules.contains(m)),
                     qPrintable(u"module %1"_s.arg(m)));
        // Codes outside the table, such as 912 and 1415, must be refused even for roles that get
        // every listed code.
        QList<int> essais{100, 114, 801, 912, 1301, 1415};
        for (const auto &d : Permissions::sousPermissions())
            essais << d.code;
        for (int c : std::as_const(essais))
            QVERIFY2(auth->hasSousAccess(c) == codes.contains(c), qPrintable(u"code %1"_s.arg(c)));
    }

    // With no session only modules 0 and 13 are open, and both labels are empty.
    void signedOutHasOnlyOpenModules() {
        auto auth = service();
        QVERIFY(auth->hasAccess(0));
        QVERIFY(auth->hasAccess(13));
        QVERIFY(!auth->hasAccess(1));
        QVERIFY(!auth->hasAccess(11));
        QVERIFY(!auth->hasSousAccess(101));
        QCOMPARE(auth->roleLabel(), QString());
        QCOMPARE(auth->userNomComplet(), QString());
    }

    // Known roles get a French label in any case, and an unknown role is shown as stored. The full
    // name joins first name and surname with one space and drops an empty part.
    void labels_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("prenom");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("nomComplet");
        QTest::newRow("super_admin")
            << u"super_admin"_s << u"Ama"_s << u"Kossi"_s << u"Administrateur"_s << u"Ama Kossi"_s;
        QTest::newRow("admin, surname only")
            << u"admin"_s << QString() << u"Kossi"_s << u"Administrateur"_s << u"Kossi"_s;
        QTest::newRow("GERANT, first name only")
            << u"GERANT"_s << u"Ama"_s << QString() << u"Gérant"_s << u"Ama"_s;
        QTest::newRow("caissier, no name")
            << u"caissier"_s << QString() << QString() << u"Caissier"_s << QString();
        QTest::newRow("comptable") << u"comptable"_s << u"Jean Paul"_s << u"Agbo"_s
                                   << u"Comptable"_s << u"Jean Paul Agbo"_s;
        QTest::newRow("unknown role as stored")
            << u"Stagiaire"_s << u"Ama"_s << u"Kossi"_s << u"Stagiaire"_s << u"Ama Kossi"_s;
    }
    void labels() {
        QFETCH(QString, role);
        QFETCH(QString, prenom);
        QFETCH(QString, nom);
        QFETCH(QString, label);
        QFETCH(QString, nomComplet);
        ajouter(u"ama"_s, {{u"role"_s, role}, {u"prenom"_s, prenom}, {u"nom"_s, nom}});
        auto auth = service();
        QVERIFY(auth->connecter(u"ama"_s, kMotDePasse).success);
        QCOMPARE(auth->roleLabel(), label);
        QCOMPARE(auth->userNomComplet(), nomComplet);
    }

    // The own change is refused without a session and refuses a wrong current password without
    // counting it. A success writes a new hash without a signal; a deleted row gives kCompteFerme.
    void changerMotDePasse() {
        const int id = ajouter(u"ama"_s);
        auto auth = service();
        // Both changes check for a session first, before even the new password's length.
        QCOMPARE(auth->changerMotDePasse(kMotDePasse, u"x"_s).message, u"Non connecté"_s);
        QCOMPARE(auth->forcerChangementMdp(u"x"_s).message, u"Non connecté"_s);

        QVERIFY(auth->connecter(u"ama"_s, kMotDePasse).success);
        QSignalSpy spy(auth.get(), &AuthService::changed);

        Resultat r = auth->changerMotDePasse(u"faux"_s, u"Autre-7"_s);
        QVERIFY(!r.success);
        QCOMPARE(r.message, u"Mot de passe actuel incorrect"_s);
        QCOMPARE(tentatives(u"ama"_s), 0);
        QCOMPARE(compte(u"ama"_s).value(u"mot_de_passe"_s).toString(), hashBon);

        r = auth->changerMotDePasse(kMotDePasse, u"Autre-7"_s);
        QVERIFY(r.success);
        QCOMPARE(r.message, u"Mot de passe modifié"_s);
        const QString hash = compte(u"ama"_s).value(u"mot_de_passe"_s).toString();
        QVERIFY(hash.startsWith(u"$2a$10$"_s));
        QVERIFY(MotDePasse::verifier(u"Autre-7"_s, hash));
        // No changed signal: nothing in the session changes, unlike a forced change, which clears
        // the requirement.
        QCOMPARE(spy.count(), 0);

        // The row is deleted after the sign-in; the change reads the account again and refuses.
        db.query(u"DELETE FROM utilisateurs WHERE id = :id"_s, {{u"id"_s, id}});
        QCOMPARE(auth->changerMotDePasse(u"Autre-7"_s, u"Autre-8"_s).message, kCompteFerme);
    }

    // Another workstation changes the account while the change waits for its row: the current
    // password is judged against the account as it is then stored, so an administrator's reset
    // is never overwritten on the strength of the password it replaced, and an account switched
    // off keeps its password.
    void changerMotDePassePendantUnAutrePoste_data() {
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<QString>("hashFinal"); // "reset": the other workstation's, else ours
        QTest::newRow("password reset meanwhile")
            << u"UPDATE utilisateurs SET mot_de_passe = :reset WHERE id = :id"_s
            << u"Mot de passe actuel incorrect"_s << u"reset"_s;
        QTest::newRow("account switched off meanwhile")
            << u"UPDATE utilisateurs SET actif = 0 WHERE id = :id"_s << kCompteFerme << u"avant"_s;
    }

    void changerMotDePassePendantUnAutrePoste() {
        QFETCH(QString, instruction);
        QFETCH(QString, refus);
        QFETCH(QString, hashFinal);
        const int id = ajouter(u"ama"_s);
        auto auth = service();
        QVERIFY(auth->connecter(u"ama"_s, kMotDePasse).success);
        // The new hash the other workstation writes in the reset row.
        const QString reset = MotDePasse::hacher(u"Reinit-9"_s);
        // ChangementTenu gets the other workstation's statement and its parameters; the change
        // under test runs inside pendant.
        ChangementTenu autrePoste({instruction}, {{u"id"_s, id}, {u"reset"_s, reset}});
        Resultat r;
        autrePoste.pendant([&] { r = auth->changerMotDePasse(kMotDePasse, u"Autre-7"_s); });
        QVERIFY(!r.success);
        QCOMPARE(r.message, refus);
        // Either the reset hash survives or the original one stays; the new text is never stored.
        QCOMPARE(compte(u"ama"_s).value(u"mot_de_passe"_s).toString(),
                 hashFinal == u"reset"_s ? reset : hashBon);
    }

    // Only an active super_admin with the right password passes, and every other refusal gives one
    // message without counting. Failures share the sign-in counter and lock, and the signed-out
    // session is never touched.
    void verifierSuperAdmin() {
        ajouter(u"root"_s, {{u"role"_s, u"super_admin"_s}});
        ajouter(u"ancien"_s, {{u"role"_s, u"super_admin"_s}, {u"actif"_s, 0}});
        ajouter(u"ama"_s, {{u"role"_s, u"admin"_s}});
        auto auth = service();
        QSignalSpy spy(auth.get(), &AuthService::changed);

        QVERIFY(auth->verifierSuperAdmin(u"root"_s, kMotDePasse));
        QCOMPARE(auth->dernierMessageSuperAdmin(), QString());
        for (const QString &login : {u"ama"_s, u"ancien"_s, u"personne"_s}) {
            QVERIFY(!auth->verifierSuperAdmin(login, kMotDePasse));
            QCOMPARE(auth->dernierMessageSuperAdmin(), kSuperAdminRefuse);
        }
        QCOMPARE(tentatives(u"ama"_s), 0);
        QCOMPARE(tentatives(u"ancien"_s), 0);

        // A success wipes earlier failures.
        QVERIFY(!auth->verifierSuperAdmin(u"root"_s, u"faux"_s));
        QCOMPARE(tentatives(u"root"_s), 1);
        QVERIFY(auth->verifierSuperAdmin(u"root"_s, kMotDePasse));
        QCOMPARE(tentatives(u"root"_s), 0);

        // Sign-in failures and restore failures share one count and one lock.
        for (int i = 0; i < 3; ++i)
            auth->connecter(u"root"_s, u"faux"_s);
        QVERIFY(!auth->verifierSuperAdmin(u"root"_s, u"faux"_s));
        QCOMPARE(auth->dernierMessageSuperAdmin(), kSuperAdminRefuse);
        QCOMPARE(tentatives(u"root"_s), 4);
        QVERIFY(!auth->verifierSuperAdmin(u"root"_s, u"faux"_s));
        QCOMPARE(auth->dernierMessageSuperAdmin(), kVerrouille);
        QCOMPARE(compte(u"root"_s).value(u"verrouille_jusqu_a"_s).toString(),
                 texteDate(horloge.addSecs(900)));

        // 61 s into the lock 839 s remain: 13 whole minutes plus one gives 14, both for the check
        // and for sign-in.
        horloge = horloge.addSecs(61);
        QVERIFY(!auth->verifierSuperAdmin(u"root"_s, kMotDePasse));
        QCOMPARE(auth->dernierMessageSuperAdmin(), verrouPour(14));
        QCOMPARE(auth->connecter(u"root"_s, kMotDePasse).message, verrouPour(14));

        QCOMPARE(auth->userId(), std::nullopt);
        QCOMPARE(spy.count(), 0);
    }

    // A first password, the fallback one of a marker account or one handed out by the
    // set-up, never opens the restore: the account must first choose its own.
    void restoreGateWantsOwnPassword() {
        ajouter(u"neuf"_s, {{u"role"_s, u"super_admin"_s}, {u"changement_mdp_requis"_s, 1}});
        ajouter(u"marque"_s, {{u"role"_s, u"super_admin"_s}, {u"mot_de_passe"_s, kMarqueur}});
        auto auth = service();

        QVERIFY(!auth->verifierSuperAdmin(u"neuf"_s, kMotDePasse));
        QCOMPARE(auth->dernierMessageSuperAdmin(), kSuperAdminSansMdpPersonnel);
        QVERIFY(!auth->verifierSuperAdmin(u"marque"_s, kSecours));
        QCOMPARE(auth->dernierMessageSuperAdmin(), kSuperAdminSansMdpPersonnel);
        // The right first password is no failure; a wrong one still is, with the usual words.
        QCOMPARE(tentatives(u"neuf"_s), 0);
        QVERIFY(!auth->verifierSuperAdmin(u"neuf"_s, u"faux"_s));
        QCOMPARE(auth->dernierMessageSuperAdmin(), kSuperAdminRefuse);
        QCOMPARE(tentatives(u"neuf"_s), 1);

        // After a forced change and sign-out, each account passes the restore check with its own
        // new password.
        for (const QString &login : {u"neuf"_s, u"marque"_s}) {
            QVERIFY(auth->connecter(login, login == u"neuf"_s ? kMotDePasse : kSecours).success);
            QVERIFY(auth->changementMdpRequis());
            QVERIFY(auth->forcerChangementMdp(u"Maitre-2026"_s).success);
            auth->deconnecter();
            QVERIFY2(auth->verifierSuperAdmin(login, u"Maitre-2026"_s), qPrintable(login));
        }
    }

    // Checking another account leaves the signed-in caissier's session and signal untouched.
    void verifierSuperAdminLeavesSignedInUserAlone() {
        ajouter(u"root"_s, {{u"role"_s, u"super_admin"_s}});
        const int id = ajouter(u"ama"_s, {{u"role"_s, u"caissier"_s}});
        auto auth = service();
        QVERIFY(auth->connecter(u"ama"_s, kMotDePasse).success);
        QSignalSpy spy(auth.get(), &AuthService::changed);
        QVERIFY(auth->verifierSuperAdmin(u"root"_s, kMotDePasse));
        QCOMPARE(auth->userId(), id);
        QCOMPARE(auth->role(), u"caissier"_s);
        QCOMPARE(spy.count(), 0);
    }

    // With port 1 configured the calls fail to connect. The earlier session and its change
    // requirement stay, and each method returns its own failure message.
    void databaseUnreachable() {
        ajouter(u"ama"_s, {{u"mot_de_passe"_s, kMarqueur}});
        ajouter(u"root"_s, {{u"role"_s, u"super_admin"_s}});
        auto auth = service();
        // Signed in first with the fallback, so the requirement is set and a forced change gets as
        // far as the database.
        QVERIFY(auth->connecter(u"ama"_s, kSecours).success);
        QSignalSpy spy(auth.get(), &AuthService::changed);

        ParametresConnexion ferme = TestDatabase::parametres();
        ferme.port = 1;
        db.setParametres(ferme);

        const Resultat r = auth->connecter(u"ama"_s, kSecours);
        QVERIFY(!r.success);
        QCOMPARE(r.message, u"Base de données inaccessible"_s);
        const QString injoignable =
            u"Serveur de base de données injoignable : rien n'a été enregistré."_s;
        QCOMPARE(auth->changerMotDePasse(kSecours, u"Nouveau-42"_s).message, injoignable);
        const Resultat force = auth->forcerChangementMdp(u"Nouveau-42"_s);
        QVERIFY(!force.success);
        QCOMPARE(force.message, injoignable);
        QVERIFY(auth->changementMdpRequis());
        QVERIFY(!auth->verifierSuperAdmin(u"root"_s, kMotDePasse));
        // The restore check gives its usual refusal, not a connection message.
        QCOMPARE(auth->dernierMessageSuperAdmin(), kSuperAdminRefuse);
        QCOMPARE(spy.count(), 0);
    }
};

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAuthService)
#include "test_auth_service.moc"
