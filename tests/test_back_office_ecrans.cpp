// The register's back-office pages against the real server, driven offscreen: the bank
// deposits (filters, form, correction, delete confirmation), the daily report (sections,
// day choice, the saved PDF) and the expenses (kind filter, dialog and its checks, the lock,
// delete confirmation), with their three PDFs read back.
#include "core/utils/formatters.h"
#include "core/widgets/action_document.h"
#include "core/widgets/carte_section.h"
#include "core/widgets/label_elide.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/table_liste.h"
#include "platform/platform_registry.h"
#include "screens/caisse/choix_mode_reglement.h"
#include "screens/caisse/depenses_caisse_screen.h"
#include "screens/caisse/depenses_pdf.h"
#include "screens/caisse/dialog_depense.h"
#include "screens/caisse/dialog_form_versement.h"
#include "screens/caisse/rapport_journalier_pdf.h"
#include "screens/caisse/rapport_journalier_tab.h"
#include "screens/caisse/tableau_bordure.h"
#include "screens/caisse/versement_bancaire_screen.h"
#include "screens/caisse/versements_bancaires_pdf.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/caisse/depenses_service.h"
#include "services/caisse/rapport_journalier_service.h"
#include "services/caisse/versement_bancaire_service.h"
#include "services/parametres/parametres_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/fake_url_launcher.h"
#include "support/pdf_lu.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// Every helper and test goes through this one shared test database service, so the services under
// test and the direct SQL below read and write the same base that init() empties before each test.
DatabaseService &db() {
    return TestDatabase::service();
}

// Runs one statement with its named bindings and returns the id of the inserted row, so a bank's
// id can feed its account's insert; callers ignore the result for statements that insert nothing.
qint64 inserer(const QString &sql, const QVariantMap &valeurs = {}) {
    return db().query(sql, valeurs).lastInsertId;
}

// Reads the most recent message a screen or dialog showed: the last SnackBar found among its
// children. With no bar it gives an empty string, so a QCOMPARE against a message fails instead of
// touching a null pointer.
QString snack(const QWidget *ecran) {
    const auto bars = ecran->findChildren<SnackBar *>();
    return bars.isEmpty() ? QString() : bars.last()->texte();
}

// Text of one cell, or an empty string when the item does not exist, so a check on a row that is
// not there fails by comparison rather than by dereferencing null.
QString cellule(const TableListe *t, int ligne, int colonne) {
    const QTableWidgetItem *i = t->item(ligne, colonne);
    return i ? i->text() : QString();
}

// The PDF a screen's document action would preview, built in the format it opens with.
struct Capture {
    // Text passed to the action's choisir hook, which the tests check begins with the row count.
    QString question;
    QByteArray pdf;
    // File name proposed for the document, checked by prefix only.
    QString nom;
    // Set only by the preview path; the direct print path leaves format and paysage at their
    // defaults.
    QString format;
    bool paysage = false;
};
// Replaces the action's three hooks so nothing is shown or printed and everything lands in c. The
// lambdas hold c by reference, so c must outlive any later use of the action; in each test both
// live in the same function. With the default choix "apercu", the action takes its preview path.
void capturer(ActionDocument *action, Capture &c, const QString &choix = u"apercu"_s) {
    action->choisir = [&c, choix](const QString &texte, const QString &) {
        c.question = texte;
        return choix;
    };
    // Builds the PDF again from the document with its own format and orientation and ignores the
    // bytes passed in, so the captured file is the one a preview would open in.
    action->montrerApercu = [&c](const DocumentImprimable &d, const QByteArray &) {
        c.pdf = d.construire(d.format, d.paysage);
        c.nom = d.nomFichier;
        c.format = d.format;
        c.paysage = d.paysage;
    };
    // The direct print path hands over ready bytes and a name only, which is why rapportJournalier
    // checks just nom and pdf after it.
    action->imprimerDirectement = [&c](const QByteArray &pdf, const QString &nom) {
        c.pdf = pdf;
        c.nom = nom;
    };
}

// Without any blank: the reader cuts some right-aligned texts into single glyphs.
QString compact(QString texte) {
    // Every kind of whitespace is dropped, not only the blanks inside numbers: "Total : 52 500
    // FCFA" becomes "Total:52500FCFA", matching however the reader split or spaced the glyphs.
    texte.removeIf([](QChar c) { return c.isSpace(); });
    return texte;
}

// Both sides are compacted, so spacing never matters. A consequence is that "Rue 12 -" also
// matches "Rue12-", which lets depensesA5 catch a trailing dash however it is spaced.
bool contient(const QString &texte, const QString &attendu) {
    return compact(texte).contains(compact(attendu));
}

// All pages' text of a PDF held in memory, as PdfLu extracts it.
QString toutLeTexte(const QByteArray &pdf) {
    return PdfLu(pdf).toutLeTexte();
}

} // namespace

// QtTest runs initTestCase once, then init before each private slot. A *_data slot runs its test
// once per row.
class TestBackOfficeEcrans : public QObject {
    Q_OBJECT

    FakeUrlLauncher _lanceur;

private slots:
    // The fake launcher is registered once for the whole run, so a saved report that would be
    // opened is only recorded in _lanceur.ouvertes.
    void initTestCase() {
        TestDatabase::preparer(u"back_office_ecrans"_s);
        PlatformRegistry::instance().registerUrlLauncher(&_lanceur);
    }
    // Starting each test from an empty base and an empty list of opened URLs is what lets
    // compter() and ouvertes.size() be compared to absolute counts.
    void init() {
        TestDatabase::vider();
        _lanceur.ouvertes.clear();
    }

    // The setup has SGBCI with one account and BICICI with none, plus one cheque deposit of 70000
    // to BICICI dated two days back, recorded before the screen exists.
    void versementsBancaires() {
        const qint64 sgbci = inserer(u"INSERT INTO banques (nom) VALUES ('SGBCI')"_s);
        const qint64 compte = inserer(u"INSERT INTO comptes_bancaires (banque_id, intitule, "
                                      "numero_compte) VALUES (:b, 'Courant', 'CI-001')"_s,
                                      {{u"b"_s, sgbci}});
        const qint64 bicici = inserer(u"INSERT INTO banques (nom) VALUES ('BICICI')"_s);
        AuthService auth(db());
        SessionTest::ouvrir(auth, {.nom = u"Yao"_s, .role = u"gerant"_s});
        ParametresService parametres(db(), auth);
        // The cheque is turned off after the settings service is built. The form opened below must
        // still leave it out for new deposits, but offer it again when correcting one already
        // recorded by cheque.
        db().query(u"UPDATE caves SET cheque_actif = 0"_s);
        VersementBancaireService service(db(), auth);
        inserer(u"INSERT INTO versements_bancaires (date, banque_id, montant, mode) VALUES "
                "(CURDATE() - INTERVAL 2 DAY, :b, 70000, 'cheque')"_s,
                {{u"b"_s, bicici}});

        VersementBancaireScreen ecran(service, parametres);
        // _init fills the bank filter and loads the list: one deposit, and three bank choices
        // counting "Toutes".
        ecran._init();
        QCOMPARE(ecran.versements().size(), 1);
        QCOMPARE(ecran.choixBanque()->count(), 3); // "Toutes" and the two banks
        // The account filter stays disabled while no single bank is chosen.
        QVERIFY(!ecran.choixCompte()->isEnabled());

        // A new deposit through the form: the first bank and its first account.
        ecran.executerFormulaire = [](DialogFormVersement &f) {
            // QCOMPARE and QVERIFY return from the enclosing function on failure. The checks sit
            // in an immediately called void lambda so a failure ends the steps, and the outer
            // lambda still returns a bool (false, as the dialog was not accepted).
            [&] {
                QCOMPARE(f.choixBanque()->currentText(), u"BICICI"_s);
                QVERIFY(!f.enregistrer()->isEnabled());
                // setCurrentIndex does not emit activated, which Qt reserves for user choices, so
                // the test emits it itself to run the form's reaction to a bank change.
                f.choixBanque()->setCurrentIndex(1);
                emit f.choixBanque()->activated(1);
                // isVisibleTo(&f) asks whether the account field would show inside the dialog,
                // which is never actually shown here.
                QVERIFY(f.champCompte()->isVisibleTo(&f));
                QCOMPARE(f.choixCompte()->currentText(), u"CI-001"_s);
                // The cheque is switched off in the settings.
                QCOMPARE(f.choixMode()->findData(u"cheque"_s), -1);
                // Typed key by key so the field's grouping runs as for a user: "125000" reads "125
                // 000".
                QTest::keyClicks(f.montant(), u"125000"_s);
                QCOMPARE(f.montant()->text(), u"125 000"_s);
                // Leading and trailing blanks plus an apostrophe; the list later shows the
                // reference trimmed, with the apostrophe intact.
                f.reference()->setText(u"  Bordereau l'agence "_s);
                f.enregistrer()->click();
            }();
            return f.result() == QDialog::Accepted;
        };
        ecran._ouvrirFormulaire();
        // Row 0 is the new deposit, with its SGBCI account and trimmed reference; row 1 is the
        // earlier cheque, still labelled "Chèque". The total is 125000 + 70000 = 195000.
        QCOMPARE(snack(&ecran), u"Versement enregistre"_s);
        QCOMPARE(ecran.versements().size(), 2);
        QCOMPARE(cellule(ecran.table(), 0, 2), u"CI-001"_s);
        QCOMPARE(cellule(ecran.table(), 0, 5), u"Bordereau l'agence"_s);
        QCOMPARE(cellule(ecran.table(), 1, 3), u"Chèque"_s);
        QCOMPARE(ecran.total()->text(), Formatters::montant(195000));

        // A correction keeps the switched-off mode it was recorded in.
        ecran.executerFormulaire = [](DialogFormVersement &f) {
            [&] {
                // The correction opens on the cheque deposit: its mode is preselected and offered
                // even though the settings switch it off, and the amount shows as the plain
                // "70000".
                QCOMPARE(f.mode(), u"cheque"_s);
                QVERIFY(f.choixMode()->findData(u"cheque"_s) >= 0);
                QCOMPARE(f.montant()->text(), u"70000"_s);
                f.montant()->setText(u"80000"_s);
                f.enregistrer()->click();
            }();
            return f.result() == QDialog::Accepted;
        };
        ecran._ouvrirModifier(ecran.versements()[1]);
        QCOMPARE(snack(&ecran), u"Versement modifié"_s);
        // reel() comes from the included test support; it reads the stored amount, which must now
        // be 80000.
        QCOMPARE(reel(u"SELECT montant FROM versements_bancaires WHERE mode = 'cheque'"_s),
                 80000.0);

        // The field shows whole amounts: a correction of the reference alone keeps the cents
        // of the amount its user did not touch.
        db().query(u"UPDATE versements_bancaires SET montant = 80000.50 WHERE mode = 'cheque'"_s);
        // Reloaded so the screen's copy carries 80000.50. The field shows only "80000", and saving
        // with just the reference changed must leave the stored 80000.50 untouched.
        ecran._charger();
        ecran.executerFormulaire = [](DialogFormVersement &f) {
            [&] {
                QCOMPARE(f.montant()->text(), u"80000"_s);
                f.reference()->setText(u"Bordereau 7"_s);
                f.enregistrer()->click();
            }();
            return f.result() == QDialog::Accepted;
        };
        ecran._ouvrirModifier(ecran.versements()[1]);
        QCOMPARE(snack(&ecran), u"Versement modifié"_s);
        // Amount and reference joined in one string, so a single comparison shows the cents kept
        // and the new reference saved together.
        QCOMPARE(valeur(u"SELECT CONCAT(montant, '|', reference) FROM versements_bancaires "
                        "WHERE mode = 'cheque'"_s)
                     .toString(),
                 u"80000.50|Bordereau 7"_s);
        // Set back to a whole 80000, so the list and the PDF below total 125000 + 80000 = 205000.
        db().query(u"UPDATE versements_bancaires SET montant = 80000 WHERE mode = 'cheque'"_s);
        ecran._charger();

        // Filters only apply on "Actualiser"; a bank clears the account.
        ecran.setBanque(int(sgbci));
        // Choosing a bank enables the account filter. The setters change only the filters; the
        // list keeps two rows until _charger runs.
        QVERIFY(ecran.choixCompte()->isEnabled());
        ecran.setCompte(int(compte));
        QCOMPARE(ecran.versements().size(), 2);
        ecran._charger();
        // Filtered on SGBCI's account, only the new deposit remains. Passing nullopt returns to
        // "Toutes", which disables the account filter again.
        QCOMPARE(ecran.versements().size(), 1);
        ecran.setBanque(std::nullopt);
        QVERIFY(!ecran.choixCompte()->isEnabled());
        ecran._charger();

        // The list printout.
        Capture c;
        // With the default "apercu" answer the capture comes from the preview path, so nom, format
        // and paysage are all filled.
        capturer(ecran.document(), c);
        ecran._imprimerListe();
        QVERIFY(c.question.startsWith(u"2 versement(s) — "_s));
        QVERIFY(c.nom.startsWith(u"VersementsBancaires_"_s));
        QVERIFY(c.paysage);
        PdfLu lu(c.pdf);
        QVERIFY(lu.pret());
        // Page 0 wider than it is tall confirms the landscape orientation the capture reported.
        QVERIFY(lu.taille(0).width() > lu.taille(0).height());
        const QString texte = toutLeTexte(c.pdf);
        // The expected texts include the cave name from the test data and the total 205000, each
        // checked through contient so spacing inside numbers does not matter.
        for (const QString &attendu :
             {u"CAVE DE TEST"_s, u"VERSEMENTS BANCAIRES"_s, u"SGBCI"_s, u"CI-001"_s, u"Chèque"_s,
              u"TOTAL"_s, u"2 versement(s)"_s, Formatters::nombre(205000)})
            QVERIFY2(contient(texte, attendu), qPrintable(attendu));

        // Deleting asks first; "Annuler" keeps it, "Supprimer" removes it and says so.
        QString question;
        // Answering false stands for "Annuler". The question names the amount and the bank, and
        // the table still counts two rows.
        ecran.confirmer = [&](const QString &t) {
            question = t;
            return false;
        };
        ecran._confirmerSupprimer(ecran.versements()[0]);
        QVERIFY(question.startsWith(u"Supprimer le versement de "_s));
        QVERIFY(question.contains(u" vers SGBCI du "_s));
        QCOMPARE(compter(u"versements_bancaires"_s), 2);
        ecran.confirmer = [](const QString &) { return true; };
        // A copy is taken before deletion so the very same deposit can be passed again after it
        // has left the list.
        const VersementBancaire cible = ecran.versements()[0];
        ecran._confirmerSupprimer(cible);
        QCOMPARE(snack(&ecran), u"Versement supprimé"_s);
        QCOMPARE(compter(u"versements_bancaires"_s), 1);
        // The same deposit again: gone, and said.
        ecran._confirmerSupprimer(cible);
        // Deleting a deposit that no longer exists does not fail silently: the snack says it
        // "n'existe plus".
        QVERIFY(snack(&ecran).contains(u"n'existe plus"_s));
    }

    // No bank exists, so the form is never opened: the hook stays uncalled, a snack asks for a
    // bank, and with an empty list the print button is disabled.
    void versementSansBanque() {
        AuthService auth(db());
        SessionTest::ouvrir(auth, {.role = u"gerant"_s});
        ParametresService parametres(db(), auth);
        VersementBancaireService service(db(), auth);
        VersementBancaireScreen ecran(service, parametres);
        ecran._init();
        bool ouvert = false;
        // The assignment both records the call and returns true, as an accepted form would.
        ecran.executerFormulaire = [&](DialogFormVersement &) { return ouvert = true; };
        ecran._ouvrirFormulaire();
        QVERIFY(!ouvert);
        QCOMPARE(snack(&ecran), u"Aucune banque disponible. Veuillez en creer une."_s);
        QVERIFY(!ecran.boutonImprimer()->isEnabled());
    }

    // The report takes the card's whole width and its figures, and the deposits' amounts,
    // read whole: on a laptop as in a 900 px window.
    void montantsEntiers_data() {
        // Two window widths: 1366, a common laptop screen, and 900.
        QTest::addColumn<int>("largeur");
        QTest::newRow("1366") << 1366;
        QTest::newRow("900") << 900;
    }
    void montantsEntiers() {
        QFETCH(int, largeur);
        // The report and the deposit screen get the window width less 48: 1318 px for the 1366
        // row, 852 px for the 900 row.
        const int carte = largeur - 48;
        const int casier = DonneesTest::emballage({.nom = u"Casier 12"_s});
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .emballageId = casier});
        const QString maintenant = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        // Closed now so it counts on today's report: 200 Castel at 7220 gives 1444000, of which
        // 1000000 is paid. These are large figures for the columns to fit.
        const qint64 f = inserer(u"INSERT INTO folios (client_nom_cache, montant_total, "
                                 "montant_paye, date_fermeture) VALUES ('Hôtel du Lac', 1444000, "
                                 "1000000, :d)"_s,
                                 {{u"d"_s, maintenant}});
        inserer(u"INSERT INTO folio_lignes (folio_id, boisson_id, type, description, quantite, "
                "prix_unitaire, montant) VALUES (:f, :p, 'boisson', 'Castel', 200, 7220, "
                "1444000)"_s,
                {{u"f"_s, f}, {u"p"_s, castel}});
        // 200 crates delivered and 150 returned, giving the packaging columns three-digit values.
        inserer(u"INSERT INTO folio_emballages (folio_id, emballage_id, qte_livree, qte_rendue) "
                "VALUES (:f, :e, 200, 150)"_s,
                {{u"f"_s, f}, {u"e"_s, casier}});
        const qint64 banque = inserer(u"INSERT INTO banques (nom) VALUES ('Ecobank Bénin')"_s);
        // A long account number, to see whether its column gives room on a wide window.
        const qint64 compte = inserer(u"INSERT INTO comptes_bancaires (banque_id, intitule, "
                                      "numero_compte) VALUES (:b, 'Courant', "
                                      "'BJ066 01001 000123456789 12')"_s,
                                      {{u"b"_s, banque}});
        // A deposit today of 12300000, whose formatted amount must fit its column.
        inserer(u"INSERT INTO versements_bancaires (date, banque_id, compte_bancaire_id, montant, "
                "mode) VALUES (CURDATE(), :b, :c, 12300000, 'virement')"_s,
                {{u"b"_s, banque}, {u"c"_s, compte}});
        AuthService auth(db());
        SessionTest::ouvrir(auth, {.nom = u"Kouassi"_s, .role = u"gerant"_s});
        ParametresService parametres(db(), auth);
        RapportJournalierService service(db());
        CaisseService caisse(db(), auth);
        RapportJournalierTab tab(service, caisse, parametres, auth);
        // Shown and exposed so the layouts assign real widths; without a window the widths the
        // checks read would not reflect the window width.
        tab.resize(carte, 700);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab._charger();
        tab._chargerStock();
        QCOMPARE(tab.cartes().size(), 5);
        // True when every label in the report's tables that is not left-aligned shows its full
        // text, meaning no figure is elided. Left-aligned labels such as names may still be cut.
        const auto chiffresEntiers = [&tab] {
            for (const auto *t : tab.findChildren<TableauBordure *>())
                for (const auto *c : t->findChildren<LabelElide *>())
                    if (!(c->alignment() & Qt::AlignLeft) && c->text() != c->complet())
                        return false;
            return true;
        };
        // No narrow column in the middle of a laptop's screen; checked once laid out.
        QTRY_VERIFY2(tab.cartes()[1]->width() > carte - 80,
                     qPrintable(QString::number(tab.cartes()[1]->width())));
        // QTRY_* retries until layout settles or the QtTest timeout runs out, as widths are
        // applied after events are processed.
        QTRY_VERIFY(chiffresEntiers());

        VersementBancaireService versements(db(), auth);
        VersementBancaireScreen ecran(versements, parametres);
        ecran.resize(carte, 650);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        ecran._init();
        // The screen's one list table; its row appears once loading has run, hence the QTRY wait.
        auto *table = ecran.findChild<TableListe *>();
        QTRY_COMPARE(table->rowCount(), 1);
        // Column 4 holds the amount. Its width must take the text drawn in a bold font plus 8 px,
        // so the figure stays whole in either weight.
        const int montant = 4;
        const QString texte = table->item(0, montant)->text();
        QFont gras = table->font();
        gras.setBold(true);
        QTRY_VERIFY2(table->columnWidth(montant) >= QFontMetrics(gras).horizontalAdvance(texte) + 8,
                     qPrintable(texte));
        // On a laptop the account number reads whole too, the short columns giving way.
        const int colCompte = 2;
        const QString numero = table->item(0, colCompte)->text();
        QCOMPARE(numero, u"BJ066 01001 000123456789 12"_s);
        // The account number must fit whole only on the 1366 row. At 900 px it may be elided, so
        // only its text is checked there.
        if (largeur >= 1280)
            QVERIFY2(table->columnWidth(colCompte) >=
                         QFontMetrics(table->font()).horizontalAdvance(numero) + 8,
                     qPrintable(QString::number(table->columnWidth(colCompte))));
        // Each heading stands where its column's values stand.
        for (int c = 0; c < table->columnCount() - 1; ++c)
            QCOMPARE(table->horizontalHeaderItem(c)->textAlignment() & Qt::AlignHorizontal_Mask,
                     table->item(0, c)->textAlignment() & Qt::AlignHorizontal_Mask);
    }

    // Fixture figures: folio total 16000 with 10000 paid leaves 6000 unpaid, from 10 Castel and 6
    // Flag at 1000. There are 16 crates delivered and 12 returned. A card packaging sale of 3000
    // with 1000 paid leaves 2000 unpaid.
    void rapportJournalier() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .emballageId = casier});
        const int flag = DonneesTest::produit({.nom = u"Flag"_s, .emballageId = casier});
        const QString maintenant = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        const qint64 f = inserer(u"INSERT INTO folios (client_nom_cache, montant_total, "
                                 "montant_paye, date_fermeture) VALUES ('Awa', 16000, 10000, :d)"_s,
                                 {{u"d"_s, maintenant}});
        for (const auto &[p, nom, qte] :
             {std::tuple{castel, u"Castel"_s, 10}, std::tuple{flag, u"Flag"_s, 6}})
            inserer(u"INSERT INTO folio_lignes (folio_id, boisson_id, type, description, "
                    "quantite, prix_unitaire, montant) VALUES (:f, :p, 'boisson', :n, :q, 1000, "
                    ":m)"_s,
                    {{u"f"_s, f}, {u"p"_s, p}, {u"n"_s, nom}, {u"q"_s, qte}, {u"m"_s, qte * 1000}});
        inserer(u"INSERT INTO folio_emballages (folio_id, emballage_id, qte_livree, qte_rendue) "
                "VALUES (:f, :e, 16, 12)"_s,
                {{u"f"_s, f}, {u"e"_s, casier}});
        inserer(u"INSERT INTO ventes_emballages (mode_paiement, montant_total, montant_paye) "
                "VALUES ('carte', 3000, 1000)"_s);

        AuthService auth(db());
        SessionTest::ouvrir(auth, {.nom = u"Kouassi"_s, .prenom = u"Ama"_s, .role = u"gerant"_s});
        ParametresService parametres(db(), auth);
        RapportJournalierService service(db());
        CaisseService caisse(db(), auth);
        RapportJournalierTab tab(service, caisse, parametres, auth);
        // The PDF button stays hidden until data has been loaded.
        QVERIFY(!tab.boutonPdf()->isVisibleTo(&tab));
        tab._charger();
        tab._chargerStock();
        QVERIFY(tab.data());
        QVERIFY(tab.boutonPdf()->isVisibleTo(&tab));
        QCOMPARE(tab.cartes().size(), 5);
        // Card 0 sums the drink lines: two products, 10000 + 6000 = 16000.
        QCOMPARE(tab.cartes()[0]->resume(),
                 u"2 produit(s) — Total : "_s + Formatters::montant(16000));
        // The 12 returned crates once, on the first line of the type: the columns add up.
        const auto *boissons = tab.cartes()[0]->findChild<TableauBordure *>();
        // Castel's row carries the 12 in column 2 and Flag's row shows 0 there. Flag's 6 sits in
        // column 3 while Castel's is 0, so each column adds up without the crates counted twice.
        QCOMPARE(boissons->texte(1, 2), u"12"_s);
        QCOMPARE(boissons->texte(1, 3), u"0"_s);
        QCOMPARE(boissons->texte(2, 2), u"0"_s);
        QCOMPARE(boissons->texte(2, 3), u"6"_s);
        // The unpaid packaging sale in an unlabelled mode; one credit entry each.
        QCOMPARE(tab.cartes()[3]->resume(),
                 u"2 entrée(s) — Total impayé : "_s + Formatters::montant(8000));
        // The mode appears as stored, "carte", with no label, in the last table of card 2.
        const auto tables = tab.cartes()[2]->findChildren<TableauBordure *>();
        QCOMPARE(tables.last()->texte(1, 0), u"carte"_s);
        // Credits: the folio's 6000 and the packaging sale's 2000 make two entries and 8000
        // unpaid. The last card starts by counting from the last closing.
        QVERIFY(tab.cartes()[4]->resume().startsWith(u"Depuis le dernier arrêt — 2"_s));

        // A day without sales: every section says so, the stock check stays.
        tab.choisirDate = [](const QDate &) { return QDate(2021, 1, 4); };
        // _choisirDate takes its day from the hook, here a date with no data in the base, and
        // reloads the sections for it.
        tab._choisirDate();
        QCOMPARE(tab.date().date(), QDate(2021, 1, 4));
        QCOMPARE(tab.cartes()[3]->resume(), u"Aucun crédit ce jour"_s);
        // Empty-section labels are found by their object name "videSection". Four come back, as
        // the stock-check card has none.
        QStringList vides;
        for (CarteSection *c : tab.cartes())
            for (QLabel *l : c->findChildren<QLabel *>(u"videSection"_s))
                vides << l->text();
        QCOMPARE(vides,
                 (QStringList{u"Aucune vente de boissons ce jour"_s, u"Aucune vente ce jour"_s,
                              u"Aucune vente d'emballages ce jour"_s,
                              u"Aucun crédit accordé ce jour"_s}));

        // "Imprimer" goes straight to the printer.
        Capture imprime;
        // The capture keeps the default answer, yet _imprimerPdf goes through the direct print
        // path. The name carries the day as dd-MM-yyyy.
        capturer(tab.document(), imprime);
        tab._imprimerPdf();
        QVERIFY(imprime.nom.startsWith(u"Rapport_04-01-2021"_s));
        QVERIFY(contient(toutLeTexte(imprime.pdf), u"Aucune vente de boissons"_s));

        // Back to today, then the PDF saved in the reports folder and opened.
        tab.setDate(QDateTime::currentDateTime());
        QTemporaryDir dossier;
        // The hook gives a folder that does not exist yet under the temporary directory; the
        // export must create it, save, open the file once and report the path.
        tab.dossierRapports = [&] { return dossier.filePath(u"KORVANEL/Rapports"_s); };
        const QString chemin = tab._exporterPdf();
        QVERIFY(QFileInfo(chemin).fileName().startsWith(u"Rapport_"_s));
        QCOMPARE(_lanceur.ouvertes.size(), 1);
        QVERIFY(snack(&tab).startsWith(u"Fichier enregistré : "_s));
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        // The saved file is read back from disk, not from the export's own return.
        const QString texte = toutLeTexte(fichier.readAll());
        for (const QString &attendu :
             {u"RAPPORT JOURNALIER"_s, u"Agent : Ama Kouassi"_s, u"BOISSONS VENDUES"_s,
              u"CLIENTS DU JOUR"_s, u"Awa"_s, u"VENTES D'EMBALLAGES"_s, u"VÉRIFICATION STOCK"_s,
              u"Imprimé le "_s})
            QVERIFY2(contient(texte, attendu), qPrintable(attendu));
        // The credits stay on the page only.
        QVERIFY(!texte.contains(u"CRÉDITS"_s));

        // A folder that cannot be made: an error, nothing opened.
        QFile bloque(dossier.filePath(u"fichier"_s));
        // A plain file named "fichier" means "fichier/Rapports" cannot be created as a directory.
        QVERIFY(bloque.open(QIODevice::WriteOnly));
        bloque.close();
        tab.dossierRapports = [&] { return dossier.filePath(u"fichier/Rapports"_s); };
        // On failure the export returns an empty path and reports the error. The launcher count
        // stays 1, so nothing was opened.
        QVERIFY(tab._exporterPdf().isEmpty());
        QVERIFY(snack(&tab).startsWith(u"Impossible d'enregistrer le rapport"_s));
        QCOMPARE(_lanceur.ouvertes.size(), 1);
    }

    // The A5 PDF is built straight from arguments, with no screen. One client has two packaging
    // rows and there is no drink sale.
    void rapportA5() {
        RapportJournalierPdfArgs a;
        a.config.formatFacture = u"A5"_s;
        a.data.date = QDate(2026, 3, 10);
        LigneClientJour c{u"Koné"_s, 2, 5000, 5000, {{u"Casier"_s, 3, 1}, {u"Palette"_s, 1, 0}}};
        a.data.clients = {c};
        PdfLu lu(construireRapportJournalierPdf(a));
        QVERIFY(lu.pret());
        // The first page's width must be within one point of 419.53, the A5 format set above.
        QVERIFY(qAbs(lu.taille(0).width() - 419.53) < 1);
        const QString t = lu.texte(0);
        QVERIFY(t.contains(u"Aucune vente de boissons"_s));
        QVERIFY(t.contains(u"Palette"_s));
        // The client's name appears once although the client has two packaging rows.
        QCOMPARE(t.count(u"Koné"_s), 1);
    }

    void depenses() {
        const int c = DonneesTest::caisse();
        AuthService auth(db());
        SessionTest::ouvrir(auth, {.nom = u"Yao"_s, .role = u"gerant"_s, .caisseId = c});
        ParametresService parametres(db(), auth);
        // Mobile money is turned off, so the expense dialog must not offer it.
        db().query(u"UPDATE caves SET mobile_money_actif = 0"_s);
        DepensesService service(db(), auth);
        // An accounting expense of 50000 today, present before the screen loads.
        inserer(u"INSERT INTO depenses (date, description, type, montant) VALUES "
                "(CURDATE(), 'Loyer', 'comptable', 50000)"_s);

        DepensesCaisseScreen ecran(service, parametres);
        ecran._charger();
        QCOMPARE(ecran.depenses().size(), 1);
        QVERIFY(ecran.boutonNouvelle()->isEnabled());

        // The dialog: both kinds, till first; its checks; then a stored till expense.
        ecran.executerDialog = [](DialogDepense &d) {
            // The same void-lambda pattern: both kinds are offered, the till kind comes first, and
            // mobile money is absent.
            [&] {
                QCOMPARE(d.choixType()->count(), 2);
                QCOMPARE(d.type(), u"caisse"_s);
                QCOMPARE(d.choixMode()->findData(u"mobile"_s), -1);
            }();
            // Three saves in a row. A blank description with 0 gives "Champ requis" and
            // "Invalide". An empty amount gives "Requis". A description with inner quotes and a
            // typed 2500 is accepted.
            d.description()->setText(u"   "_s);
            d.montant()->setText(u"0"_s);
            d.enregistrer()->click();
            [&] {
                QCOMPARE(d.erreurDescription()->text(), u"Champ requis"_s);
                QCOMPARE(d.erreurMontant()->text(), u"Invalide"_s);
            }();
            d.montant()->clear();
            d.enregistrer()->click();
            [&] { QCOMPARE(d.erreurMontant()->text(), u"Requis"_s); }();
            d.description()->setText(u"Carburant \"super\""_s);
            QTest::keyClicks(d.montant(), u"2500"_s);
            d.enregistrer()->click();
            return d.result() == QDialog::Accepted;
        };
        ecran._ouvrirDialog();
        // Totals by kind: 2500 for the till, 50000 for accounting, 52500 in all.
        QCOMPARE(ecran.depenses().size(), 2);
        QCOMPARE(ecran.totalCaisse()->text(), Formatters::montant(2500));
        QCOMPARE(ecran.totalComptable()->text(), Formatters::montant(50000));
        QCOMPARE(ecran.total()->text(), Formatters::montant(52500));

        // The kind filter reloads at once.
        ecran.setType(u"comptable"_s);
        // Unlike the deposit filters, setting the kind reloads at once; column 4 shows its label.
        QCOMPARE(ecran.depenses().size(), 1);
        QCOMPARE(cellule(ecran.table(), 0, 4), u"Comptable"_s);
        ecran.setType(u"tous"_s);

        // The register being closed: the dialog stays open with the closer's name.
        const int closer = DonneesTest::utilisateur({.nom = u"Koffi"_s});
        db().query(u"UPDATE caisses SET verrouillee_par = :u WHERE id = :c"_s,
                   {{u"u"_s, closer}, {u"c"_s, c}});
        ecran.executerDialog = [](DialogDepense &d) {
            d.description()->setText(u"Repas"_s);
            d.montant()->setText(u"1000"_s);
            d.enregistrer()->click();
            [&] {
                QVERIFY(d.result() != QDialog::Accepted);
                QCOMPARE(snack(&d), u"Cette caisse est en cours de clôture par Koffi, veuillez "
                                    "patienter."_s);
                QCOMPARE(d.description()->text(), u"Repas"_s);
            }();
            return false;
        };
        ecran._ouvrirDialog();
        // Still two expenses stored, so the refused save recorded nothing. The next line clears
        // the lock on every register.
        QCOMPARE(compter(u"depenses"_s), 2);
        db().query(u"UPDATE caisses SET verrouillee_par = NULL"_s);

        // The printout of the shown rows.
        Capture cap;
        capturer(ecran.document(), cap);
        // The list printout covers the rows shown. Its bottom lines total by kind, and the amounts
        // in the PDF carry " FCFA".
        ecran._imprimerListe();
        QVERIFY(cap.question.startsWith(u"2 dépense(s) — "_s));
        QVERIFY(cap.nom.startsWith(u"Depenses_"_s));
        const QString texte = toutLeTexte(cap.pdf);
        for (const QString &attendu :
             {u"DÉPENSES DE CAISSE"_s, u"Carburant \"super\""_s, u"Comptable"_s, u"Caisse"_s,
              u"2 dépense(s)"_s, u"Dép. caisse : "_s + Formatters::nombre(2500) + u" FCFA"_s,
              u"Dép. comptables : "_s + Formatters::nombre(50000) + u" FCFA"_s,
              u"Total : "_s + Formatters::nombre(52500) + u" FCFA"_s})
            QVERIFY2(contient(texte, attendu), qPrintable(attendu));

        // Deleting asks with the description quoted, then says it is done.
        QString question;
        // Here the confirmation is accepted straight away, and the question it was given is kept
        // for checking.
        ecran.confirmer = [&](const QString &t) {
            question = t;
            return true;
        };
        // Both expenses are dated today and their order is not fixed, so the till one is picked
        // with estCaisse().
        const Depense carburant =
            ecran.depenses()[0].estCaisse() ? ecran.depenses()[0] : ecran.depenses()[1];
        ecran._supprimer(carburant);
        // The description is quoted as is, inner quotes included, followed by the formatted amount
        // in parentheses.
        QCOMPARE(question,
                 u"Supprimer \"Carburant \"super\"\" ("_s + Formatters::montant(2500) + u") ?"_s);
        QCOMPARE(snack(&ecran), u"Depense supprimee"_s);
        QCOMPARE(ecran.depenses().size(), 1);
    }

    // Settings that could not be read are no "every mode is on": the deposit and the expense
    // forms say so where the modes stand and record nothing; a save reads them again, shows the
    // modes they give, and the next one records.
    void modesNonLus_data() {
        // Each row runs the same steps on one of the two dialogs that share the mode chooser.
        QTest::addColumn<bool>("depense"); // else a deposit
        QTest::newRow("expense") << true;
        QTest::newRow("deposit") << false;
    }
    void modesNonLus() {
        QFETCH(bool, depense);
        inserer(u"INSERT INTO banques (nom) VALUES ('SGBCI')"_s);
        AuthService auth(db());
        // A register is assigned because expenses need one; a bank exists so the deposit form can
        // open.
        SessionTest::ouvrir(auth, {.role = u"gerant"_s, .caisseId = DonneesTest::caisse()});
        db().query(u"UPDATE caves SET cheque_actif = 0"_s);
        ParametresService parametres(db(), auth);
        DepensesService depenses(db(), auth);
        VersementBancaireService versements(db(), auth);
        // Held in an optional so reset() can end it mid-test. While it lives, the cave settings
        // cannot be read, which the asserts below rely on.
        auto panne = std::make_optional(EtatBase::lectureEntiereEnPanne(u"caves"_s));

        // Only one dialog is built per row. dialogue and modes point into whichever one exists, so
        // the rest of the test is shared.
        std::unique_ptr<DialogDepense> d;
        std::unique_ptr<DialogFormVersement> f;
        DialogSaisieCaisse *dialogue = nullptr;
        ChoixModeReglement *modes = nullptr;
        if (depense) {
            d = std::make_unique<DialogDepense>(depenses, parametres);
            d->description()->setText(u"Carburant"_s);
            d->montant()->setText(u"2500"_s);
            dialogue = d.get();
            modes = d->modes();
        } else {
            // The deposit form takes the bank list the service returns, dereferenced.
            f = std::make_unique<DialogFormVersement>(*versements.getBanques(), versements,
                                                      parametres);
            f->montant()->setText(u"5000"_s);
            dialogue = f.get();
            modes = f->modes();
        }
        const QString table = depense ? u"depenses"_s : u"versements_bancaires"_s;
        // When the settings are unread, the chooser shows the read error in place of its combo.
        // Its text embeds echecLecture(), which must not be empty.
        QVERIFY(modes->echec()->isVisibleTo(dialogue));
        QCOMPARE(modes->echec()->text(), u"Paramètres de la cave non lus : "_s +
                                             modes->echecLecture() +
                                             u" Rien n'est enregistré avant leur lecture."_s);
        QVERIFY(!modes->echecLecture().isEmpty());
        QVERIFY(modes->echec()->text().contains(modes->echecLecture()));
        QVERIFY(!modes->combo()->isVisibleTo(dialogue));
        // Saving is refused and the snack repeats the same error text.
        dialogue->enregistrer()->click();
        QVERIFY(dialogue->result() != QDialog::Accepted);
        QCOMPARE(snack(dialogue), modes->echec()->text());

        // With the failure over, the next save only rereads the settings and still records
        // nothing. The combo reappears without the switched-off cheque and with virement.
        panne.reset();
        dialogue->enregistrer()->click();
        QVERIFY(dialogue->result() != QDialog::Accepted);
        QCOMPARE(compter(table), 0);
        QVERIFY(!modes->echec()->isVisibleTo(dialogue));
        QVERIFY(modes->combo()->isVisibleTo(dialogue));
        QCOMPARE(modes->combo()->findData(u"cheque"_s), -1);
        QVERIFY(modes->combo()->findData(u"virement"_s) >= 0);
        QVERIFY(snack(dialogue).startsWith(u"Paramètres de la cave lus"_s));

        // Only this third click records, leaving one row in the dialog's table.
        dialogue->enregistrer()->click();
        QCOMPARE(dialogue->result(), int(QDialog::Accepted));
        QCOMPARE(compter(table), 1);
    }

    // The kind and the amount share a row: their labels and boxes stand level, the amount's
    // empty error line below notwithstanding.
    void depenseTypeEtMontantAlignes() {
        // Shown and exposed so positions are laid out. The combo and the amount field must share
        // one y in the dialog's coordinates.
        AuthService auth(db());
        SessionTest::ouvrir(auth, {.role = u"gerant"_s, .caisseId = DonneesTest::caisse()});
        ParametresService parametres(db(), auth);
        DepensesService service(db(), auth);
        DialogDepense d(service, parametres);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.choixType()->mapTo(&d, QPoint(0, 0)).y(),
                 d.montant()->mapTo(&d, QPoint(0, 0)).y());
    }

    // A cashier with 106 and no register, without 107: no kind to choose, nothing to save.
    void depenseSansCaisse() {
        // A cashier with no register and the permission list given as a string: the dialog offers
        // no kind and save is disabled.
        AuthService auth(db());
        SessionTest::ouvrir(auth, {.role = u"caissier"_s, .permissions = u"[1, 106]"_s});
        ParametresService parametres(db(), auth);
        DepensesService service(db(), auth);
        DialogDepense d(service, parametres);
        QCOMPARE(d.choixType()->count(), 0);
        QVERIFY(!d.enregistrer()->isEnabled());
    }

    void depensesA5() {
        DepensesPdfArgs a;
        a.config.formatFacture = u"A5"_s;
        a.config.adresse = u"Rue 12"_s;
        a.du = QDate(2026, 3, 1);
        a.au = QDate(2026, 3, 31);
        // There are 60 expenses at 100 each. Odd i are till expenses and even i are "autre", and
        // the 30 "autre" rows make the accounting total 3000. Dates cycle over days 1 to 28 of
        // March.
        for (int i = 0; i < 60; ++i)
            a.depenses.append({i + 1,
                               QDate(2026, 3, 1 + i % 28),
                               u"Dépense %1"_s.arg(i),
                               {},
                               {},
                               i % 2 ? u"caisse"_s : u"autre"_s,
                               100});
        PdfLu lu(construireDepensesPdf(a, u"A5"_s));
        QVERIFY(lu.pret());
        // On A5 the 60 rows spread over more than one page.
        QVERIFY(lu.pages() > 1);
        // The heading row once, the totals after the last row.
        QCOMPARE(lu.texte(1).count(u"Bénéficiaire"_s), 0);
        const QString fin = lu.texte(lu.pages() - 1);
        QVERIFY(contient(fin, u"Dép. comptables : 3 000 FCFA"_s));
        QVERIFY(lu.texte(0).contains(u"Rue 12"_s));
        // Page 0 shows the address with no trailing dash. Because contient ignores blanks, the
        // check also rejects "Rue 12-".
        QVERIFY(!contient(lu.texte(0), u"Rue 12 -"_s));
    }
};

// QTEST_MAIN supplies main with a QApplication and runs the slots. The moc include is needed
// because this Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestBackOfficeEcrans)
#include "test_back_office_ecrans.moc"
