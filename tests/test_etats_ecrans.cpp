// The customer movement history, the sales-state reports and the drink-returns journal
// driven offscreen against the real server; the movement printout read back.
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "core/widgets/action_document.h"
#include "core/widgets/notice_view.h"
#include "core/widgets/panneau_flottant.h"
#include "core/widgets/table_liste.h"
#include "models/base/row_reader.h"
#include "screens/dashboard/registre_pages.h"
#include "screens/etats/etats_vente_screen.h"
#include "screens/etats/historique_mouvements_screen.h"
#include "screens/etats/historique_retour_screen.h"
#include "screens/etats/mouvements_client_pdf.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/comptes/versement_client_service.h"
#include "services/comptes/versements_compte.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/pdf_lu.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// All helpers and the test class share the one service from TestDatabase, so pointing it at
// another port changes every query that follows until cleanup puts the parameters back.
DatabaseService &db() {
    return TestDatabase::service();
}

// Returns the id the insert produced, narrowed to int, so tests can link later rows to it, such as
// a return line to its head.
int inserer(const QString &sql, const QVariantMap &valeurs) {
    return static_cast<int>(db().query(sql, valeurs).lastInsertId);
}

// Builds a timestamp on the day before today. With today 2026-03-10 and "09:00:00" it gives
// "2026-03-09 09:00:00", which the screens are expected to list in their default period.
QString hier(const QString &heure) {
    return QDate::currentDate().addDays(-1).toString(u"yyyy-MM-dd "_s) + heure;
}

// Clicks the centre of the cell's visual rect on the viewport, so the selection goes through the
// table's real mouse handling. The column defaults to the first.
void cliquer(QTableWidget *t, int ligne, int colonne = 0) {
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                      t->visualRect(t->model()->index(ligne, colonne)).center());
}

// A missing item reads as an empty string, so a blank cell and an absent one compare the same.
QString texte(const QTableWidget *t, int ligne, int colonne) {
    const QTableWidgetItem *i = t->item(ligne, colonne);
    return i ? i->text() : QString();
}

} // namespace

// One Services composition serves the whole run. init empties the database and reseeds cave 1
// before each test, and cleanup restores the connection and logs out, so a test that cuts the
// server cannot affect the next one.
class TestEtatsEcrans : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;
    // The composition's own session: its services write in this user's name.
    AuthService *auth = nullptr;

    // Copies the composition's shared services and sets the composition's own AuthService, so each
    // screen works in the session the test connected.
    ServicesPartages services() {
        ServicesPartages s = composition->partages();
        s.auth = auth;
        return s;
    }

    // Builds the screen with the test's services at 1280x800, then shows and activates it. The
    // whole run stops with qFatal if the window is never exposed, because the geometry and
    // visibility checks need a mapped window.
    template <typename Ecran> std::unique_ptr<Ecran> ouvrir() {
        auto e = std::make_unique<Ecran>(services());
        e->resize(1280, 800);
        e->show();
        QApplication::setActiveWindow(e.get());
        if (!QTest::qWaitForWindowExposed(e.get()))
            qFatal("screen not shown");
        return e;
    }

private slots:
    // Runs once: applies the light theme, prepares the database under the "etats_ecrans" name and
    // builds the composition on that service.
    void initTestCase() {
        AppTheme::light().apply();
        TestDatabase::preparer(u"etats_ecrans"_s);
        composition = std::make_unique<Services>(TestDatabase::service());
    }
    // Inserts cave 1 after emptying the tables, because the printout heading is checked against
    // its name and address. It then logs out so every test starts without a session.
    void init() {
        TestDatabase::vider();
        db().query(u"INSERT INTO caves (id, nom, adresse, ville) VALUES (1, 'Cave Etoile', "
                   "'Rue 12', 'Abidjan')"_s);
        auth = &composition->auth();
        auth->deconnecter();
    }
    // Several tests point the service at port 1, so the real parameters are restored here.
    // Otherwise the next test would run against a dead server.
    void cleanup() {
        db().setParametres(TestDatabase::parametres());
        auth->deconnecter();
    }

    // Awa has 2.5 crates owed, a closed folio of 12000 with 1000 sent to her account, and a 700
    // drink return, all dated yesterday. The screen is expected to list three movements, with
    // 12000 ordered and 1700 paid.
    void movementHistory() {
        SessionTest::connecter(*auth);
        // Bile is a second customer, needed so the later "bil" search narrows the list from two to
        // one.
        const int awa = DonneesTest::client({.nom = u"Awa Diallo"_s, .solde = 2500});
        DonneesTest::client({.nom = u"Bile"_s});
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        inserer(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) VALUES "
                "(:c, :e, 2.5)"_s,
                {{u"c"_s, awa}, {u"e"_s, casier}});
        inserer(u"INSERT INTO folios (client_id, statut, montant_total, montant_paye, "
                "mode_paiement, vers_compte, created_at) VALUES (:c, 'ferme', 12000, 13000, "
                "'especes', 1000, :q)"_s,
                {{u"c"_s, awa}, {u"q"_s, hier(u"09:00:00"_s)}});
        const int produit = DonneesTest::produit();
        inserer(u"INSERT INTO retour_boisson (client_id, boisson_id, montant, created_at, "
                u"date_operation) VALUES "
                "(:c, :b, 700, :q, :q)"_s,
                {{u"c"_s, awa}, {u"b"_s, produit}, {u"q"_s, hier(u"10:00:00"_s)}});

        // Before any click, both customers are listed, the movements area asks for a choice, and
        // printing is disabled because there is nothing to print.
        auto e = ouvrir<HistoriqueMouvementsScreen>();
        QCOMPARE(e->clients().size(), 2);
        QCOMPARE(e->messageMouvements()->text(), u"Selectionnez un client"_s);
        QCOMPARE(e->pied()->text(), u"0 mouvement(s)"_s);
        QVERIFY(!e->boutonImprimer()->isEnabled());

        // Row 0 is expected to be Awa; selecting her fills the movements table, sets the footer
        // and enables printing.
        cliquer(e->tableClients(), 0);
        QCOMPARE(e->clientSelectionne()->id, awa);
        QCOMPARE(e->mouvements().size(), 3);
        QCOMPARE(e->pied()->text(), u"3 mouvement(s)"_s);
        QCOMPARE(e->_totalCommande(), 12000.0);
        QCOMPARE(e->_totalVerse(), 1700.0);
        QVERIFY(e->boutonImprimer()->isEnabled());
        // An amount column is blank when it carries nothing.
        QCOMPARE(texte(e->tableMouvements(), 0, 4), QString());

        // Searching keeps the selection and its movements.
        QTest::keyClicks(e->champRecherche(), u"bil"_s);
        // Polled rather than compared at once, since the filtered list only changes after the
        // event loop has run. Awa stays selected even though she no longer matches the search.
        QTRY_COMPARE(e->clients().size(), 1);
        QCOMPARE(e->clientSelectionne()->id, awa);
        QCOMPARE(e->mouvements().size(), 3);

        // The "retour" type keeps only the 700 return, so the ordered total falls to 0.
        e->setTypeFiltre(u"retour"_s);
        QCOMPARE(e->mouvements().size(), 1);
        QCOMPARE(e->_totalCommande(), 0.0);

        QString titreDus;
        QList<EmballageDuClient> dus;
        // The packaging popup hook is replaced by a lambda that records the title and list, so the
        // chip can be tested without a dialog. The third argument is ignored.
        e->montrerEmballages = [&](const QString &t, const QList<EmballageDuClient> &l,
                                   const QString &) {
            titreDus = t;
            dus = l;
        };
        // The consigne chip is expected to show one owed line, from the client_emballages row,
        // under a title with Awa's name.
        e->findChild<QPushButton *>(u"chipConsigne"_s)->click();
        QCOMPARE(titreDus, u"Emballages dus — Awa Diallo"_s);
        QCOMPARE(dus.size(), 1);

        // A period without anything.
        e->setPeriode(QDate::currentDate(), QDate::currentDate().addDays(-3));
        // A start date three days after the end matches nothing. The message must say the period
        // is empty, and printing is disabled again.
        QCOMPARE(e->messageMouvements()->text(), u"Aucun mouvement sur cette periode"_s);
        QVERIFY(!e->boutonImprimer()->isEnabled());
    }

    // The server lost after the customers were read: a customer picked says its movements
    // could not be read, not that it has none; "Actualiser" reads them once it answers.
    void movementsWithoutServer() {
        // One closed 12000 folio gives Awa a movement to find once the server answers again.
        SessionTest::connecter(*auth);
        const int awa = DonneesTest::client({.nom = u"Awa Diallo"_s});
        inserer(u"INSERT INTO folios (client_id, statut, montant_total, montant_paye, "
                "mode_paiement, created_at) VALUES (:c, 'ferme', 12000, 12000, 'especes', :q)"_s,
                {{u"c"_s, awa}, {u"q"_s, hier(u"09:00:00"_s)}});
        auto e = ouvrir<HistoriqueMouvementsScreen>();
        // A copy of the real parameters with port 1 is set on the shared service after the screen
        // has read its customers, so only the movement read fails.
        ParametresConnexion coupe = TestDatabase::parametres();
        coupe.port = 1; // nothing listens there
        db().setParametres(coupe);
        // The click must produce the unreachable-server text, not the empty-period one, so a
        // failure is never shown as "no movements".
        cliquer(e->tableClients(), 0);
        QVERIFY(e->messageMouvements()->isVisible());
        QCOMPARE(e->messageMouvements()->text(), u"Chargement impossible : serveur injoignable."_s);

        // With the real parameters back, "actualiser" reads again: the one folio appears and the
        // table replaces the message.
        db().setParametres(TestDatabase::parametres());
        e->findChild<QPushButton *>(u"actualiser"_s)->click();
        QCOMPARE(e->mouvements().size(), 1);
        QVERIFY(e->tableMouvements()->isVisible());
    }

    // The chips follow each read of the customer list: after another workstation's payment
    // and a reload they show the stored balance; after a failed reload, no figure at all,
    // on screen or in the printout.
    void chipsFollowEachCustomerRead() {
        SessionTest::connecter(*auth);
        // Awa starts with a balance of 185000 and a consigne of 6000. A credit folio gives her a
        // movement, so she can be selected.
        const int awa =
            DonneesTest::client({.nom = u"Awa Diallo"_s, .solde = 185000, .consigne = 6000});
        inserer(u"INSERT INTO folios (client_id, statut, montant_total, mode_paiement, "
                "created_at) VALUES (:c, 'ferme', 1000, 'credit', :q)"_s,
                {{u"c"_s, awa}, {u"q"_s, hier(u"09:00:00"_s)}});
        auto e = ouvrir<HistoriqueMouvementsScreen>();
        cliquer(e->tableClients(), 0);
        QCOMPARE(e->chipArdoise()->text(), u"Ardoise : "_s + Formatters::montant(185000));

        // A second DatabaseService and Services act as another workstation with its own session,
        // so the payment is stored outside the screen's composition.
        DatabaseService base;
        base.setParametres(TestDatabase::parametres());
        Services autrePoste(base);
        SessionTest::connecter(autrePoste.auth());
        // A 12655 cash payment is expected to leave the stored balance at 185000 − 12655 = 172345.
        NouveauVersement v;
        v.compteId = awa;
        v.montant = 12655;
        v.especes = 12655;
        const Resultat paye = autrePoste.versementsClient().saveVersement(v);
        QVERIFY2(paye.success, qPrintable(paye.message));
        const Row stocke =
            db().query(u"SELECT solde, consigne FROM clients WHERE id = :c"_s, {{u"c"_s, awa}})
                .first();
        QCOMPARE(RowReader::real(stocke, u"solde"_s), 172345.0);

        // Reloading the customer list must pick up the stored balance. soldeLu reports that this
        // read succeeded.
        e->_chargerClients();
        QVERIFY(e->soldeLu());
        QCOMPARE(e->chipArdoise()->text(), u"Ardoise : "_s + Formatters::montant(172345));
        // The consigne chip is compared with the value read from the database rather than a fixed
        // figure.
        QCOMPARE(e->chipConsigne()->text(),
                 u"Consigne : "_s + Formatters::montant(RowReader::real(stocke, u"consigne"_s)));

        // Cut the server again: a failed reload must blank both chips with a dash instead of
        // keeping the previous figures.
        ParametresConnexion coupe = TestDatabase::parametres();
        coupe.port = 1; // nothing listens there
        db().setParametres(coupe);
        e->_chargerClients();
        QCOMPARE(e->chipArdoise()->text(), u"Ardoise : —"_s);
        QCOMPARE(e->chipConsigne()->text(), u"Consigne : —"_s);
        // Even after the real parameters are restored, the printout is still expected to show the
        // dash from the failed read.
        db().setParametres(TestDatabase::parametres());
        QByteArray pdf;
        // choisir always answers "apercu", and montrerApercu builds the PDF bytes with the
        // document's own format and orientation, so no dialog opens.
        e->document()->choisir = [](const QString &, const QString &) { return u"apercu"_s; };
        e->document()->montrerApercu = [&](const DocumentImprimable &d, const QByteArray &) {
            pdf = d.construire(d.format, d.paysage);
        };
        e->boutonImprimer()->click();
        // Whitespace is stripped from the extracted text before the search, since the extraction
        // may split or space the words.
        QString tout = PdfLu(pdf).texte(0);
        tout.removeIf([](QChar c) { return c.isSpace(); });
        QVERIFY2(tout.contains(u"Ardoise:—"_s), qPrintable(tout));
    }

    void movementPrintout() {
        SessionTest::connecter(*auth);
        // Sixty closed 1000 folios by mobile, one minute apart, fill more than one page. The
        // expected totals are 60000 ordered and 0 paid, with a balance of −1500.
        const int awa = DonneesTest::client({.nom = u"Awa Diallo"_s, .solde = -1500});
        for (int i = 0; i < 60; ++i)
            inserer(u"INSERT INTO folios (client_id, statut, montant_total, mode_paiement, "
                    "created_at) VALUES (:c, 'ferme', 1000, 'mobile', :q)"_s,
                    {{u"c"_s, awa}, {u"q"_s, hier(u"08:%1:00"_s.arg(i, 2, 10, QChar(u'0')))}});
        auto e = ouvrir<HistoriqueMouvementsScreen>();
        cliquer(e->tableClients(), 0);
        QString question, nom, format;
        QByteArray pdf;
        // Records the question shown before printing and picks the preview.
        e->document()->choisir = [&](const QString &t, const QString &) {
            question = t;
            return u"apercu"_s;
        };
        e->document()->montrerApercu = [&](const DocumentImprimable &d, const QByteArray &) {
            pdf = d.construire(d.format, d.paysage);
            nom = d.nomFichier;
            format = d.format;
        };
        e->boutonImprimer()->click();
        // The question starts with the movement count, a dash, the customer name and a newline.
        QVERIFY(question.startsWith(u"60 mouvement(s) — Awa Diallo\n"_s));
        QCOMPARE(format, u"A4"_s);
        const QString jour = QDate::currentDate().toString(u"dd-MM-yyyy"_s);
        // Awa's space becomes an underscore, and the period runs from 30 days before today to
        // today, in dd-MM-yyyy form.
        QCOMPARE(nom, u"Mouvements_Awa_Diallo_"_s +
                          QDate::currentDate().addDays(-30).toString(u"dd-MM-yyyy"_s) + u"_"_s +
                          jour);
        PdfLu lu(pdf);
        QVERIFY(lu.pret());
        QVERIFY(lu.pages() >= 2);
        // 595 points is the width of a portrait A4 page, so the default format yields portrait A4.
        QCOMPARE(lu.taille(0).width(), 595.0);
        const QString page1 = lu.texte(0);
        QVERIFY(page1.contains(u"CAVE ETOILE"_s));
        QVERIFY(page1.contains(u"Rue 12 - Abidjan"_s));
        QVERIFY(page1.contains(u"HISTORIQUE DES MOUVEMENTS"_s));
        QVERIFY(page1.contains(u"Client : Awa Diallo"_s));
        // Awa has no phone recorded, so no phone line is printed.
        QVERIFY(!page1.contains(u"Tél."_s));
        QVERIFY(page1.contains(u"Date et heure"_s));
        // The heading is not repeated on the next page.
        QVERIFY(!lu.texte(1).contains(u"Date et heure"_s));
        // All pages are joined and stripped of whitespace, so totals that wrap or land on the last
        // page are still found.
        QString tout;
        for (int p = 0; p < lu.pages(); ++p)
            tout += lu.texte(p);
        tout.removeIf([](QChar c) { return c.isSpace(); });
        QVERIFY(tout.contains(u"60mouvement(s)"_s));
        QVERIFY(tout.contains(u"TotalCommande:60000FCFA"_s));
        QVERIFY(tout.contains(u"TotalVersement:0FCFA"_s));
        QVERIFY(tout.contains(u"Ardoise:-1500FCFA"_s));

        // A5 takes the smaller sizes.
        MouvementsClientPdfArgs args{
            {}, *e->clientSelectionne(), QDate(2026, 3, 1), QDate(2026, 3, 2), e->mouvements()};
        // Built directly with fixed dates and A5. The first page width rounds to 420 points, the
        // A5 portrait width.
        PdfLu a5(construireMouvementsPdf(args, u"A5"_s));
        QVERIFY(a5.pret());
        QCOMPARE(qRound(a5.taille(0).width()), 420);
    }

    // Two blanks become two underscores; dots and slashes vanish; colon and backslashes vanish;
    // accented letters, dashes and underscores stay. The dates are always formatted dd-MM-yyyy.
    void fileNameKeepsOnlySafeCharacters_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("blanks") << u"Awa  Diallo"_s
                                << u"Mouvements_Awa__Diallo_01-03-2026_10-03-2026"_s;
        QTest::newRow("path") << u"../../etc/passwd"_s
                              << u"Mouvements_etcpasswd_01-03-2026_10-03-2026"_s;
        QTest::newRow("windows path")
            << u"C:\\Users\\x"_s << u"Mouvements_CUsersx_01-03-2026_10-03-2026"_s;
        QTest::newRow("accents and dash")
            << u"Kouassi-Éloi_2"_s << u"Mouvements_Kouassi-Éloi_2_01-03-2026_10-03-2026"_s;
    }
    // Each row is checked through nomFichierMouvements with the same 1 to 10 March 2026 period.
    void fileNameKeepsOnlySafeCharacters() {
        QFETCH(QString, nom);
        QFETCH(QString, attendu);
        QCOMPARE(nomFichierMouvements(nom, QDate(2026, 3, 1), QDate(2026, 3, 10)), attendu);
    }

    // One mixed folio of 8000 is split as 4000 cash and 4000 mobile. A 300 cash expense has an
    // empty category.
    void salesStateReports() {
        SessionTest::connecter(*auth);
        DonneesTest::client({.nom = u"Awa"_s, .solde = 4000});
        inserer(u"INSERT INTO folios (statut, montant_total, montant_paye, mode_paiement, "
                "montant_especes, montant_mobile, created_at) VALUES ('ferme', 8000, 8000, "
                "'mixte', 4000, 4000, :q)"_s,
                {{u"q"_s, hier(u"12:00:00"_s)}});
        inserer(u"INSERT INTO depenses (date, categorie, type, montant, created_at) VALUES "
                "(CURDATE(), '', 'caisse', 300, :q)"_s,
                {{u"q"_s, hier(u"12:00:00"_s)}});
        auto e = ouvrir<EtatsVenteScreen>();
        // Only the first tab loads at opening; chargements counts the loads of each tab.
        QCOMPARE(e->chargements(0), 1);
        QCOMPARE(e->chargements(1), 0);
        // One row per payment mode plus a summary row. The mixed folio counts as a sale under each
        // mode, giving "2 vente(s)".
        QCOMPARE(e->tableVentes()->rowCount(), 3);
        QCOMPARE(texte(e->tableVentes(), 2, 0), u"2 mode(s) · 2 vente(s)"_s);
        QCOMPARE(texte(e->tableVentes(), 0, 0), u"Especes"_s);

        // Opening a tab for the first time loads it. Awa appears as a receivable, with "-" in
        // column 2.
        e->onglets()->setCurrentIndex(1);
        QCOMPARE(e->chargements(1), 1);
        QCOMPARE(texte(e->tableCreances(), 0, 0), u"Awa"_s);
        QCOMPARE(texte(e->tableCreances(), 0, 2), u"-"_s);
        e->onglets()->setCurrentIndex(2);
        // The expense with an empty category is shown as "Non defini".
        QCOMPARE(texte(e->tableDepenses(), 0, 0), u"Non defini"_s);
        e->onglets()->setCurrentIndex(3);
        // The fourth tab loads on first view, and its table is expected to be hidden.
        QCOMPARE(e->chargements(3), 1);
        QVERIFY(!e->tableCompte()->isVisible());
        // The packaging columns follow the types; each heading still stands like its values.
        const QTableWidget *emb = e->tableCompte();
        // For every column but the last, the heading's horizontal alignment must match the
        // alignment of the first row's value.
        for (int c = 0; c < emb->columnCount() - 1; ++c)
            QCOMPARE(emb->horizontalHeaderItem(c)->textAlignment() & Qt::AlignHorizontal_Mask,
                     emb->item(0, c)->textAlignment() & Qt::AlignHorizontal_Mask);

        // A new first day keeps the old lines until "Actualiser".
        e->onglets()->setCurrentIndex(0);
        // Coming back to the first tab loads it a second time.
        QCOMPARE(e->chargements(0), 2);
        // A new period leaves the three old rows in place; only the actualiser1 click rereads,
        // then shows the empty-period label instead of the table.
        e->setPeriode(0, QDate::currentDate(), QDate::currentDate().addDays(-1));
        QCOMPARE(e->tableVentes()->rowCount(), 3);
        e->findChild<QPushButton *>(u"actualiser1"_s)->click();
        QVERIFY(!e->tableVentes()->isVisible());
        QVERIFY(e->videVentes()->isVisible());
        QCOMPARE(e->videVentes()->text(), u"Aucune vente sur cette periode"_s);
        // quantite drops trailing zeros: 2.5 gives "2.5" and 3 gives "3".
        QCOMPARE(EtatsVenteScreen::quantite(2.5), u"2.5"_s);
        QCOMPARE(EtatsVenteScreen::quantite(3), u"3"_s);
    }

    // The permissions are given as list text; the presence of right 103 decides the outcome.
    void salesStatePageNeedsItsRight_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<bool>("ouvert");
        QTest::newRow("with 103") << u"[1, 103]"_s << true;
        QTest::newRow("without 103") << u"[1, 102]"_s << false;
    }
    // Page 12 of Page::Vente comes from the registry. Its factory must give an EtatsVenteScreen
    // with right 103, and a NoticeView without it; the unique_ptr owns the page.
    void salesStatePageNeedsItsRight() {
        QFETCH(QString, permissions);
        QFETCH(bool, ouvert);
        SessionTest::connecter(*auth, {.role = u"caissier"_s, .permissions = permissions});
        const EntreePage *entree = RegistrePages::trouver(Page::Vente, 12);
        QVERIFY(entree);
        const ServicesPartages s = services();
        std::unique_ptr<QWidget> page(entree->fabrique(ContextePage{s, 12}));
        QCOMPARE(qobject_cast<EtatsVenteScreen *>(page.get()) != nullptr, ouvert);
        QCOMPARE(qobject_cast<NoticeView *>(page.get()) != nullptr, !ouvert);
    }

    // The journal's filters at each window width: every control whole, none over another.
    void returnsFiltersFit_data() {
        QTest::addColumn<int>("largeur");
        QTest::newRow("900") << 900;
        QTest::newRow("1280") << 1280;
        QTest::newRow("1600") << 1600;
    }
    // processEvents lets the layout apply the resize. Each control must then be visible, lie
    // inside the screen and overlap none checked before it.
    void returnsFiltersFit() {
        QFETCH(int, largeur);
        auto e = ouvrir<HistoriqueRetourScreen>();
        e->resize(largeur, 700);
        QApplication::processEvents();
        QList<QRect> zones;
        for (const QString &nom : {u"du"_s, u"au"_s, u"rechercheClient"_s, u"statut"_s,
                                   u"rechercher"_s, u"fenetreFlottante"_s}) {
            auto *w = e->findChild<QWidget *>(nom);
            QVERIFY2(w && w->isVisible(), qPrintable(nom));
            const QRect r(w->mapTo(e.get(), QPoint(0, 0)), w->size());
            QVERIFY2(e->rect().contains(r), qPrintable(nom));
            for (const QRect &autre : zones)
                QVERIFY2(!r.intersects(autre), qPrintable(nom));
            zones << r;
        }
        // The table must start at or below the bottom of the last control checked,
        // fenetreFlottante.
        QVERIFY(e->table()->mapTo(e.get(), QPoint(0, 0)).y() >= zones.last().bottom());
    }

    // The author cashier may cancel, another cashier may not, and a gerant may cancel without
    // being the author.
    void returnsJournal_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("auteur");
        QTest::addColumn<bool>("annulable");
        QTest::newRow("author") << u"caissier"_s << true << true;
        QTest::newRow("another cashier") << u"caissier"_s << false << false;
        QTest::newRow("gerant") << u"gerant"_s << false << true;
    }
    void returnsJournal() {
        QFETCH(QString, role);
        QFETCH(bool, auteur);
        QFETCH(bool, annulable);
        // The journal's right, and the role decides who may cancel.
        const int agent =
            SessionTest::connecter(*auth, {.role = role, .permissions = u"[1, 113]"_s});
        const int autre = DonneesTest::utilisateur({.nom = u"Autre"_s});
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 0});
        // Awa's return is recorded today for yesterday, the day picked.
        const int tete =
            inserer(u"INSERT INTO retour_boisson (client_id, boisson_id, quantite, "
                    "prix_unitaire, montant, montant_compte, cree_par, created_at, date_operation) "
                    "VALUES (:c, :b, 2, 500, 1000, 1000, :u, NOW(6), :q)"_s,
                    {{u"c"_s, awa},
                     {u"b"_s, castel},
                     {u"u"_s, auteur ? agent : autre},
                     {u"q"_s, hier(u"10:00:00"_s)}});
        // A 400 line linked to the head through retour_id.
        inserer(
            u"INSERT INTO retour_boisson (client_id, boisson_id, quantite, montant, "
            "cree_par, retour_id, created_at, date_operation) VALUES (:c, :b, 1, 400, :u, :t, NOW(6), :q)"_s,
            {{u"c"_s, awa},
             {u"b"_s, castel},
             {u"u"_s, auteur ? agent : autre},
             {u"t"_s, tete},
             {u"q"_s, hier(u"10:00:00"_s)}});
        // A cancelled 300 return with no customer, dated yesterday at 11:00.
        inserer(u"INSERT INTO retour_boisson (boisson_id, montant, statut, created_at, "
                u"date_operation) VALUES "
                "(:b, 300, 'annule', :q, :q)"_s,
                {{u"b"_s, castel}, {u"q"_s, hier(u"11:00:00"_s)}});

        auto e = ouvrir<HistoriqueRetourScreen>();
        // Two rows are shown, the head with its line and the cancelled return. The total of 1700
        // is 1000 + 400 + 300.
        QCOMPARE(e->table()->rowCount(), 2);
        QCOMPARE(e->total()->text(), u"Total période : "_s + Formatters::montant(1700));
        // "AW" must still match Awa, but only after the typing pause, which is why the count is
        // first checked unchanged and then polled.
        QTest::keyClicks(e->champRecherche(), u"AW"_s);
        QCOMPARE(e->table()->rowCount(), 2); // not before the pause
        QTRY_COMPARE(e->table()->rowCount(), 1);
        QVERIFY(e->pied()->text().startsWith(u"1 retour(s)"_s));
        // The date column shows the operation day, yesterday, not the creation time, together with
        // its 10:00 time.
        QCOMPARE(texte(e->table(), 0, 1),
                 QDate::currentDate().addDays(-1).toString(u"dd/MM/yyyy"_s));
        QCOMPARE(texte(e->table(), 0, 2), u"10:00"_s);

        // Selecting the head shows its detail with two lines and a split starting "Compte : ". The
        // cancel button appears only where the role allows it.
        cliquer(e->table(), 0);
        QCOMPARE(e->selection()->id, tete);
        QVERIFY(e->detail()->isVisible());
        QCOMPARE(e->findChild<QTableWidget *>(u"lignesDetail"_s)->rowCount(), 2);
        QVERIFY(e->findChild<QLabel *>(u"repartitionDetail"_s)->text().startsWith(u"Compte : "_s));
        QCOMPARE(e->boutonAnnuler()->isVisible(), annulable);

        // In floating mode the detail stays visible inside the floating window.
        e->setFlottant(true);
        QVERIFY(e->fenetreFlottante()->isVisible());
        QVERIFY(e->detail()->isVisible());
        // The floating window moves and changes height, held inside the body.
        PanneauFlottant *f = e->fenetreFlottante();
        // A drag far off the body is clamped so the right edge stays 16 px inside the parent and
        // the top stays at the bottom of the list headings.
        emit f->deplace(QPoint(5000, -5000));
        QCOMPARE(f->geometry().right() + 1, f->parentWidget()->width() - 16);
        // Even dragged to the top, it leaves the list's headings in view.
        const QHeaderView *entetes = e->table()->horizontalHeader();
        QCOMPARE(f->y(), entetes->mapTo(f->parentWidget(), QPoint(0, entetes->height())).y());
        // A huge shrink is clamped to a height of 280. Docking keeps the window visible, and
        // floating again keeps that height.
        emit f->redimensionne(-5000);
        QCOMPARE(f->height(), 280);
        e->setFlottant(false);
        QVERIFY(!f->flottant() && f->isVisible());
        e->setFlottant(true);
        QCOMPARE(f->height(), 280);
        if (!annulable)
            return;
        // The confirmation hook always accepts, so the cancel runs without a dialog.
        e->confirmer = [](const RetourHistorique &) { return true; };
        e->boutonAnnuler()->click();
        QCOMPARE(e->dernierMessage(), u"Retour annulé"_s);
        QVERIFY(e->selection()->estAnnule());
        QVERIFY(!e->boutonAnnuler()->isVisible());
        // Cancelling moves Castel's stock from 10 to 7, the 2 + 1 returned units, and Awa's
        // balance from 0 to 1000, the head's account share.
        QCOMPARE(reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, castel}}),
                 7.0);
        QCOMPARE(reel(u"SELECT solde FROM clients WHERE id = :id"_s, {{u"id"_s, awa}}), 1000.0);
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot in order, each _data slot
// feeding its test.
QTEST_MAIN(TestEtatsEcrans)
#include "test_etats_ecrans.moc"
