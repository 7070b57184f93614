// The transfers page against the real server, driven offscreen: the depots tab and its
// dialog, a form of each of the four kinds down to the stored note and the print offer, the
// two histories with their detail, cancellation and list, and the tabs each right shows.
#include "core/theme/app_theme.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/dialog_apercu_pdf.h"
#include "core/widgets/label_elide.h"
#include "core/widgets/panneau_flottant.h"
#include "core/widgets/snack_bar.h"
#include "screens/transferts/depots_tab.h"
#include "screens/transferts/detail_transfert.h"
#include "screens/transferts/dialog_depot.h"
#include "screens/transferts/historique_transferts_tab.h"
#include "screens/transferts/transfert_commun.h"
#include "screens/transferts/transfert_form_tab.h"
#include "screens/transferts/transfert_pdf.h"
#include "screens/transferts/transferts_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/parametres/parametres_service.h"
#include "services/transferts/transfert_service.h"
#include "support/donnees_test.h"
#include "support/pdf_lu.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Returns the one shared test database service. Every helper here, and each service that connecter
// builds, goes through it, so calling setParametres on it changes where all of them connect.
DatabaseService &db() {
    return TestDatabase::service();
}

// Runs a query with named parameters straight on the database, past the services. It is used to
// seed rows and to read back what the screens stored.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return db().query(texte, valeurs);
}

// Reads the stored stock of one product from tarifs. r.first() assumes that a row with that id
// exists.
double stock(int produitId) {
    const QueryResult r =
        sql(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}});
    return RowReader::real(r.first(), u"stock_actuel"_s);
}

// Reads the quantity of one packaging kind held in store. It returns 0 when stock_emballages has
// no row for it yet, so checks can run before any row is written.
double vides(int emballageId) {
    const QueryResult r = sql(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                              {{u"e"_s, emballageId}});
    return r.isEmpty() ? 0 : RowReader::real(r.first(), u"qte_magasin"_s);
}

// Inserts a depot directly, always with 'Paul' as responsable and actif stored as 1 or 0. It
// returns the new id from lastInsertId so tests can build Depot values that match the stored row.
int depot(const QString &nom, const QString &ville = QString(), const QString &tel = QString(),
          bool actif = true) {
    return int(sql(u"INSERT INTO depots (nom, ville, telephone, responsable, actif) "
                   "VALUES (:n, :v, :t, 'Paul', :a)"_s,
                   {{u"n"_s, nom}, {u"v"_s, ville}, {u"t"_s, tel}, {u"a"_s, actif ? 1 : 0}})
                   .lastInsertId);
}

// Gives the text of the last SnackBar under the widget, or an empty string when there is none.
// Taking the last one means the newest message wins over older bars that still exist.
QString snack(const QWidget *ecran) {
    const auto bars = ecran->findChildren<SnackBar *>();
    return bars.isEmpty() ? QString() : bars.last()->texte();
}

// Lists the depot names in the order the rows appear. Each row is a child named ligneDepot, and
// its name is read from its first LabelElide through complet(), so eliding at a narrow width never
// changes what the test sees.
QStringList textesDepots(const DepotsTab &tab) {
    QStringList noms;
    for (QWidget *ligne : tab.liste()->findChildren<QWidget *>(u"ligneDepot"_s))
        noms << ligne->findChildren<LabelElide *>().first()->complet();
    return noms;
}

// What a tab shows where its lists are: its visible labels (not its snack bars) and table cells.
QStringList textesVisibles(const QWidget *vue) {
    QStringList textes;
    for (const QLabel *l : vue->findChildren<QLabel *>()) {
        // Hidden labels are skipped, and so is the text inside snack bars. The failure message
        // must therefore appear in the tab itself to count; sansServeur checks the snack
        // separately.
        if (!l->isVisibleTo(vue) || qobject_cast<SnackBar *>(l->parentWidget()))
            continue;
        // LabelElide derives from QLabel, so the cast picks out elided labels and reads their full
        // text instead of the shortened one.
        const auto *elide = dynamic_cast<const LabelElide *>(l);
        const QString texte = elide ? elide->complet() : l->text();
        if (!texte.isEmpty())
            textes << texte;
    }
    // Only tables visible under the view are read. Missing items and empty cells are left out, so
    // blank columns add nothing to the list.
    for (const QTableWidget *t : vue->findChildren<QTableWidget *>())
        if (t->isVisibleTo(vue))
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (const QTableWidgetItem *i = t->item(r, c); i && !i->text().isEmpty())
                        textes << i->text();
    return textes;
}

// Sets the quick quantity and adds the catalogue's article of that name.
void ajouter(TransfertFormTab &f, const QString &nom, const QString &quantite) {
    // Selects every catalogue article with that exact name. If no article matches, nothing is
    // selected by this call and only the quantity gets typed.
    for (const ArticleTransfert &a : f.catalogue())
        if (a.nom == nom)
            f._selectionner(a);
    // The quantity is typed as the user would type it, decimal comma included (as in "2,5").
    // Return in that field is the step the tests rely on to put the selection into the cart.
    f.champQuantite()->setText(quantite);
    // Return must go to the quantity field itself, not to the form, for the field's handling to
    // run.
    QTest::keyClick(f.champQuantite(), Qt::Key_Return);
}

} // namespace

// Each private slot is one Qt Test case. init reseeds the database and logs in again before every
// case, and cleanup puts the real server parameters back after it, even if the case failed midway.
class TestTransfertsEcrans : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthService> auth;
    // The transfer service is built on auth and so follows the rights of the current session.
    std::unique_ptr<TransfertService> service;
    // Its settings are read by the print code through impression.parametres.
    std::unique_ptr<ParametresService> parametres;
    // The print context handed to every form and history. connecter makes it list no printers and
    // replaces its dialog runner, so no dialog ever blocks on exec.
    ImpressionTransfert impression;
    // What the print functions opened: the dialogs' object names and titles.
    QStringList ouverts;
    // The choice made in the print offer (0 close, 1 preview, 2 print).
    int choixOffre = 0;

    // Rebuilds auth, service and parametres, then logs in. A test can therefore switch to a
    // different permission list. The order matters because the service and parametres take *auth.
    // Tests call it before building any tab, since tabs hold references to these services.
    void connecter(const std::optional<QString> &permissions = std::nullopt) {
        auth = std::make_unique<AuthService>(db());
        service = std::make_unique<TransfertService>(db(), *auth);
        parametres = std::make_unique<ParametresService>(db(), *auth);
        SessionTest::connecter(*auth, {.permissions = permissions});
        impression.parametres = parametres.get();
        // Listing no printers means choosing "print" in the offer ends with "Aucune imprimante
        // détectée." (see offreImprimeOuApercoit).
        impression.imprimantes = [] { return QList<ImprimanteListee>(); };
        // Records "objectName: title" for each dialog and closes it at once. For the offer it
        // returns choixOffre, and for anything else 0. For example, an offer titled "Transfert de
        // produits enregistré" is recorded as "offreImpressionBon: Transfert de produits
        // enregistré".
        impression.executer = [this](QDialog &d) {
            // The offer's title is a label; a preview's is its window title.
            const auto *titre = d.findChild<QLabel *>(u"titre"_s);
            const bool offre = d.objectName() == u"offreImpressionBon"_s;
            ouverts << d.objectName() + u": "_s + (offre ? titre->text() : d.windowTitle());
            if (d.objectName() == u"offreImpressionBon"_s)
                return choixOffre;
            return 0;
        };
    }

private slots:
    // Prepares the transferts_ecrans database once for the whole run. It applies the light theme
    // so the layout checks all measure with one theme; captures switches themes and restores light
    // at its end.
    void initTestCase() {
        TestDatabase::preparer(u"transferts_ecrans"_s);
        AppTheme::light().apply();
    }

    // The server back for the next test (a cut one is sent where nothing listens).
    void cleanup() { db().setParametres(TestDatabase::parametres()); }

    // Empties the tables, then makes sure the four sequence rows exist, one per sens and nature.
    // INSERT IGNORE keeps this harmless if a row is already there. The first saved note of a kind
    // is numbered 000001 (TP-000001, RP-000001), as the tests below expect.
    void init() {
        TestDatabase::vider();
        sql(u"INSERT IGNORE INTO transfert_sequences (sens, nature) VALUES ('envoi', 'produits'), "
            "('envoi', 'emballages'), ('reception', 'produits'), ('reception', 'emballages')"_s);
        // The dialog record and the offer choice are reset so one case's dialogs never leak into
        // the next.
        ouverts.clear();
        choixOffre = 0;
        connecter();
    }

    // ---- depots ----

    void depotsListeRechercheEtBascule() {
        // Three depots, the last one inactive. The telephone is set on "Dépôt Nord" only, for the
        // search check below.
        depot(u"Dépôt Nord"_s, u"Parakou"_s, u"97 00 00 00"_s);
        depot(u"Cave Sud"_s, u"Cotonou"_s);
        depot(u"Ancien"_s, u"Bohicon"_s, QString(), false);
        DepotsTab tab(*service, *auth);
        // With inactive depots hidden, the list is sorted by name: "Cave Sud" comes before "Dépôt
        // Nord", and "Ancien" is absent.
        QCOMPARE(textesDepots(tab), (QStringList{u"Cave Sud"_s, u"Dépôt Nord"_s}));
        QCOMPARE(tab.pied()->text(), u"2 dépôt(s) actif(s)     1 désactivé(s)"_s);

        // Showing inactive depots brings "Ancien" back, for 3 rows.
        tab.afficherInactifs()->setChecked(true);
        QCOMPARE(textesDepots(tab).size(), 3);
        // The search ignores surrounding spaces and case, and it matches the city: "  PARAKOU "
        // finds the Parakou depot.
        tab.recherche()->setText(u"  PARAKOU "_s);
        QCOMPARE(textesDepots(tab), QStringList{u"Dépôt Nord"_s});
        // The telephone is not searched.
        tab.recherche()->setText(u"97 00"_s);
        QVERIFY(textesDepots(tab).isEmpty());
        QCOMPARE(tab.findChild<QLabel *>(u"vide"_s)->text(),
                 u"Aucun dépôt ne correspond à la recherche"_s);
        // Cleared so the rest of the case works on the full list.
        tab.recherche()->clear();

        // Deactivating asks first; "Non" changes nothing.
        QString question;
        bool reponse = false;
        // The confirmation hook stands in for the modal question. It records "title|text" and
        // answers with reponse, which the case flips between the two attempts.
        tab.confirmer = [&](const DialogConfirmation::Question &q) {
            question = q.titre + u"|"_s + q.texte;
            return reponse;
        };
        // depots() is indexed directly, and the next line checks that index 1 really holds "Dépôt
        // Nord" before it is toggled.
        Depot nord = tab.depots().at(1);
        QCOMPARE(nord.nom, u"Dépôt Nord"_s);
        // reponse is false here, so the depot must stay active, as the next checks show.
        tab._basculerActif(nord);
        QVERIFY(question.startsWith(u"Désactiver ce dépôt ?|« Dépôt Nord » n'apparaîtra plus"_s));
        QVERIFY(tab.depots().at(1).actif);
        reponse = true;
        // The same call with reponse true deactivates it. The footer moves from 2 active and 1
        // deactivated to 1 and 2.
        tab._basculerActif(nord);
        QCOMPARE(snack(&tab), u"Dépôt désactivé"_s);
        QCOMPARE(tab.pied()->text(), u"1 dépôt(s) actif(s)     2 désactivé(s)"_s);
        // Reactivating asks nothing.
        question.clear();
        // "Ancien" is inactive, so toggling it reactivates it. The hook is never called, which
        // leaves question empty.
        for (const Depot &d : tab.depots())
            if (d.nom == u"Ancien"_s)
                tab._basculerActif(d);
        QVERIFY(question.isEmpty());
        QCOMPARE(snack(&tab), u"Dépôt réactivé"_s);
    }

    void depotsDialogue() {
        depot(u"Cave Sud"_s);
        DepotsTab tab(*service, *auth);
        QString erreurDialogue;
        // The executer hook replaces the dialog's modal run. The lambda drives the dialog step by
        // step and returns its result as if exec had returned it.
        tab.executer = [&](QDialog &d) {
            auto &dialogue = static_cast<DialogDepot &>(d);
            // A blank name is refused by the dialog itself.
            dialogue.champNom()->setTexte(u"   "_s);
            dialogue._enregistrer();
            if (dialogue.champNom()->erreur() != u"Nom obligatoire"_s)
                return int(QDialog::Rejected);
            // A name used by another depot comes back from the service.
            dialogue.champNom()->setTexte(u"cave sud"_s);
            dialogue._enregistrer();
            erreurDialogue = dialogue.erreur();
            // The padded name is stored trimmed, as "Dépôt Est", as the list check below shows.
            dialogue.champNom()->setTexte(u"  Dépôt Est "_s);
            dialogue.champVille()->setTexte(u"Porto-Novo"_s);
            dialogue.champNotes()->setPlainText(u"Ouvert le samedi"_s);
            // Clicking the button goes through the dialog's real save path rather than calling
            // _enregistrer.
            dialogue.findChild<QPushButton *>(u"enregistrer"_s)->click();
            // result() is what the dialog set when it saved; DepotsTab treats it as the return of
            // exec.
            return dialogue.result();
        };
        tab._ouvrirFormulaire();
        QCOMPARE(erreurDialogue, u"Un dépôt nommé « cave sud » existe déjà."_s);
        QCOMPARE(snack(&tab), u"Dépôt créé"_s);
        QCOMPARE(textesDepots(tab), (QStringList{u"Cave Sud"_s, u"Dépôt Est"_s}));
        const Row r = sql(u"SELECT * FROM depots WHERE nom = 'Dépôt Est'"_s).first();
        QCOMPARE(RowReader::text(r, u"ville"_s), u"Porto-Novo"_s);
        QCOMPARE(RowReader::text(r, u"notes"_s), u"Ouvert le samedi"_s);

        // Editing keeps a deactivated depot deactivated.
        sql(u"UPDATE depots SET actif = 0 WHERE nom = 'Cave Sud'"_s);
        // The UPDATE bypassed the tab, so it reloads to see "Cave Sud" as inactive.
        tab._charger();
        tab.executer = [](QDialog &d) {
            auto &dialogue = static_cast<DialogDepot &>(d);
            dialogue.champResponsable()->setTexte(u"Marie"_s);
            dialogue._enregistrer();
            return dialogue.result();
        };
        // Passing a depot opens the dialog in edit mode on that depot.
        for (const Depot &d : tab.depots())
            if (d.nom == u"Cave Sud"_s)
                tab._ouvrirFormulaire(d);
        QCOMPARE(snack(&tab), u"Dépôt modifié"_s);
        const Row sud = sql(u"SELECT * FROM depots WHERE nom = 'Cave Sud'"_s).first();
        QCOMPARE(RowReader::text(sud, u"responsable"_s), u"Marie"_s);
        // actif is read back as text, so a kept deactivation shows as "0".
        QCOMPARE(RowReader::text(sud, u"actif"_s), u"0"_s);
    }

    void depotsSansDroits() {
        // With only this permission list, the depots list still shows, but without the create
        // button or the per-row edit and deactivate buttons.
        connecter(u"[1401]"_s);
        depot(u"Cave Sud"_s);
        DepotsTab tab(*service, *auth);
        QVERIFY(tab.boutonNouveau()->isHidden());
        QVERIFY(tab.findChildren<QToolButton *>(u"modifier"_s).isEmpty());
        QVERIFY(tab.findChildren<QToolButton *>(u"desactiver"_s).isEmpty());
        QCOMPARE(textesDepots(tab), QStringList{u"Cave Sud"_s});
    }

    // ---- the four forms ----

    void formulaires_data() {
        QTest::addColumn<QString>("sens");
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QString>("offre");
        QTest::newRow("envoi produits")
            << u"envoi"_s << u"produits"_s << u"Transfert de produits enregistré"_s;
        QTest::newRow("envoi emballages")
            << u"envoi"_s << u"emballages"_s << u"Transfert d'emballages enregistré"_s;
        QTest::newRow("réception produits")
            << u"reception"_s << u"produits"_s << u"Réception de produits enregistrée"_s;
        QTest::newRow("réception emballages")
            << u"reception"_s << u"emballages"_s << u"Réception d'emballages enregistrée"_s;
    }
    void formulaires() {
        QFETCH(QString, sens);
        QFETCH(QString, nature);
        QFETCH(QString, offre);
        const bool envoi = sens == u"envoi"_s;
        const bool produits = nature == u"produits"_s;
        // One crate kind with 20 empties in store. Castel is linked to the crate and Coca is not,
        // so only Castel carries full crates.
        const int casier = DonneesTest::emballage({.nom = u"Casier 12"_s});
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
            "VALUES (:e, 20, 0)"_s,
            {{u"e"_s, casier}});
        const int castel = DonneesTest::produit(
            {.nom = u"Castel"_s, .unite = u"casier"_s, .stock = 20, .emballageId = casier});
        const int coca = DonneesTest::produit({.nom = u"Coca"_s, .unite = u"casier"_s, .stock = 8});
        // A single active depot, which the form picks at once.
        depot(u"Dépôt Nord"_s, u"Parakou"_s);

        TransfertFormTab f(*service, impression, sens, nature);
        // The only active depot is chosen at once.
        QVERIFY(f.depotChoisi());
        QCOMPARE(f.depotChoisi()->nom, u"Dépôt Nord"_s);
        // A product form lists both products; a packaging form lists only the crate kind.
        QCOMPARE(f.tableCatalogue()->rowCount(), produits ? 2 : 1);

        const QString premier = produits ? u"Castel"_s : u"Casier 12"_s;
        // Adding the same article twice adds up in one line: 2,5 + 3 = 5.5. The edit then shows
        // "5.50", with a point and two decimals.
        ajouter(f, premier, u"2,5"_s);
        ajouter(f, premier, u"3"_s);
        QCOMPARE(f.panier().size(), 1);
        QCOMPARE(f.panier().first().quantite, 5.5);
        QCOMPARE(f.panier().first().edit->text(), u"5.50"_s);
        if (produits) {
            ajouter(f, u"Coca"_s, u"2"_s);
            // The form is never shown, so isVisible is false. The test passes as long as the band
            // is not hidden.
            QVERIFY(f.bandePleins()->isVisible() || !f.bandePleins()->isHidden());
            // Only Castel has a crate, so the band shows Castel's 5,5 and nothing for Coca's 2.
            QCOMPARE(f.bandePleins()->text(),
                     u"Emballages pleins qui partent avec les produits : 5,5 Casier 12"_s);
        } else {
            QVERIFY(f.bandePleins()->isHidden());
        }
        // The summary counts lines and adds up quantities: 5.5 + 2 = 7.5 for products, or 5.5 for
        // the crate alone.
        QCOMPARE(f.resume()->text(),
                 produits ? u"2 article(s) — 7,5 unité(s)"_s : u"1 article(s) — 5,5 unité(s)"_s);
        // The "Stock après" column and the available count only on a send.
        QCOMPARE(
            f.tablePanier()->horizontalHeaderItem(f.tablePanier()->columnCount() - 2)->text() ==
                u"Stock après"_s,
            envoi);

        f.champChauffeur()->setText(u"Koffi"_s);
        // The date is set three days back; created_at must start with that date.
        f.setDate(QDate::currentDate().addDays(-3));
        if (!envoi) {
            // A reception without the number of the note received is refused, and the cart stays
            // as it was.
            f._valider();
            QCOMPARE(f.dernierMessage(), u"Saisissez le N° du bon de transfert reçu"_s);
            QCOMPARE(f.panier().size(), produits ? 2 : 1);
            // The spaces around the number are dropped: bon_origine is stored as "TP-000012".
            f.champOrigine()->setText(u" TP-000012 "_s);
        }
        f.boutonValider()->click();

        // Exactly one dialog opened, the offer. choixOffre is 0, so it closes without printing.
        QCOMPARE(ouverts, QStringList{u"offreImpressionBon: "_s + offre});
        // After a save the form resets: empty cart, empty driver field, today's date. The depot
        // stays chosen.
        QVERIFY(f.panier().isEmpty());
        QVERIFY(f.champChauffeur()->text().isEmpty());
        QCOMPARE(f.date(), QDate::currentDate());
        QVERIFY(f.depotChoisi());
        // A send takes stock away and a receipt adds it. On a send Castel goes from 20 to 14.5; on
        // a receipt it goes to 25.5.
        const double signe = envoi ? -1 : 1;
        if (produits) {
            QCOMPARE(stock(castel), 20 + signe * 5.5);
            QCOMPARE(stock(coca), 8 + signe * 2);
            // The catalogue shows the new stock.
            QCOMPARE(f.catalogue().first().stock, 20 + signe * 5.5);
        } else {
            QCOMPARE(vides(casier), 20 + signe * 5.5);
        }
        // Only one transfer exists, so first() is the one just saved. The driver field is what
        // lands in notes.
        const Row n = sql(u"SELECT * FROM transferts"_s).first();
        QCOMPARE(RowReader::text(n, u"notes"_s), u"Koffi"_s);
        QCOMPARE(RowReader::text(n, u"bon_origine"_s), envoi ? QString() : u"TP-000012"_s);
        QVERIFY(RowReader::text(n, u"created_at"_s)
                    .startsWith(QDate::currentDate().addDays(-3).toString(u"yyyy-MM-dd"_s)));
    }

    void envoiLimiteAuStockCharge() {
        // Castel has 5 in stock and Flag has none.
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 5});
        DonneesTest::produit({.nom = u"Flag"_s, .stock = 0});
        depot(u"A"_s);
        depot(u"B"_s);
        TransfertFormTab f(*service, impression, u"envoi"_s, u"produits"_s);
        // Two depots: none is chosen for the user.
        QVERIFY(!f.depotChoisi());
        // Asking for 6 when 5 are in stock is refused with a message, and nothing enters the cart.
        ajouter(f, u"Castel"_s, u"6"_s);
        QCOMPARE(f.dernierMessage(), u"Stock insuffisant pour « Castel » : 5 disponible(s)."_s);
        QVERIFY(f.panier().isEmpty());
        // Flag has no stock, so even 1 is refused.
        ajouter(f, u"Flag"_s, u"1"_s);
        QVERIFY(f.panier().isEmpty());
        ajouter(f, u"Castel"_s, u"0"_s);
        QCOMPARE(f.dernierMessage(), u"Quantité invalide"_s);
        // 4 of 5 is accepted, and the selection label goes back to its prompt.
        ajouter(f, u"Castel"_s, u"4"_s);
        QCOMPARE(f.libelleSelection()->text(), u"← Cliquer sur un produit"_s);
        // Plus past the stock is refused, minus at 1 does nothing.
        f.panier().first().edit->parentWidget()->findChild<QToolButton *>(u"plus"_s)->click();
        QCOMPARE(f.panier().first().quantite, 5.0);
        f.panier().first().edit->parentWidget()->findChild<QToolButton *>(u"plus"_s)->click();
        QCOMPARE(f.panier().first().quantite, 5.0);
        QCOMPARE(f.dernierMessage(), u"Stock insuffisant pour « Castel » : 5 disponible(s)."_s);

        // No depot has been chosen yet, so validation stops before the service is called.
        f._valider();
        QCOMPARE(f.dernierMessage(), u"Choisissez le dépôt destinataire"_s);
        f.choisirDepot(f.depots().first().id);
        // Another workstation took stock since the load: the service refuses, the cart stays.
        sql(u"UPDATE tarifs SET stock_actuel = 3 WHERE nom = 'Castel'"_s);
        f._valider();
        QCOMPARE(f.dernierMessage(),
                 u"Stock insuffisant pour « Castel » : 3 disponible(s), 5 demandé(s)."_s);
        QCOMPARE(f.panier().size(), 1);
        // Nothing was saved and no offer opened.
        QVERIFY(ouverts.isEmpty());
        QVERIFY(sql(u"SELECT id FROM transferts"_s).isEmpty());
    }

    void offreImprimeOuApercoit() {
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 5});
        depot(u"A"_s);
        // The form gets a parent window so that the snack bar lands on it and snack(&fenetre) can
        // find it.
        QWidget fenetre;
        TransfertFormTab f(*service, impression, u"envoi"_s, u"produits"_s, &fenetre);
        // "Imprimer le bon" without a printer says so.
        choixOffre = 2;
        ajouter(f, u"Castel"_s, u"1"_s);
        // The save itself succeeds before the print choice, which uses up TP-000001.
        f._valider();
        QCOMPARE(snack(&fenetre), u"Aucune imprimante détectée."_s);
        // "Aperçu" opens the preview titled after the note.
        choixOffre = 1;
        // The second save is TP-000002, and choosing preview records the preview's window title.
        ajouter(f, u"Castel"_s, u"1"_s);
        f._valider();
        QCOMPARE(ouverts.last(),
                 u"apercuBonTransfert: Aperçu — Transfert de produits N° TP-000002"_s);
    }

    // ---- histories ----

    void historiqueEnvois() {
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 50});
        const int idDepot = depot(u"Dépôt Nord"_s, u"Parakou"_s);
        Depot d;
        d.id = idDepot;
        d.nom = u"Dépôt Nord"_s;
        d.ville = u"Parakou"_s;
        ArticleTransfert a;
        a.id = castel;
        a.nom = u"Castel"_s;
        a.unite = u"casier"_s;
        // Three sends saved through the service: 10, 4 and 34.5 (1234.5 - 1200). They are numbered
        // TP-000001 to TP-000003.
        for (double q : {10.0, 4.0, 1234.5 - 1200})
            QVERIFY(service
                        ->enregistrer({u"envoi"_s,
                                       u"produits"_s,
                                       d,
                                       QDate::currentDate(),
                                       QString(),
                                       u"Koffi"_s,
                                       {{a, q}}})
                        .transfert);

        HistoriqueTransfertsTab h(*service, *auth, impression, u"envoi"_s);
        h.resize(1400, 800);
        // The newest note comes first, so row 0 is TP-000003.
        QCOMPARE(h.table()->rowCount(), 3);
        QCOMPARE(h.table()->item(0, 0)->text(), u"TP-000003"_s);
        QVERIFY(h.piedGauche()->text().startsWith(u"3 bon(s)     "_s));
        // The footer adds up the validated notes: 10 + 4 + 34.5 = 48.5, written with a decimal
        // comma.
        QCOMPARE(h.piedDroite()->text(), u"Quantité transférée (bons validés) : 48,5"_s);

        // The search by number, whatever the prefix.
        h.recherche()->setText(u"RP-2"_s);
        QTest::keyClick(h.recherche(), Qt::Key_Return);
        QCOMPARE(h.table()->rowCount(), 1);
        QCOMPARE(h.table()->item(0, 0)->text(), u"TP-000002"_s);
        h.recherche()->clear();
        // The search is cleared and the list reloaded, so all three notes come back before one is
        // selected.
        h._charger();

        // Given newest-first order, index 1 is TP-000002, the note of 4 units.
        h.selectionner(h.transferts().at(1).id);
        QVERIFY(h.detail());
        QCOMPARE(h.detail()->findChild<QLabel *>(u"numero"_s)->text(), u"N° TP-000002"_s);
        QVERIFY(h.detail()->findChild<QPushButton *>(u"annuler"_s));

        QString question;
        // The confirmation always says yes and keeps the question's text.
        h.confirmer = [&](const DialogConfirmation::Question &q) {
            question = q.texte;
            return true;
        };
        h.detail()->findChild<QPushButton *>(u"annuler"_s)->click();
        QVERIFY(question.contains(
            u"Bon N° TP-000002 — Dépôt Nord (Parakou)\n1 article(s), 4 unité(s)"_s));
        QVERIFY(question.contains(u"Prévenez le dépôt destinataire"_s));
        QCOMPARE(snack(&h), u"Transfert annulé"_s);
        // Cancelling puts the 4 units back: 50 - 48.5 + 4 = 5.5.
        QCOMPARE(stock(castel), 50 - 10 - 34.5);
        // Still selected, now cancelled.
        QVERIFY(h.selection() && h.selection()->estAnnule());
        QVERIFY(h.detail()
                    ->findChild<QLabel *>(u"ligneAnnulation"_s)
                    ->text()
                    .startsWith(u"Annulé le "_s));
        QVERIFY(!h.detail()->findChild<QPushButton *>(u"annuler"_s));
        QVERIFY(h.detail()->findChild<QPushButton *>(u"reimprimer"_s));
        // The cancelled note still counts in "3 bon(s)", but the quantity drops to 48.5 - 4 =
        // 44.5.
        QVERIFY(h.piedGauche()->text().startsWith(u"3 bon(s) dont 1 annulé(s)     "_s));
        QCOMPARE(h.piedDroite()->text(), u"Quantité transférée (bons validés) : 44,5"_s);

        // With the status on "Validé" the note leaves the list and the detail closes.
        h.choixStatut()->setCurrentIndex(1);
        h._charger();
        QCOMPARE(h.table()->rowCount(), 2);
        QVERIFY(!h.selection());
        QVERIFY(!h.detail());

        // The list document.
        QString fichier;
        QString lu;
        // The hook takes the preview instead of showing it. It keeps the file name and the text of
        // the PDF's first page.
        h.ouvrirApercu = [&](DialogApercuPdf &d) {
            fichier = d.nomFichierPdf();
            PdfLu pdf(d.pdf());
            lu = pdf.texte(0);
        };
        h.setPeriode(QDate(2026, 1, 1), QDate::currentDate());
        h._imprimerListe();
        // The file name is built from both ends of the period.
        QCOMPARE(fichier, u"transferts_2026-01-01_"_s +
                              QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u".pdf"_s);
        QVERIFY(lu.contains(u"HISTORIQUE DES TRANSFERTS"_s));

        // A start after the end: nothing, and no list to print.
        h.setPeriode(QDate::currentDate().addDays(1), QDate::currentDate());
        QCOMPARE(h.vide()->text(), u"Aucun transfert sur cette période"_s);
        QVERIFY(!h.boutonImprimerListe()->isEnabled());
    }

    void historiqueReceptionsEtDroits() {
        // Rights that allow previewing and reprinting a received note, but not cancelling it or
        // printing the list.
        connecter(u"[1410, 1411, 1413]"_s);
        Depot d;
        d.id = depot(u"Dépôt Nord"_s);
        d.nom = u"Dépôt Nord"_s;
        // A raw reception row with numero 1 and an origin note. The history shows it as RP-000001.
        sql(u"INSERT INTO transferts (sens, nature, numero, depot_id, depot_nom_cache, "
            "bon_origine) VALUES ('reception', 'produits', 1, :d, 'Dépôt Nord', 'TP-000012')"_s,
            {{u"d"_s, d.id}});
        HistoriqueTransfertsTab h(*service, *auth, impression, u"reception"_s);
        // Column 5 of the reception history holds the origin note.
        QCOMPARE(h.table()->horizontalHeaderItem(5)->text(), u"Bon d'origine"_s);
        QCOMPARE(h.table()->item(0, 5)->text(), u"TP-000012"_s);
        // 1414 missing: no list button.
        QVERIFY(h.boutonImprimerListe()->isHidden());
        h.selectionner(h.transferts().first().id);
        // 1411 cancels sent notes only; 1413 previews and reprints.
        QVERIFY(!h.detail()->findChild<QPushButton *>(u"annuler"_s));
        h.detail()->findChild<QPushButton *>(u"apercu"_s)->click();
        QCOMPARE(ouverts.last(),
                 u"apercuBonTransfert: Aperçu — Réception de produits N° RP-000001"_s);

        // The floating panel stays inside the list area.
        h.resize(1400, 800);
        h.show();
        // Floating mode moves the detail into a panel that is a child of the list area.
        h.setFlottant(true);
        PanneauFlottant *cadre = h.cadreDetail();
        QVERIFY(cadre->parentWidget() == h.zoneListe() && cadre->isVisible());
        // A move far outside is clamped so that the panel's left edge sits at the area's width
        // minus the detail's width minus 16.
        emit cadre->deplace(QPoint(5000, 5000));
        QCOMPARE(cadre->x(), h.zoneListe()->width() - h._largeurDetail() - 16);
        // Shrinking far below is clamped to a height of 260.
        emit cadre->redimensionne(-5000);
        QCOMPARE(cadre->height(), 260);
        cadre->findChild<QToolButton *>(u"fermerDetail"_s)->click();
        // QTRY keeps processing events until the detail is gone, since closing may only take
        // effect after events run.
        QTRY_VERIFY(!h.detail());
        QVERIFY(!h.selection());
        QVERIFY(!cadre->isVisible());
    }

    // Pictures of the tabs for a look by eye, only when KORVANEL_CAPTURES names a folder.
    void captures() {
        // Captures are taken only when the variable names a folder; otherwise the case is skipped.
        const QString dossier = qEnvironmentVariable("KORVANEL_CAPTURES");
        if (dossier.isEmpty())
            QSKIP("KORVANEL_CAPTURES not set");
        const int casier = DonneesTest::emballage({.nom = u"Casier 12"_s});
        const int castel = DonneesTest::produit({.nom = u"Castel Beer 65cl"_s,
                                                 .unite = u"casier"_s,
                                                 .stock = 40,
                                                 .emballageId = casier});
        // Products with zero and negative stock, so the pictures show those states as well.
        DonneesTest::produit({.nom = u"Coca-Cola 33cl"_s, .unite = u"pack"_s, .stock = 0});
        DonneesTest::produit({.nom = u"Flag"_s, .unite = u"casier"_s, .stock = -2});
        depot(u"Dépôt Nord"_s, u"Parakou"_s, u"97 00 00 00"_s);
        depot(u"Cave Sud"_s, u"Cotonou"_s);
        depot(u"Ancien entrepôt"_s, u"Bohicon"_s, QString(), false);
        Depot d;
        d.id = depot(u"Dépôt Est"_s, u"Porto-Novo"_s);
        d.nom = u"Dépôt Est"_s;
        ArticleTransfert a;
        a.id = castel;
        a.nom = u"Castel Beer 65cl"_s;
        a.unite = u"casier"_s;
        a.emballageId = casier;
        for (double q : {10.0, 4.0})
            service->enregistrer({u"envoi"_s,
                                  u"produits"_s,
                                  d,
                                  QDate::currentDate(),
                                  QString(),
                                  u"Koffi, RB 1234"_s,
                                  {{a, q}}});
        // The note with the smallest id is cancelled, so the history shows one cancelled note.
        service->annuler(sql(u"SELECT MIN(id) AS i FROM transferts"_s).first().first().toInt());

        // Each theme is combined with three widths, and the suffix keeps every picture's file name
        // apart.
        for (const bool sombre : {false, true}) {
            (sombre ? AppTheme::dark() : AppTheme::light()).apply();
            for (const int largeur : {900, 1280, 1600}) {
                const QString suffixe =
                    u"_%1_%2.png"_s.arg(largeur).arg(sombre ? u"sombre"_s : u"clair"_s);
                // The widget is resized and shown, given a short wait so the layout settles, then
                // grabbed to a PNG.
                auto prendre = [&](QWidget &w, const QString &nom, int hauteur) {
                    w.resize(largeur, hauteur);
                    w.show();
                    QTest::qWait(30);
                    w.grab().save(dossier + u"/"_s + nom + suffixe);
                };
                {
                    DepotsTab tab(*service, *auth);
                    tab.afficherInactifs()->setChecked(true);
                    prendre(tab, u"depots"_s, 600);
                }
                {
                    TransfertFormTab f(*service, impression, u"envoi"_s, u"produits"_s);
                    f.choisirDepot(f.depots().first().id);
                    ajouter(f, u"Castel Beer 65cl"_s, u"12"_s);
                    // Flag is selected last, so the picture shows the selection of a product with
                    // negative stock.
                    for (const ArticleTransfert &art : f.catalogue())
                        if (art.nom == u"Flag"_s)
                            f._selectionner(art);
                    prendre(f, u"form_envoi_produits"_s, 960);
                }
                {
                    TransfertFormTab f(*service, impression, u"reception"_s, u"emballages"_s);
                    prendre(f, u"form_reception_emballages"_s, 960);
                }
                {
                    HistoriqueTransfertsTab h(*service, *auth, impression, u"envoi"_s);
                    h.selectionner(h.transferts().last().id);
                    prendre(h, u"historique"_s, 700);
                    h.setFlottant(true);
                    prendre(h, u"historique_flottant"_s, 700);
                }
            }
        }
        // The light theme is restored so later cases measure with the theme initTestCase set.
        AppTheme::light().apply();
        // valeur is dereferenced without a check; the case assumes the read succeeded.
        const QList<Transfert> notes =
            *service->getTransferts({u"envoi"_s, QDate(2020, 1, 1), QDate::currentDate()}).valeur;
        ConfigCave c;
        c.nom = u"Cave du Port"_s;
        c.adresse = u"Rue 12"_s;
        c.ville = u"Cotonou"_s;
        c.telephone = u"21 00 00 00"_s;
        c.mentionsLegales = u"Merci de votre confiance"_s;
        auto ecrire = [&](const QString &nom, const QByteArray &pdf) {
            QFile f(dossier + u"/"_s + nom);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pdf);
        };
        ecrire(u"bon_a4.pdf"_s, TransfertPdf::genererBon(notes.first(), c));
        // The first note's PDF is written on A4 and the last one's on A5.
        c.formatFacture = u"A5"_s;
        ecrire(u"bon_a5_annule.pdf"_s, TransfertPdf::genererBon(notes.last(), c));
        ecrire(u"liste.pdf"_s,
               TransfertPdf::genererListe(c, FormatPdf::depuisNom(u"A4"_s), u"Du … au …"_s,
                                          u"HISTORIQUE DES TRANSFERTS"_s, notes));
    }

    // ---- the page ----

    // At 900 px every tab fits the window: the card narrows to what its content needs and
    // the page does not scroll sideways, the depots' "Nouveau dépôt" button whole.
    void tiennentA900_data() {
        // The tabs are given by their page indices (0, 1 and 5).
        QTest::addColumn<int>("onglet");
        QTest::newRow("dépôts") << 0;
        QTest::newRow("transfert de produits") << 1;
        QTest::newRow("historique des transferts") << 5;
    }
    void tiennentA900() {
        QFETCH(int, onglet);
        depot(u"Dépôt Nord"_s, u"Parakou"_s);
        ServicesPartages partages;
        partages.auth = auth.get();
        partages.parametres = parametres.get();
        partages.transferts = service.get();
        TransfertsScreen ecran(partages, onglet);
        // A small window, 900 by 556.
        ecran.resize(900, 556);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        QCOMPARE(ecran.ongletCourant(), onglet);
        auto *carte = ecran.contenu()->findChild<CarteTransfert *>();
        QVERIFY(carte);
        auto *defile = carte->findChild<QScrollArea *>();
        // QTRY waits for the layout to settle until no horizontal scrolling is left.
        QTRY_COMPARE(defile->horizontalScrollBar()->maximum(), 0);
        QVERIFY2(carte->carte()->width() <= defile->viewport()->width(),
                 qPrintable(QString::number(carte->carte()->width())));
        // Every visible button must end before the card's right edge and be at least as wide as
        // its size hint, so no label is clipped.
        for (auto *b : ecran.contenu()->findChildren<QPushButton *>()) {
            if (!b->isVisibleTo(&ecran))
                continue;
            const QRect r(b->mapTo(carte->carte(), QPoint(0, 0)), b->size());
            QVERIFY2(r.right() < carte->carte()->width() && b->width() >= b->sizeHint().width(),
                     qPrintable(b->objectName() + u" "_s + b->text()));
        }
        // Every tab stands whole inside the window, none behind scroll arrows.
        QTabBar *barre = ecran.onglets();
        // The tab bar lies inside the window, and every tab lies inside the bar.
        const QRect dansEcran(barre->mapTo(&ecran, QPoint(0, 0)), barre->size());
        QVERIFY(dansEcran.left() >= 0 && dansEcran.right() < ecran.width());
        for (int i = 0; i < barre->count(); ++i)
            QVERIFY2(barre->tabRect(i).right() < barre->width(), qPrintable(barre->tabText(i)));
    }

    // With room to spare in the depots' bar the search field widens to show its hint whole
    // beside its icon.
    void rechercheDepotsEntiere() {
        DepotsTab tab(*service, *auth);
        tab.resize(1280, 676);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QLineEdit *champ = tab.recherche();
        // The field must be at least 64 px wider than its hint's text, which leaves room for the
        // icon beside it.
        const int texte = champ->fontMetrics().horizontalAdvance(champ->placeholderText());
        QTRY_VERIFY2(champ->width() >= texte + 64,
                     qPrintable(u"%1 / %2"_s.arg(champ->width()).arg(texte)));
    }

    // A form's card stands whole in the window's height, its bottom edge in sight, and the
    // page does not scroll: only the lists inside it do.
    void formulaireTientEnHauteur_data() {
        QTest::addColumn<int>("onglet");
        QTest::addColumn<QSize>("taille");
        QTest::newRow("transfert de produits, 1280x720") << 1 << QSize(1280, 676);
        QTest::newRow("réception d'emballages, 1366x768") << 4 << QSize(1366, 724);
        QTest::newRow("réception de produits, 900x600") << 3 << QSize(900, 556);
    }
    void formulaireTientEnHauteur() {
        QFETCH(int, onglet);
        QFETCH(QSize, taille);
        // Five products fill the catalogue, so the lists have rows to lay out.
        for (int i = 0; i < 5; ++i)
            DonneesTest::produit({.nom = u"Produit %1"_s.arg(i), .stock = 10});
        ServicesPartages partages;
        partages.auth = auth.get();
        partages.parametres = parametres.get();
        partages.transferts = service.get();
        TransfertsScreen ecran(partages, onglet);
        ecran.resize(taille);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        auto *carte = ecran.contenu()->findChild<CarteTransfert *>();
        QVERIFY(carte);
        auto *defile = carte->findChild<QScrollArea *>();
        // The card's own scroll area must not scroll vertically once the layout settles.
        QTRY_COMPARE(defile->verticalScrollBar()->maximum(), 0);
        const QRect r(carte->carte()->mapTo(&ecran, QPoint(0, 0)), carte->carte()->size());
        // The card's bottom edge must fall inside the window's height.
        QVERIFY2(r.bottom() < ecran.height(),
                 qPrintable(u"%1 / %2"_s.arg(r.bottom()).arg(ecran.height())));
    }

    // ---- the server lost ----

    void sansServeur_data() {
        // Each row gives a tab and the text that tab shows when its list reads fine.
        QTest::addColumn<int>("onglet");
        QTest::addColumn<QString>("lu");
        QTest::newRow("dépôts") << int(TransfertsScreen::OngletDepots) << u"Dépôt Nord"_s;
        QTest::newRow("transfert produits")
            << int(TransfertsScreen::OngletTransfertProduits) << u"Castel"_s;
        QTest::newRow("réception emballages")
            << int(TransfertsScreen::OngletReceptionEmballages) << u"Casier 12"_s;
        QTest::newRow("historique transferts")
            << int(TransfertsScreen::OngletHistoriqueTransferts) << u"TP-000001"_s;
    }
    // A tab whose lists cannot be read says so, on "Actualiser" and where its lists would be,
    // never as a shop without depots or notes, and never with the server's address; once the
    // server answers again, "Actualiser" shows what it holds.
    void sansServeur() {
        QFETCH(int, onglet);
        QFETCH(QString, lu);
        // A crate, a product, a depot and one sent note, so every tab has something to show while
        // the server answers.
        const int casier = DonneesTest::emballage({.nom = u"Casier 12"_s});
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
            "VALUES (:e, 20, 0)"_s,
            {{u"e"_s, casier}});
        ArticleTransfert a;
        a.id = DonneesTest::produit({.nom = u"Castel"_s, .stock = 50});
        a.nom = u"Castel"_s;
        a.unite = u"casier"_s;
        Depot d;
        d.id = depot(u"Dépôt Nord"_s);
        d.nom = u"Dépôt Nord"_s;
        QVERIFY(service
                    ->enregistrer({u"envoi"_s,
                                   u"produits"_s,
                                   d,
                                   QDate::currentDate(),
                                   QString(),
                                   u"Koffi"_s,
                                   {{a, 2}}})
                    .transfert);
        ServicesPartages partages;
        partages.auth = auth.get();
        partages.parametres = parametres.get();
        partages.transferts = service.get();
        const QString attendu = u"Chargement impossible : serveur injoignable."_s;
        // The checks for a failed read. The snack gives the fixed message, no visible text starts
        // with "Aucun" or mentions the address or "inaccessible", and the list spot shows either
        // the data read before (listeLue) or the same message.
        const auto verifierEchec = [&](const TransfertsScreen &ecran, bool listeLue) {
            QCOMPARE(snack(&ecran), attendu);
            const QStringList textes = textesVisibles(ecran.contenu());
            for (const QString &t : textes) {
                QVERIFY2(!t.startsWith(u"Aucun"_s), qPrintable(t));
                QVERIFY2(!t.contains(u"127.0.0.1"_s) && !t.contains(u"inaccessible"_s),
                         qPrintable(t));
            }
            // A list never read says why it is missing; the depots read before stay.
            QVERIFY2(textes.contains(listeLue ? lu : attendu), qPrintable(textes.join(u" | "_s)));
        };

        // A copy of the real parameters with port 1, which the checks below expect to fail on
        // every read.
        ParametresConnexion coupe = TestDatabase::parametres();
        coupe.port = 1;
        {
            TransfertsScreen ecran(partages, onglet);
            ecran.resize(1366, 768);
            // The screen is built while the server answers, so it shows lu.
            QVERIFY(textesVisibles(ecran.contenu()).contains(lu));
            db().setParametres(coupe);
            ecran.contenu()->findChild<QToolButton *>(u"rafraichir"_s)->click();
            // The depots, names only, stay; a catalogue's stock of an earlier read goes, as
            // do the history's notes of the criteria asked before.
            verifierEchec(ecran, onglet == TransfertsScreen::OngletDepots);
            // QVERIFY inside the lambda only leaves the lambda, so the case is stopped here once a
            // check has failed.
            if (QTest::currentTestFailed())
                return;
        }
        // A screen built while cut off never read anything, so every tab, the depots tab included,
        // shows the message.
        TransfertsScreen ecran(partages, onglet);
        ecran.resize(1366, 768);
        verifierEchec(ecran, false);
        if (QTest::currentTestFailed())
            return;

        db().setParametres(TestDatabase::parametres());
        // With the server back, "Actualiser" shows the data again and removes the message.
        ecran.contenu()->findChild<QToolButton *>(u"rafraichir"_s)->click();
        const QStringList textes = textesVisibles(ecran.contenu());
        QVERIFY2(textes.contains(lu) && !textes.contains(attendu),
                 qPrintable(textes.join(u" | "_s)));
    }

    // The selection and the cart take their stock from each read of the catalogue: after a
    // failed one they show none and bound nothing (the save judges the stored stock); after
    // the next one, the stock another workstation left.
    void panierSuitLaLecture() {
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 50});
        depot(u"Dépôt Nord"_s);
        TransfertFormTab f(*service, impression, u"envoi"_s, u"produits"_s);
        // 50 out of a stock of 50, so "Stock après" shows 0.
        ajouter(f, u"Castel"_s, u"50"_s);
        const auto stockApres = [&] {
            return f.tablePanier()->item(0, f.tablePanier()->columnCount() - 2)->text();
        };
        QCOMPARE(stockApres(), u"0"_s);
        f._selectionner(f.catalogue().first());
        // The available count is the stock minus the cart: 50 - 50 = 0.
        QCOMPARE(f.libelleSelection()->text(), u"Castel   (disponible : 0)"_s);

        ParametresConnexion coupe = TestDatabase::parametres();
        coupe.port = 1;
        db().setParametres(coupe);
        // The failed read empties the catalogue. The cart line shows "—", and the selection goes
        // back to its prompt.
        f._charger();
        QVERIFY(f.catalogue().isEmpty());
        QCOMPARE(stockApres(), u"—"_s);
        QCOMPARE(f.libelleSelection()->text(), u"← Cliquer sur un produit"_s);
        // With no stock read, plus is not bounded: 50 becomes 51.
        f.panier().first().edit->parentWidget()->findChild<QToolButton *>(u"plus"_s)->click();
        QCOMPARE(f.panier().first().quantite, 51.0);

        db().setParametres(TestDatabase::parametres());
        // Another workstation's stock, 60, is read on the next load, and the cart keeps its 51, so
        // 60 - 51 = 9.
        sql(u"UPDATE tarifs SET stock_actuel = 60 WHERE nom = 'Castel'"_s);
        f._charger();
        QCOMPARE(stockApres(), u"9"_s);
        f._selectionner(f.catalogue().first());
        QCOMPARE(f.libelleSelection()->text(), u"Castel   (disponible : 9)"_s);
    }

    // A form's cart is the user's input: the page keeps it when the server comes back.
    void panierRetientLaPage() {
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 50});
        depot(u"Dépôt Nord"_s);
        ServicesPartages partages;
        partages.auth = auth.get();
        partages.parametres = parametres.get();
        partages.transferts = service.get();
        TransfertsScreen ecran(partages, TransfertsScreen::OngletTransfertProduits);
        auto *form = qobject_cast<TransfertFormTab *>(ecran.contenu());
        QVERIFY(form);
        // The screen's saisieEnCours property is true while the form's cart has lines.
        QVERIFY(!ecran.property("saisieEnCours").toBool());
        ajouter(*form, u"Castel"_s, u"2"_s);
        QVERIFY(ecran.property("saisieEnCours").toBool());
        // Removing the only line makes the cart empty again, and the flag drops.
        form->_retirer(0);
        QVERIFY(!ecran.property("saisieEnCours").toBool());
        ajouter(*form, u"Castel"_s, u"2"_s);
        // Another tab drops the form and its cart.
        ecran.setOnglet(TransfertsScreen::OngletDepots);
        QVERIFY(!ecran.property("saisieEnCours").toBool());
    }

    void ongletsSelonDroits_data() {
        // Each row gives the permission list, the page asked for, the tab labels expected and the
        // page expected to be current.
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<int>("initial");
        QTest::addColumn<QStringList>("onglets");
        QTest::addColumn<int>("courant");
        QTest::newRow("1405 et 1409, depuis l'historique")
            << u"[1405, 1409]"_s << 5
            << QStringList{u"Transfert produits"_s, u"Historique transferts"_s} << 5;
        // Page 0 is not allowed, so the screen opens the first allowed page, page 1.
        QTest::newRow("onglet non permis: le premier")
            << u"[1405, 1409]"_s << 0
            << QStringList{u"Transfert produits"_s, u"Historique transferts"_s} << 1;
        // With no transfer right, only the history tab remains, and the current page is 5.
        QTest::newRow("aucun droit")
            << u"[1]"_s << 3 << QStringList{u"Historique transferts"_s} << 5;
    }
    void ongletsSelonDroits() {
        QFETCH(QString, permissions);
        QFETCH(int, initial);
        QFETCH(QStringList, onglets);
        QFETCH(int, courant);
        connecter(permissions);
        ServicesPartages partages;
        partages.auth = auth.get();
        partages.parametres = parametres.get();
        partages.transferts = service.get();
        // The tab bar's labels are compared in order with the expected list.
        TransfertsScreen ecran(partages, initial);
        QStringList labels;
        for (int i = 0; i < ecran.onglets()->count(); ++i)
            labels << ecran.onglets()->tabText(i);
        QCOMPARE(labels, onglets);
        // ongletCourant gives the page index, not the position in the bar: it is 5 while the bar
        // holds only two tabs.
        QCOMPARE(ecran.ongletCourant(), courant);
        if (onglets.size() > 1) {
            // Leaving a form drops it; coming back builds it afresh.
            QPointer<QWidget> avant = ecran.contenu();
            // It leaves for the other allowed page, 5 when the form is the first tab, and then
            // comes back to the form.
            ecran.setOnglet(onglets.first() == u"Transfert produits"_s ? 5 : 0);
            ecran.setOnglet(1);
            QVERIFY(!avant || avant != ecran.contenu());
        }
    }
};

// QTEST_MAIN creates the application and runs each slot in turn. The moc include is needed because
// a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTransfertsEcrans)
#include "test_transferts_ecrans.moc"
