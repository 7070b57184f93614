// The sales history screen driven offscreen against the real server: the list and its
// filters, the detail fixed and floating, the reprint, the cancellation and the list's
// printout read back.
#include "core/theme/app_theme.h"
#include "core/widgets/action_document.h"
#include "core/widgets/panneau_flottant.h"
#include "screens/historique_ventes/detail_vente.h"
#include "screens/historique_ventes/historique_vente_screen.h"
#include "screens/historique_ventes/historique_ventes_model.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/ventes/vente_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/pdf_lu.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

DatabaseService &db() {
    return TestDatabase::service();
}

// visualRect gives viewport coordinates, so the click goes to the viewport at the centre of the
// row's first cell.
void cliquerLigne(QTableView *vue, int ligne) {
    const QRect r = vue->visualRect(vue->model()->index(ligne, 0));
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, r.center());
}

// Removes every space, including no-break ones, so amounts with thousands separators compare
// regardless of which space the formatter uses.
QString compact(QString texte) {
    texte.removeIf([](QChar c) { return c.isSpace(); });
    return texte;
}

} // namespace

class TestHistoriqueVenteScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;
    // The composition's own session: its services write in this user's name.
    AuthService *auth = nullptr;
    int caissier = 0;
    int caisse = 0;
    int castel = 0;
    int eau = 0; // no packaging
    int emb = 0;
    int client = 0;

    // The sale's line comes to 10,000 in the sums the tests check: two sales make 20,000 in the
    // footer, and 12,000 paid gives 2,000 change.
    int vendre(double paye, const QString &mode = u"cash"_s, bool avecEmballage = false) {
        NouvelleVente v;
        v.caisseId = caisse;
        v.clientId = client;
        v.mode = mode;
        // Drinks in crates always go out with their packaging row.
        v.lignes = {avecEmballage ? ligneVente(castel, u"Castel"_s, 10, 1000)
                                  : ligneVente(eau, u"Eau"_s, 10, 1000)};
        v.montantPaye = paye;
        // The cash part is capped at 10,000 whatever the amount paid.
        v.montantEspeces = std::min(paye, 10000.0);
        if (avecEmballage)
            v.emballages = {emballageVendu(emb, 10, 4)};
        // Saved through a fresh VenteService under the current session, so the sale belongs to the
        // logged-in cashier; a failed save stops the run.
        const std::optional<int> id = VenteService(db(), *auth).saveVente(v);
        if (!id)
            qFatal("vente non enregistrée");
        return *id;
    }

    // The screen gets the composition's shared services with this fixture's session; it is made
    // the active window so key clicks reach its fields.
    std::unique_ptr<HistoriqueVenteScreen> ouvrir(int largeur = 1280) {
        ServicesPartages s = composition->partages();
        s.auth = auth;
        auto e = std::make_unique<HistoriqueVenteScreen>(s);
        e->resize(largeur, 800);
        e->show();
        QApplication::setActiveWindow(e.get());
        if (!QTest::qWaitForWindowExposed(e.get()))
            qFatal("screen not shown");
        return e;
    }

private slots:
    void initTestCase() {
        // The theme is applied before any widget exists, so the measured fonts and sizes are the
        // light theme's.
        AppTheme::light().apply();
        TestDatabase::preparer(u"historique_vente_screen"_s);
        // One composition for the whole run; each test reuses its session object.
        composition = std::make_unique<Services>(TestDatabase::service());
    }
    void init() {
        TestDatabase::vider();
        db().query(u"INSERT INTO caves (id, nom, format_facture) VALUES (1, 'Cave Test', 'A4')"_s);
        auth = &composition->auth();
        // Logs out the previous session before connecting the new cashier.
        auth->deconnecter();
        caisse = DonneesTest::caisse();
        caissier = SessionTest::connecter(*auth, {.role = u"caissier"_s});
        // Every user is tied to the test till.
        db().query(u"UPDATE utilisateurs SET caisse_id = :c"_s, {{u"c"_s, caisse}});
        emb = DonneesTest::emballage({.nom = u"Emballage 12"_s, .valeur = 500});
        castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 100, .emballageId = emb});
        eau = DonneesTest::produit({.nom = u"Eau"_s, .stock = 100});
        client = DonneesTest::client({.nom = u"Awa"_s});
    }
    void cleanup() {
        // Restores the real connection parameters, which detailSansServeur points at a dead port;
        // without this the following tests would lose the server.
        db().setParametres(TestDatabase::parametres());
        auth->deconnecter();
    }

    // Newest first, the packaging column headed by its short name, the footer, the filters,
    // and an empty period.
    void liste() {
        const int a = vendre(10000, u"cash"_s, true);
        const int b = vendre(4000, u"credit"_s);
        auto e = ouvrir();
        QCOMPARE(e->ventes().size(), 2);
        QCOMPARE(e->ventes().first().id, b);
        // Eight columns: the eighth, index 7, is the packaging column, headed by the number at the
        // end of the packaging's name.
        QCOMPARE(e->table()->model()->columnCount(), 8);
        QCOMPARE(e->table()->model()->headerData(7, Qt::Horizontal).toString(), u"12"_s);
        QCOMPARE(e->table()->model()->index(1, 7).data().toString(), u"10"_s);
        // Sale b, newest and first, has no packaging and shows a dash; sale a shows 10.
        QCOMPARE(e->table()->model()->index(0, 7).data().toString(), u"-"_s);
        QCOMPARE(e->piedCompte()->text(), u"2 vente(s)"_s);
        QCOMPARE(compact(e->piedTotal()->text()), compact(u"20 000 FCFA"_s));
        QVERIFY(e->boutonImprimer()->isEnabled());

        e->choixMode()->setCurrentIndex(5);
        // setCurrentIndex does not emit activated, which only user choices send, so the test emits
        // it; the chosen mode keeps only the credit sale.
        emit e->choixMode()->activated(5);
        QCOMPARE(e->ventes().size(), 1);
        QCOMPARE(e->ventes().first().id, b);

        // A period that ends before it starts gives an empty list, shows the empty message and
        // disables printing.
        e->setPeriode(QDate::currentDate(), QDate::currentDate().addDays(-1));
        e->_charger();
        QVERIFY(e->ventes().isEmpty());
        QVERIFY(e->messageVide()->isVisible());
        QVERIFY(!e->boutonImprimer()->isEnabled());
        Q_UNUSED(a);
    }

    // A packaging heading gets its whole text from the wide customer column when the window
    // has room, and the footer's total still lines up with the amounts.
    void enteteEmballageEntiere_data() {
        QTest::addColumn<int>("largeur");
        QTest::newRow("1280") << 1280;
        QTest::newRow("1600") << 1600;
    }
    void enteteEmballageEntiere() {
        QFETCH(int, largeur);
        db().query(u"UPDATE emballages SET nom = 'Casier Castel' WHERE id = :e"_s, {{u"e"_s, emb}});
        // Opened on an empty period: the list is shown for the first time by the reload.
        auto e = ouvrir(largeur);
        vendre(10000, u"cash"_s, true);
        e->_charger();
        QCoreApplication::processEvents();
        QHeaderView *entete = e->table()->horizontalHeader();
        const QString texte = e->table()->model()->headerData(7, Qt::Horizontal).toString();
        QCOMPARE(texte, u"Casier Castel"_s);
        // The font rebuilds the heading's 9-point demibold; the section must hold the whole text
        // plus a 12-pixel margin.
        QFont police = entete->font();
        police.setPointSizeF(9);
        police.setWeight(QFont::DemiBold);
        QVERIFY2(entete->sectionSize(7) >= QFontMetrics(police).horizontalAdvance(texte) + 12,
                 qPrintable(QString::number(entete->sectionSize(7))));
        QVERIFY(entete->sectionSize(HistoriqueVentesModel::Client) >= 130);
        // All sections together fit in the viewport, so no horizontal scrolling appears.
        QVERIFY(entete->length() <= e->table()->viewport()->width());
    }

    void rechercheDifferee() {
        vendre(10000);
        auto e = ouvrir();
        const int avant = e->chargements();
        QTest::keyClicks(e->champRecherche(), u"awa"_s);
        // Typing does not reload at once.
        QCOMPARE(e->chargements(), avant);
        // One reload comes within 2 s, and no second follows in the next half second.
        QTRY_COMPARE_WITH_TIMEOUT(e->chargements(), avant + 1, 2000);
        QTest::qWait(500);
        QCOMPARE(e->chargements(), avant + 1);
        // Return reloads immediately, without waiting for the delay.
        QTest::keyClick(e->champRecherche(), Qt::Key_Return);
        QCOMPARE(e->chargements(), avant + 2);
        QCOMPARE(e->ventes().size(), 1);
    }

    // A row opens the detail beside the list; floating moves it above the list without a
    // reload, keeps it inside the area when dragged, and its close icon ends the selection.
    void detailFixeEtFlottant() {
        const int id = vendre(12000, u"cash"_s, true);
        auto e = ouvrir();
        cliquerLigne(e->table(), 0);
        QVERIFY(e->selection());
        QCOMPARE(e->selection()->id, id);
        QVERIFY(e->cadreDetail()->isVisible());
        QVERIFY(!e->cadreDetail()->flottant());
        QVERIFY(compact(e->detail()->totaux().join(u"|"_s)).contains(u"MtRendu:2000"_s));
        const int largeur = e->cadreDetail()->width();
        // The fixed detail keeps a width between 300 and 500 pixels.
        QVERIFY(largeur >= 300 && largeur <= 500);

        const int chargements = e->chargements();
        e->caseFlottante()->click();
        QVERIFY(e->cadreDetail()->flottant());
        QCOMPARE(e->chargements(), chargements);
        QVERIFY(e->selection());
        QWidget *zone = e->cadreDetail()->parentWidget();
        // A drag far past the top right is clamped to 16 pixels inside the area's right edge.
        emit e->cadreDetail()->deplace(QPoint(5000, -5000));
        QCOMPARE(e->cadreDetail()->geometry().right() + 1, zone->width() - 16);
        // Even dragged to the top, it leaves the list's headings in view.
        const QHeaderView *entetes = e->table()->horizontalHeader();
        QCOMPARE(e->cadreDetail()->y(), entetes->mapTo(zone, QPoint(0, entetes->height())).y());
        // Shrinking past the minimum clamps the height to 220.
        emit e->cadreDetail()->redimensionne(-5000);
        QCOMPARE(e->cadreDetail()->height(), 220);

        e->caseFlottante()->click();
        QVERIFY(!e->cadreDetail()->flottant());
        QVERIFY(e->cadreDetail()->isVisible());
        // Floats it again so the close icon is tried on the floating detail.
        e->caseFlottante()->click();
        emit e->cadreDetail()->fermer();
        QVERIFY(!e->selection());
        QVERIFY(!e->cadreDetail()->isVisible());
        // Closing the detail leaves the list as it was.
        QCOMPARE(e->ventes().size(), 1);
    }

    // The server lost after the list was read: a sale opened says its lines could not be read
    // instead of showing a sale without lines; once it answers, the same sale reads whole.
    void detailSansServeur() {
        vendre(12000);
        auto e = ouvrir();
        QCOMPARE(e->ventes().size(), 1);
        ParametresConnexion coupe = TestDatabase::parametres();
        coupe.port = 1; // nothing listens there
        db().setParametres(coupe);
        cliquerLigne(e->table(), 0);
        QVERIFY(e->cadreDetail()->isVisible());
        // Collects the text of the visible labels in the detail.
        const auto lu = [&] {
            QStringList textes;
            for (const QLabel *l : e->detail()->findChildren<QLabel *>())
                if (l->isVisible())
                    textes << l->text();
            return textes;
        };
        QVERIFY2(lu().contains(u"Chargement impossible : serveur injoignable."_s),
                 qPrintable(lu().join(u" | "_s)));
        // The lines table is hidden rather than shown empty.
        QVERIFY(!e->detail()->findChild<QTableWidget *>(u"lignesVente"_s)->isVisible());

        db().setParametres(TestDatabase::parametres());
        // Clicking the same row again reloads the detail now that the server answers.
        cliquerLigne(e->table(), 0);
        QVERIFY(!lu().contains(u"Chargement impossible : serveur injoignable."_s));
        QCOMPARE(e->detail()->findChild<QTableWidget *>(u"lignesVente"_s)->rowCount(), 1);
    }

    void reimpression() {
        const int id = vendre(12000);
        auto e = ouvrir();
        QString choix;
        QList<RecuVenteData> apercus, impressions;
        // Replacing the dialog and printer hooks lets the test choose and capture without windows;
        // an empty choice does nothing.
        e->choisirReimpression = [&](const LigneHistorique &) { return choix; };
        e->apercuRecu = [&](const RecuVenteData &d) { apercus << d; };
        e->imprimerRecu = [&](const RecuVenteData &d) { impressions << d; };
        cliquerLigne(e->table(), 0);
        e->detail()->boutonReimprimer()->click();
        QVERIFY(apercus.isEmpty() && impressions.isEmpty());
        choix = u"apercu"_s;
        e->detail()->boutonReimprimer()->click();
        QCOMPARE(apercus.size(), 1);
        QCOMPARE(apercus.first().id, id);
        QCOMPARE(apercus.first().montantRendu, 2000.0);
        QCOMPARE(apercus.first().cave.nom, u"Cave Test"_s);
        choix = u"imprimer"_s;
        e->detail()->boutonReimprimer()->click();
        QCOMPARE(impressions.size(), 1);
    }

    void annulation() {
        const int id = vendre(10000, u"cash"_s, true);
        auto e = ouvrir();
        bool reponse = false;
        e->confirmer = [&](const LigneHistorique &) { return reponse; };
        cliquerLigne(e->table(), 0);
        QVERIFY(e->detail()->boutonAnnuler()->isEnabled());
        e->detail()->boutonAnnuler()->click();
        // A refused confirmation leaves the sale closed.
        QCOMPARE(valeur(u"SELECT statut FROM folios"_s).toString(), u"ferme"_s);

        reponse = true;
        e->detail()->boutonAnnuler()->click();
        QCOMPARE(valeur(u"SELECT statut FROM folios"_s).toString(), u"annule"_s);
        // Cancellation puts the 10 units sold back, restoring the stock to 100.
        QCOMPARE(reel(u"SELECT stock_actuel FROM tarifs"_s), 100.0);
        QCOMPARE(e->dernierMessage(),
                 u"Vente "_s + QString::number(id) + u" annulée avec succès"_s);
        QVERIFY(!e->selection());
        // The list is reloaded and shows the sale as cancelled, with nothing selected.
        QCOMPARE(e->ventes().first().statut, u"annule"_s);

        cliquerLigne(e->table(), 0);
        QVERIFY(!e->detail()->boutonAnnuler()->isVisible());
        QVERIFY(!e->detail()->boutonReimprimer()->isEnabled());
    }

    // Another cashier sees the cancel control disabled; the service refuses anyway.
    void annulationRefusee() {
        vendre(10000);
        // Changes the composition's own session, so the screen and its services act as the other
        // cashier.
        auth = &composition->auth();
        auth->deconnecter();
        SessionTest::connecter(*auth, {.role = u"caissier"_s, .nom = u"Autre"_s});
        auto e = ouvrir();
        e->confirmer = [](const LigneHistorique &) { return true; };
        cliquerLigne(e->table(), 0);
        QVERIFY(!e->detail()->boutonAnnuler()->isEnabled());
        // Calls the cancellation directly, past the disabled button, to show that the service
        // refuses too.
        e->_annulerVente(*e->selection());
        QCOMPARE(e->dernierMessage(), u"Vous n'avez pas le droit d'annuler cette vente."_s);
        QCOMPARE(valeur(u"SELECT statut FROM folios"_s).toString(), u"ferme"_s);
    }

    void listePdf() {
        vendre(10000);
        const int b = vendre(4000, u"credit"_s);
        // The credit sale is cancelled directly in the database to check how the printout labels
        // it.
        db().query(u"UPDATE folios SET statut = 'annule' WHERE id = :id"_s, {{u"id"_s, b}});
        auto e = ouvrir();
        e->setPeriode(QDate::currentDate().addDays(-3), QDate::currentDate());
        e->_charger();
        // The spaces around the search text are dropped in the printout's heading.
        e->champRecherche()->setText(u" awa "_s);
        QString question, nom;
        QByteArray pdf;
        // Answering imprimer prints directly; the question text holds the count and period.
        e->document()->choisir = [&](const QString &texte, const QString &) {
            question = texte;
            return u"imprimer"_s;
        };
        e->document()->imprimerDirectement = [&](const QByteArray &p, const QString &n) {
            pdf = p;
            nom = n;
        };
        e->boutonImprimer()->click();
        // Polled because the document is produced after the click returns.
        QTRY_VERIFY(!pdf.isEmpty());
        const QString du = QDate::currentDate().addDays(-3).toString(u"dd/MM/yyyy"_s);
        const QString au = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
        QCOMPARE(question, u"2 vente(s) — "_s + du + u" → "_s + au);
        QCOMPARE(nom, u"HistoriqueVentes_"_s +
                          QDate::currentDate().addDays(-3).toString(u"dd-MM-yyyy"_s) + u"_"_s +
                          QDate::currentDate().toString(u"dd-MM-yyyy"_s));
        PdfLu lu(pdf);
        QVERIFY(lu.pret());
        const QString texte = compact(lu.texte(0));
        // The cancelled sale stays in the count and in the period total, as the last two checks
        // show.
        for (const QString &attendu :
             {u"CAVETEST"_s, u"HISTORIQUEDESVENTES"_s, u"Du"_s + du + u"au"_s + au + u"|\"awa\""_s,
              u"Annulé"_s, u"Crédit"_s, u"Espèces"_s, u"2vente(s)"_s, u"Totalpériode:20000FCFA"_s})
            QVERIFY2(texte.contains(attendu), qPrintable(attendu + u" / "_s + texte));
    }
};

QTEST_MAIN(TestHistoriqueVenteScreen)
#include "test_historique_vente_screen.moc"
