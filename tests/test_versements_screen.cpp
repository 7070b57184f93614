// The payment screens and the payment history driven offscreen as the counter staff would,
// against the real server: pick an account, fill the form, validate, cancel, and the rows
// stored.
#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/caisse_requise_view.h"
#include "core/widgets/lectures_manquantes.h"
#include "screens/versements/historique_versements_screen.h"
#include "screens/versements/versement_affinite_screen.h"
#include "screens/versements/versement_client_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/comptes/versement_affinite_service.h"
#include "services/comptes/versement_client_service.h"
#include "support/coupure_apres_ecriture.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/schema_incomplet.h"
#include "support/test_database.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// The password every test user is given; initTestCase hashes it once into `hash`, and connecter
// types it at sign-in.
const QString kMotDePasse = u"secret1"_s;

// Shortcut to the shared test database, used to seed rows directly and to read back what the
// screens stored.
DatabaseService &db() {
    return TestDatabase::service();
}

// Clicks the centre of the cell's visual rectangle on the viewport, because item views take their
// mouse events there; a click on the view itself would not select anything.
void cliquerLigne(QAbstractItemView *vue, int ligne, int colonne = 0) {
    const QRect r = vue->visualRect(vue->model()->index(ligne, colonne));
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, r.center());
}

// Focuses the field, selects what it holds and then types key by key, so the new text replaces the
// old one and the field's own input handling (such as thousands formatting) runs as it would from
// a keyboard.
void taper(QLineEdit *e, const QString &texte) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texte);
}

// Records that account `compte` holds `q` of packaging `emballage`; the table is passed in so the
// same helper fills either customer or partner holdings.
void detenir(const QString &table, int compte, int emballage, double q) {
    db().query(u"INSERT INTO "_s + table +
                   u" (client_id, emballage_id, quantite) VALUES (:c, :e, :q)"_s,
               {{u"c"_s, compte}, {u"e"_s, emballage}, {u"q"_s, q}});
}

} // namespace

// Qt Test fixture: each private slot is a case, with init run before it and cleanup after it,
// against one composition root built once.
class TestVersementsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;
    // The composition root's own: the services check the rights of whoever it signed in.
    AuthService *auth = nullptr;
    // Hash of kMotDePasse, computed once in initTestCase because every user made by connecter
    // stores it.
    QString hash;
    // Register created anew by each init; connecter attaches users to it unless told not to.
    int caisse = 0;
    // Packaging with value 2400, created by each init and used as the crate the accounts hold.
    int casier = 0;

    // Creates a new user with the role and signs it in on the shared auth. The login is "u" plus
    // the user count plus one: with one user stored, the next login is "u2". A failed sign-in
    // aborts the run with qFatal, since no later check would mean anything. Returns the new user's
    // id.
    int connecter(const QString &role, bool avecCaisse = true) {
        const QString login = u"u"_s + QString::number(compter(u"utilisateurs"_s) + 1);
        const int id = DonneesTest::utilisateur(
            {.login = login,
             .nom = u"Koffi"_s,
             .role = role,
             .hashMotDePasse = hash,
             .caisseId = avecCaisse ? std::optional<int>(caisse) : std::nullopt});
        if (const auto r = auth->connecter(login, kMotDePasse); !r.success)
            qFatal("sign-in failed: %s", qPrintable(r.message));
        return id;
    }

    // Copies the composition's shared services and sets `auth` explicitly, so a screen checks
    // rights against the user connecter signed in.
    ServicesPartages services() {
        ServicesPartages s = composition->partages();
        s.auth = auth;
        return s;
    }

    // Builds the screen from services(), gives it room for its layout, shows it and waits until it
    // is the active window, because key clicks and focus reach nothing before then; a screen that
    // never activates aborts the run.
    template <typename Ecran> std::unique_ptr<Ecran> ouvrir() {
        auto e = std::make_unique<Ecran>(services());
        e->resize(1280, 860);
        e->show();
        QApplication::setActiveWindow(e.get());
        if (!QTest::qWaitForWindowActive(e.get()))
            qFatal("screen not shown");
        return e;
    }

    // Types the search into the account field and clicks the first suggestion. A missing list or
    // an unpicked account records a failure, and QVERIFY returns only from this helper.
    void choisir(EcranVersement &e, const QString &recherche) {
        taper(e.champCompte(), recherche);
        QListView *liste = e.suggestions();
        QVERIFY(liste);
        cliquerLigne(liste, 0);
        QVERIFY(e.compte().has_value());
    }

private slots:
    // Applies the light theme, prepares this test's database, hashes the password once and builds
    // the single composition root reused by every case.
    void initTestCase() {
        AppTheme::light().apply();
        TestDatabase::preparer(u"versements_screen"_s);
        hash = MotDePasse::hacher(kMotDePasse);
        composition = std::make_unique<Services>(TestDatabase::service());
    }
    // Empties the database, then recreates what every case needs: the cave row with id 1 that
    // holds the settings, a register and the 2400 crate. It refreshes the auth pointer from the
    // composition and ends any session left behind.
    void init() {
        TestDatabase::vider();
        db().query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave')"_s);
        caisse = DonneesTest::caisse();
        casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 2400});
        auth = &composition->auth();
        auth->deconnecter();
    }
    // Signs out so that no session carries over into the next case.
    void cleanup() { auth->deconnecter(); }

    // Pick, amounts, quantities clamped to what is held, a split over two modes, Valider:
    // the payment and its packaging are stored and the form starts again.
    void versementClient() {
        // The cashier's id is kept to check the payment's cree_par.
        const int caissier = connecter(u"caissier"_s);
        // AWA owes 50 000 and holds a 10 000 deposit; Bello also exists, so the search "aw" must
        // narrow the list down to one account.
        const int awa = DonneesTest::client({.nom = u"AWA"_s, .solde = 50000, .consigne = 10000});
        DonneesTest::client({.nom = u"Bello"_s});
        // Ten crates held give AWA the single packaging line checked below.
        detenir(u"client_emballages"_s, awa, casier, 10);
        auto e = ouvrir<VersementClientScreen>();
        choisir(*e, u"aw"_s);
        QCOMPARE(e->lignes().size(), 1);
        QVERIFY(e->boutonValider()->isEnabled());

        taper(e->champMontant(), u"20000"_s);
        // The amount field groups thousands as it is typed.
        QCOMPARE(e->champMontant()->text(), u"20 000"_s);
        e->_setQtePaye(0, 3);
        QLineEdit *complets = e->champQuantite(casier, u'c');
        // With 3 of the 10 held crates already paid, at most 10 - 3 = 7 can come back whole, so 12
        // is clamped to 7 on Return.
        taper(complets, u"12"_s);
        QTest::keyClick(complets, Qt::Key_Return);
        QCOMPARE(e->lignes().first().qteComplet, 7.0);
        QCOMPARE(complets->text(), u"7"_s);
        // The plus button is already at the limit, so the quantity stays at 7.
        QTest::mouseClick(e->findChild<QAbstractButton *>(u"plus_%1_c"_s.arg(casier)),
                          Qt::LeftButton);
        QCOMPARE(e->lignes().first().qteComplet, 7.0);
        // Only the paid crates are charged: 3 × 2 400 = 7 200; whole crates cost nothing.
        QCOMPARE(e->_montantEmballages(), 7200.0);
        taper(e->champMoyen(u"mobile"_s), u"5000"_s);
        // Cash is what remains after mobile: 20 000 + 7 200 - 5 000 = 22 200.
        QCOMPARE(e->_especesVal(), 22200.0);
        taper(e->champConsigne(), u"4000"_s);
        // Net received is cash plus mobile less the deposit refund: 22 200 + 5 000 - 4 000 = 23
        // 200.
        QCOMPARE(e->_netEncaisse(), 23200.0);

        QTest::mouseClick(e->boutonValider(), Qt::LeftButton);
        QCOMPARE(e->dernierMessage(), u"Versement enregistré"_s);
        // A successful Valider resets the form: no account is picked and the amount field is
        // empty.
        QVERIFY(!e->compte().has_value());
        QVERIFY(e->champMontant()->text().isEmpty());
        const Row r = db().query(u"SELECT * FROM versements_client"_s).first();
        QCOMPARE(RowReader::real(r, u"montant"_s), 20000.0);
        QCOMPARE(RowReader::real(r, u"montant_emballages"_s), 7200.0);
        QCOMPARE(RowReader::real(r, u"montant_especes"_s), 22200.0);
        QCOMPARE(RowReader::real(r, u"montant_mobile"_s), 5000.0);
        // Two modes carry amounts, so the stored mode is "mixte".
        QCOMPARE(RowReader::text(r, u"mode_paiement"_s), u"mixte"_s);
        QCOMPARE(RowReader::integer(r, u"cree_par"_s), caissier);
        // Balance 50 000 - 20 000 = 30 000; deposit 10 000 - 4 000 = 6 000.
        QCOMPARE(reel(u"SELECT solde FROM clients WHERE id = :id"_s, {{u"id"_s, awa}}), 30000.0);
        QCOMPARE(reel(u"SELECT consigne FROM clients WHERE id = :id"_s, {{u"id"_s, awa}}), 6000.0);
        // Holding 10 - 7 whole - 3 paid = 0; only the 7 whole crates enter the shop stock, and the
        // paid ones move no stock.
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages"_s), 0.0);
        QCOMPARE(reel(u"SELECT qte_magasin FROM stock_emballages"_s), 7.0);
    }

    // A payment stored, then the server lost before the form reads the accounts back: no
    // account is offered with its balance from before the payment.
    void versementPuisServeurPerdu() {
        connecter(u"caissier"_s);
        DonneesTest::client({.nom = u"AWA"_s, .solde = 50000});
        auto e = ouvrir<VersementClientScreen>();
        choisir(*e, u"aw"_s);
        taper(e->champMontant(), u"20000"_s);
        // The guard brings the server back even if a check below returns early, so the next case
        // finds it running.
        auto retablir = qScopeGuard([] { TestDatabase::retablirServeur(db()); });
        {
            // While `coupure` lives, the server is cut after the payment's write; faite() confirms
            // that the cut really happened.
            CoupureApresEcriture coupure(db());
            QTest::mouseClick(e->boutonValider(), Qt::LeftButton);
            QVERIFY(coupure.faite());
        }
        // The reload failed, so the screen keeps no account list rather than one showing balances
        // from before the payment.
        QVERIFY(e->comptes().isEmpty());
        taper(e->champCompte(), u"aw"_s);
        QListView *liste = e->suggestions();
        // The only suggestion offered is the failure message, not an account.
        QVERIFY(liste && liste->model()->rowCount() == 1);
        QCOMPARE(liste->model()->index(0, 0).data().toString(),
                 u"Impossible de charger les clients."_s);
        TestDatabase::retablirServeur(db());
        // Once the server is back, the stored balance shows that the payment was written: 50 000 -
        // 20 000.
        QCOMPARE(reel(u"SELECT solde FROM clients"_s), 30000.0);
    }

    // The bare crate is read with each account's packaging, on both screens. When that read
    // fails (the server lost right after the lines were read), the screen says so, shows no
    // figure the crate enters and refuses "Valider", even once the server is back, until the
    // account is picked again; a crate changed since the screen opened is read at the pick.
    void plastiqueAuChoix_data() {
        // `affinite` picks the partner screen, `echec` makes the crate read fail at the pick, and
        // `emballages` is the packaging charge expected at the end.
        QTest::addColumn<bool>("affinite");
        QTest::addColumn<bool>("echec");
        QTest::addColumn<double>("emballages");
        // Three bare crates with Plastique at 1 000: 3 × (2 400 - 1 000) = 4 200.
        QTest::newRow("customer, read failed") << false << true << 4200.0;
        QTest::newRow("partner, read failed") << true << true << 4200.0;
        // Plastique raised to 1 500 after the screen opened: 3 × (2 400 - 1 500) = 2 700, which is
        // only right if the pick reads the new value.
        QTest::newRow("partner, crate changed since opening") << true << false << 2700.0;
    }
    void plastiqueAuChoix() {
        QFETCH(bool, affinite);
        QFETCH(bool, echec);
        QFETCH(double, emballages);
        connecter(u"caissier"_s);
        // Plastique is created after init, at 1 000, as the bare-crate type.
        const int plastique = DonneesTest::emballage({.nom = u"Plastique"_s, .valeur = 1000});
        const CompteTest awa{.nom = u"Awa"_s, .solde = 0};
        const int compte = affinite ? DonneesTest::affinite(awa) : DonneesTest::client(awa);
        const QString detention =
            affinite ? u"client_affinite_emballages"_s : u"client_emballages"_s;
        const QString versements = affinite ? u"versements_affinite"_s : u"versements_client"_s;
        detenir(detention, compte, casier, 3);
        // Both screens are used through EcranVersement, so the rest of the case is written once
        // for both kinds.
        std::unique_ptr<EcranVersement> e;
        if (affinite)
            e = ouvrir<VersementAffiniteScreen>();
        else
            e = ouvrir<VersementClientScreen>();

        if (echec) {
            auto retablir = qScopeGuard([] { TestDatabase::retablirServeur(db()); });
            {
                // The server is lost during the pick, after the account's lines are read.
                CoupureApresEcriture coupure(db());
                choisir(*e, u"awa"_s);
                QVERIFY(coupure.faite());
            }
            // The server is back before the checks, yet the screen must still refuse until the
            // account is picked again.
            TestDatabase::retablirServeur(db());
            QCOMPARE(e->lignes().size(), 1);
            // Three bare crates are entered against the line whose crate value was never read.
            e->_setQtePlas(0, 3);
            auto *texte = e->findChild<QLabel *>(u"echecPlastique"_s);
            QVERIFY(texte);
            // QTRY waits for the label to show, which may take further event processing.
            QTRY_VERIFY(texte->isVisible());
            QCOMPARE(texte->text(), e->echecPlastique());
            QVERIFY(texte->text().startsWith(u"Valeur de l'emballage « Plastique » non lue"_s));
            // The net shows a dash: no figure that depends on the unread crate is displayed.
            QCOMPARE(e->findChild<QLabel *>(u"netEncaisse"_s)->text(), u"—"_s);
            QTest::mouseClick(e->boutonValider(), Qt::LeftButton);
            QCOMPARE(e->dernierMessage(), e->echecPlastique());
            QCOMPARE(compter(versements), 0);
            // Nothing was stored and the account still holds its 3 crates.
            QCOMPARE(reel(u"SELECT quantite FROM "_s + detention), 3.0);
            // Picked again, the account's crate is read.
            e->champCompte()->clear();
        } else {
            // The crate's value changes in the database after the screen has opened.
            db().query(u"UPDATE emballages SET valeur = 1500 WHERE id = :p"_s,
                       {{u"p"_s, plastique}});
        }
        choisir(*e, u"awa"_s);
        QVERIFY(e->echecPlastique().isEmpty());
        // With the read successful, the failure label is removed entirely, not only hidden.
        QVERIFY(!e->findChild<QLabel *>(u"echecPlastique"_s));
        e->_setQtePlas(0, 3);
        QCOMPARE(e->_montantEmballages(), emballages);
        QTest::mouseClick(e->boutonValider(), Qt::LeftButton);
        QVERIFY2(e->dernierMessage().startsWith(u"Versement enregistré"_s),
                 qPrintable(e->dernierMessage()));
        QCOMPARE(reel(u"SELECT montant_emballages FROM "_s + versements), emballages);
        // The account owes nothing and pays no amount, so net received equals the packaging
        // charge.
        QCOMPARE(reel(u"SELECT net_encaisse FROM "_s + versements), emballages);
        // The 3 bare crates go into Plastique's shop stock.
        QCOMPARE(reel(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :p"_s,
                      {{u"p"_s, plastique}}),
                 3.0);
    }

    // Refusals keep the form as it was and store nothing.
    void refus_data() {
        // `cas` selects the setup in refus; `message` is a fragment that the screen's last message
        // must contain.
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << u"nothing"_s << u"Saisissez un montant"_s;
        QTest::newRow("split") << u"split"_s
                               << u"La répartition Mobile + Carte + Virement + Chèque"_s;
        QTest::newRow("locked") << u"locked"_s << u"en cours de clôture"_s;
        QTest::newRow("deposit") << u"deposit"_s << u"dépasse la consigne détenue"_s;
    }
    void refus() {
        QFETCH(QString, cas);
        QFETCH(QString, message);
        const int caissier = connecter(u"caissier"_s);
        // Awa owes 1 000 and holds a 500 deposit, the limits that the refusals below cross.
        DonneesTest::client({.nom = u"Awa"_s, .solde = 1000, .consigne = 500});
        auto e = ouvrir<VersementClientScreen>();
        choisir(*e, u"awa"_s);
        if (cas != u"nothing"_s)
            taper(e->champMontant(), u"1000"_s);
        // 1 001 by card is more than the 1 000 amount there is to split.
        if (cas == u"split"_s)
            taper(e->champMoyen(u"carte"_s), u"1001"_s);
        // The register is locked by this same cashier, and the payment is still refused.
        if (cas == u"locked"_s)
            db().query(u"UPDATE caisses SET verrouillee_par = :u"_s, {{u"u"_s, caissier}});
        // A 600 refund is more than the 500 deposit held.
        if (cas == u"deposit"_s)
            taper(e->champConsigne(), u"600"_s);
        QTest::mouseClick(e->boutonValider(), Qt::LeftButton);
        QVERIFY2(e->dernierMessage().contains(message), qPrintable(e->dernierMessage()));
        // After a refusal the account stays picked and the amount keeps its formatted text.
        QVERIFY(e->compte().has_value());
        if (cas != u"nothing"_s)
            QCOMPARE(e->champMontant()->text(), u"1 000"_s);
        QCOMPARE(compter(u"versements_client"_s), 0);
    }

    // A partner with a credit: the credit field, paid back in part; another pick empties it
    // and the packaging lines.
    void versementAffinite() {
        connecter(u"caissier"_s);
        // A negative balance is a credit the partner holds: Cave Akwa has 12 500 and no deposit.
        const int credit =
            DonneesTest::affinite({.nom = u"Cave Akwa"_s, .solde = -12500, .consigne = 0});
        // Bar Etoile owes 3 000 and holds 2 crates.
        const int autre = DonneesTest::affinite({.nom = u"Bar Etoile"_s, .solde = 3000});
        detenir(u"client_affinite_emballages"_s, autre, casier, 2);
        auto e = ouvrir<VersementAffiniteScreen>();
        // The badge counts both partners.
        QCOMPARE(e->findChild<QLabel *>(u"badgeComptes"_s)->text(), u"2 client(s)"_s);
        choisir(*e, u"etoile"_s);
        QCOMPARE(e->lignes().size(), 1);
        // Etoile holds no credit, so the credit field stays hidden.
        QVERIFY(!e->champAvoir()->isVisible());
        // One whole crate is entered on Etoile, to show that the next pick discards it.
        e->_setQteComp(0, 1);

        e->champCompte()->clear();
        choisir(*e, u"akwa"_s);
        // Akwa holds no packaging, so it has no lines.
        QVERIFY(e->lignes().isEmpty());
        QVERIFY(e->champAvoir()->isVisible());
        taper(e->champAvoir(), u"5000"_s);
        // Paying back 5 000 of credit with no amount gives a net of -5 000.
        QCOMPARE(e->_netEncaisse(), -5000.0);
        QTest::mouseClick(e->boutonValider(), Qt::LeftButton);
        QCOMPARE(e->dernierMessage(), u"Versement enregistré — compte mis à jour"_s);
        QCOMPARE(reel(u"SELECT montant_avoir FROM versements_affinite"_s), 5000.0);
        // The credit shrinks by the refund: -12 500 + 5 000 = -7 500.
        QCOMPARE(reel(u"SELECT solde FROM clients_affinite WHERE id = :id"_s, {{u"id"_s, credit}}),
                 -7500.0);
        // The other partner's packaging was left alone.
        QCOMPARE(reel(u"SELECT quantite FROM client_affinite_emballages"_s), 2.0);
        // No packaging line was stored, so the crate entered before the switch was dropped.
        QCOMPARE(compter(u"versement_affinite_emballages"_s), 0);
    }

    // The settings decide the modes offered: while their read fails the screen says so in
    // place of the modes, offers none but cash and records nothing, even by cash; read again at
    // "Valider", they offer their modes (cheques switched off here) for the cashier to check
    // before the next "Valider" records.
    void parametresIllisibles_data() {
        // Runs once on the customer screen and once on the partner screen.
        QTest::addColumn<bool>("affinite");
        QTest::newRow("customer") << false;
        QTest::newRow("partner") << true;
    }
    void parametresIllisibles() {
        QFETCH(bool, affinite);
        connecter(u"caissier"_s);
        // Cheques are switched off so that the later read visibly changes which modes are offered.
        db().query(u"UPDATE caves SET cheque_actif = 0"_s);
        const CompteTest awa{.nom = u"Awa"_s, .solde = 5000};
        // The conditional is used only for its effect of creating the account.
        affinite ? DonneesTest::affinite(awa) : DonneesTest::client(awa);
        const QString versements = affinite ? u"versements_affinite"_s : u"versements_client"_s;
        std::unique_ptr<EcranVersement> e;
        {
            // While `panne` lives, reads of the caves table fail; leaving the block restores them.
            const auto panne = EtatBase::lectureEntiereEnPanne(u"caves"_s);
            if (affinite)
                e = ouvrir<VersementAffiniteScreen>();
            else
                e = ouvrir<VersementClientScreen>();
            QVERIFY(!e->echecConfig().isEmpty());
            QVERIFY(e->lecturesIllisibles()->isVisible());
            QCOMPARE(e->lecturesIllisibles()->text(),
                     u"Paramètres de la cave non lus : "_s + e->echecConfig() +
                         u" Aucun versement n'est enregistré avant leur lecture."_s);
            // Only cash is offered; every other mode field is hidden.
            for (const QString &m : {u"mobile"_s, u"carte"_s, u"virement"_s, u"cheque"_s})
                QVERIFY(!e->champMoyen(m)->isVisible());
            choisir(*e, u"awa"_s);
            taper(e->champMontant(), u"1000"_s);
            // Even a cash payment is refused, and the message is the banner's text.
            QTest::mouseClick(e->boutonValider(), Qt::LeftButton);
            QCOMPARE(e->dernierMessage(), e->lecturesIllisibles()->text());
            QCOMPARE(compter(versements), 0);
        }
        // The first Valider after the restore reads the settings and stops for the cashier to
        // check; nothing is stored yet.
        QTest::mouseClick(e->boutonValider(), Qt::LeftButton);
        QCOMPARE(e->dernierMessage(),
                 u"Paramètres de la cave lus : vérifiez la répartition du paiement, puis "
                 "validez."_s);
        QCOMPARE(compter(versements), 0);
        QVERIFY(!e->lecturesIllisibles()->isVisible());
        QVERIFY(e->champMoyen(u"mobile"_s)->isVisible());
        // The settings now read say cheques are off, so the cheque field stays hidden.
        QVERIFY(!e->champMoyen(u"cheque"_s)->isVisible());
        // The second Valider records the payment, all 1 000 of it in cash.
        QTest::mouseClick(e->boutonValider(), Qt::LeftButton);
        QVERIFY2(e->dernierMessage().startsWith(u"Versement enregistré"_s),
                 qPrintable(e->dernierMessage()));
        QCOMPARE(reel(u"SELECT montant_especes FROM "_s + versements), 1000.0);
        QCOMPARE(reel(u"SELECT montant_cheque FROM "_s + versements), 0.0);
    }

    // The credit shown is what the refund is judged against: used on another workstation
    // after the pick, the refund is refused and the form kept.
    void avoirUtiliseAilleurs() {
        connecter(u"caissier"_s);
        // The partner holds a credit of 5 000.
        const int bar = DonneesTest::affinite({.nom = u"Cave Akwa"_s, .solde = -5000});
        auto e = ouvrir<VersementAffiniteScreen>();
        choisir(*e, u"akwa"_s);
        QVERIFY(e->champAvoir()->isVisible());
        // Another workstation uses the whole credit after the pick.
        db().query(u"UPDATE clients_affinite SET solde = 0 WHERE id = :id"_s, {{u"id"_s, bar}});
        taper(e->champAvoir(), u"5000"_s);
        QTest::mouseClick(e->boutonValider(), Qt::LeftButton);
        QCOMPARE(e->dernierMessage(), u"L'avoir de ce compte a changé sur un autre poste depuis "
                                      "le chargement de l'écran : le compte n'en a plus."_s);
        // The refused form keeps the refund as it was typed.
        QCOMPARE(e->champAvoir()->text(), u"5 000"_s);
        QCOMPARE(compter(u"versements_affinite"_s), 0);
        QCOMPARE(reel(u"SELECT solde FROM clients_affinite"_s), 0.0);
    }

    // A cashier with no register sees the view that asks for one instead of the form.
    void sansCaisse() {
        connecter(u"caissier"_s, false);
        auto e = ouvrir<VersementClientScreen>();
        QVERIFY(e->findChild<CaisseRequiseView *>()->isVisible());
    }

    // The history lists both kinds, filters by name, and cancels the selected payment for
    // a manager; a cashier who did not take it may not.
    void historique() {
        // An admin signs in, so the cancellation below is allowed.
        connecter(u"admin"_s);
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 30000});
        const int p = DonneesTest::affinite({.nom = u"Bar Etoile"_s, .solde = 8000});
        detenir(u"client_emballages"_s, awa, casier, 5);
        // Customer payment: 10 000 in cash, with 2 whole crates back out of 5 held. Balance 30 000
        // becomes 20 000, the holding becomes 3 and the shop stock 2.
        NouveauVersement v;
        v.compteId = awa;
        v.montant = 10000;
        v.especes = 10000;
        LigneVersementEmballage l;
        l.eid = casier;
        l.valeur = 2400;
        l.quantite = 5;
        l.qteComplet = 2;
        v.lignes = {l};
        QVERIFY(composition->versementsClient().saveVersement(v).success);
        // The partner payment copies v without its lines: 8 000 in cash.
        NouveauVersement w = v;
        w.compteId = p;
        w.lignes.clear();
        w.montant = 8000;
        w.especes = 8000;
        QVERIFY(composition->versementsAffinite().saveVersement(w).success);

        auto e = ouvrir<HistoriqueVersementsScreen>();
        QTableView *t = e->table();
        QCOMPARE(t->model()->rowCount(), 2);
        // Four columns plus three more; below, column 4 shows Awa's 2 whole crates and column 5
        // shows a dash.
        QCOMPARE(t->model()->columnCount(), 4 + 3);
        // The columns share the table's width: no sideways scrolling beside empty room.
        QTRY_COMPARE(t->horizontalScrollBar()->maximum(), 0);
        int somme = 0;
        for (int c = 0; c < t->model()->columnCount(); ++c)
            somme += t->columnWidth(c);
        // The columns together take more than 90% of the viewport's width.
        QVERIFY2(somme > t->viewport()->width() * 9 / 10, qPrintable(QString::number(somme)));
        QVERIFY(e->pied()->text().startsWith(u"2 versement(s)"_s));
        // The search "AW" matches Awa whatever the case, leaving one row.
        taper(e->champRecherche(), u"AW"_s);
        QCOMPARE(t->model()->rowCount(), 1);
        QCOMPARE(t->model()->index(0, 4).data().toString(), u"2"_s);
        QCOMPARE(t->model()->index(0, 5).data().toString(), u"-"_s);
        e->champRecherche()->clear();

        // The test does not rely on the row order, so Awa's row is found by its name in column 1.
        const int row = t->model()->index(0, 1).data().toString() == u"Awa"_s ? 0 : 1;
        cliquerLigne(t, row);
        QVERIFY(e->selection().has_value());
        QVERIFY(e->boutonAnnuler()->isVisible());
        // Clicking the selected row again clears the selection; a third click selects it again.
        cliquerLigne(t, row);
        QVERIFY(!e->selection().has_value());
        cliquerLigne(t, row);
        bool demande = false;
        // Replaces the confirmation dialog; the assignment records that it was asked and yields
        // true, which accepts.
        e->confirmer = [&](const VersementHistorique &) { return demande = true; };
        QTest::mouseClick(e->boutonAnnuler(), Qt::LeftButton);
        QVERIFY(demande);
        QCOMPARE(e->dernierMessage(), u"Versement annulé"_s);
        // The cancelled payment leaves the list.
        QCOMPARE(t->model()->rowCount(), 1);
        QVERIFY(!e->selection().has_value());
        // The cancellation restores balance 20 000 to 30 000 and holding 3 to 5, and takes the 2
        // crates back out of the shop.
        QCOMPARE(reel(u"SELECT solde FROM clients"_s), 30000.0);
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages"_s), 5.0);
        QCOMPARE(reel(u"SELECT qte_magasin FROM stock_emballages"_s), 0.0);

        // Another cashier may not cancel the partner payment.
        auth->deconnecter();
        // A new cashier who did not record the partner payment.
        connecter(u"caissier"_s);
        auto f = ouvrir<HistoriqueVersementsScreen>();
        // The only row left is the partner payment.
        cliquerLigne(f->table(), 0);
        QVERIFY(!f->boutonAnnuler()->isVisible());
        QVERIFY(f->findChild<QLabel *>(u"annulationInterdite"_s)->isVisible());

        // An empty period says so.
        f->setPeriode(QDate::currentDate().addDays(1), QDate::currentDate().addDays(2));
        QCOMPARE(f->messageVide()->text(), u"Aucun versement sur cette période"_s);
    }

    // Without its packaging types the history would list the payments with none of the crates
    // they took back: it says its read failed instead, with no rows and no totals.
    void historiqueTypesIllisibles() {
        connecter(u"admin"_s);
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 30000});
        NouveauVersement v;
        v.compteId = awa;
        v.montant = 10000;
        v.especes = 10000;
        QVERIFY(composition->versementsClient().saveVersement(v).success);
        // While `types` is hidden, the emballages table lacks its livrable column, so reading the
        // packaging types fails.
        SchemaIncomplet types(u"emballages"_s, u"livrable"_s);
        types.cacher();

        auto e = ouvrir<HistoriqueVersementsScreen>();
        // No rows are shown, and neither the empty-period text nor a "0 versement(s)" footer
        // appears.
        QCOMPARE(e->table()->model()->rowCount(), 0);
        QVERIFY2(e->messageVide()->text() != u"Aucun versement sur cette période"_s,
                 qPrintable(e->messageVide()->text()));
        QVERIFY2(!e->pied()->text().startsWith(u"0 versement(s)"_s), qPrintable(e->pied()->text()));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestVersementsScreen)
#include "test_versements_screen.moc"
