// The supply orders of the supplier page against the real server: the order entry, the
// reception form with returned empties, the direct order with its catalogue and cart, the
// modification of a received order, cancellation and resumption from the history, the
// history's filters, and the purchase-order and history documents read back.
#include "core/theme/app_theme.h"
#include "core/utils/bon_commande_pdf.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/label_elide.h"
#include "core/widgets/panneau_flottant.h"
#include "core/widgets/snack_bar.h"
#include "screens/fournisseur/appros_tab.h"
#include "screens/fournisseur/catalogue_commande.h"
#include "screens/fournisseur/commande_directe_tab.h"
#include "screens/fournisseur/detail_commande.h"
#include "screens/fournisseur/form_reception.h"
#include "screens/fournisseur/fournisseur_screen.h"
#include "screens/fournisseur/historique_commandes_pdf.h"
#include "screens/fournisseur/modele_appros.h"
#include "screens/fournisseur/modele_panier_commande.h"
#include "screens/fournisseur/panier_commande.h"
#include "screens/fournisseur/saisie_commande_tab.h"
#include "services/acces/auth_service.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/fournisseurs/appro_service.h"
#include "services/parametres/parametres_service.h"
#include "support/donnees_test.h"
#include "support/pdf_lu.h"
#include "support/schema_incomplet.h"
#include "support/session_test.h"
#include "support/test_database.h"
#include "support/texte_visible.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs a statement on the test database's shared service with named parameters. The tests use it
// both to seed rows the fixture helpers do not cover and to read back what the page committed.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

// Reads the first column of the first row as a number. An empty result gives 0.0, so a missing row
// cannot be told apart from a stored zero.
double valeur(const QString &texte, const QVariantMap &valeurs = {}) {
    const QueryResult r = sql(texte, valeurs);
    return r.isEmpty() ? 0.0 : RowReader::real(r.first().first());
}

// Current stock of a product row, read from the server after each action, so the test sees what
// was committed rather than what the page displays.
double stock(int produitId) {
    return valeur(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}});
}

// The supplier's credit balance, i.e. what is still owed. For example, receiving 20,5 at 1 000
// with nothing paid leaves 20 500.
double solde(int fournisseurId) {
    return valeur(u"SELECT solde_credit FROM fournisseurs WHERE id = :id"_s,
                  {{u"id"_s, fournisseurId}});
}

// Calls first() on the result, so the order row must exist. A deleted order would not give an
// empty status here.
QString statut(int approId) {
    return RowReader::text(
        sql(u"SELECT statut FROM approvisionnements WHERE id = :id"_s, {{u"id"_s, approId}})
            .first(),
        u"statut"_s);
}

// A text with plain blanks where numbers group their digits.
QString blancs(QString x) {
    // Replaces the narrow no-break space U+202F and the no-break space U+00A0 with plain spaces,
    // either of which may separate digit groups. This lets checks be written as "1 250".
    return x.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
}

// Searches the widget's whole child tree and keeps the last snack bar found. When several messages
// were shown that is the newest; with none the text is empty.
QString messageSnack(QWidget *w) {
    const QList<SnackBar *> s = w->findChildren<SnackBar *>();
    return s.isEmpty() ? QString() : blancs(s.last()->texte());
}

// Builds a catalogue product with only the fields the tabs read. The packaging link stays empty
// and the purchase price stays 0 unless given; the cart test picks a zero-price product and
// expects a blank price field.
StockProduit produitDe(int id, const QString &nom, std::optional<int> emballage = std::nullopt,
                       double prixAchat = 0) {
    StockProduit p;
    p.id = id;
    p.nom = nom;
    p.emballageId = emballage;
    p.prixAchat = prixAchat;
    return p;
}

// A supplier holding only an id and a name, which is all the supplier combos here display and
// filter on.
Fournisseur fournisseurDe(int id, const QString &nom) {
    Fournisseur f;
    f.id = id;
    f.nom = nom;
    return f;
}

// Builds a history row without touching the database. The supplier id defaults to 1, and the name
// is filled only when a supplier is given, so std::nullopt yields an order shown without a
// supplier.
StockAppro commande(int id, const QString &statut, const QString &jour, double total = 0,
                    std::optional<int> fournisseur = 1) {
    StockAppro a;
    a.id = id;
    a.statut = statut;
    a.dateCommande = jour;
    a.montantTotal = total;
    a.fournisseurId = fournisseur;
    a.fournisseurNom = fournisseur ? u"Brasseries"_s : QString();
    return a;
}

} // namespace

// Every test runs against the real server schema prepared once in initTestCase. init empties the
// tables and reopens an admin session before each test, so no test depends on rows or permissions
// left by another.
class TestCommandesFournisseur : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> racine;
    // Taken from the services root and not owned here; it stays valid while racine lives.
    AuthService *auth = nullptr;

    // Builds the supplier page on the requested tab at a fixed 1280×800 size and shows it, so
    // size-dependent layout such as the detail panel and footer runs as on screen; the caller owns
    // the returned page.
    std::unique_ptr<FournisseurScreen> ecran(int onglet) {
        auto e = std::make_unique<FournisseurScreen>(racine->partages(), onglet);
        e->resize(1280, 800);
        e->show();
        return e;
    }

    // The detail's button of that label for the order, in the page's history tab.
    QPushButton *action(FournisseurScreen &e, int approId, const QString &label) {
        // Selecting the order builds its detail only if the order is in the tab's current list.
        // Otherwise detail() is null and nullptr is returned, which the tests use to check that an
        // action is not offered.
        ApprosTab *h = e.historiqueTab();
        h->selectionner(approId);
        return h->detail() ? h->detail()->bouton(label) : nullptr;
    }

    // Opens the order's "Modifier" dialog from the page's history, lets `changer` act on its
    // tab, saves and checks the dialog was accepted.
    void modifierDepuisHistorique(int approId,
                                  const std::function<void(CommandeDirecteTab &)> &changer) {
        // The page hands its dialog to ouvrirDialogue, which runs the caller's changes, clicks
        // save and checks the dialog was accepted. A QVERIFY failing inside the lambda only leaves
        // the lambda, so the ouvert flag is what fails the test if no dialog came.
        auto ecr = ecran(FournisseurScreen::OngletHistorique);
        bool ouvert = false;
        ecr->ouvrirDialogue = [&](QDialog *d) {
            auto *t = d->findChild<CommandeDirecteTab *>();
            QVERIFY(t);
            ouvert = true;
            changer(*t);
            t->boutonEnregistrer()->click();
            QCOMPARE(d->result(), int(QDialog::Accepted));
        };
        // The returned button is clicked without a check, so the order must be listed with a
        // "Modifier" action, as received orders are.
        action(*ecr, approId, u"Modifier"_s)->click();
        QVERIFY(ouvert);
    }

private slots:
    void initTestCase() {
        TestDatabase::preparer(u"commandes_fournisseur"_s);
        // One services root serves the whole run, built on the test database's service. auth comes
        // from its shared services, so the session opened in init is the one the screens check.
        racine = std::make_unique<Services>(TestDatabase::service());
        auth = racine->partages().auth;
    }

    void init() {
        // Tables are emptied and the session reopened as admin, so permissions narrowed by one
        // test do not reach the next.
        TestDatabase::vider();
        auth->deconnecter();
        SessionTest::ouvrir(*auth, {.nom = u"Sawadogo"_s, .role = u"admin"_s});
    }

    // ---- the page's actions, end to end ----

    void passerCommandeEtImprimer_data() {
        QTest::addColumn<bool>("impressionReussie");
        QTest::newRow("printed") << true;
        QTest::newRow("print failed") << false;
    }

    void passerCommandeEtImprimer() {
        // The row sets what the print hook reports. The order must be stored in both cases.
        QFETCH(bool, impressionReussie);
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        const int p = DonneesTest::produit({.nom = u"Castel"_s, .stock = 5, .prixAchat = 900});
        auto e = ecran(FournisseurScreen::OngletBonCommande);
        QString offre;
        QByteArray pdf;
        // The offer hook records the number it is asked about and answers "imprimer". The print
        // hook below keeps the PDF bytes and reports success or failure as the row says.
        e->offrirImpression = [&](const QString &numero) {
            offre = numero;
            return u"imprimer"_s;
        };
        e->imprimerPdf = [&](const QByteArray &b, const QString &) {
            pdf = b;
            return impressionReussie;
        };
        SaisieCommandeTab *t = e->saisieTab();
        // Validation stays disabled until a supplier is chosen. findData looks the supplier up by
        // its id in the combo's item data.
        QVERIFY(!t->boutonValider()->isEnabled());
        t->choixFournisseur()->setCurrentIndex(t->choixFournisseur()->findData(f));
        QVERIFY(t->boutonValider()->isEnabled());
        t->setDateCommande(QDate(2026, 2, 3));
        // An order being entered keeps the page when the server comes back.
        QVERIFY(!e->property("saisieEnCours").toBool());
        // The comma decimal "12,5" is read as 12.5, as the stored line shows below. Typing it is
        // also what marks the page as having an entry in progress.
        t->champQuantite(0)->setText(u"12,5"_s);
        QVERIFY(e->property("saisieEnCours").toBool());
        // The surrounding blanks are trimmed before storing, leaving "urgent".
        t->champNotes()->setText(u"  urgent  "_s);
        t->boutonValider()->click();
        QVERIFY(!e->property("saisieEnCours").toBool());

        // The order is stored as en_attente and the stock stays at 5, since a pending order moves
        // no stock.
        const Row o = sql(u"SELECT * FROM approvisionnements"_s).first();
        const int id = static_cast<int>(RowReader::integer(o, u"id"_s));
        QCOMPARE(RowReader::text(o, u"statut"_s), u"en_attente"_s);
        QCOMPARE(RowReader::text(o, u"notes"_s), u"urgent"_s);
        QCOMPARE(RowReader::text(o, u"date_commande"_s), u"2026-02-03"_s);
        QCOMPARE(valeur(u"SELECT quantite FROM lignes_approvisionnement"_s), 12.5);
        QCOMPARE(stock(p), 5.0);
        // The number offered for printing is the one BonCommandePdf derives from the stored id,
        // which reads BC-000042 for id 42 in the history and document tests.
        QCOMPARE(offre, BonCommandePdf::numero(id));
        // The stored order is there for the history, with its picked day.
        QCOMPARE(e->appros().first().dateCommande, u"2026-02-03"_s);
        // The bytes must parse as a PDF whose first page has the heading and the picked day in
        // day/month/year form.
        PdfLu lu(pdf);
        QVERIFY(lu.pret());
        QVERIFY(lu.texte(0).contains(u"BON DE COMMANDE"_s));
        QVERIFY(lu.texte(0).contains(u"03/02/2026"_s));
        // Stored either way; a failed print says so and the entry starts over.
        QCOMPARE(messageSnack(e.get()).contains(u"impression a échoué"_s), !impressionReussie);
        // Processing pending events lets the entry tab rebuilt after saving replace the old one
        // before it is inspected.
        QTest::qWait(0);
        // The success is told on the rebuilt tab, which is the one on screen.
        const QList<SnackBar *> succes = e->saisieTab()->findChildren<SnackBar *>();
        QCOMPARE(succes.size(), impressionReussie ? 1 : 0);
        if (impressionReussie) {
            QCOMPARE(succes.first()->texte(), u"Commande enregistrée avec succès"_s);
            QVERIFY(succes.first()->isVisible());
        }
        // The rebuilt entry starts with no supplier chosen, index 0.
        QCOMPARE(e->saisieTab()->choixFournisseur()->currentIndex(), 0);
    }

    void passerCommandeRefusee() {
        // Without the right to order, the service refuses and the tab keeps the entry.
        const int f = DonneesTest::fournisseur();
        DonneesTest::produit({.nom = u"Castel"_s});
        auto e = ecran(FournisseurScreen::OngletBonCommande);
        // The session is replaced after the page is built. The page therefore loaded normally, and
        // it is the save that meets the narrower permission list.
        SessionTest::ouvrir(*auth, {.role = u"admin"_s, .permissions = u"[2, 203]"_s});
        SaisieCommandeTab *t = e->saisieTab();
        t->choixFournisseur()->setCurrentIndex(t->choixFournisseur()->findData(f));
        t->champQuantite(0)->setText(u"3"_s);
        t->boutonValider()->click();
        // The error shows on the entry tab itself, the typed quantity is kept, and no order row is
        // written.
        QVERIFY(messageSnack(t).startsWith(u"Erreur : "_s));
        QCOMPARE(t->champQuantite(0)->text(), u"3"_s);
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM approvisionnements"_s), 0.0);
    }

    void receptionAvecVides() {
        // Two packaging types: e is linked to the product, while autre is not and only shows once
        // "Tous" is ticked.
        const int e = DonneesTest::emballage({.nom = u"Casier 12"_s});
        const int autre = DonneesTest::emballage({.nom = u"Casier 24"_s});
        const int p = DonneesTest::produit(
            {.nom = u"Castel"_s, .stock = 5, .prixAchat = 900, .emballageId = e});
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        // The shop holds 5 of e and 3 of autre before the reception.
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 5), (:a, 3)"_s,
            {{u"e"_s, e}, {u"a"_s, autre}});
        // A pending order of 24 at 1 250; the reception form opens prefilled with these values.
        const int id = *racine->appro().saveAppro(f, {{p, 24, 1250}}, {});
        auto ecr = ecran(FournisseurScreen::OngletHistorique);
        bool ouvert = false;
        ecr->ouvrirDialogue = [&](QDialog *d) {
            auto *form = qobject_cast<FormReception *>(d);
            QVERIFY(form);
            ouvert = true;
            const int ligne = static_cast<int>(valeur(
                u"SELECT id FROM lignes_approvisionnement WHERE appro_id = :a"_s, {{u"a"_s, id}}));
            // Quantities show with a dot and one decimal ("24.0"), while prices show with grouped
            // digits ("1 250").
            QCOMPARE(form->champQuantite(ligne)->text(), u"24.0"_s);
            QCOMPARE(blancs(form->champPrix(ligne)->text()), u"1 250"_s);
            // Only the linked type shows until "Tous".
            QCOMPARE(form->nombreEmballagesAffiches(), 1);
            // A return typed for autre while "Tous" is ticked survives unticking: its 2 returns
            // are found stored below.
            form->caseTous()->setChecked(true);
            QCOMPARE(form->nombreEmballagesAffiches(), 2);
            form->champRendu(autre)->setText(u"2"_s);
            form->caseTous()->setChecked(false);
            form->champQuantite(ligne)->setText(u"20,5"_s);
            form->champPrix(ligne)->setText(u"1000"_s);
            // More than the shop holds goes back as what it holds.
            form->champRendu(e)->setText(u"7"_s);
            // The typed 7 exceeds the 5 held, so _rendu reads 5.
            QCOMPARE(form->_rendu(e), 5);
            // The total is 20,5 × 1 000 = 20 500, using the price typed over the prefilled 1 250.
            QCOMPARE(blancs(form->total()->text()), u"Total facturé : 20 500 FCFA"_s);
            form->setDate(QDate(2026, 3, 10));
            form->boutonConfirmer()->click();
        };
        // "Réceptionner" is offered only while the order is pending. The later checks show it gone
        // once received.
        QPushButton *b = action(*ecr, id, u"Réceptionner"_s);
        QVERIFY(b);
        b->click();
        QVERIFY(ouvert);
        // Trace after reception: stock 5 + 20,5 = 25,5, purchase price 1 000, one stock movement
        // referenced APPRO-<id>, and a debt of 20 500 since nothing was paid. Shop empties go from
        // 5 − 5 = 0 for e and 3 − 2 = 1 for autre. The supplier is counted 20,5 of e sent,
        // matching the quantity received.
        QCOMPARE(statut(id), u"recu"_s);
        QCOMPARE(stock(p), 25.5);
        QCOMPARE(valeur(u"SELECT prix_achat FROM tarifs WHERE id = :p"_s, {{u"p"_s, p}}), 1000.0);
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM mouvements_stock WHERE reference = :r"_s,
                        {{u"r"_s, u"APPRO-"_s + QString::number(id)}}),
                 1.0);
        QCOMPARE(solde(f), 20500.0);
        QCOMPARE(valeur(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                        {{u"e"_s, e}}),
                 0.0);
        QCOMPARE(valeur(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                        {{u"e"_s, autre}}),
                 1.0);
        QCOMPARE(valeur(u"SELECT qte_envoyees FROM fournisseur_emballages WHERE emballage_id = "
                        ":e"_s,
                        {{u"e"_s, e}}),
                 20.5);
        QCOMPARE(valeur(u"SELECT qte_retournees FROM appro_emballages WHERE emballage_id = :e"_s,
                        {{u"e"_s, autre}}),
                 2.0);
        // The SQL comparison yields 1 when true, so this checks that the day set in the form
        // became the delivery day.
        QCOMPARE(valeur(u"SELECT date_livraison = '2026-03-10' FROM approvisionnements"_s), 1.0);
        // The page reloaded: the order shows as received, with "Modifier" on offer.
        QVERIFY(action(*ecr, id, u"Modifier"_s));
        QVERIFY(!action(*ecr, id, u"Réceptionner"_s));
    }

    // Another workstation received the order first: the form says so and nothing moves.
    void receptionDejaFaite() {
        const int p = DonneesTest::produit({.nom = u"Castel"_s, .stock = 5});
        const int f = DonneesTest::fournisseur();
        const int id = *racine->appro().saveAppro(f, {{p, 4, 100}}, {});
        auto ecr = ecran(FournisseurScreen::OngletHistorique);
        // A second connection with the same parameters acts as the other workstation. Its update
        // commits while the page still shows the order as pending.
        Connexion poste(TestDatabase::parametres());
        QCOMPARE(poste.ouvrir(), QString());
        poste.query(u"UPDATE approvisionnements SET statut = 'recu' WHERE id = :id"_s,
                    {{u"id"_s, id}});
        QString message;
        ecr->ouvrirDialogue = [&](QDialog *d) {
            auto *form = qobject_cast<FormReception *>(d);
            // ignoreMessage both silences the service's failure log line and fails the test if
            // that line never comes, so the failure must go through the service.
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ recevoirAppro: "_s));
            form->boutonConfirmer()->click();
            // The form stays open with result 0 and shows the message. Stock and balance are left
            // as they were.
            QVERIFY(!form->result());
            message = messageSnack(form);
        };
        action(*ecr, id, u"Réceptionner"_s)->click();
        QCOMPARE(message, u"La commande a été reçue, annulée ou supprimée entre-temps."_s);
        QCOMPARE(stock(p), 5.0);
        QCOMPARE(solde(f), 0.0);
    }

    void commandeDirecte_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("paye");
        QTest::addColumn<double>("soldeAttendu");
        // Cash paid in full leaves 0 owed. Credit with 5 000 of the 15 000 paid leaves 10 000.
        QTest::newRow("cash") << u"cash"_s << u"15000"_s << 0.0;
        QTest::newRow("part paid") << u"credit"_s << u"5000"_s << 10000.0;
    }

    void commandeDirecte() {
        QFETCH(QString, mode);
        QFETCH(QString, paye);
        QFETCH(double, soldeAttendu);
        const int e = DonneesTest::emballage({.nom = u"Emballage 65cl"_s});
        const int p = DonneesTest::produit(
            {.nom = u"Castel"_s, .stock = 5, .prixAchat = 1200, .emballageId = e});
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        // The shop holds 4 of the empties linked to the product.
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 4)"_s,
            {{u"e"_s, e}});
        auto ecr = ecran(FournisseurScreen::OngletCommandeDirecte);
        CommandeDirecteTab *t = ecr->commandeDirecteTab();
        QVERIFY(!t->boutonEnregistrer()->isEnabled());
        t->setFournisseur(f);
        t->choixModePaiement()->setCurrentIndex(t->choixModePaiement()->findData(mode));
        // The lower-case "cast" finds the one product. Clicking its row picks it and fills the
        // price with its purchase price, 1 200.
        t->catalogue()->recherche()->setText(u"cast"_s);
        QCOMPARE(t->catalogue()->table()->rowCount(), 1);
        emit t->catalogue()->table()->cellClicked(0, 0);
        QCOMPARE(blancs(t->saisiePrix()->text()), u"1 200"_s);
        t->saisieQuantite()->setText(u"10"_s);
        t->saisiePrix()->setText(u"1500"_s);
        // Picking a product and filling the quick entry do not yet count as an entry in progress;
        // only a cart line does.
        QVERIFY(!ecr->property("saisieEnCours").toBool());
        t->boutonAjouter()->click();
        QCOMPARE(t->panier()->lignes().size(), 1);
        QVERIFY(ecr->property("saisieEnCours").toBool());
        t->champRendu(e)->setText(u"3"_s);
        // The 10 units brought 10 empties; returning 3 leaves a net of 7.
        QCOMPARE(t->netEmballage(e)->text(), u"7"_s);
        t->champMontantPaye()->setText(paye);
        // The remaining-to-pay label is visible only in credit mode.
        QCOMPARE(t->reste()->isVisibleTo(t), mode == u"credit"_s);
        t->boutonEnregistrer()->click();
        QVERIFY(!ecr->property("saisieEnCours").toBool());

        const Row o = sql(u"SELECT * FROM approvisionnements"_s).first();
        // A direct order is stored already received. Its total is 10 × 1 500 = 15 000, stock
        // becomes 5 + 10 = 15, and the typed 1 500 becomes the purchase price. The shop's empties
        // go 4 − 3 = 1, the supplier nets 10 − 3 = 7, and one incoming movement is written.
        QCOMPARE(RowReader::text(o, u"statut"_s), u"recu"_s);
        QCOMPARE(RowReader::real(o, u"montant_total"_s), 15000.0);
        QCOMPARE(stock(p), 15.0);
        QCOMPARE(valeur(u"SELECT prix_achat FROM tarifs"_s), 1500.0);
        QCOMPARE(solde(f), soldeAttendu);
        QCOMPARE(valeur(u"SELECT qte_magasin FROM stock_emballages"_s), 1.0);
        QCOMPARE(valeur(u"SELECT qte_envoyees - qte_retournees FROM fournisseur_emballages"_s),
                 7.0);
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM mouvements_stock WHERE type_mouvement = "
                        "'entree'"_s),
                 1.0);
    }

    // A received order whose product was made inactive since keeps that line: no stock,
    // total or debt is lost when the order is modified.
    // Empties that could not be read are said unread where their cells would be, never shown
    // as a shop with no empties to hand back.
    void commandeDirecteEmballagesIllisibles() {
        // The tab gets no supplier or product, and a packaging loader that always fails. Its save
        // callback returns false and is not reached in this test.
        CommandeDirecteTab t(
            {}, {}, QString(),
            [] { return Reponse<QList<EmballageDisponible>>::echec(u"Chargement impossible."_s); },
            [](int, const QString &, const QList<LigneMarchandise> &, double,
               const QList<RetourVide> &) { return false; });
        // The failure is shown on a label named emballagesIllisibles with the loader's own message
        // after "Emballages non lus : ", and no return field is created.
        auto *echec = t.findChild<QLabel *>(u"emballagesIllisibles"_s);
        QVERIFY(echec);
        QCOMPARE(echec->text(), u"Emballages non lus : Chargement impossible."_s);
        QVERIFY(!t.findChild<QLineEdit *>(u"renduEmballage"_s));
    }

    // The empties unread when the direct order opened: the page read again in place (the
    // server back, the cart kept) offers them. A return typed stays through the next reads,
    // a failed one included (the cells stay as last read, the failure said above them), and
    // is stored with the order.
    void commandeDirecteEmballagesRelus() {
        const int e = DonneesTest::emballage({.nom = u"Casier"_s});
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 5, .prixAchat = 1500, .emballageId = e});
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 4)"_s,
            {{u"e"_s, e}});
        // vides toggles whether the packaging stock table can be read. Hiding it before the page
        // opens makes the empties read fail from the start.
        SchemaIncomplet vides(u"stock_emballages"_s);
        vides.cacher();
        auto ecr = ecran(FournisseurScreen::OngletCommandeDirecte);
        CommandeDirecteTab *t = ecr->commandeDirecteTab();
        auto *echec = t->findChild<QLabel *>(u"emballagesIllisibles"_s);
        QVERIFY(echec && echec->isVisibleTo(t));
        // No return field exists while the empties are unread, yet a product can still be picked
        // and added to the cart.
        QVERIFY(!t->champRendu(e));
        t->setFournisseur(f);
        emit t->catalogue()->table()->cellClicked(0, 0);
        t->saisieQuantite()->setText(u"10"_s);
        t->boutonAjouter()->click();
        QCOMPARE(t->panier()->lignes().size(), 1);

        vides.remettre();
        // relire reads the page again in place. The pointer comparison shows the same tab object
        // is kept, which is why the cart line survives.
        ecr->relire();
        QCOMPARE(ecr->commandeDirecteTab(), t);
        QVERIFY(!echec->isVisibleTo(t));
        QVERIFY(t->champRendu(e));
        // Before any return is typed, the cart's 10 units give a net of 10.
        QCOMPARE(t->netEmballage(e)->text(), u"10"_s);
        t->champRendu(e)->setText(u"3"_s);
        QCOMPARE(t->netEmballage(e)->text(), u"7"_s);

        // A failed read shows the failure label again but leaves the return field and its typed 3
        // as they were.
        vides.cacher();
        ecr->relire();
        QVERIFY(echec->isVisibleTo(t));
        QVERIFY(t->champRendu(e));
        QCOMPARE(t->champRendu(e)->text(), u"3"_s);
        vides.remettre();
        ecr->relire();
        QVERIFY(!echec->isVisibleTo(t));
        QCOMPARE(t->champRendu(e)->text(), u"3"_s);
        QCOMPARE(t->netEmballage(e)->text(), u"7"_s);
        QCOMPARE(t->panier()->lignes().size(), 1);

        // Saved with full payment, the typed return reaches the database: shop 4 − 3 = 1 and a net
        // of 7 with the supplier.
        t->champMontantPaye()->setText(u"15000"_s);
        t->boutonEnregistrer()->click();
        QCOMPARE(valeur(u"SELECT qte_magasin FROM stock_emballages"_s), 1.0);
        QCOMPARE(valeur(u"SELECT qte_envoyees - qte_retournees FROM fournisseur_emballages"_s),
                 7.0);
    }

    void modifierAvecProduitInactif() {
        const int a = DonneesTest::produit({.nom = u"Castel"_s, .stock = 5, .prixAchat = 1000});
        const int b = DonneesTest::produit({.nom = u"Flag"_s, .stock = 2, .prixAchat = 800});
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        // Direct order of 10 × 1 000 + 4 × 800 = 13 200 with 5 000 paid, so the balance is 8 200.
        // The second product is then made inactive.
        const int id = *racine->appro().enregistrerCommandeDirecte(
            u"2026-03-10"_s, {}, f, {{a, 10, 1000}, {b, 4, 800}}, 5000);
        sql(u"UPDATE tarifs SET actif = 0 WHERE id = :b"_s, {{u"b"_s, b}});
        QCOMPARE(solde(f), 8200.0);
        modifierDepuisHistorique(id, [](CommandeDirecteTab &t) {
            QCOMPARE(t.panier()->lignes().size(), 2);
            QCOMPARE(blancs(t.champMontantPaye()->text()), u"5 000"_s);
            // Setting the first line to 8 gives a total of 8 × 1 000 + 3 200 = 11 200 and a
            // balance of 11 200 − 5 000 = 6 200. The first product's stock becomes 5 + 8 = 13,
            // while the inactive one stays at 2 + 4 = 6.
            t.panier()->_setPanierQte(0, 8);
        });
        QCOMPARE(stock(a), 13.0);
        QCOMPARE(stock(b), 6.0);
        QCOMPARE(valeur(u"SELECT montant_total FROM approvisionnements"_s), 11200.0);
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM lignes_approvisionnement"_s), 2.0);
        QCOMPARE(solde(f), 6200.0);
        // Only the line changed is received again; the other keeps its receipt as it was.
        QCOMPARE(sql(u"SELECT motif FROM mouvements_stock WHERE boisson_id = :b"_s, {{u"b"_s, b}})
                     .first()
                     .value(u"motif"_s)
                     .toString(),
                 u"Réception commande directe"_s);
    }

    // An order bought at 1 000,40 and paid 1 234,56 shows whole amounts: saved with its fields
    // only passed through, it keeps its figures, cents included, and nothing is written again;
    // a paid amount typed is stored as typed.
    void modifierCommandeAuxCentimes_data() {
        QTest::addColumn<QString>("paye"); // typed in the amount paid field; empty: passed through
        QTest::addColumn<double>("payeStocke");
        // Passing through must keep the stored 1 234,56. Typing replaces it with 1 300.
        QTest::newRow("fields passed through") << QString() << 1234.56;
        QTest::newRow("amount paid typed") << u"1300"_s << 1300.0;
    }

    void modifierCommandeAuxCentimes() {
        QFETCH(QString, paye);
        QFETCH(double, payeStocke);
        const int p = DonneesTest::produit({.nom = u"Castel"_s, .stock = 5});
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        // 3 × 1 000,40 = 3 001,20 is owed before payment, so the balance checked below is 3 001,20
        // minus what is stored as paid.
        const int id = *racine->appro().enregistrerCommandeDirecte(u"2026-03-10"_s, {}, f,
                                                                   {{p, 3, 1000.40}}, 1234.56);
        modifierDepuisHistorique(id, [&](CommandeDirecteTab &t) {
            // Amounts display whole: 1 234,56 shows as 1 235 and 1 000,40 as 1 000. Writing these
            // texts back would lose the cents.
            QCOMPARE(blancs(t.champMontantPaye()->text()), u"1 235"_s);
            QCOMPARE(blancs(t.panier()->champPrix(0)->text()), u"1 000"_s);
            for (QLineEdit *champ :
                 {t.panier()->champPrix(0), t.panier()->champQuantite(0), t.champMontantPaye()}) {
                // Each field gets focus in and then focus out with no typing, the path that must
                // not rewrite the line from its rounded text.
                QFocusEvent dedans(QEvent::FocusIn);
                QCoreApplication::sendEvent(champ, &dedans);
                QFocusEvent dehors(QEvent::FocusOut);
                QCoreApplication::sendEvent(champ, &dehors);
            }
            if (!paye.isEmpty()) {
                // Clearing and then typing key by key makes the field count as edited, so its text
                // is what gets stored.
                t.champMontantPaye()->clear();
                QTest::keyClicks(t.champMontantPaye(), paye);
            }
        });
        // The price keeps its cents, and the paid amount is either the untouched original or the
        // typed value.
        QCOMPARE(valeur(u"SELECT prix_unitaire FROM lignes_approvisionnement"_s), 1000.40);
        QCOMPARE(valeur(u"SELECT montant FROM fournisseur_transactions WHERE type = 'paiement'"_s),
                 payeStocke);
        QCOMPARE(solde(f), 3001.20 - payeStocke);
        // The line was not received again.
        QCOMPARE(sql(u"SELECT motif FROM mouvements_stock"_s).first().value(u"motif"_s).toString(),
                 u"Réception commande directe"_s);
    }

    void annulerEtReprendre() {
        const int p = DonneesTest::produit({.nom = u"Castel"_s, .stock = 5});
        const int f = DonneesTest::fournisseur();
        // One pending order, and one direct order already received: 10 at 1 000 with nothing paid,
        // so stock is 15 and the balance 10 000 until it is cancelled.
        const int enAttente = *racine->appro().saveAppro(f, {{p, 4, 0}}, {});
        const int recue =
            *racine->appro().enregistrerCommandeDirecte({}, {}, f, {{p, 10, 1000}}, 0);
        auto ecr = ecran(FournisseurScreen::OngletHistorique);
        QStringList questions;
        bool reponse = false;
        // The hook records each confirmation text and answers with reponse, which is false for the
        // first click.
        ecr->confirmer = [&](const QString &, const QString &texte) {
            questions << texte;
            return reponse;
        };
        // "Non" changes nothing.
        action(*ecr, recue, u"Annuler"_s)->click();
        // For a received order the question warns the step cannot be undone. For a pending one it
        // names the order's number.
        QVERIFY(questions.last().contains(u"irréversible"_s));
        QCOMPARE(statut(recue), u"recu"_s);
        reponse = true;
        action(*ecr, enAttente, u"Annuler"_s)->click();
        QCOMPARE(questions.last(),
                 u"Confirmer l'annulation de "_s + BonCommandePdf::numero(enAttente) + u" ?"_s);
        QCOMPARE(statut(enAttente), u"annule"_s);
        // Cancelling the received order reverses its reception: stock returns to 5 and the 10 000
        // debt is gone.
        action(*ecr, recue, u"Annuler"_s)->click();
        QCOMPARE(statut(recue), u"annule"_s);
        QCOMPARE(stock(p), 5.0);
        QCOMPARE(solde(f), 0.0);
        // A cancelled pending order offers "Reprendre", which puts it back to en_attente.
        action(*ecr, enAttente, u"Reprendre"_s)->click();
        QCOMPARE(statut(enAttente), u"en_attente"_s);
    }

    // Cancelled or resumed meanwhile from another workstation: the page says so and the
    // second change writes nothing.
    void changeeEntreTemps() {
        const int p = DonneesTest::produit({.nom = u"Castel"_s, .stock = 5});
        const int f = DonneesTest::fournisseur();
        const int recue =
            *racine->appro().enregistrerCommandeDirecte({}, {}, f, {{p, 10, 1000}}, 0);
        const int enAttente = *racine->appro().saveAppro(f, {{p, 4, 0}}, {});
        auto ecr = ecran(FournisseurScreen::OngletHistorique);
        ecr->confirmer = [](const QString &, const QString &) { return true; };
        // The button is taken before the other change, so the click below acts from a detail that
        // still shows the order as received.
        QPushButton *annulerRecue = action(*ecr, recue, u"Annuler"_s);
        // The other workstation cancels the received order through the service.
        QVERIFY(racine->appro().annulerCommandeRecue(recue));
        QCOMPARE(stock(p), 5.0);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ annulerCommandeRecue: "_s));
        annulerRecue->click();
        QVERIFY(messageSnack(ecr.get()).startsWith(u"Erreur lors de l'annulation."_s));
        QCOMPARE(stock(p), 5.0);
        QCOMPARE(solde(f), 0.0);

        // The other connection then receives the pending order, so the page's cancellation finds
        // it no longer pending and the status stays recu.
        QPushButton *annulerEnAttente = action(*ecr, enAttente, u"Annuler"_s);
        Connexion poste(TestDatabase::parametres());
        QCOMPARE(poste.ouvrir(), QString());
        poste.query(u"UPDATE approvisionnements SET statut = 'recu' WHERE id = :id"_s,
                    {{u"id"_s, enAttente}});
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ annulerAppro: "_s));
        annulerEnAttente->click();
        QCOMPARE(statut(enAttente), u"recu"_s);
        QVERIFY(messageSnack(ecr.get()).contains(u"entre-temps"_s));
    }

    // ---- the tabs on their own ----

    void saisieLignes() {
        QList<LigneCommande> recues;
        // The save callback records the lines it is given and then throws, so the tab's error path
        // runs with the lines still entered.
        SaisieCommandeTab t(
            {fournisseurDe(1, u"A"_s)}, {produitDe(1, u"Castel"_s), produitDe(2, u"Flag"_s)},
            [&](int, const QString &, const QString &, const QList<LigneCommande> &l) {
                recues = l;
                throw std::runtime_error("panne");
            });
        QCOMPARE(t.nombreLignes(), 1);
        // Removing the only line leaves one line: the entry always keeps at least one while
        // products exist.
        t._supprimerLigne(0);
        QCOMPARE(t.nombreLignes(), 1);
        t._ajouterLigne();
        t._ajouterLigne();
        t.choixProduit(1)->setCurrentIndex(1);
        t.champQuantite(0)->setText(u"0"_s);
        t.champQuantite(1)->setText(u"2,5"_s);
        t.choixProduit(2)->setCurrentIndex(1);
        t.champQuantite(2)->setText(u"abc"_s);
        t.choixFournisseur()->setCurrentIndex(1);
        t.boutonValider()->click();
        QCOMPARE(recues.size(), 1);
        QCOMPARE(recues.first().produitId, 2);
        QCOMPARE(recues.first().quantite, 2.5);
        // The price is set, to 0, rather than left empty; value_or(-1) would give −1 if it were
        // empty.
        QCOMPARE(recues.first().prixUnitaire.value_or(-1), 0.0);
        // The exception's text follows "Erreur : ", and all three lines stay for another try.
        QCOMPARE(messageSnack(&t), u"Erreur : panne"_s);
        QCOMPARE(t.nombreLignes(), 3);
        // Back to no supplier: no validation.
        t.choixFournisseur()->setCurrentIndex(0);
        QVERIFY(!t.boutonValider()->isEnabled());

        // With no products there is no line, and adding one does nothing, so validating asks for
        // at least one product.
        SaisieCommandeTab vide({fournisseurDe(1, u"A"_s)}, {}, {});
        QCOMPARE(vide.nombreLignes(), 0);
        vide._ajouterLigne();
        QCOMPARE(vide.nombreLignes(), 0);
        vide.choixFournisseur()->setCurrentIndex(1);
        vide.boutonValider()->click();
        QCOMPARE(messageSnack(&vide), u"Veuillez saisir au moins un produit avec une quantité"_s);
    }

    void panierFusionEtQuantites() {
        // No save callback or packaging loader is given; only the quick entry and the cart are
        // used.
        CommandeDirecteTab t({fournisseurDe(1, u"A"_s)},
                             {produitDe(1, u"Castel"_s, std::nullopt, 0), produitDe(2, u"Flag"_s)},
                             QString(), {}, {});
        // Picking a product whose purchase price is 0 leaves the price field blank.
        t._selectionnerProduit(produitDe(1, u"Castel"_s));
        QVERIFY(t.saisiePrix()->text().isEmpty());
        t.saisieQuantite()->setText(u"1,5"_s);
        t.saisiePrix()->setText(u"100,5"_s);
        t._ajouterLigne();
        t._selectionnerProduit(produitDe(1, u"Castel"_s));
        t.saisieQuantite()->setText(u"2"_s);
        t.saisiePrix()->setText(u"200"_s);
        // Adding the same product twice merges into one line. Quantities add (1,5 + 2 = 3,5), the
        // later price 200 replaces 100,5, and the field shows the comma form.
        t._ajouterLigne();
        PanierCommande *p = t.panier();
        QCOMPARE(p->lignes().size(), 1);
        QCOMPARE(p->lignes().first().quantite, 3.5);
        QCOMPARE(p->lignes().first().prixUnitaire, 200.0);
        QCOMPARE(p->champQuantite(0)->text(), u"3,5"_s);
        // "−" at 1 or below does nothing.
        p->_setPanierQte(0, 1);
        p->findChild<QWidget *>(u"ligneCommande"_s)->findChild<QToolButton *>(u"moins"_s)->click();
        QCOMPARE(p->lignes().first().quantite, 1.0);
        // A quantity of 0 typed is ignored while typing.
        p->champQuantite(0)->setText(u"0"_s);
        QCOMPARE(p->lignes().first().quantite, 1.0);
        // Nothing picked or a quantity of 0: nothing added.
        t.saisieQuantite()->setText(u"0"_s);
        t._ajouterLigne();
        QCOMPARE(p->lignes().size(), 1);
        QCOMPARE(t.saisieMontant()->text(), u"—"_s);
        // Paid beyond the total: nothing left to pay, never below 0.
        p->_setPanierPrix(0, 1000);
        QTest::keyClicks(t.champMontantPaye(), u"5000"_s);
        QCOMPARE(t._resteAPayer(), 0.0);
        QCOMPARE(blancs(t.champMontantPaye()->text()), u"5 000"_s);
        // Removing the last line shows the empty-cart placeholder, and with a supplier but no line
        // saving stays disabled.
        p->_supprimerLigne(0);
        QVERIFY(p->vide()->isVisibleTo(p));
        t.setFournisseur(1);
        QVERIFY(!t.boutonEnregistrer()->isEnabled());
    }

    // The cart's quantity and price fields show their whole value (a quantity of 120 is not
    // scrolled to ".20"), and the "Quantité" heading above them is not cut.
    void panierValeursEntieres() {
        // The program's look: its style sheet pads every field.
        AppTheme::light().apply();
        // Two lines with wide values, 120 at 12 500 000 and 9 999,99 at 1 500, whose texts must
        // fit their fields under the padding the style sheet adds.
        PanierCommande p;
        p.resize(900, 300);
        p.ajouter(produitDe(1, u"Castel"_s), 120, 12500000);
        p.ajouter(produitDe(2, u"Flag"_s), 9999.99, 1500);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QCOMPARE(p.champQuantite(0)->text(), u"120"_s);
        // Each quantity and price field is checked for its whole text, with that text printed when
        // a check fails.
        for (int i : {0, 1}) {
            QVERIFY2(TexteVisible::entier(p.champQuantite(i)),
                     qPrintable(p.champQuantite(i)->text()));
            QVERIFY2(TexteVisible::entier(p.champPrix(i)), qPrintable(p.champPrix(i)->text()));
        }
        // Every label reading exactly "Quantité" must be at least as wide as its size hint, and at
        // least one such label must exist.
        bool entete = false;
        for (const QLabel *l : p.findChildren<QLabel *>())
            if (l->text() == u"Quantité"_s) {
                entete = true;
                QVERIFY(l->width() >= l->sizeHint().width());
            }
        QVERIFY(entete);
    }

    // A prefilled order with two lines of one product: both lines show the later line's
    // fields, and each keeps its own values until it is changed.
    void panierChampsPartages() {
        // ajouterTelle adds a line as given without merging, unlike ajouter, so two lines of one
        // product can coexist at indexes 0 and 2.
        ModelePanierCommande m;
        const StockProduit castel = produitDe(1, u"Castel"_s);
        m.ajouterTelle(castel, 2, 100);
        m.ajouterTelle(produitDe(2, u"Flag"_s), 1, 10);
        m.ajouterTelle(castel, 3, 200);
        QCOMPARE(m.texteQuantite(0), u"3"_s);
        QCOMPARE(m.texteQuantite(2), u"3"_s);
        QCOMPARE(blancs(m.textePrix(0)), u"200"_s);
        QCOMPARE(m.texteQuantite(1), u"1"_s);
        QCOMPARE(m.lignes().at(0).quantite, 2.0);
        QCOMPARE(m.total(), 2 * 100.0 + 10 + 3 * 200.0);
        // Fields passed through without typing change no line.
        m.quitterPrix(0);
        m.quitterQuantite(0);
        QCOMPARE(m.lignes().at(0).prixUnitaire, 100.0);
        QCOMPARE(m.lignes().at(0).quantite, 2.0);

        // Typing in the first line's field changes that line, and both show the text.
        m.saisirQuantite(0, u"5"_s);
        QCOMPARE(m.lignes().at(0).quantite, 5.0);
        QCOMPARE(m.lignes().at(2).quantite, 3.0);
        QCOMPARE(m.texteQuantite(2), u"5"_s);
        // Leaving the later line's field reads the shared text for that line.
        m.quitterQuantite(2);
        QCOMPARE(m.lignes().at(2).quantite, 5.0);

        // Adding the product merges into its first line and rewrites the shared fields.
        m.ajouter(castel, 1, 150);
        QCOMPARE(m.lignes().size(), 3);
        QCOMPARE(m.lignes().at(0).quantite, 6.0);
        QCOMPARE(m.lignes().at(0).prixUnitaire, 150.0);
        QCOMPARE(m.texteQuantite(2), u"6"_s);
        QCOMPARE(blancs(m.textePrix(2)), u"150"_s);

        // Removing one of the two keeps the fields of the other: leaving its price field
        // keeps a price, never 0 (the line's own, as the field was not typed in).
        m.supprimer(0);
        QCOMPARE(blancs(m.textePrix(1)), u"150"_s);
        m.quitterPrix(1);
        QCOMPARE(m.lignes().at(1).prixUnitaire, 200.0);
        // The last line of a product takes its fields with it.
        m.supprimer(1);
        m.ajouterTelle(castel, 4, 90);
        QCOMPARE(m.texteQuantite(1), u"4"_s);

        // The cart's rows show the shared fields.
        PanierCommande p;
        // The same sharing through the widget: editing row 1's field updates the text of row 0,
        // but only row 1's quantity changes.
        p.ajouterTelle(castel, 2, 100);
        p.ajouterTelle(castel, 3, 200);
        QCOMPARE(p.champQuantite(0)->text(), u"3"_s);
        p.champQuantite(1)->setText(u"7"_s);
        QCOMPARE(p.champQuantite(0)->text(), u"7"_s);
        QCOMPARE(p.lignes().at(0).quantite, 2.0);
        QCOMPARE(p.lignes().at(1).quantite, 7.0);
    }

    void historiqueFiltres_data() {
        QTest::addColumn<QString>("statut");
        QTest::addColumn<QList<int>>("attendus");
        // en_cours takes en_attente and the unknown state "autre"; receptionne takes recu and
        // partiel. Order 6 (31 days back) and order 7 (an unreadable date) are never listed.
        QTest::newRow("tous") << u"tous"_s << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("en_cours") << u"en_cours"_s << QList<int>{1, 5};
        QTest::newRow("receptionne") << u"receptionne"_s << QList<int>{2, 3};
        QTest::newRow("annule") << u"annule"_s << QList<int>{4};
    }

    void historiqueFiltres() {
        QFETCH(QString, statut);
        QFETCH(QList<int>, attendus);
        // Dates are built from today so that the 29-, 30- and 31-day cases stay meaningful
        // whatever day the test runs.
        const QString aujourdhui = QDate::currentDate().toString(Qt::ISODate);
        const QList<StockAppro> appros{
            commande(1, u"en_attente"_s, aujourdhui),
            commande(2, u"recu"_s, QDate::currentDate().addDays(-29).toString(Qt::ISODate)),
            // Exactly 30 days back: in the last 30 days, the whole day counts.
            commande(3, u"partiel"_s, QDate::currentDate().addDays(-30).toString(Qt::ISODate)),
            commande(4, u"annule"_s, aujourdhui), commande(5, u"autre"_s, aujourdhui),
            commande(6, u"recu"_s, QDate::currentDate().addDays(-31).toString(Qt::ISODate)),
            commande(7, u"recu"_s, u"pas une date"_s)};
        // The period runs from 2 592 000 s (30 × 86 400) before now up to now, with no supplier
        // filter.
        const QList<StockAppro> l =
            ApprosTab::filtrer(appros, QDateTime::currentDateTime().addSecs(-2592000),
                               QDateTime::currentDateTime(), statut, std::nullopt);
        QList<int> ids;
        for (const StockAppro &a : l)
            ids << a.id;
        QCOMPARE(ids, attendus);
    }

    void ecartPied_data() {
        QTest::addColumn<int>("pied");
        QTest::addColumn<int>("textes");
        QTest::addColumn<int>("colonnes"); // packaging columns' width
        QTest::addColumn<int>("detail");
        QTest::addColumn<int>("attendu");
        // Wide: the amount column's right edge, 190 plus the packaging columns.
        QTest::newRow("large") << 1200 << 400 << 0 << 0 << 190;
        // Two packaging columns add 88 to the right-edge distance: 190 + 88 = 278.
        QTest::newRow("deux emballages") << 1200 << 400 << 88 << 0 << 278;
        // The fixed detail widens the blank by its own width.
        QTest::newRow("detail fixe") << 1400 << 300 << 44 << 400 << 634;
        // Only what the texts leave over.
        QTest::newRow("textes longs") << 700 << 600 << 0 << 0 << 52;
        // Texts taking 1 180 of 1 200 leave no room, so the gap is 0.
        QTest::newRow("textes trop longs") << 1200 << 1180 << 0 << 0 << 0;
        // Just wide enough (446 + 120), and one pixel short.
        QTest::newRow("limite") << 566 << 100 << 0 << 0 << 190;
        // With texts of 100, the gap drops from 190 straight to 0 between 566 and 565 wide, with
        // no partial value in between.
        QTest::newRow("sous la limite") << 565 << 100 << 0 << 0 << 0;
        // The same all-or-nothing drop when packaging columns or a 400-wide detail take the room:
        // both narrow cases give 0.
        QTest::newRow("etroit emballages") << 600 << 100 << 88 << 0 << 0;
        QTest::newRow("detail qui retrecit") << 900 << 100 << 44 << 400 << 0;
    }
    // ecartPied is static and takes plain widths, so the footer gap is checked without building a
    // tab.
    void ecartPied() {
        QFETCH(int, pied);
        QFETCH(int, textes);
        QFETCH(int, colonnes);
        QFETCH(int, detail);
        QFETCH(int, attendu);
        QCOMPARE(ApprosTab::ecartPied(pied, textes, colonnes, detail), attendu);
    }

    void historiqueOnglet() {
        // Three orders totalling 5 000 + 700 + 300 = 6 000. b has no supplier, and c belongs to
        // supplier 2, which is not in the tab's supplier list.
        StockAppro a = commande(42, u"recu"_s, QDate::currentDate().toString(Qt::ISODate), 5000);
        a.emballages = {{u"Emballage 65cl"_s, 12, 3}, {u"Emballages 33cl"_s, 0, 1}};
        StockAppro b = commande(43, u"annule"_s, QDate::currentDate().toString(Qt::ISODate), 700,
                                std::nullopt);
        const QDate hier = QDate::currentDate().addDays(-1);
        StockAppro c = commande(44, u"en_attente"_s, hier.toString(Qt::ISODate), 300, 2);
        ParametresService parametres(TestDatabase::service(), *auth);
        ApprosTab t(*auth, parametres, {a, b, c}, QString(), {fournisseurDe(1, u"Brasseries"_s)},
                    {});
        t.resize(1300, 700);
        QCOMPARE(t.modele()->rowCount(), 3);
        // One packaging column follows the fixed ones, and its heading reads "65cl".
        QCOMPARE(t.modele()->columnCount(), ModeleAppros::NbFixes + 1);
        QCOMPARE(t.modele()
                     ->headerData(ModeleAppros::NbFixes, Qt::Horizontal, Qt::DisplayRole)
                     .toString(),
                 u"65cl"_s);
        QCOMPARE(t.modele()->index(1, ModeleAppros::ColFournisseur).data().toString(),
                 u"Sans fournisseur"_s);
        // The number column shows the order id padded to six digits after "BC-".
        QCOMPARE(t.modele()->index(0, ModeleAppros::ColNumero).data().toString(), u"BC-000042"_s);
        QCOMPARE(blancs(t.total()->text()), u"6 000 FCFA"_s);
        QCOMPARE(t.compte()->text(), u"3 commande(s)"_s);
        // Wide and nothing selected: the total stands 190 + the packaging column from the
        // right edge.
        t.show();
        // QTRY waits for the layout to settle after show before the footer gap is read.
        QTRY_COMPARE(t.ecartPiedActuel(), 190 + t.table()->columnWidth(ModeleAppros::NbFixes));
        // A supplier narrows the list at once; the dates only with "Rechercher".
        t.setFournisseur(1);
        // Supplier 1 keeps only order 42. Resetting the supplier and moving the date pickers lists
        // all three again, until _rechercher keeps yesterday's order 44 alone.
        QCOMPARE(t.modele()->rowCount(), 1);
        t.setFournisseur(std::nullopt);
        t.setDebutSaisie(hier);
        t.setFinSaisie(hier);
        QCOMPARE(t.modele()->rowCount(), 3);
        t._rechercher();
        QCOMPARE(t.modele()->rowCount(), 1);
        QCOMPARE(t.modele()->index(0, 0).data().toString(), u"BC-000044"_s);
        // The fixed detail and the floating one.
        t.selectionner(44);
        QVERIFY(t.detail());
        QVERIFY(t.detail()->bouton(u"Réceptionner"_s));
        QVERIFY(!t.detail()->bouton(u"Modifier"_s)); // no modify action given
        // The detail's automatic width for the tab's current width falls between 300 and 560.
        const int largeur = t._largeurDetailAuto(t.width());
        QVERIFY(largeur >= 300 && largeur <= 560);
        // Switching to floating shows the panel at least 220 tall. Closing the selection drops the
        // detail and hides the panel.
        t.setFlottant(true);
        QVERIFY(t.panneauFlottant()->isVisibleTo(&t));
        QVERIFY(t.panneauFlottant()->height() >= 220);
        t.fermerSelection();
        QVERIFY(!t.detail());
        QVERIFY(!t.panneauFlottant()->isVisibleTo(&t));
    }

    // The page read again in place (the server back): the history keeps its period, supplier
    // and state filters, and takes its selected order again from the new read, with another
    // workstation's change, or drops it when it is gone or the read failed.
    void historiqueRelu_data() {
        QTest::addColumn<QStringList>("autre"); // another workstation's change to the order
        QTest::addColumn<bool>("coupe");        // the server lost for the read
        QTest::addColumn<int>("lignes");
        QTest::addColumn<double>("total"); // the selected order's total, -1: none selected
        // Changing the total keeps both listed orders and the detail with 7 500. Deleting the
        // chosen order leaves one row and no detail. A failed read lists nothing.
        QTest::newRow("order changed")
            << QStringList{u"UPDATE approvisionnements SET montant_total = 7500 WHERE id = :id"_s}
            << false << 2 << 7500.0;
        QTest::newRow("order deleted")
            << QStringList{u"DELETE FROM lignes_approvisionnement WHERE appro_id = :id"_s,
                           u"DELETE FROM approvisionnements WHERE id = :id"_s}
            << false << 1 << -1.0;
        QTest::newRow("read failed") << QStringList{} << true << 0 << -1.0;
    }
    void historiqueRelu() {
        QFETCH(QStringList, autre);
        QFETCH(bool, coupe);
        QFETCH(int, lignes);
        QFETCH(double, total);
        const int p = DonneesTest::produit({.nom = u"Castel"_s, .stock = 5});
        const int brasseries = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        const int sodibo = DonneesTest::fournisseur({.nom = u"Sodibo"_s});
        ApproService &appro = racine->appro();
        // Four orders: two pending for the first supplier, one pending for the other, and one
        // received direct order. The supplier filter and en_cours keep the first supplier's two
        // pending ones.
        const int choisie = *appro.saveAppro(brasseries, {{p, 4, 1000}}, {});
        appro.saveAppro(brasseries, {{p, 2, 1000}}, {});
        appro.saveAppro(sodibo, {{p, 3, 1000}}, {});
        appro.enregistrerCommandeDirecte({}, {}, brasseries, {{p, 10, 1000}}, 0);
        auto ecr = ecran(FournisseurScreen::OngletHistorique);
        // The QPointer becomes null if the history tab is destroyed, so the comparison after
        // relire tells a kept tab from a rebuilt one.
        const QPointer<ApprosTab> h = ecr->historiqueTab();
        const QDate debut = QDate::currentDate().addDays(-2);
        // The period start only applies through _rechercher, while the supplier and state filters
        // apply at once.
        h->setDebutSaisie(debut);
        h->_rechercher();
        h->setFournisseur(brasseries);
        h->setStatut(u"en_cours"_s);
        h->selectionner(choisie);
        QCOMPARE(h->modele()->rowCount(), 2);
        QVERIFY(h->detail());

        // The other workstation's change is run directly, bound to the chosen order's id.
        for (const QString &texte : autre)
            sql(texte, {{u"id"_s, choisie}});
        ParametresConnexion parametres = TestDatabase::parametres();
        // The guard restores the working connection parameters however the test ends, so later
        // tests still reach the server.
        auto remettre =
            qScopeGuard([] { TestDatabase::service().setParametres(TestDatabase::parametres()); });
        if (coupe) {
            parametres.port = 1; // nothing listens there
            TestDatabase::service().setParametres(parametres);
        }
        ecr->relire();
        // Deferred deletions are processed so that a tab scheduled for deletion by relire is
        // really destroyed before the QPointer is compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(ecr->historiqueTab(), h.data());
        QCOMPARE(h->debut().date(), debut);
        QCOMPARE(h->choixFournisseur()->currentData().toInt(), brasseries);
        QCOMPARE(h->choixStatut()->currentData().toString(), u"en_cours"_s);
        QCOMPARE(h->modele()->rowCount(), lignes);
        // After a failed read the count shows a dash instead of "0 commande(s)".
        QCOMPARE(h->compte()->text(), coupe ? u"—"_s : u"%1 commande(s)"_s.arg(lignes));
        if (total < 0) {
            QVERIFY(!h->detail());
            QVERIFY(!h->panneauFlottant()->isVisibleTo(h));
        } else {
            QVERIFY(h->detail());
            QCOMPARE(h->detail()->appro().id, choisie);
            QCOMPARE(h->detail()->appro().montantTotal, total);
        }
    }

    // ---- documents ----

    void bonDeCommande_data() {
        QTest::addColumn<QString>("statut");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<int>("largeur");
        // Page width in points: 595 for A4 and 420 for A5. Pending and cancelled orders print as
        // an order; received and partial ones print as an invoice.
        QTest::newRow("order A4") << u"en_attente"_s << u"A4"_s << u"BON DE COMMANDE"_s << 595;
        QTest::newRow("order A5") << u"annule"_s << u"A5"_s << u"BON DE COMMANDE"_s << 420;
        QTest::newRow("received A4") << u"recu"_s << u"A4"_s << u"FACTURE DE COMMANDE"_s << 595;
        QTest::newRow("partial A5") << u"partiel"_s << u"A5"_s << u"FACTURE DE COMMANDE"_s << 420;
    }

    void bonDeCommande() {
        QFETCH(QString, statut);
        QFETCH(QString, format);
        QFETCH(QString, titre);
        QFETCH(int, largeur);
        // A stored total of 99 999 and no supplier, which must print as "Sans fournisseur".
        StockAppro a = commande(42, statut, u"2026-03-05"_s, 99999, std::nullopt);
        a.lignes = {StockApproLigne{1, 1, u"Castel"_s, u"casier"_s, 1250, 12.5, 1000},
                    StockApproLigne{2, 2, u"Flag"_s, u"casier"_s, 3, 0, 500}};
        a.emballages = {{u"Casier 12"_s, 12, 4}};
        ConfigCave cave;
        cave.nom = u"Cave du Port"_s;
        cave.ville = u"Cotonou"_s;
        cave.mentionsLegales = u"Merci de votre confiance"_s;
        PdfLu lu(BonCommandePdf::generer(a, cave, format));
        QVERIFY(lu.pret());
        QCOMPARE(qRound(lu.taille(0).width()), largeur);
        const QString t = blancs(lu.texte(0));
        QVERIFY2(t.contains(titre), qPrintable(t));
        QVERIFY(!t.contains(u"Cotonou"_s)); // a town without address prints nothing
        for (const QString &attendu :
             {u"CAVE DU PORT"_s, u"BC-000042"_s, u"05/03/2026"_s, u"Sans fournisseur"_s,
              u"(2 articles)"_s, u"Signature et cachet"_s, u"Approuvé par le fournisseur"_s,
              u"Merci de votre confiance"_s})
            QVERIFY2(t.contains(attendu), qPrintable(attendu + u" in "_s + t));
        // The title decides which of the two sets of figures below must appear and which must not.
        const bool recu = titre.startsWith(u"FACTURE"_s);
        // Received: 12,5 received at 1 000, the stored total; ordered: 1 250 then the sum.
        QCOMPARE(t.contains(u"12,5"_s), recu);
        // For an order the figure looked for is 1 250 + 3 = 1 253, the ordered quantities summed
        // across the two articles.
        QCOMPARE(t.contains(u"99 999"_s), recu);
        QCOMPARE(t.contains(u"EMBALLAGES"_s), recu);
        QCOMPARE(t.contains(u"1 253"_s), !recu);
        QCOMPARE(t.contains(u"approuvée"_s), !recu);
    }

    void listeHistorique() {
        HistoriqueCommandesPdfArgs args;
        args.config.nom = u"Cave du Port"_s;
        // Two orders of 1 500 and 500, so the totals line must carry 2 000 and "2 commande(s)".
        // The second order has no supplier.
        args.commandes = {commande(42, u"recu"_s, u"2026-03-05"_s, 1500),
                          commande(43, u"annule"_s, u"2026-03-06"_s, 500, std::nullopt)};
        args.debut = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        args.fin = QDateTime(QDate(2026, 3, 31), QTime(0, 0));
        // The chosen state is printed by its label "Annulé", while the orders listed are exactly
        // those passed in.
        args.statut = u"annule"_s;
        for (const QString &format : {u"A4"_s, u"A5"_s}) {
            // Both formats are built from the same arguments, and each is checked for its width
            // and the same texts.
            PdfLu lu(construireHistoriqueCommandesPdf(args, format));
            QVERIFY(lu.pret());
            QCOMPARE(qRound(lu.taille(0).width()), format == u"A4"_s ? 595 : 420);
            const QString t = blancs(lu.texte(0));
            for (const QString &attendu :
                 {u"HISTORIQUE DES COMMANDES"_s, u"Du 01/03/2026"_s, u"Au 31/03/2026"_s,
                  u"Annulé"_s, u"BC-000042"_s, u"05/03/2026"_s, u"Reçu"_s, u"—"_s, u"TOTAUX"_s,
                  u"2 commande(s)"_s})
                QVERIFY2(t.contains(attendu), qPrintable(attendu + u" in "_s + t));
            // The total, whole, its group separator read back as it comes (at some sizes not
            // at all).
            QVERIFY2(!lu.cadresNombre(0, u"2 000"_s).isEmpty(), qPrintable(t));
        }
    }

    // At the cashier's laptop sizes, in both themes: the order table takes its viewport's
    // width with a packaging heading whole, the quick entry's button is as tall as its
    // fields, and "Valider la commande" has room for its label.
    void miseEnPage_data() {
        QTest::addColumn<bool>("sombre");
        QTest::addColumn<int>("largeur");
        QTest::newRow("clair 1280") << false << 1280;
        QTest::newRow("sombre 1366") << true << 1366;
    }
    void miseEnPage() {
        QFETCH(bool, sombre);
        QFETCH(int, largeur);
        (sombre ? AppTheme::dark() : AppTheme::light()).apply();
        // One received order with one packaging type and two long product names at 200 × 7 000,
        // enough to press the table and detail for width.
        StockAppro a = commande(42, u"recu"_s, QDate::currentDate().toString(Qt::ISODate), 5000);
        a.emballages = {{u"Casier 24"_s, 30, 10}};
        for (const QString &nom : {u"Fanta Orange 33 cl"_s, u"Castel Beer 65 cl"_s}) {
            StockApproLigne l;
            l.produitNom = nom;
            l.quantite = 200;
            l.prixUnitaire = 7000;
            a.lignes << l;
        }
        ParametresService parametres(TestDatabase::service(), *auth);
        ApprosTab h(*auth, parametres, {a}, QString(), {fournisseurDe(1, u"Brasseries"_s)}, {});
        h.resize(largeur, 620);
        h.show();
        QHeaderView *entete = h.table()->horizontalHeader();
        // The header must span exactly the viewport's width: no blank at the right and no
        // horizontal overflow.
        QTRY_COMPARE(entete->length(), h.table()->viewport()->width());
        // The packaging section must fit its heading in a 9-point demibold font plus 4 px.
        QFont police = entete->font();
        police.setPointSizeF(9);
        police.setWeight(QFont::DemiBold);
        QVERIFY(entete->sectionSize(ModeleAppros::NbFixes) >=
                QFontMetrics(police).horizontalAdvance(u"Casier 24"_s) + 4);
        // The detail's product names read whole, fixed or floating.
        h.selectionner(42);
        // Both detail modes are checked. The labels named nomProduit must show their full text
        // within their contents rectangle.
        for (bool flottant : {false, true}) {
            h.setFlottant(flottant);
            QTRY_VERIFY(h.detail() && h.detail()->isVisible());
            QApplication::processEvents();
            const auto noms = h.detail()->findChildren<LabelElide *>(u"nomProduit"_s);
            QCOMPARE(noms.size(), 3); // the heading and the two lines
            for (const LabelElide *n : noms)
                QVERIFY2(n->text() == n->complet() && n->fontMetrics().horizontalAdvance(
                                                          n->text()) <= n->contentsRect().width(),
                         qPrintable(n->text()));
        }

        // The quick entry's add button must match the quantity field's height and be at least 30
        // px tall.
        CommandeDirecteTab d({fournisseurDe(1, u"A"_s)}, {produitDe(1, u"Castel"_s)}, QString(), {},
                             {});
        d.resize(largeur, 640);
        d.show();
        QTRY_VERIFY(d.boutonAjouter()->height() > 0);
        QCOMPARE(d.boutonAjouter()->height(), d.saisieQuantite()->height());
        QVERIFY(d.boutonAjouter()->height() >= 30);

        SaisieCommandeTab s({fournisseurDe(1, u"A"_s)}, {produitDe(1, u"Castel"_s)}, {});
        s.resize(largeur, 640);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        // The validate button must be at least as wide as its size hint, so its label is not cut.
        QVERIFY(s.boutonValider()->width() >= s.boutonValider()->sizeHint().width());
        // The light theme is restored so later tests do not inherit the dark one.
        AppTheme::light().apply();
    }

    // At 900 px the filter bar wraps instead of widening the tab: every filter and action
    // is shown whole, inside the window.
    void barreFiltresEtroite() {
        // No orders and two suppliers; the tab must stay exactly 900 wide once shown.
        ParametresService parametres(TestDatabase::service(), *auth);
        ApprosTab t(*auth, parametres, {}, QString(),
                    {fournisseurDe(1, u"Brasseries du Bénin"_s), fournisseurDe(2, u"Sobebra"_s)},
                    {});
        t.resize(900, 600);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QCOMPARE(t.width(), 900);
        for (const QString &nom :
             {u"puceDebut"_s, u"puceFin"_s, u"filtreFournisseur"_s, u"filtreEtat"_s,
              u"rechercher"_s, u"imprimerListe"_s, u"fenetreFlottante"_s}) {
            auto *w = t.findChild<QWidget *>(nom);
            QVERIFY2(w && w->isVisible(), qPrintable(nom));
            // A visible region equal to the widget's own rectangle means no parent clips it. Its
            // rectangle must also lie inside the tab.
            QCOMPARE(w->visibleRegion().boundingRect(), w->rect());
            QVERIFY2(t.rect().contains(QRect(w->mapTo(&t, QPoint(0, 0)), w->size())),
                     qPrintable(nom));
        }
    }

    // At 900 px the amount column stays whole within sight: beside the fixed detail the
    // supplier's name gives way and the columns after the amount scroll; without a detail
    // every column fits.
    void montantEntierEtroit() {
        StockAppro a = commande(42, u"recu"_s, QDate::currentDate().toString(Qt::ISODate), 5000);
        a.emballages = {{u"Casier 24"_s, 30, 10}};
        StockApproLigne l;
        l.produitNom = u"Fanta Orange 33 cl"_s;
        l.quantite = 30;
        l.prixUnitaire = 7000;
        a.lignes << l;
        ParametresService parametres(TestDatabase::service(), *auth);
        ApprosTab t(*auth, parametres, {a}, QString(), {fournisseurDe(1, u"Brasseries du Bénin"_s)},
                    {});
        t.resize(900, 600);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QTableView *table = t.table();
        QHeaderView *h = table->horizontalHeader();
        // Right edge of a column in viewport coordinates, after any horizontal scroll of the
        // header.
        const auto finColonne = [h](int c) {
            return h->sectionViewportPosition(c) + h->sectionSize(c);
        };
        // Without a detail the last column ends within the viewport.
        QTRY_VERIFY(finColonne(table->model()->columnCount() - 1) <= table->viewport()->width());
        t.selectionner(42);
        QTRY_VERIFY(t.detail() && t.detail()->isVisible());
        QApplication::processEvents();
        // With the detail shown the header is not scrolled, the amount column still ends within
        // sight, and the supplier column keeps at least 90 px.
        QCOMPARE(h->offset(), 0);
        QVERIFY2(finColonne(ModeleAppros::ColMontant) <= table->viewport()->width(),
                 qPrintable(u"%1 > %2"_s.arg(finColonne(ModeleAppros::ColMontant))
                                .arg(table->viewport()->width())));
        QVERIFY(h->sectionSize(ModeleAppros::ColFournisseur) >= 90);
    }

    // In a 900x600 window the floating detail is short: its content scrolls, its buttons keep
    // their height and stay whole inside it, and the panel ends above the tab's footer.
    void detailFlottantCourt() {
        // A pending order with notes, empties and three lines, so the floating detail has more to
        // show than fits.
        StockAppro a =
            commande(42, u"en_attente"_s, QDate::currentDate().toString(Qt::ISODate), 5000);
        a.notes = u"Livraison avant vendredi"_s;
        a.emballages = {{u"Casier 24"_s, 30, 10}};
        for (const QString &nom : {u"Flag 65 cl"_s, u"Castel Beer 65 cl"_s, u"Coca-Cola 33 cl"_s}) {
            StockApproLigne l;
            l.produitNom = nom;
            l.quantite = 50;
            l.prixUnitaire = 6200;
            a.lignes << l;
        }
        ParametresService parametres(TestDatabase::service(), *auth);
        ApprosTab t(*auth, parametres, {a}, QString(), {fournisseurDe(1, u"Brasseries"_s)}, {});
        t.resize(850, 475);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.setFlottant(true);
        t.selectionner(42);
        QTRY_VERIFY(t.detail() && t.detail()->isVisible());
        QApplication::processEvents();
        const PanneauFlottant *p = t.panneauFlottant();
        const QRect panneau(p->mapTo(&t, QPoint()), p->size());
        // The panel's bottom edge stays above the count label in the footer.
        QVERIFY(panneau.bottom() < t.compte()->mapTo(&t, QPoint()).y());
        const QRect detail(t.detail()->mapTo(&t, QPoint()), t.detail()->size());
        QVERIFY(panneau.contains(detail));
        // There must be at least three buttons. Each keeps its size-hint height and lies wholly
        // inside the detail.
        const auto boutons = t.detail()->findChildren<QPushButton *>();
        QVERIFY(boutons.size() >= 3);
        for (const QPushButton *b : boutons) {
            QVERIFY2(b->height() >= b->sizeHint().height(), qPrintable(b->text()));
            QVERIFY2(detail.contains(QRect(b->mapTo(&t, QPoint()), b->size())),
                     qPrintable(b->text()));
        }
        // The scroll area named defileDetail must have a vertical range, meaning the content
        // really scrolls.
        auto *defile = t.detail()->findChild<QScrollArea *>(u"defileDetail"_s);
        QVERIFY(defile && defile->verticalScrollBar()->maximum() > 0);
    }

    // The tab's print button hands the listed orders to the list, with the count asked.
    void imprimerListe() {
        // The stored invoice format is set to A5, so the printed list is 420 points wide.
        sql(u"UPDATE caves SET format_facture = 'A5'"_s);
        ParametresService parametres(TestDatabase::service(), *auth);
        ApprosTab t(*auth, parametres,
                    {commande(42, u"recu"_s, QDate::currentDate().toString(Qt::ISODate), 1500)},
                    QString(), {}, {});
        int nombre = 0;
        QByteArray pdf;
        QString nom;
        // The choice hook receives the number of listed orders, 1 here. The print hook receives
        // the bytes and the file name.
        t.choisirImpression = [&](int n) {
            nombre = n;
            return u"imprimer"_s;
        };
        t.imprimer = [&](const QByteArray &p, const QString &n) {
            pdf = p;
            nom = n;
        };
        t.boutonImprimer()->click();
        QCOMPARE(nombre, 1);
        QCOMPARE(nom, u"historique_commandes"_s);
        QCOMPARE(qRound(PdfLu(pdf).taille(0).width()), 420);
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn, with init before every
// test. The moc include supplies the meta-object for the class defined in this file.
QTEST_MAIN(TestCommandesFournisseur)
#include "test_commandes_fournisseur.moc"
