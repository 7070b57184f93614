// The stock journals' tabs and the packaging inventory page, driven offscreen against the
// real server: the movement journal with its filters and printout, the inventories' cards
// and report, the withdrawals journal with its author-only cancel, the packaging count and
// its printout, and the packaging correction page.

#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/action_document.h"
#include "core/widgets/feuille_bas.h"
#include "core/widgets/panneau_flottant.h"
#include "core/widgets/snack_bar.h"
#include "models/base/row_reader.h"
#include "screens/stock/compte_emballage_pdf.h"
#include "screens/stock/compte_emballage_tab.h"
#include "screens/stock/inventaire_emballages_screen.h"
#include "screens/stock/inventaire_pdf.h"
#include "screens/stock/inventaires_tab.h"
#include "screens/stock/journal_retraits_tab.h"
#include "screens/stock/mouvements_pdf.h"
#include "screens/stock/mouvements_tab.h"
#include "screens/stock/stock_actuel_tab.h"
#include "screens/stock/stock_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "support/coupure_apres_ecriture.h"
#include "support/donnees_test.h"
#include "support/pdf_lu.h"
#include "support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The one password of every user the tests create; initTestCase hashes it once into hash, and each
// sign-in, here or on the other workstation, types it in clear.
const QString kMotDePasse = u"secret1"_s;

// Every query, service and page in these tests runs on this single test database service, so a
// change of its connection settings in one test reaches all of them until cleanup puts them back.
DatabaseService &db() {
    return TestDatabase::service();
}

// Returns the text of the last SnackBar that findChildren lists under the widget, or an empty
// string when none was shown, so a test reads the message after the action it just triggered.
QString snack(const QWidget *ecran) {
    const auto bars = ecran->findChildren<SnackBar *>();
    return bars.isEmpty() ? QString() : bars.last()->texte();
}

// Reads the stored stock of a tarif straight from the table, bypassing every screen, so a check
// cannot be satisfied by a stale display; first() expects the row to exist.
double stock(int id) {
    return RowReader::real(
        db().query(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, id}}).first(),
        u"stock_actuel"_s);
}

// Keeps every page's text of a PDF on one line, so phrases can be searched across breaks.
QString texte(const QByteArray &pdf) {
    PdfLu lu(pdf);
    QString t;
    for (int i = 0; i < lu.pages(); ++i)
        t += lu.texte(i) + u'\n';
    // simplified turns the added newlines and every run of whitespace into single spaces, which is
    // what lets a phrase split over lines or pages still match.
    return t.simplified();
}

} // namespace

// Runs each slot between init and cleanup: an emptied database holding one shop, the root's
// AuthService signed in as a fresh super_admin.
class TestStockJournaux : public QObject {
    Q_OBJECT

    QString hash;
    // Built once in initTestCase on the test database and kept for the whole run; each test
    // reaches its stock service and shared services through it.
    std::unique_ptr<Services> racine;
    // The composition root's own: its services act in the name of whoever signs in there.
    AuthService *auth = nullptr;
    // Id of the user that init signs in, compared with the createdBy of withdrawals and the
    // creePar of packaging corrections.
    int userId = 0;

    // Inserts a super_admin with the shared hash under the given login, keeps its id, then signs
    // in through the root's auth; a failed sign-in stops the whole run with qFatal rather than
    // letting tests go on signed out.
    void connecter(const QString &login) {
        userId = DonneesTest::utilisateur({.login = login,
                                           .nom = u"Kone"_s,
                                           .prenom = u"Awa"_s,
                                           .role = u"super_admin"_s,
                                           .hashMotDePasse = hash});
        const Resultat r = auth->connecter(login, kMotDePasse);
        if (!r.success)
            qFatal("sign-in failed: %s", qPrintable(r.message));
    }

    // Builds the stock screen on the requested tab from the root's shared services, with auth
    // replaced by the signed-in one; the fixed size gives the tabs room to lay out offscreen, and
    // confirmer answers yes so no confirmation dialog waits for a click.
    std::unique_ptr<StockScreen> ecran(int onglet) {
        ServicesPartages services = racine->partages();
        services.auth = auth;
        auto s = std::make_unique<StockScreen>(services, onglet);
        s->resize(1300, 800);
        s->confirmer = [](const DialogConfirmation::Question &) { return true; };
        return s;
    }

private slots:
    // The theme is applied before any widget exists and the database is prepared before the
    // Services root, which is built on it.
    void initTestCase() {
        AppTheme::light().apply();
        TestDatabase::preparer(u"stock_journaux"_s);
        hash = MotDePasse::hacher(kMotDePasse);
        racine = std::make_unique<Services>(db());
    }

    // Runs before every test: the database is emptied, shop 1 is inserted with an A5 invoice
    // format, then auth is taken again from the root and signed out before awa signs in, so userId
    // always names the current user.
    void init() {
        TestDatabase::vider();
        db().query(u"INSERT INTO caves (id, nom, format_facture) VALUES (1, 'Cave du Port', "
                   "'A5')"_s);
        auth = &racine->auth();
        auth->deconnecter();
        connecter(u"awa"_s);
    }

    void cleanup() {
        // Widgets released with deleteLater are actually destroyed here, before the next test
        // empties the database they might still read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The server back, where a test sent the connection where nothing listens.
        db().setParametres(TestDatabase::parametres());
        // Signing out last leaves init to sign in a new user on a known state.
        auth->deconnecter();
    }

    // ---- movements ----

    void mouvements() {
        // Three movements: an entry and a defective on Castel, an exit on Flag; hence one entry in
        // the count and a footer starting with 3 mouvements and naming 1 défectueux.
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
        const int flag = DonneesTest::produit({.nom = u"Flag"_s, .stock = 10});
        StockService &service = *racine->partages().stock;
        service.saveMouvement(u"Livraison"_s, castel, u"entree"_s, 5);
        service.saveMouvement(u"Casse"_s, castel, u"defectueux"_s, 1);
        service.saveMouvement(u"Vente"_s, flag, u"sortie"_s, 2);
        auto s = ecran(StockScreen::OngletMouvements);
        s->show();
        MouvementsTab *tab = s->mouvementsTab();
        QVERIFY(tab);
        QCOMPARE(tab->mouvements().size(), 3);
        QCOMPARE(tab->_nbEntrees(), 1);
        QVERIFY(tab->textePied().startsWith(u"3 mouvements"_s));
        QVERIFY(tab->textePied().contains(u"1 défectueux"_s));

        // Touching a type chip filters on that type; touching the selected chip again removes the
        // filter.
        tab->toucherType(u"defectueux"_s);
        QCOMPARE(tab->mouvements().size(), 1);
        tab->toucherType(u"defectueux"_s); // the selected chip again: every type
        QCOMPARE(tab->mouvements().size(), 3);
        // The product filter alone keeps Flag's exit only.
        tab->setProduit(flag);
        QCOMPARE(tab->mouvements().size(), 1);
        // A period starting the day after it ends matches nothing, and the print button is
        // disabled while the list is empty.
        tab->setPeriode(QDate::currentDate().addDays(1), QDate::currentDate());
        QVERIFY(tab->mouvements().isEmpty());
        QVERIFY(!tab->findChild<QPushButton *>(u"imprimer"_s)->isEnabled());
        // Resetting the filters brings back all three movements.
        tab->_resetFiltres();
        QCOMPARE(tab->mouvements().size(), 3);

        // The printout follows the shop's page (A5), in landscape, and lists the rows.
        tab->toucherType(u"entree"_s);
        // Entries of Castel only: the printout holds the +5 delivery and no Défectueux row.
        tab->setProduit(castel);
        ConfigCave cave;
        cave.nom = u"Cave du Port"_s;
        cave.formatFacture = u"A5"_s;
        PdfLu lu(tab->_genererPdf(cave));
        QVERIFY(lu.pret());
        // ISO sizes in points: A5 landscape is 595 wide, A4 landscape 842, so the width tells
        // which page was used.
        QVERIFY(lu.taille(0).width() > lu.taille(0).height());
        QCOMPARE(qRound(lu.taille(0).width()), 595);
        const QString t = texte(tab->_genererPdf(cave));
        QVERIFY(t.contains(u"MOUVEMENTS DE STOCK"_s));
        QVERIFY(t.contains(u"Produit : Castel | Type : Entrées"_s));
        QVERIFY(t.contains(u"+5"_s));
        QVERIFY(!t.contains(u"Défectueux"_s));
        // An explicit A4 format overrides the shop's A5.
        QCOMPARE(qRound(PdfLu(tab->_genererPdf(cave, u"A4"_s)).taille(0).width()), 842);

        // "Imprimer" sends the landscape document.
        QByteArray envoye;
        // Both hooks replace the document menu: choisir picks imprimer without asking, and
        // imprimerDirectement captures the bytes instead of reaching a printer.
        tab->document()->choisir = [](const QString &, const QString &) { return u"imprimer"_s; };
        tab->document()->imprimerDirectement = [&](const QByteArray &pdf, const QString &) {
            envoye = pdf;
        };
        tab->_imprimerListe();
        // QTRY_VERIFY keeps processing events until the bytes arrive, in case the document is
        // built and sent after _imprimerListe returns.
        QTRY_VERIFY(!envoye.isEmpty());
        PdfLu imprime(envoye);
        QVERIFY(imprime.taille(0).width() > imprime.taille(0).height());
    }

    // The products' read fails while one product is chosen: the box keeps its name instead
    // of "Tous les produits", and the printout of its movements says which product they are.
    void mouvementsProduitChoisiApresEchec() {
        // Flag exists only so the product list holds more than the chosen product.
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
        DonneesTest::produit({.nom = u"Flag"_s, .stock = 10});
        racine->partages().stock->saveMouvement(u"Livraison"_s, castel, u"entree"_s, 5);
        auto s = ecran(StockScreen::OngletMouvements);
        s->show();
        MouvementsTab *tab = s->mouvementsTab();
        tab->setProduit(castel);
        QCOMPARE(tab->mouvements().size(), 1);

        // With the server cut, the forced reload gets no products, yet the combo still shows
        // Castel and the printout's filter line still names it.
        TestDatabase::couperServeur(db());
        s->_charger(true);
        QVERIFY(s->produits().isEmpty());
        QCOMPARE(tab->findChild<QComboBox *>(u"produit"_s)->currentText(), u"Castel"_s);
        ConfigCave cave;
        cave.nom = u"Cave du Port"_s;
        QVERIFY(texte(tab->_genererPdf(cave)).contains(u"Produit : Castel"_s));
    }

    // Each row gives optional start and end dates; an invalid QVariant leaves that bound unset,
    // and dates print as dd/MM/yyyy.
    void ligneFiltres_data() {
        QTest::addColumn<QVariant>("du");
        QTest::addColumn<QVariant>("au");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("none") << QVariant() << QVariant() << u"Tous les mouvements"_s;
        QTest::newRow("start") << QVariant(QDate(2024, 5, 1)) << QVariant()
                               << u"Depuis le 01/05/2024"_s;
        QTest::newRow("end") << QVariant() << QVariant(QDate(2024, 5, 3))
                             << u"Jusqu'au 03/05/2024"_s;
        QTest::newRow("both") << QVariant(QDate(2024, 5, 1)) << QVariant(QDate(2024, 5, 3))
                              << u"Du 01/05/2024 au 03/05/2024"_s;
    }
    void ligneFiltres() {
        QFETCH(QVariant, du);
        QFETCH(QVariant, au);
        QFETCH(QString, attendu);
        // Default arguments: only the bounds the row gives are set.
        MouvementsPdfArgs a;
        if (du.isValid())
            a.du = du.toDate();
        if (au.isValid())
            a.au = au.toDate();
        QCOMPARE(MouvementsPdf::ligneFiltres(a), attendu);
    }

    // The movements' and the current stock's printouts hold the rows listed when the user
    // asked for them, wherever and whenever they are built (the document toolkit may build
    // them on a worker, and the preview builds again for another format): a read of the page
    // meanwhile, or the page closed, changes nothing in them, previewed, saved or printed.
    void documentsDesLignesDuClic_data() {
        // Each row names the document and how it leaves the page; fermer destroys the screen
        // before a preview is built.
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("fermer");
        QTest::newRow("mouvements en aperçu, relus") << u"mouvements en aperçu"_s << false;
        QTest::newRow("mouvements en aperçu, page fermée") << u"mouvements en aperçu"_s << true;
        QTest::newRow("mouvements enregistrés, relus") << u"mouvements enregistrés"_s << false;
        QTest::newRow("mouvements imprimés, relus") << u"mouvements imprimés"_s << false;
        QTest::newRow("stock actuel en aperçu, relu") << u"stock actuel en aperçu"_s << false;
        QTest::newRow("stock actuel en aperçu, page fermée") << u"stock actuel en aperçu"_s << true;
        QTest::newRow("stock actuel imprimé, relu") << u"stock actuel imprimé"_s << false;
    }
    void documentsDesLignesDuClic() {
        QFETCH(QString, document);
        QFETCH(bool, fermer);
        // Castel is packed in Casier 12 so the current stock printout shows a packaging name that
        // relire can rename.
        const int casier = DonneesTest::emballage({.nom = u"Casier 12"_s});
        const int castel =
            DonneesTest::produit({.nom = u"Castel"_s, .stock = 10, .emballageId = casier});
        StockService &service = *racine->partages().stock;
        service.saveMouvement(u"Livraison"_s, castel, u"entree"_s, 5);
        // The row's prefix picks both the tab opened and the ActionDocument whose hooks are
        // replaced.
        const bool mouvements = document.startsWith(u"mouvements"_s);
        auto s = ecran(mouvements ? StockScreen::OngletMouvements : StockScreen::OngletStock);
        s->show();
        ActionDocument &action =
            mouvements ? *s->mouvementsTab()->document() : s->stockActuelTab()->document();
        // What changes on the page after the click: a new movement, or the crate renamed.
        const auto relire = [&] {
            // A failed QCOMPARE here only leaves the lambda; QtTest still records the failure for
            // the test.
            if (mouvements) {
                service.saveMouvement(u"Casse"_s, castel, u"defectueux"_s, 1);
                s->mouvementsTab()->_charger();
                QCOMPARE(s->mouvementsTab()->mouvements().size(), 2);
            } else {
                db().query(u"UPDATE emballages SET nom = 'Casier 24' WHERE id = :id"_s,
                           {{u"id"_s, casier}});
                s->_charger(true);
            }
        };

        QByteArray pdf;
        // Saved: relire runs inside choisirFichier, after the click took its rows but before the
        // file is written; the temporary directory lives until the file has been read back.
        if (document == u"mouvements enregistrés"_s) {
            QTemporaryDir dossier;
            const QString chemin = dossier.filePath(u"mouvements.pdf"_s);
            action.choisirFichier = [&](const QString &, const QString &) {
                relire();
                return chemin;
            };
            // Only the movements tab is exported, since only a movements row asks for a saved
            // file.
            s->mouvementsTab()->_exporterPdf();
            QFile fichier(chemin);
            QVERIFY(fichier.open(QIODevice::ReadOnly));
            pdf = fichier.readAll();
        } else if (document.contains(u"imprimé"_s)) {
            // Read again while the user is asked what to do, once the click has taken its rows.
            action.choisir = [&](const QString &, const QString &) {
                relire();
                return u"imprimer"_s;
            };
            action.imprimerDirectement = [&](const QByteArray &envoye, const QString &) {
                pdf = envoye;
            };
            if (mouvements)
                s->mouvementsTab()->_imprimerListe();
            else
                s->stockActuelTab()->_imprimerListe();
            QTRY_VERIFY(!pdf.isEmpty());
        } else {
            // Preview: montrerApercu captures the DocumentImprimable, which is then built after
            // the page is closed or read again, as the toolkit may do.
            std::optional<DocumentImprimable> apercu;
            action.choisir = [](const QString &, const QString &) { return u"apercu"_s; };
            action.montrerApercu = [&](const DocumentImprimable &d, const QByteArray &) {
                apercu = d;
            };
            if (mouvements)
                s->mouvementsTab()->_imprimerListe();
            else
                s->stockActuelTab()->_imprimerListe();
            QVERIFY(apercu);
            if (fermer)
                s.reset();
            else
                relire();
            // Built again with the format and orientation the preview was given.
            pdf = apercu->construire(apercu->format, apercu->paysage);
        }
        const QString t = texte(pdf);
        QVERIFY2(t.contains(u"Castel"_s), qPrintable(t));
        // The delivery made before the click must appear; the breakage recorded by relire must
        // not.
        if (mouvements) {
            QVERIFY2(t.contains(u"Livraison"_s), qPrintable(t));
            QVERIFY2(!t.contains(u"Casse"_s), qPrintable(t));
        } else {
            // The crate's name at the time of the click, never the rename relire made.
            QVERIFY2(t.contains(u"Casier 12"_s), qPrintable(t));
            QVERIFY2(!t.contains(u"Casier 24"_s), qPrintable(t));
        }
    }

    // A long journal: every page has the document's header, the column titles head the
    // first page only.
    void mouvementsPdfTitresUneFois() {
        // 120 rows of one line each are enough to run past one A5 page.
        MouvementsPdfArgs a;
        a.config.nom = u"Cave du Port"_s;
        for (int i = 0; i < 120; ++i) {
            StockMouvement m;
            m.createdAt = u"2024-05-01 10:00:00"_s;
            m.produitNom = u"Castel %1"_s.arg(i);
            m.type = u"entree"_s;
            m.quantite = 1;
            m.motif = u"Livraison"_s;
            m.userNom = u"Awa"_s;
            a.mouvements << m;
        }
        PdfLu lu(MouvementsPdf::construire(a, u"A5"_s));
        QVERIFY(lu.pages() >= 2);
        for (int i = 0; i < lu.pages(); ++i) {
            const QString t = lu.texte(i);
            QVERIFY2(t.contains(u"MOUVEMENTS DE STOCK"_s), qPrintable(QString::number(i)));
            // Après and Quantité are column titles, so they appear on the first page and on no
            // later one.
            QCOMPARE(t.contains(u"Après"_s), i == 0);
            QCOMPARE(t.contains(u"Quantité"_s), i == 0);
        }
    }

    // ---- inventories ----

    void inventaires() {
        // The purchase price of 500 gives the closed inventory a money impact: a gap of 2.5 units
        // is worth 1250.
        const int castel =
            DonneesTest::produit({.nom = u"Castel"_s, .stock = 10, .prixAchat = 500});
        auto s = ecran(StockScreen::OngletInventaire);
        InventairesTab *tab = s->inventairesTab();
        QVERIFY(tab);
        // With no inventory the tab shows its empty state and counts 0 inventaire.
        QVERIFY(tab->findChild<QWidget *>(u"aucunInventaire"_s));
        QCOMPARE(tab->findChild<QLabel *>(u"nombre"_s)->text(), u"0 inventaire"_s);
        // Creating one leaves one in progress, hides the new-inventory button and keeps closing
        // disabled until a line is counted.
        tab->findChild<QPushButton *>(u"creerInventaire"_s)->click();
        QCOMPARE(s->nbEnCours(), 1);
        QVERIFY(tab->findChild<QPushButton *>(u"nouvelInventaire"_s)->isHidden());
        QPushButton *cloturer = tab->findChild<QPushButton *>(u"cloturer"_s);
        QVERIFY(!cloturer->isEnabled());

        const StockInventaire inv = s->inventaires().first();
        // Opened while it is being counted, the detail tells that, not a closing with no date.
        QString etat;
        // montrer is replaced so the detail dialog is inspected in place instead of being shown.
        tab->montrer = [&](QDialog &d) {
            etat = d.findChild<QLabel *>(u"etatInventaire"_s)->text();
        };
        tab->_voirDetail(inv);
        QVERIFY2(etat.contains(u"En cours"_s) && !etat.contains(u"Clôturé"_s), qPrintable(etat));
        // Counting 12.5 on the first line and reloading enables closing; the button is looked up
        // again rather than reusing the earlier pointer.
        racine->partages().stock->majLigneInventaire(inv.lignes.first().id, 12.5);
        s->_charger(true);
        cloturer = tab->findChild<QPushButton *>(u"cloturer"_s);
        QVERIFY(cloturer->isEnabled());
        cloturer->click();
        // Closing writes the counted 12.5 into the stock and the card then offers a detail button.
        QCOMPARE(stock(castel), 12.5);
        QVERIFY(tab->findChild<QPushButton *>(u"detail"_s));

        const StockInventaire clos = s->inventaires().first();
        bool montre = false;
        // Heights of the sheet as placed, after a drag up and after a drag down.
        int hauteurs[3] = {};
        tab->montrer = [&](QDialog &d) {
            QVERIFY(d.findChild<QLabel *>(u"etatInventaire"_s)
                        ->text()
                        .contains(u"Clôturé le "_s + InventairePdf::fmtDate(*clos.clotureAt)));
            auto *t = d.findChild<QTableWidget *>(u"lignesDetail"_s);
            // Column 2 holds the count 12.50 and column 3 the gap: 12.5 − 10 = +2.50.
            QCOMPARE(t->item(0, 2)->text(), u"12.50"_s);
            QCOMPARE(t->item(0, 3)->text(), u"+2.50"_s);
            // A sheet from the bottom of the window: three quarters high, dragged by its
            // grip between 40 % and 95 %.
            auto *f = qobject_cast<FeuilleBas *>(&d);
            QVERIFY(f);
            f->placer();
            hauteurs[0] = f->height();
            QWidget *g = f->poignee();
            // Press then move on the grip, with no release; a move of 10000 px goes beyond any
            // window so the height meets its bound.
            const auto tirer = [&](int dy) {
                QMouseEvent presse(QEvent::MouseButtonPress, QPointF(5, 5),
                                   QPointF(g->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
                                   Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(g, &presse);
                QMouseEvent bouge(QEvent::MouseMove, QPointF(5, 5 + dy),
                                  QPointF(g->mapToGlobal(QPoint(5, 5 + dy))), Qt::NoButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(g, &bouge);
            };
            tirer(-10000);
            hauteurs[1] = f->height();
            tirer(10000);
            hauteurs[2] = f->height();
            montre = true;
        };
        tab->_voirDetail(clos);
        QVERIFY(montre);
        const int h = tab->window()->height();
        // With a window 800 high, say, the heights are 600, 760 and 320.
        QCOMPARE(hauteurs[0], qRound(h * 0.75));
        QCOMPARE(hauteurs[1], qRound(h * 0.95));
        QCOMPARE(hauteurs[2], qRound(h * 0.40));

        const QString t = texte(InventairePdf::construire(clos));
        QVERIFY(t.contains(u"Rapport d'inventaire %1"_s.arg(clos.id)));
        QVERIFY(t.contains(u"12.50"_s));
        // 2.5 × 500 = 1250, allowing one non-word character such as a group separator between 1
        // and 250.
        QVERIFY(t.contains(QRegularExpression(u"\\+1\\W?250"_s)));
        QVERIFY(t.contains(u"Impact écarts : +"_s));
        PdfLu lu(InventairePdf::construire(clos));
        QCOMPARE(qRound(lu.taille(0).width()), 595); // A4 portrait whatever the settings
        // The file name takes the inventory id and the first ten characters of dateDebut, its date
        // part.
        QCOMPARE(InventairePdf::nomFichier(clos),
                 u"inventaire_%1_%2.pdf"_s.arg(clos.id).arg(clos.dateDebut.left(10)));

        // With an empty start date the export fails and the tab reports the generation error in a
        // snack bar.
        StockInventaire sansDate = clos;
        sansDate.dateDebut.clear();
        tab->_exporterPdf(sansDate);
        QCOMPARE(snack(tab), u"Erreur lors de la génération du PDF"_s);
    }

    // A closed inventory's detail opened while another is being counted, at the cashiers'
    // window sizes: the sheet takes the room under the open card, whose buttons stay whole
    // and within reach.
    void detailLaisseLaCarteEnCours_data() {
        // The window sizes the test runs at.
        QTest::addColumn<QSize>("taille");
        QTest::newRow("900x600") << QSize(900, 600);
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }
    void detailLaisseLaCarteEnCours() {
        QFETCH(QSize, taille);
        // In a window under a bar as high as the program's menu bar (declared first: the
        // screen leaves it before it goes).
        QWidget fenetre;
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
        auto s = ecran(StockScreen::OngletInventaire);
        // Count, close, then start a second inventory, so a closed one can be opened beside an
        // open card.
        s->_creerInventaire();
        racine->partages().stock->majLigneInventaire(s->inventaires().first().lignes.first().id,
                                                     12);
        s->_charger(true);
        s->_cloturerInventaire(s->inventaires().first());
        const StockInventaire clos = s->inventaires().first();
        s->_creerInventaire();
        QCOMPARE(s->nbEnCours(), 1);
        // The screen sits under a 44 px bar with no margins or spacing, so the window's bottom row
        // is the screen's too.
        auto *v = new QVBoxLayout(&fenetre);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto *menu = new QWidget;
        menu->setFixedHeight(44);
        v->addWidget(menu);
        v->addWidget(s.get());
        fenetre.resize(taille);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));

        InventairesTab *tab = s->inventairesTab();
        QRect feuille;
        tab->montrer = [&](QDialog &d) {
            auto *f = qobject_cast<FeuilleBas *>(&d);
            f->placer();
            feuille = f->geometry();
        };
        tab->_voirDetail(clos);
        QVERIFY(feuille.height() > 0);
        // The sheet's last row is the window's last row in global coordinates.
        QCOMPARE(feuille.bottom(), fenetre.mapToGlobal(QPoint(0, taille.height() - 1)).y());
        // Each button of the open card must be visible, not clipped (its visible region is its
        // whole rect) and clear of the sheet.
        for (const QString &nom : {u"annuler"_s, u"saisir"_s, u"cloturer"_s}) {
            auto *b = tab->findChild<QPushButton *>(nom);
            QVERIFY2(b && b->isVisible(), qPrintable(nom));
            QCOMPARE(b->visibleRegion().boundingRect(), b->rect());
            QVERIFY2(!QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).intersects(feuille),
                     qPrintable(nom));
        }
    }

    // A closed inventory's detail on the narrowest window: every heading shows whole, the
    // figures' columns beside a name column that still leaves them inside the table.
    void detailEntetesEntieres() {
        // Narrowest size of the cashiers' windows, as in detailLaisseLaCarteEnCours.
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 10, .prixAchat = 500});
        auto s = ecran(StockScreen::OngletInventaire);
        s->resize(900, 600);
        s->show();
        s->_creerInventaire();
        racine->partages().stock->majLigneInventaire(s->inventaires().first().lignes.first().id,
                                                     12);
        s->_charger(true);
        s->_cloturerInventaire(s->inventaires().first());
        int vues = 0;
        s->inventairesTab()->montrer = [&](QDialog &d) {
            qobject_cast<FeuilleBas *>(&d)->placer();
            // The dialog is shown and exposed so the header has real section sizes to measure.
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            auto *t = d.findChild<QTableWidget *>(u"lignesDetail"_s);
            QHeaderView *h = t->horizontalHeader();
            // The theme's heading face and its 6 px padding each side.
            QFont police = h->font();
            police.setPointSizeF(9);
            police.setWeight(QFont::DemiBold);
            for (int c = 0; c < t->columnCount(); ++c) {
                const QString titre = t->horizontalHeaderItem(c)->text();
                // Each section is at least its title's width in that font plus the 12 px of
                // padding.
                QVERIFY2(h->sectionSize(c) >= QFontMetrics(police).horizontalAdvance(titre) + 2 * 6,
                         qPrintable(titre));
            }
            // The sections together fit the viewport, so no column is pushed out of the table.
            QVERIFY(h->length() <= t->viewport()->width());
            ++vues;
        };
        s->inventairesTab()->_voirDetail(s->inventaires().first());
        QCOMPARE(vues, 1);
    }

    // Whole values print without decimals, fractional ones with two, and no group separator is
    // added.
    void fmtQ_data() {
        QTest::addColumn<double>("q");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("whole") << 12.0 << u"12"_s;
        QTest::newRow("negative") << -3.0 << u"-3"_s;
        QTest::newRow("half") << 12.5 << u"12.50"_s;
        QTest::newRow("big whole, no grouping") << 1234.0 << u"1234"_s;
    }
    void fmtQ() {
        QFETCH(double, q);
        QFETCH(QString, attendu);
        QCOMPARE(InventairePdf::fmtQ(q), attendu);
        // A date without a time prints with 00:00.
        QCOMPARE(InventairePdf::fmtDate(u"2024-05-01"_s), u"01/05/2024 00:00"_s);
    }

    // ---- withdrawals ----

    void journalRetraits() {
        // Our withdrawal: Castel 2 × 500 = 1000 and Flag 1 × 400 = 400, 1400 in all; Yao's: Flag 3
        // × 400 = 1200; total losses 2600.
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
        const int flag = DonneesTest::produit({.nom = u"Flag"_s, .stock = 10});
        const int autre = DonneesTest::utilisateur(
            {.login = u"yao"_s, .nom = u"Kouame"_s, .role = u"gerant"_s, .hashMotDePasse = hash});
        StockService &service = *racine->partages().stock;
        service.saveRetraitDefectueux({{castel, 2, 500, u"Casse"_s}, {flag, 1, 400, {}}});
        // The other user records theirs on their own workstation.
        AuthService autreAuth(db());
        QVERIFY(autreAuth.connecter(u"yao"_s, kMotDePasse).success);
        StockService(db(), autreAuth).saveRetraitDefectueux({{flag, 3, 400, u"Périmé"_s}});
        auto s = ecran(StockScreen::OngletJournalRetraits);
        JournalRetraitsTab *tab = s->journalRetraitsTab();
        QVERIFY(tab);
        // The tab's own confirmation answers yes, so the cancel goes through without a dialog.
        tab->confirmer = [](const DialogConfirmation::Question &) { return true; };
        QCOMPARE(tab->retraits().size(), 2);
        QCOMPARE(tab->totalPertes(), 1400.0 + 1200.0);

        // A search keeps whole withdrawals.
        tab->recherche()->setText(u"castel"_s);
        tab->_charger();
        QCOMPARE(tab->retraits().size(), 1);
        QCOMPARE(tab->retraits().first().lignes.size(), 2);
        tab->recherche()->clear();
        tab->_charger();

        // Someone else's withdrawal offers no cancel.
        const RetraitDefectueux *sien = nullptr;
        // Finds Yao's withdrawal among the two, whatever their order.
        for (const RetraitDefectueux &r : tab->retraits())
            if (r.createdBy == autre)
                sien = &r;
        QVERIFY(sien);
        tab->selectionner(sien->id);
        QVERIFY(tab->boutonAnnuler()->isHidden());

        // The other withdrawal is ours; the list order is not assumed, so the last is checked
        // first.
        const int mien = tab->retraits().last().createdBy == userId ? tab->retraits().last().id
                                                                    : tab->retraits().first().id;
        tab->selectionner(mien);
        QVERIFY(!tab->boutonAnnuler()->isHidden());
        tab->boutonAnnuler()->click();
        // Cancelling puts the 2 withdrawn units back: Castel is at its starting 10 again, and the
        // selection, now cancelled, no longer offers the button.
        QCOMPARE(stock(castel), 10.0);
        QCOMPARE(snack(tab), u"Retrait annulé"_s);
        QVERIFY(tab->selection()->estAnnule());
        QVERIFY(tab->boutonAnnuler()->isHidden());

        // The cancelled filter keeps only the withdrawal just cancelled.
        tab->setStatut(u"annule"_s);
        QCOMPARE(tab->retraits().size(), 1);
        // Floating, the detail must still be visible inside the tab.
        tab->setFlottant(true);
        QVERIFY(tab->estFlottant());
        QVERIFY(tab->detail()->isVisibleTo(tab));

        // The floating window starts at the top right under the list's headings, which it
        // never covers, moves by its strip within the body and resizes by its bottom grip,
        // never below 260.
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QFrame *fenetre = tab->detail();
        QWidget *corps = fenetre->parentWidget();
        QHeaderView *entetes = tab->liste()->horizontalHeader();
        // The headings' rectangle in the body's coordinates; haut is the first row below them.
        const QRect rangEntetes(entetes->mapTo(corps, QPoint(0, 0)), entetes->size());
        const int haut = rangEntetes.bottom() + 1;
        // QTRY_COMPARE waits for the placement after layout: 16 px below the headings.
        QTRY_COMPARE(fenetre->y(), haut + 16);
        QVERIFY(!fenetre->geometry().intersects(rangEntetes));
        // Right-aligned with a 16 px margin, never left of the body's edge.
        QCOMPARE(fenetre->x(), std::max(0, corps->width() - fenetre->width() - 16));
        // Height is the body below the headings less 32, kept between 260 and 420; a body 700 high
        // with haut 40 gives 628, hence 420.
        QCOMPARE(fenetre->height(), std::min(420, std::max(260, corps->height() - haut - 32)));
        // Press, one move while the left button is held, release: a full drag on the given widget.
        const auto glisser = [](QWidget *w, QPoint de, QPoint pas) {
            QTest::mousePress(w, Qt::LeftButton, {}, de);
            QMouseEvent bouge(QEvent::MouseMove, QPointF(de + pas),
                              QPointF(w->mapToGlobal(de + pas)), Qt::NoButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(w, &bouge);
            QTest::mouseRelease(w, Qt::LeftButton, {}, de + pas);
        };
        QWidget *bandeau = fenetre->findChild<QWidget *>(u"bandeauDetail"_s);
        QWidget *poignee = fenetre->findChild<QWidget *>(u"poigneeDetail"_s);
        QVERIFY(bandeau && poignee);
        // Dragged 5000 px left and 30 down: x stops at 0 and y becomes haut + 46, unless the
        // body's height holds it lower.
        glisser(bandeau, QPoint(20, 5), QPoint(-5000, 30));
        QCOMPARE(fenetre->x(), 0); // held at the left edge
        QCOMPARE(fenetre->y(), std::min(haut + 46, std::max(haut, corps->height() - 276)));
        // Dragged far up, it stops right under the headings.
        glisser(bandeau, QPoint(20, 5), QPoint(0, -5000));
        QCOMPARE(fenetre->y(), haut); // held under the headings
        const QPoint place = fenetre->pos();
        // The grip resizes without moving the window, and 1000 px up meets the 260 minimum.
        glisser(poignee, QPoint(4, 4), QPoint(0, -1000));
        QCOMPARE(fenetre->height(), 260);
        QCOMPARE(fenetre->pos(), place);
        // Back beside the list and floating again: the place is kept.
        tab->setFlottant(false);
        tab->setFlottant(true);
        QCOMPARE(fenetre->pos(), place);
        QCOMPARE(fenetre->height(), 260);
        // An inverted period empties the journal.
        tab->setPeriode(QDate::currentDate().addDays(1), QDate::currentDate());
        QVERIFY(tab->retraits().isEmpty());
    }

    // ---- packaging ----

    void compteEmballage() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 3000});
        DonneesTest::emballage({.nom = u"Plastique"_s});
        const int palette =
            DonneesTest::emballage({.nom = u"Palette"_s, .type = u"palette"_s, .valeur = 10000});
        // Shop stock of 4 crates and 2 pallets; Castel's 6 units are packed in the crate.
        db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:c, 4), "
                   "(:p, 2)"_s,
                   {{u"c"_s, casier}, {u"p"_s, palette}});
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 6, .emballageId = casier});
        auto s = ecran(StockScreen::OngletCompteEmballage);
        CompteEmballageTab *tab = s->compteEmballageTab();
        QVERIFY(tab);
        // The crosstab holds one column and 12 units.
        QCOMPARE(tab->croise().colonnes.size(), 1);
        QCOMPARE(tab->croise().nbUnites, 12.0);
        QVERIFY(tab->findChild<QWidget *>(u"blocPalettes"_s));

        ConfigCave cave;
        cave.nom = u"Cave du Port"_s;
        // The count prints in landscape: 842 wide on A4, 595 on A5.
        const QByteArray pdf = construireCompteEmballagePdf(cave, tab->croise(), u"A4"_s);
        PdfLu lu(pdf);
        QCOMPARE(qRound(lu.taille(0).width()), 842); // A4 landscape
        const QString t = texte(pdf);
        QVERIFY(t.contains(u"COMPTE EMBALLAGE"_s));
        QVERIFY(t.contains(u"En Sutur Affinité"_s));
        QVERIFY(t.contains(u"STOCK PALETTES & PLASTIQUE"_s));
        QVERIFY(t.contains(u"PLASTIQUE"_s));
        QVERIFY(t.contains(u"Stock global emballage : 12"_s));
        QCOMPARE(qRound(PdfLu(construireCompteEmballagePdf(cave, tab->croise(), u"A5"_s))
                            .taille(0)
                            .width()),
                 595);

        // "Inventaire" opens the page over the tabs; its back button reloads the counts.
        tab->findChild<QPushButton *>(u"inventaire"_s)->click();
        // The inventory page opens over the tabs and is reached through the screen.
        InventaireEmballagesScreen *page = s->inventaireEmballages();
        QVERIFY(page);
        // Counting 9 crates in the shop with a motive saves a correction.
        page->_selectionner(casier);
        page->champQuantite()->setText(u"9"_s);
        page->champMotif()->setText(u"Comptage"_s);
        page->findChild<QPushButton *>(u"enregistrer"_s)->click();
        QCOMPARE(snack(page), u"Correction enregistrée"_s);
        // Going back closes the page and reloads the counts: 12 + (9 − 4) = 17.
        page->findChild<QPushButton *>(u"retour"_s)->click();
        QVERIFY(!s->inventaireEmballages());
        QCOMPARE(s->compteEmballageTab()->croise().nbUnites, 17.0);
    }

    // A count whose read failed prints nothing: a document of zeros would pass the failure
    // off as a shop without packaging. Read again, it prints.
    void compteEmballageIllisibleNonImprime() {
        DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 3000});
        auto s = ecran(StockScreen::OngletCompteEmballage);
        CompteEmballageTab *tab = s->compteEmballageTab();
        QVERIFY(tab);
        QStringList demandes;
        // Records each question the document menu asks and answers with an empty choice, so
        // nothing is printed.
        const auto suivre = [&](CompteEmballageTab *t) {
            t->document()->choisir = [&](const QString &texte, const QString &) {
                demandes << texte;
                return QString();
            };
        };
        suivre(tab);
        ParametresConnexion coupe = TestDatabase::parametres();
        coupe.port = 1; // nothing listens there
        db().setParametres(coupe);
        // The reload replaces the tab, so it is fetched again and the recorder set on it again.
        s->_charger(true);
        tab = s->compteEmballageTab();
        suivre(tab);
        tab->_imprimerListe();
        // With a failed read, printing asks nothing and the tab says the server cannot be reached.
        QVERIFY(demandes.isEmpty());
        QCOMPARE(snack(tab), u"Chargement impossible : serveur injoignable."_s);

        // With the server back, a reload followed by a print asks once.
        db().setParametres(TestDatabase::parametres());
        s->_charger(true);
        tab = s->compteEmballageTab();
        suivre(tab);
        tab->_imprimerListe();
        QCOMPARE(demandes.size(), 1);
    }

    // The count typed on the packaging inventory page: only digits with one decimal
    // separator and group blanks; anything else, "inf" and "nan" included, is unreadable.
    void quantiteEmballageLue_data() {
        // −1 is what _parseQte returns for unreadable text; U+202F, a narrow no-break space,
        // stands for a group blank.
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("lu");
        QTest::newRow("decimal comma") << u"12,5"_s << 12.5;
        QTest::newRow("group blanks") << u"1\u202F234"_s << 1234.0;
        QTest::newRow("zero") << u"0"_s << 0.0;
        QTest::newRow("inf") << u"inf"_s << -1.0;
        QTest::newRow("nan") << u"nan"_s << -1.0;
        QTest::newRow("exponent") << u"1e3"_s << -1.0;
        QTest::newRow("below zero") << u"-3"_s << -1.0;
        QTest::newRow("separator alone") << u","_s << -1.0;
        QTest::newRow("empty") << QString() << -1.0;
    }
    void quantiteEmballageLue() {
        QFETCH(QString, texte);
        QFETCH(double, lu);
        QCOMPARE(InventaireEmballagesScreen::_parseQte(texte), lu);
    }

    // The packaging correction page without its server: the list and the journal of the
    // packaging chosen say that they could not be read, not that there is nothing.
    void inventaireEmballagesSansServeur() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 3000});
        // The page is built straight on its service, outside the stock screen, signed in as the
        // test user.
        InventaireEmballagesService service(db(), *auth);
        InventaireEmballagesScreen page(service);
        page.resize(1200, 700);
        // Text of the corrections journal's empty-state label, empty if the label is absent.
        const auto journal = [&] {
            const auto *l = page.findChild<QLabel *>(u"histoVide"_s);
            return l ? l->text() : QString();
        };
        // A packaging with no correction says so.
        page._selectionner(casier);
        QCOMPARE(journal(), u"Aucune correction enregistrée pour cet emballage"_s);

        ParametresConnexion coupe = TestDatabase::parametres();
        coupe.port = 1;
        db().setParametres(coupe);
        const QString attendu = u"Chargement impossible : serveur injoignable."_s;
        // Selected again with the server unreachable, the same label reports the failed read
        // instead.
        page._selectionner(casier);
        QCOMPARE(journal(), attendu);

        // A page built while the server is down has no items and shows the failure in its empty
        // state.
        InventaireEmballagesScreen perdue(service);
        QVERIFY(perdue.items().isEmpty());
        const auto *vide = perdue.findChild<QLabel *>(u"etatVide"_s);
        QVERIFY(vide && vide->isVisibleTo(&perdue));
        QCOMPARE(vide->text(), attendu);
    }

    // The page read again while a count is typed (the server back, another workstation having
    // moved the stock): the panel shows the stock as stored, keeps the count and says the
    // stock moved since it was typed; the correction then computes against that stock. A
    // count the page filled in follows the stock; a type gone leaves nothing selected.
    void inventaireEmballagesRelu() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 3000});
        // Sets the shop stock of the crate, inserting the row or updating it with MySQL's ON
        // DUPLICATE KEY.
        const auto magasin = [&](double q) {
            db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:c, :q) "
                       "ON DUPLICATE KEY UPDATE qte_magasin = :q"_s,
                       {{u"c"_s, casier}, {u"q"_s, q}});
        };
        // Reads the crate's stored shop stock back from the table.
        const auto stocke = [&] {
            return RowReader::real(db().query(u"SELECT qte_magasin FROM stock_emballages "
                                              "WHERE emballage_id = :c"_s,
                                              {{u"c"_s, casier}})
                                       .first(),
                                   u"qte_magasin"_s);
        };
        magasin(40);
        InventaireEmballagesService service(db(), *auth);
        InventaireEmballagesScreen page(service);
        page.resize(1200, 700);
        page.show();
        page._selectionner(casier);
        const auto *stockActuel = page.findChild<QLabel *>(u"stockActuel"_s);
        const auto *note = page.findChild<QLabel *>(u"noteStock"_s);
        QLineEdit *quantite = page.champQuantite();
        // The count typed over the prefilled value: 35 against a stock of 40.
        quantite->selectAll();
        QTest::keyClicks(quantite, u"35"_s);
        QTest::keyClicks(page.champMotif(), u"Comptage"_s);
        QVERIFY(!note->isVisibleTo(&page));

        // The stock moves to 37 under the page; the reload shows 37, keeps the typed 35 and
        // motive, and shows the note with both stocks.
        magasin(37);
        page._charger();
        QCOMPARE(page.selection()->qteMagasin, 37.0);
        QCOMPARE(stockActuel->text(), u"37"_s);
        QCOMPARE(quantite->text(), u"35"_s);
        QCOMPARE(page.champMotif()->text(), u"Comptage"_s);
        QVERIFY(note->isVisibleTo(&page));
        QCOMPARE(note->text(), u"Le stock a changé depuis la saisie de votre comptage : 40 → 37 "
                               "unités. L'écart est maintenant calculé sur 37 : vérifiez la "
                               "nouvelle quantité."_s);
        // The correction is computed against 37 and stores the typed 35; the note is then hidden.
        page._valider();
        QCOMPARE(snack(&page), u"Correction enregistrée"_s);
        QCOMPARE(stocke(), 35.0);
        QVERIFY(!note->isVisibleTo(&page));

        // Filled in by the page, not typed: the count follows the stock, with nothing to say.
        magasin(30);
        // The field was filled in by the page after the save, so the reload replaces it with the
        // stock of 30 and shows no note.
        page._charger();
        QCOMPARE(stockActuel->text(), u"30"_s);
        QCOMPARE(quantite->text(), u"30"_s);
        QVERIFY(!note->isVisibleTo(&page));

        // Deactivating the packaging removes it from the page: nothing is selected and the count
        // field is hidden.
        db().query(u"UPDATE emballages SET actif = 0 WHERE id = :c"_s, {{u"c"_s, casier}});
        page._charger();
        QVERIFY(!page.selection());
        QVERIFY(!quantite->isVisibleTo(&page));
    }

    void inventaireEmballagesPage() {
        // A stock of 1234 is prefilled in a form that _parseQte reads back as 1234.
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 3000});
        db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:c, 1234)"_s,
                   {{u"c"_s, casier}});
        InventaireEmballagesService service(db(), *auth);
        InventaireEmballagesScreen page(service);
        QCOMPARE(page.items().size(), 1);
        page._selectionner(casier);
        QCOMPARE(InventaireEmballagesScreen::_parseQte(page.champQuantite()->text()), 1234.0);

        // Saving the same quantity is refused.
        page._valider();
        QCOMPARE(snack(&page), u"Aucune modification (quantité identique)"_s);
        // A separator alone is an invalid quantity.
        page.champQuantite()->setText(u","_s);
        page._valider();
        QCOMPARE(snack(&page), u"Quantité invalide"_s);
        page.champQuantite()->setText(u"12,5"_s);
        // A motive of blanks counts as empty and is refused.
        page.champMotif()->setText(u"   "_s);
        page._valider();
        QCOMPARE(snack(&page), u"Le motif est obligatoire"_s);
        // The motive is stored trimmed as Casse, with the current user as author, and the field is
        // cleared after saving.
        page.champMotif()->setText(u" Casse "_s);
        page._valider();
        QCOMPARE(snack(&page), u"Correction enregistrée"_s);
        QCOMPARE(page.selection()->qteMagasin, 12.5);
        QCOMPARE(page.historique().size(), 1);
        QCOMPARE(page.historique().first().motif, u"Casse"_s);
        QCOMPARE(page.historique().first().creePar, std::optional<int>(userId));
        QVERIFY(page.champMotif()->text().isEmpty());

        // Stored, then the server lost before the page reads the stock back: the stock from
        // before the correction is no longer offered to correct from.
        page.champQuantite()->setText(u"10"_s);
        page.champMotif()->setText(u"Recomptage"_s);
        {
            // The connection is lost right after the write within this block; faite confirms the
            // cut happened.
            CoupureApresEcriture coupure(db());
            page._valider();
            QVERIFY(coupure.faite());
        }
        // The correction is still reported saved, but with the stock unread nothing stays selected
        // and the count field is hidden.
        QCOMPARE(snack(&page), u"Correction enregistrée"_s);
        QVERIFY(!page.selection());
        QVERIFY(!page.champQuantite()->isVisibleTo(&page));
    }
};

// QTEST_MAIN creates the QApplication that the widgets and offscreen windows need.
QTEST_MAIN(TestStockJournaux)
#include "test_stock_journaux.moc"
