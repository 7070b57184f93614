// The packaging sale page (sale and history tabs), its invoice read back, and the drink
// return page, driven offscreen as a cashier would against the real server.
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/utils/facture_emballage_pdf.h"
#include "core/utils/formatters.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/busy_button.h"
#include "screens/emballages/historique_ventes_emballage_tab.h"
#include "screens/emballages/vente_emballage_screen.h"
#include "screens/emballages/vente_emballage_tab.h"
#include "screens/retours/retour_boisson_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/parametres/parametres_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/pdf_lu.h"
#include "support/schema_incomplet.h"
#include "support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// Plain password for every user the tests create. Its hash is computed once and stored, and each
// login checks this text against it.
const QString kMotDePasse = u"secret1"_s;

// Turns narrow no-break spaces (U+202F) and no-break spaces (U+00A0) into ordinary spaces.
// Formatted amounts such as "1 500 FCFA" can then be compared with literals typed with a plain
// space.
QString sansEspacesFines(QString t) {
    return t.replace(QChar(0x202F), u' ').replace(QChar(0xA0), u' ');
}

// Invoice data built without the database, for the PDF tests. Each line's first number is the
// product of its last two (1000 × 2.5 and 500 × 5). Their sum of 5000 matches montantTotal, and
// 2000 paid on credit leaves the 3000 the "credit" row expects.
FactureEmballageData facture() {
    FactureEmballageData d;
    d.id = 42;
    d.client = u"Bar Awa"_s;
    d.caissier = u"Awa Koffi"_s;
    d.config.nom = u"Cave du Port"_s;
    d.date = QDateTime(QDate(2025, 5, 6), QTime(14, 30));
    d.montantTotal = 5000;
    d.montantPaye = 2000;
    d.mode = u"credit"_s;
    d.lignes = {{2500, u"Casier"_s, 1000, 2.5}, {2500, u"Bouteille"_s, 500, 5}};
    return d;
}

} // namespace

// Per-test fixture. init() empties the database and reseeds it, so the ids kept in these fields
// are refreshed before every test and only valid within it.
class TestEmballagesEcrans : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;
    // The composition's own session: its services write in this user's name.
    AuthService *auth = nullptr;
    // Hash of kMotDePasse, computed once in initTestCase and reused for every seeded user.
    QString hash;
    // Ids of the rows seeded by init(), read back by the tests to address fields and query tables.
    int caisse = 0;
    int casier = 0;
    int bouteille = 0;
    int castel = 0;
    int client = 0;

    // Copies the composition's shared services but points auth at the fixture's session. Screens
    // built from it therefore act as whoever init() or the test last logged in.
    ServicesPartages services() {
        ServicesPartages s = composition->partages();
        s.auth = auth;
        return s;
    }

    // Sizes, shows and activates a screen so clicks and visibility checks work offscreen. A
    // failing QVERIFY here returns only from this helper, but the test is still marked failed.
    template <typename W> void montrer(W &w) {
        w.resize(1280, 860);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

    // The sale tab shown, asking for no invoice, with 2 crates for a name typed freely.
    VenteEmballageTab &deuxCasiersPourUnPassant(VenteEmballageScreen &page) {
        // 2 crates at the seeded value of 1000 give a total of 2000, which priceChangedElsewhere
        // checks. The empty string from choisirImpression stands for "no invoice".
        montrer(page);
        VenteEmballageTab &t = *page.ongletVente();
        t.choisirImpression = [](int) { return QString(); };
        QTest::keyClicks(t.champNom(), u"Passant"_s);
        QTest::keyClicks(t.champQuantite(casier), u"2"_s);
        return t;
    }

private slots:
    // Runs once for the whole run. It applies the light theme, which other tests restore after
    // switching, prepares the test database and builds the composition over that database's
    // service.
    void initTestCase() {
        AppTheme::light().apply();
        TestDatabase::preparer(u"emballages_ecrans"_s);
        hash = MotDePasse::hacher(kMotDePasse);
        composition = std::make_unique<Services>(TestDatabase::service());
    }
    // Runs before each test: empties all tables, then seeds a cave, a register, two packaging
    // types with stock, a product tied to the crate, a customer and a cashier. It ends with a
    // fresh login.
    void init() {
        TestDatabase::vider();
        // The settings tests switch payment modes on and off through this caves row.
        TestDatabase::service().query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave')"_s);
        caisse = DonneesTest::caisse();
        casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s, .valeur = 100});
        // 10 crates and 3 bottles in store. Typing 4 bottles exceeds the 3 and yields the "dispo:
        // 3" refusal.
        TestDatabase::service().query(
            u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) VALUES "
            "(:a, 10, 0), (:b, 3, 0)"_s,
            {{u"a"_s, casier}, {u"b"_s, bouteille}});
        // Castel costs 1000 with stock 20. The drink return of 2.5 units brings it to 22.5, and
        // its crate link is what drinkReturnSettingsUnread removes to force a refusal.
        castel = DonneesTest::produit(
            {.nom = u"Castel"_s, .stock = 20, .pvStandard = 1000, .emballageId = casier});
        // Starting balance 500. Keeping 300 change on account gives 500 − 300 = 200, and a 2000
        // account refund gives 500 − 2000 = −1500.
        client = DonneesTest::client({.nom = u"Bar Awa"_s, .solde = 500});
        DonneesTest::utilisateur(
            {.login = u"caisse"_s, .nom = u"Diarra"_s, .hashMotDePasse = hash, .caisseId = caisse});
        auth = &composition->auth();
        // Logs out first so the connect below starts from no session even if a test changed the
        // user.
        auth->deconnecter();
        QVERIFY(auth->connecter(u"caisse"_s, kMotDePasse).success);
    }
    // Logs out after each test so the next init() connects from a clean state.
    void cleanup() { auth->deconnecter(); }

    // A partial payment by a name typed freely: "TOTAL (crédit)", the sale stored as credit
    // with its advance in the chosen mode, the invoice question, then the history first.
    void packagingSaleOnCredit() {
        VenteEmballageScreen page(services());
        montrer(page);
        VenteEmballageTab &t = *page.ongletVente();
        // Collects each sale id handed to the invoice question, so the test can count the
        // questions and match the id with the history.
        QList<int> questions;
        t.choisirImpression = [&](int id) {
            questions << id;
            return QString();
        };
        // With nothing typed, nothing can be validated.
        QVERIFY(!t.boutonValider()->isEnabled());
        // Decimal comma input: 2.5 crates × 1000 = 2500.
        QTest::keyClicks(t.champQuantite(casier), u"2,5"_s);
        QCOMPARE(t._total(), 2500.0);
        // Paying 1000 of 2500 leaves a balance, which turns the sale into credit.
        QTest::keyClicks(t.champMontantPaye(), u"1000"_s);
        QVERIFY(t._estCredit());
        QVERIFY(t.badgeTotal()->text().startsWith(u"TOTAL (crédit)"_s));
        // On credit the picked mode is kept as the advance's mode, while mode_paiement itself
        // becomes "credit".
        t.choixMode(u"mobile"_s)->click();
        QTest::keyClicks(t.champNom(), u"Passant"_s);
        QTest::mouseClick(t.boutonValider(), Qt::LeftButton);
        QCOMPARE(questions.size(), 1);
        const Row r = TestDatabase::service().query(u"SELECT * FROM ventes_emballages"_s).first();
        QCOMPARE(r.value(u"mode_paiement"_s).toString(), u"credit"_s);
        QCOMPARE(r.value(u"mode_avance"_s).toString(), u"mobile"_s);
        QCOMPARE(RowReader::real(r, u"montant_paye"_s), 1000.0);
        // After a sale the page switches to its second tab, the history.
        QCOMPARE(page.onglets()->currentIndex(), 1);
        QCOMPARE(page.ongletHistorique()->ventes().size(), 1);
        // The id passed to the invoice question is the id of the sale now listed in the history.
        QCOMPARE(page.ongletHistorique()->ventes().first().id, questions.first());
        // The form is cleared and the stock reloaded.
        QVERIFY(t.champNom()->text().isEmpty());
        QVERIFY(t.champQuantite(casier)->text().isEmpty());
        // The mode goes back to cash after a recorded sale.
        QCOMPARE(t.mode(), u"especes"_s);
    }

    void saleFormRefusals_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("bouteilles");
        QTest::addColumn<QString>("message");
        // Each row types one crate plus the given bottles, so the only fault is the missing name
        // or the excess over the 3 bottles in stock.
        QTest::newRow("no name") << QString() << u"1"_s << u"Saisir un nom client"_s;
        QTest::newRow("above stock")
            << u"Awa"_s << u"4"_s << u"Stock insuffisant pour Bouteille (dispo: 3)"_s;
    }
    void saleFormRefusals() {
        QFETCH(QString, nom);
        QFETCH(QString, bouteilles);
        QFETCH(QString, message);
        VenteEmballageScreen page(services());
        montrer(page);
        VenteEmballageTab &t = *page.ongletVente();
        QTest::keyClicks(t.champNom(), nom);
        QTest::keyClicks(t.champQuantite(casier), u"1"_s);
        QTest::keyClicks(t.champQuantite(bouteille), bouteilles);
        // Called directly, so the refusal message is checked whatever the button's state.
        t._valider();
        QCOMPARE(page.dernierMessage(), message);
        QCOMPARE(compter(u"ventes_emballages"_s), 0);
        // A refused sale keeps what the cashier typed.
        QCOMPARE(t.champNom()->text(), nom);
    }

    // The deposit value changed on another workstation since the tab read it: the sale is
    // refused with the stored value, the tab reads its prices again keeping what was typed,
    // and the next "Valider" sells at the price now shown.
    void priceChangedElsewhere() {
        VenteEmballageScreen page(services());
        VenteEmballageTab &t = deuxCasiersPourUnPassant(page);
        QCOMPARE(t._total(), 2000.0);
        // Changes the crate's value behind the tab's back, as another workstation would.
        TestDatabase::service().query(u"UPDATE emballages SET valeur = 1500 WHERE id = :e"_s,
                                      {{u"e"_s, casier}});
        t._valider();
        QCOMPARE(sansEspacesFines(page.dernierMessage()),
                 u"Emballage « Casier » modifié depuis le chargement de l'écran (valeur "
                 "enregistrée : 1 500 FCFA) : rechargez-le."_s);
        QCOMPARE(compter(u"ventes_emballages"_s), 0);
        QCOMPARE(t.champNom()->text(), u"Passant"_s);
        QCOMPARE(t.champQuantite(casier)->text(), u"2"_s);
        // After the refusal the tab has reread prices: 2 × 1500 = 3000, with the quantity kept.
        QCOMPARE(t._total(), 3000.0);
        t._valider();
        QCOMPARE(page.dernierMessage(), u"Vente enregistrée"_s);
        QCOMPARE(reel(u"SELECT montant_total FROM ventes_emballages"_s), 3000.0);
    }

    // The packaging types could not be read when the tab opened: it says so in place of the
    // table and sells nothing.
    void typesUnreadable() {
        // The guard brings the server back even if a check returns early. Restoring it twice, here
        // and explicitly below, is harmless to the test.
        TestDatabase::couperServeur();
        auto retablir = qScopeGuard([] { TestDatabase::retablirServeur(); });
        VenteEmballageScreen page(services());
        montrer(page);
        VenteEmballageTab &t = *page.ongletVente();
        // The failure label exists and is shown only when the types could not be read.
        auto *echec = t.findChild<QLabel *>(u"echecEmballages"_s);
        QVERIFY(echec && echec->isVisible());
        QCOMPARE(echec->text(), u"Chargement impossible : serveur injoignable."_s);
        // No total can be computed without the types, so the badge shows a dash.
        QCOMPARE(t.badgeTotal()->text(), u"TOTAL —"_s);
        QVERIFY(!t.boutonValider()->isEnabled());
        t._valider();
        QCOMPARE(page.dernierMessage(), echec->text());
        // Restored before counting, since the count itself queries the server.
        TestDatabase::retablirServeur();
        QCOMPARE(compter(u"ventes_emballages"_s), 0);

        // "Réinitialiser" reads them again.
        QPushButton *reinit = nullptr;
        // Finds the button by its label. If several match, the last one found is kept.
        for (QPushButton *b : t.findChildren<QPushButton *>())
            if (b->text() == u"Réinitialiser"_s)
                reinit = b;
        QVERIFY(reinit);
        reinit->click();
        // A successful reload removes the failure label and builds the quantity fields again.
        QVERIFY(!t.findChild<QLabel *>(u"echecEmballages"_s));
        QVERIFY(t.champQuantite(casier));
        QCOMPARE(t.badgeTotal()->text(), u"TOTAL "_s + Formatters::montant(0));
    }

    // The shop's settings could not be read, on opening or on the reload after a refused
    // sale: the modes stay as last read (every one before a first read; the one switched off
    // stays hidden after one), the tab says in place, with the failure's words, that nothing is
    // sold until they are read, and records nothing. "Valider" reads them first; a mode picked
    // that they switch off falls back to cash, and the cashier checks it before the sale.
    void saleSettingsUnread_data() {
        QTest::addColumn<bool>("aLOuverture");
        QTest::newRow("unread on opening") << true;
        QTest::newRow("unread on the reload after a refused sale") << false;
    }
    void saleSettingsUnread() {
        QFETCH(bool, aLOuverture);
        // Card payment is switched off in the settings, so once they are read the card choice must
        // stay hidden.
        TestDatabase::service().query(u"UPDATE caves SET carte_actif = 0"_s);
        SchemaIncomplet parametres(u"caves"_s);
        // On the opening row the settings are unreadable before the page exists, so they are never
        // read.
        if (aLOuverture)
            parametres.cacher();
        VenteEmballageScreen page(services());
        VenteEmballageTab &t = deuxCasiersPourUnPassant(page);
        // On the reload row the settings were read once. A stale crate value then refuses the
        // sale, and the reload that follows fails on the hidden settings.
        if (!aLOuverture) {
            // On credit without an advance: the deposit value changed elsewhere refuses it.
            QTest::keyClicks(t.champMontantPaye(), u"0"_s);
            TestDatabase::service().query(u"UPDATE emballages SET valeur = 1500 WHERE id = :e"_s,
                                          {{u"e"_s, casier}});
            parametres.cacher();
            t._valider();
            QVERIFY2(page.dernierMessage().startsWith(u"Emballage « Casier » modifié"_s),
                     qPrintable(page.dernierMessage()));
        }
        // Reads the failure message the settings service gives now, which the notice must quote
        // word for word.
        const QString echec = services().parametres->lireConfig().message;
        QVERIFY(!echec.isEmpty());
        auto *zone = t.findChild<QLabel *>(u"lecturesIllisibles"_s);
        QVERIFY(zone && zone->isVisible());
        QCOMPARE(zone->text(), u"Modes de paiement non lus : "_s + echec +
                                   u" Aucune vente n'est enregistrée avant leur lecture."_s);
        // Never read, the settings switch no mode on; read once, they stay as last read.
        QVERIFY(t.choixMode(u"especes"_s)->isVisible());
        QVERIFY(!t.choixMode(u"carte"_s)->isVisible());
        QCOMPARE(t.choixMode(u"mobile"_s)->isVisible(), !aLOuverture);

        // While the settings stay unreadable, Valider refuses with the notice's text and keeps the
        // quantities.
        t._valider();

        QCOMPARE(page.dernierMessage(), zone->text());
        QCOMPARE(compter(u"ventes_emballages"_s), 0);
        QCOMPARE(t.champQuantite(casier)->text(), u"2"_s);

        // Once the settings are readable again, the first Valider only reads them and asks the
        // cashier to check the mode. The second one sells.
        parametres.remettre();
        t._valider();
        QCOMPARE(page.dernierMessage(),
                 u"Modes de paiement lus : vérifiez le mode, puis validez."_s);
        QVERIFY(!zone->isVisible());
        QVERIFY(!t.choixMode(u"carte"_s)->isVisible());
        QVERIFY(t.choixMode(u"mobile"_s)->isVisible());
        QCOMPARE(t.mode(), u"especes"_s);
        QCOMPARE(compter(u"ventes_emballages"_s), 0);
        t._valider();
        QCOMPARE(page.dernierMessage(), u"Vente enregistrée"_s);
        // The opening row sells as cash. The reload row keeps its typed 0 paid, so it is recorded
        // as credit.
        QCOMPARE(valeur(u"SELECT mode_paiement FROM ventes_emballages"_s).toString(),
                 aLOuverture ? u"especes"_s : u"credit"_s);
    }

    // A customer picked from the suggestions, paid above the total with change kept.
    void customerPickedAndChangeKept() {
        VenteEmballageScreen page(services());
        montrer(page);
        VenteEmballageTab &t = *page.ongletVente();
        t.choisirImpression = [](int) { return QString(); };
        // One letter gives no suggestion. "Bar" then matches the seeded customer "Bar Awa".
        QTest::keyClicks(t.champNom(), u"B"_s);
        QCOMPARE(t.suggestions()->count(), 0);
        QTest::keyClicks(t.champNom(), u"ar"_s);
        QCOMPARE(t.suggestions()->count(), 1);
        QTest::mouseClick(t.suggestions()->viewport(), Qt::LeftButton, {},
                          t.suggestions()->visualItemRect(t.suggestions()->item(0)).center());
        // Once a customer is picked from the list, the name field is locked.
        QVERIFY(t.champNom()->isReadOnly());
        QTest::keyClicks(t.champQuantite(casier), u"1"_s);
        // 2000 paid for a total of 1000 leaves 1000 change, so the field for the part kept on
        // account appears.
        QTest::keyClicks(t.champMontantPaye(), u"2000"_s);
        QVERIFY(t.champVersCompte()->isVisible());
        QTest::keyClicks(t.champVersCompte(), u"300"_s);
        t._valider();
        QCOMPARE(reel(u"SELECT vers_compte FROM ventes_emballages"_s), 300.0);
        QCOMPARE(reel(u"SELECT solde FROM clients"_s), 200.0);
        // One crate sold: 10 − 1 = 9 in store.
        QCOMPARE(reel(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                      {{u"e"_s, casier}}),
                 9.0);
    }

    // The payment modes' circles stand out from the form's ground in both themes, chosen or
    // not: 3 : 1 at least, as a control's outline needs.
    void paymentModeCirclesRead_data() {
        QTest::addColumn<bool>("sombre");
        QTest::newRow("clair") << false;
        QTest::newRow("sombre") << true;
    }
    void paymentModeCirclesRead() {
        QFETCH(bool, sombre);
        // Each row applies its theme before the page is built. The light theme is reapplied at the
        // end for the tests that follow.
        AppTheme::of(sombre).apply();
        VenteEmballageScreen page(services());
        montrer(page);
        VenteEmballageTab &t = *page.ongletVente();
        // The whole page is grabbed once and every circle is measured on this image.
        const QImage image = page.grab().toImage();
        for (const QString &cle : {u"especes"_s, u"mobile"_s}) {
            QRadioButton *r = t.choixMode(cle);
            QStyleOptionButton option;
            option.initFrom(r);
            // The indicator's rectangle is computed from the button's style and moved into page
            // coordinates, to match the grabbed image.
            const QRect cercle = r->style()
                                     ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, r)
                                     .translated(r->mapTo(&page, QPoint(0, 0)));
            // The ground: the corner of the circle's square, outside it.
            const QColor fond = image.pixelColor(cercle.topLeft());
            // Starts at 1, the lowest possible ratio, and keeps the best ratio found between any
            // pixel of the square and the ground.
            qreal contraste = 1;
            for (int y = cercle.top(); y <= cercle.bottom(); ++y)
                for (int x = cercle.left(); x <= cercle.right(); ++x)
                    contraste =
                        std::max(contraste, Contraste::rapport(image.pixelColor(x, y), fond));
            QVERIFY2(contraste >= 3.0, qPrintable(u"%1 : %2"_s.arg(cle).arg(contraste)));
        }
        AppTheme::light().apply();
    }

    // Reprint through the preview, cancellation, and the cancelled invoice read back.
    void historyReprintAndCancel() {
        VenteEmballageScreen page(services());
        VenteEmballageTab &t = deuxCasiersPourUnPassant(page);
        t._valider();
        HistoriqueVentesEmballageTab &h = *page.ongletHistorique();
        QCOMPARE(h.table()->rowCount(), 1);
        // Column 3 of the history shows the payment mode's label.
        QCOMPARE(h.table()->item(0, 3)->text(), u"Espèces"_s);
        QList<QByteArray> pdfs;
        // Replaces the preview with a capture of the generated PDF, so the reprint can be read
        // back.
        h.apercu = [&](const FactureEmballageData &f, const QString &format) {
            pdfs << genererFactureEmballagePdf(f, format);
        };
        // Answers yes to the cancellation question without a dialog.
        h.confirmerAnnulation = [](const VenteEmballageRecord &) { return true; };
        // Column 6 holds each row's action buttons.
        QWidget *actions = h.table()->cellWidget(0, 6);
        QTest::mouseClick(actions->findChild<QPushButton *>(u"annuler"_s), Qt::LeftButton);
        QCOMPARE(page.dernierMessage(), u"Vente annulée"_s);
        // Cancelling puts the 2 crates back: 10 − 2 + 2 = 10.
        QCOMPARE(reel(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                      {{u"e"_s, casier}}),
                 10.0);
        QVERIFY(h.ventes().first().estAnnule());
        // A cancelled sale offers no cancel button. The cell widget is fetched again because its
        // content changed.
        QVERIFY(!h.table()->cellWidget(0, 6)->findChild<QPushButton *>(u"annuler"_s));
        QTest::mouseClick(h.table()->cellWidget(0, 6)->findChild<QPushButton *>(u"reimprimer"_s),
                          Qt::LeftButton);
        QCOMPARE(pdfs.size(), 1);
        PdfLu lu(pdfs.first());
        QVERIFY(lu.pret());
        QVERIFY(lu.texte(0).contains(u"*** ANNULÉE ***"_s));
        QVERIFY(lu.texte(0).contains(u"Passant"_s));

        // Filters: cancelled only, then a name that matches nothing.
        h.choixStatut()->setCurrentIndex(1);
        QCOMPARE(h.ventes().size(), 0);
        h.choixStatut()->setCurrentIndex(2);
        QCOMPARE(h.ventes().size(), 1);
        // The search applies on Return. A name matching no sale empties the list.
        QTest::keyClicks(h.champRecherche(), u"personne"_s);
        QTest::keyClick(h.champRecherche(), Qt::Key_Return);
        QCOMPARE(h.ventes().size(), 0);
    }

    void invoiceTotals_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paye");
        QTest::addColumn<double>("versCompte");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // 5000 total with 2000 advanced leaves 3000 to pay. The credit invoice shows advance and
        // balance, not "Mt Payé".
        QTest::newRow("credit") << 5000.0 << 2000.0 << 0.0 << u"credit"_s
                                << QStringList{u"Avance payée :"_s, u"2 000 FCFA"_s,
                                               u"Reste à payer :"_s, u"3 000 FCFA"_s,
                                               u"Mode : Crédit"_s}
                                << QStringList{u"Mt Payé"_s};
        // 10000 paid on 8000 with 2000 kept on account shows the paid amount and the part on
        // account, with no advance.
        QTest::newRow("change kept")
            << 8000.0 << 10000.0 << 2000.0 << u"especes"_s
            << QStringList{u"Mt Payé :"_s, u"Vers compte :"_s, u"Mode : Espèces"_s}
            << QStringList{u"Avance"_s};
        QTest::newRow("card") << 5000.0 << 5000.0 << 0.0 << u"carte"_s
                              << QStringList{u"Mode : carte"_s, u"Mt Rendu :"_s}
                              << QStringList{u"Vers compte"_s};
    }
    // Builds each invoice from facture() with the row's totals and mode, then checks the text of
    // its single page for the common header, each expected phrase and each absent one.
    void invoiceTotals() {
        QFETCH(double, total);
        QFETCH(double, paye);
        QFETCH(double, versCompte);
        QFETCH(QString, mode);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        FactureEmballageData d = facture();
        d.montantTotal = total;
        d.montantPaye = paye;
        d.versCompte = versCompte;
        d.mode = mode;
        PdfLu lu(genererFactureEmballagePdf(d));
        QVERIFY(lu.pret());
        QCOMPARE(lu.pages(), 1);
        const QString texte = sansEspacesFines(lu.texte(0));
        QVERIFY(texte.contains(u"FACTURE DE VENTE EMBALLAGES"_s));
        QVERIFY(texte.contains(u"CAVE DU PORT"_s));
        // The quantity 2.5 from facture()'s first line prints with a decimal comma.
        QVERIFY(texte.contains(u"2,5"_s));
        // The data is not a cancelled sale, so the cancelled banner must not appear.
        QVERIFY(!texte.contains(u"ANNULÉE"_s));
        for (const QString &p : present)
            QVERIFY2(texte.contains(p), qPrintable(p + u" in "_s + texte));
        for (const QString &a : absent)
            QVERIFY2(!texte.contains(a), qPrintable(a));
    }

    void invoicePassingBuyerAndFormat() {
        FactureEmballageData d = facture();
        d.client.clear();
        // The shop's setting says A5, but the format passed to the generator decides the page
        // size: 595 points wide for A4, 420 for A5.
        d.config.formatFacture = u"A5"_s;
        PdfLu a4(genererFactureEmballagePdf(d, u"A4"_s));
        // With no customer name, the invoice names a passing buyer and prints no contact line.
        QVERIFY(a4.texte(0).contains(u"Client de passage"_s));
        QVERIFY(!a4.texte(0).contains(u"Contact"_s));
        QCOMPARE(qRound(a4.taille(0).width()), 595);
        PdfLu a5(genererFactureEmballagePdf(d, u"A5"_s));
        QCOMPARE(qRound(a5.taille(0).width()), 420);
        // The totals sit at the foot of the page.
        QVERIFY(a4.cadre(0, u"La Caisse"_s).top() > a4.taille(0).height() * 0.7);
    }

    // Customer picked in the pop-up, a product added twice, parts typed, saved.
    void drinkReturnPage() {
        RetourBoissonScreen page(services());
        montrer(page);
        // Validating with nothing set asks for a customer first, then for a product.
        page.boutonValider()->click();
        QCOMPARE(page.dernierMessage(), u"Sélectionnez un client"_s);
        // Lower-case "awa" still finds "Bar Awa" and opens the pop-up.
        QTest::keyClicks(page.champClient(), u"awa"_s);
        QVERIFY(page.popupClients()->isVisible());
        QTest::mouseClick(
            page.popupClients()->viewport(), Qt::LeftButton, {},
            page.popupClients()->visualItemRect(page.popupClients()->item(0)).center());
        QVERIFY(page.client());
        page.boutonValider()->click();
        QCOMPARE(page.dernierMessage(), u"Ajoutez au moins un produit"_s);
        // The catalogue's first row is Castel, the only seeded product, and clicking it fills its
        // price of 1000.
        const QRect r = page.catalogue()->visualRect(page.catalogue()->model()->index(0, 0));
        QTest::mouseClick(page.catalogue()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(page.champPrix()->text(), u"1000"_s);
        page.champQuantite()->selectAll();
        // A quantity of 0 is refused on Return.
        QTest::keyClicks(page.champQuantite(), u"0"_s);
        QTest::keyClick(page.champQuantite(), Qt::Key_Return);
        QCOMPARE(page.dernierMessage(), u"Quantité invalide"_s);
        page.champQuantite()->selectAll();
        // 1.5 is added on Return, then the same product is selected again.
        QTest::keyClicks(page.champQuantite(), u"1,5"_s);
        QTest::keyClick(page.champQuantite(), Qt::Key_Return);
        page._selectionnerProduit(page.panier().isEmpty() ? StockProduit()
                                                          : page.panier().first().produit);
        page.champPrix()->setText(u"2000"_s);
        page.champQuantite()->setText(u"1"_s);
        // The second add of 1 at 2000 merges into the existing line: 2.5 units, priced 2.5 × 2000
        // = 5000.
        page._ajouterLigne();
        QCOMPARE(page.panier().size(), 1);
        QCOMPARE(page.panier().first().quantite, 2.5);
        QCOMPARE(page._totalMontant(), 5000.0);
        // 6000 on account exceeds the 5000 to refund, so the return is refused.
        page.champPart(u"compte"_s)->setText(u"6000"_s);
        page.boutonValider()->click();
        QVERIFY(
            page.dernierMessage().startsWith(u"La répartition dépasse le total à rembourser ("_s));
        page.champPart(u"compte"_s)->setText(u"2000"_s);
        // Cash is what remains of the total after the other parts: 5000 − 2000 = 3000.
        QCOMPARE(page._especesVal(), 3000.0);
        // A return dated yesterday is stored with that date, as the query below checks.
        page.setDateRetour(QDate::currentDate().addDays(-1));
        page.boutonValider()->click();
        QCOMPARE(page.dernierMessage(), u"Retour enregistré"_s);
        QCOMPARE(reel(u"SELECT SUM(montant_especes) FROM retour_boisson"_s), 3000.0);
        QCOMPARE(reel(u"SELECT solde FROM clients"_s), -1500.0);
        // The returned drinks go back into stock: 20 + 2.5 = 22.5.
        QCOMPARE(reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, castel}}),
                 22.5);
        QCOMPARE(valeur(u"SELECT DATE(date_operation) FROM retour_boisson"_s).toString(),
                 QDate::currentDate().addDays(-1).toString(u"yyyy-MM-dd"_s));
        // After saving, the cart, the customer and the parts are all reset.
        QVERIFY(page.panier().isEmpty());
        QVERIFY(!page.client());
        QCOMPARE(page.champPart(u"compte"_s)->text(), u"0"_s);
    }

    // Settings unread, on opening or on the reload after a refused return (Castel's crate
    // changed on another workstation), are not taken for the blank ones: the payment modes
    // stay as last read (every one before a first read; the two switched off stay hidden
    // after one), the amounts typed as typed, and the footer says why no return is recorded.
    // "Valider" reads them first; the cashier checks the split before the return goes through.
    void drinkReturnSettingsUnread_data() {
        QTest::addColumn<bool>("aLOuverture");
        QTest::newRow("unread on opening") << true;
        QTest::newRow("unread on the reload after a refused return") << false;
    }
    void drinkReturnSettingsUnread() {
        QFETCH(bool, aLOuverture);
        // Mobile and card are on, transfer and cheque off. Once the settings are read, only the
        // first two parts may show.
        TestDatabase::service().query(u"UPDATE caves SET mobile_money_actif = 1, carte_actif = 1, "
                                      "virement_actif = 0, cheque_actif = 0"_s);
        SchemaIncomplet parametres(u"caves"_s);
        if (aLOuverture)
            parametres.cacher();
        RetourBoissonScreen page(services());
        montrer(page);
        QTest::keyClicks(page.champClient(), u"awa"_s);
        QTest::mouseClick(
            page.popupClients()->viewport(), Qt::LeftButton, {},
            page.popupClients()->visualItemRect(page.popupClients()->item(0)).center());
        const QRect r = page.catalogue()->visualRect(page.catalogue()->model()->index(0, 0));
        QTest::mouseClick(page.catalogue()->viewport(), Qt::LeftButton, {}, r.center());
        // One Castel at its price of 1000 becomes the total to refund.
        page._ajouterLigne();
        QCOMPARE(page.panier().size(), 1);
        const QStringList offerts{u"mobile"_s, u"carte"_s};
        const QStringList coupes{u"virement"_s, u"cheque"_s};
        for (const QString &cle : offerts)
            page.champPart(cle)->setText(u"100"_s);
        if (!aLOuverture) {
            // Removing Castel's crate link changes the product under the page, so the next save is
            // refused.
            TestDatabase::service().query(u"UPDATE tarifs SET emballage_id = NULL WHERE id = :id"_s,
                                          {{u"id"_s, castel}});
            parametres.cacher();
            page.boutonValider()->click();
            // Refused by the settings the save reads itself, or by the packaging changed.
            const QString refus = services().retourBoisson->dernierEchec().message;
            QVERIFY(!refus.isEmpty());
            QCOMPARE(page.dernierMessage(), refus);
        }
        const QString echec = services().parametres->lireConfig().message;
        QVERIFY(!echec.isEmpty());
        auto *zone = page.findChild<QLabel *>(u"lecturesIllisibles"_s);
        QVERIFY(zone && zone->isVisible());
        QCOMPARE(zone->text(), u"Moyens de remboursement non lus : "_s + echec +
                                   u" Aucun retour n'est enregistré avant leur lecture."_s);

        page.boutonValider()->click();

        QCOMPARE(page.dernierMessage(), zone->text());
        QCOMPARE(compter(u"retour_boisson"_s), 0);
        for (const QString &cle : offerts) {
            QCOMPARE(page.champPart(cle)->text(), u"100"_s);
            QVERIFY(page.champPart(cle)->isVisible());
        }
        // The switched-off parts show only when the settings were never read.
        for (const QString &cle : coupes)
            QVERIFY2(page.champPart(cle)->isVisible() == aLOuverture, qPrintable(cle));
        // Cash is the remainder: 1000 − 100 − 100 = 800.
        QCOMPARE(page._especesVal(), 800.0);

        // The first Valider after the settings come back only reads them and asks the cashier to
        // check the split. The second one records the return.
        parametres.remettre();
        page.boutonValider()->click();
        QCOMPARE(page.dernierMessage(),
                 u"Moyens de remboursement lus : vérifiez la répartition, puis validez."_s);
        QVERIFY(!zone->isVisible());
        QCOMPARE(compter(u"retour_boisson"_s), 0);
        for (const QString &cle : coupes)
            QVERIFY2(!page.champPart(cle)->isVisible(), qPrintable(cle));
        page.boutonValider()->click();
        QCOMPARE(page.dernierMessage(), u"Retour enregistré"_s);
        // The two 100 parts typed earlier are recorded unchanged.
        QCOMPARE(reel(u"SELECT montant_mobile + montant_carte FROM retour_boisson"_s), 200.0);
    }

    void cartQuantities() {
        RetourBoissonScreen page(services());
        montrer(page);
        // A product built by hand with only its id and name is enough to select it and add a line.
        StockProduit p;
        p.id = castel;
        p.nom = u"Castel"_s;
        page._selectionnerProduit(p);
        page._ajouterLigne();
        // A line added with no quantity typed gets 1.
        QCOMPARE(page.panier().first().quantite, 1.0);
        page._setPanierQte(0, 3);
        // Setting the cart quantity updates that line's own field.
        QCOMPARE(page.champLigne(castel)->text(), u"3"_s);
        // Enter on an emptied line field removes the line.
        page.champLigne(castel)->clear();
        QTest::keyClick(page.champLigne(castel), Qt::Key_Return);
        // QTRY waits for the removal, which may happen after the key event returns.
        QTRY_VERIFY(page.panier().isEmpty());
    }

    void withoutRegisterShowsNotice() {
        // This user has no register, unlike the cashier seeded by init().
        DonneesTest::utilisateur({.login = u"sans"_s, .hashMotDePasse = hash});
        auth = &composition->auth();
        auth->deconnecter();
        QVERIFY(auth->connecter(u"sans"_s, kMotDePasse).success);
        RetourBoissonScreen retour(services());
        VenteEmballageScreen vente(services());
        // True when some stacked widget shows its second page, the one both screens switch to
        // without a register.
        const auto pileVisible = [](QWidget *w) {
            for (auto *s : w->findChildren<QStackedWidget *>())
                if (s->currentIndex() == 1)
                    return true;
            return false;
        };
        QVERIFY(pileVisible(&retour));
        // For the sale page, the check is made on its sale tab.
        QVERIFY(pileVisible(vente.ongletVente()));
    }
};

// Creates the QApplication the widget tests need and runs every private slot.
QTEST_MAIN(TestEmballagesEcrans)
#include "test_emballages_ecrans.moc"
