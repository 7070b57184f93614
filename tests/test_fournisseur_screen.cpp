// The supplier page against the real server: its tabs by right, the accounts tab (search,
// counters, detail, supplier form, debt, payment with empties, history, deactivation) and
// the payments tab (filters, totals, the printed list read back), driven offscreen.
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "core/widgets/notice_view.h"
#include "core/widgets/snack_bar.h"
#include "screens/fournisseur/detail_fournisseur.h"
#include "screens/fournisseur/dialog_debit.h"
#include "screens/fournisseur/dialog_form_fournisseur.h"
#include "screens/fournisseur/dialog_historique_fournisseur.h"
#include "screens/fournisseur/dialog_paiement.h"
#include "screens/fournisseur/fournisseur_screen.h"
#include "screens/fournisseur/fournisseurs_tab.h"
#include "screens/fournisseur/versements_pdf.h"
#include "screens/fournisseur/versements_tab.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/fournisseurs/fournisseur_service.h"
#include "services/parametres/parametres_service.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/pdf_lu.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every helper below goes straight to the shared test database with named parameters, bypassing
// the screen and its services.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

// Reads the stored balance rather than the screen's copy, so the checks see what was actually
// written.
double solde(int fournisseurId) {
    return RowReader::real(
        sql(u"SELECT solde_credit FROM fournisseurs WHERE id = :id"_s, {{u"id"_s, fournisseurId}})
            .first(),
        u"solde_credit"_s);
}

// The packaging held, as shown on the screen, is envoyees minus retournees: 10 and 6 give the "4
// emb." checked below.
void balance(int fournisseurId, int emballageId, int envoyees, int retournees) {
    sql(u"INSERT INTO fournisseur_emballages (fournisseur_id, emballage_id, qte_envoyees, "
        "qte_retournees) VALUES (:f, :e, :s, :r)"_s,
        {{u"f"_s, fournisseurId}, {u"e"_s, emballageId}, {u"s"_s, envoyees}, {u"r"_s, retournees}});
}

// created_at is given explicitly so the date filters can be tested right at the day bounds.
void entree(int fournisseurId, const QString &type, double montant, const QString &quand) {
    sql(u"INSERT INTO fournisseur_transactions (fournisseur_id, type, montant, motif, "
        "ref_source, created_at) VALUES (:f, :t, :m, 'motif', '', :q)"_s,
        {{u"f"_s, fournisseurId}, {u"t"_s, type}, {u"m"_s, montant}, {u"q"_s, quand}});
}

// onglets() is null when the user holds no right of the page, and the loop then returns an empty
// list.
QStringList labels(const FournisseurScreen &s) {
    QStringList l;
    for (int i = 0; s.onglets() && i < s.onglets()->count(); ++i)
        l << s.onglets()->tabText(i);
    return l;
}

// Names are read from the tooltip of each row's "nom" label, in list order.
QStringList nomsListe(const FournisseursTab &t) {
    QStringList l;
    for (int i = 0; i < t.liste()->count(); ++i)
        l << t.liste()->itemWidget(t.liste()->item(i))->findChild<QLabel *>(u"nom"_s)->toolTip();
    return l;
}

// A missing label yields an empty string, so the comparison fails instead of dereferencing null.
QString texte(const QWidget *w, const QString &nom) {
    const auto *l = w->findChild<QLabel *>(nom);
    return l ? l->text() : QString();
}

// A missing button fails the test with the button's object name in the message.
void cliquer(QWidget *w, const QString &nom) {
    auto *b = w->findChild<QPushButton *>(nom);
    QVERIFY2(b, qPrintable(nom));
    b->click();
}

} // namespace

class TestFournisseurScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> racine;
    // The composition's own: its services check the rights of the user signed in there.
    AuthService *auth = nullptr;

    // The screen is built over the shared services, so it sees whichever session is open on auth.
    // It is shown so isVisible checks hold, and the width picks the layout, with 460 giving the
    // narrow one.
    std::unique_ptr<FournisseurScreen> ecran(int onglet = 0, int largeur = 1280) {
        ServicesPartages s = racine->partages();
        auto e = std::make_unique<FournisseurScreen>(s, onglet);
        e->resize(largeur, 800);
        e->show();
        return e;
    }

    // Matches rows on the tooltip name and selects by the id kept under Qt::UserRole. With
    // duplicate names each match is selected in turn, so the last one wins.
    void selectionner(FournisseursTab &t, const QString &nom) {
        for (int i = 0; i < t.liste()->count(); ++i) {
            QListWidgetItem *item = t.liste()->item(i);
            if (t.liste()->itemWidget(item)->findChild<QLabel *>(u"nom"_s)->toolTip() == nom)
                t.selectionner(item->data(Qt::UserRole).toInt());
        }
    }

private slots:
    // The database is prepared once for the class. Its Services root lives for the whole run, and
    // auth is taken from its shared set.
    void initTestCase() {
        TestDatabase::preparer(u"fournisseur_screen"_s);
        racine = std::make_unique<Services>(TestDatabase::service());
        auth = racine->partages().auth;
    }

    // Every test starts from empty tables and an admin session; tests that need narrower rights
    // open another session.
    void init() {
        TestDatabase::vider();
        auth->deconnecter();
        SessionTest::ouvrir(*auth, {.nom = u"Sawadogo"_s, .role = u"admin"_s});
    }

    void ongletsParDroits_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<int>("initial");
        QTest::addColumn<QStringList>("attendus");
        QTest::addColumn<QString>("courant");
        QTest::newRow("every right")
            << QString() << 4
            << QStringList{u"Compte Fournisseur"_s, u"Faire un bon de commande"_s,
                           u"Enregistrer une commande"_s, u"Historique Commandes"_s,
                           u"Versements"_s}
            << u"Versements"_s;
        // Both rows reach the same two tabs but end on different current tabs, so the requested
        // index still decides which remaining tab opens.
        QTest::newRow("203 and 204, opened on 4")
            << u"[2, 203, 204]"_s << 4 << QStringList{u"Historique Commandes"_s, u"Versements"_s}
            << u"Versements"_s;
        QTest::newRow("203 and 204, opened on 0")
            << u"[2, 203, 204]"_s << 0 << QStringList{u"Historique Commandes"_s, u"Versements"_s}
            << u"Historique Commandes"_s;
        QTest::newRow("no right of the page") << u"[2, 207]"_s << 0 << QStringList{} << QString();
    }

    void ongletsParDroits() {
        QFETCH(QString, permissions);
        QFETCH(int, initial);
        QFETCH(QStringList, attendus);
        QFETCH(QString, courant);
        // An empty permission string keeps the session opened in init, which sees every tab as in
        // the first row.
        if (!permissions.isEmpty())
            SessionTest::ouvrir(*auth, {.role = u"admin"_s, .permissions = permissions});
        auto e = ecran(initial);
        QCOMPARE(labels(*e), attendus);
        if (attendus.isEmpty()) {
            // Nobody without a right of the page sees the accounts.
            QVERIFY(e->findChild<NoticeView *>(u"accesRestreint"_s));
            QVERIFY(!e->fournisseursTab());
            return;
        }
        QCOMPARE(e->onglets()->tabText(e->onglets()->currentIndex()), courant);
    }

    void listeRechercheEtCompteurs() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int a = DonneesTest::fournisseur({.nom = u"brasseries du bénin"_s, .solde = 1500});
        DonneesTest::fournisseur({.nom = u"Sobebra"_s, .solde = -200});
        const int c = DonneesTest::fournisseur({.nom = u"Zeta boissons"_s});
        // An inactive supplier is left out of the list and out of the "3 fournisseurs" count.
        DonneesTest::fournisseur({.nom = u"Ancien"_s, .actif = false});
        sql(u"UPDATE fournisseurs SET telephone = '97 11 22 33' WHERE id = :id"_s, {{u"id"_s, c}});
        balance(a, casier, 10, 6);
        auto e = ecran();
        FournisseursTab &t = *e->fournisseursTab();

        // The lowercase name comes first, so the order ignores case; in plain code point order
        // "Sobebra" and "Zeta" would come before it.
        QCOMPARE(nomsListe(t),
                 (QStringList{u"brasseries du bénin"_s, u"Sobebra"_s, u"Zeta boissons"_s}));
        // Only the positive balance of 1500 counts as debt; -200 does not.
        QCOMPARE(t.compteur()->text(), u"3 fournisseurs"_s);
        QCOMPARE(t.compteurDebit()->text(), u"1 en débit"_s);
        QVERIFY(t.compteurDebit()->isVisible());
        // Debt, separator and packaging; a negative balance shows nothing; a nil one the
        // telephone.
        const auto resume = [&](int ligne) {
            auto *l =
                t.liste()->itemWidget(t.liste()->item(ligne))->findChild<QLabel *>(u"resume"_s);
            // The résumé label holds HTML; going through QTextDocument compares only its visible
            // text.
            QTextDocument d;
            d.setHtml(l->text());
            return d.toPlainText();
        };
        QCOMPARE(resume(0), u"1 500 FCFA  •  4 emb."_s);
        QCOMPARE(resume(1), QString());
        QCOMPARE(resume(2), u"97 11 22 33"_s);

        // The search ignores case and also looks at the telephone, as "11 22" finds the third
        // supplier.
        t.recherche()->setText(u"BRASS"_s);
        QCOMPARE(nomsListe(t), QStringList{u"brasseries du bénin"_s});
        QCOMPARE(t.compteurDebit()->text(), u"1 en débit"_s); // counts every supplier
        t.recherche()->setText(u"11 22"_s);
        QCOMPARE(nomsListe(t), QStringList{u"Zeta boissons"_s});
        t.recherche()->setText(u"zzz"_s);
        QVERIFY(t.findChild<QLabel *>(u"aucunFournisseur"_s)->isVisible());
    }

    void detailEtDroits() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int f = DonneesTest::fournisseur({.nom = u"Sobebra"_s, .solde = 2500});
        // 12 sent minus 4 returned gives the 8 shown both as the total and on the label named
        // after the packaging id.
        balance(f, casier, 12, 4);
        auto e = ecran();
        FournisseursTab &t = *e->fournisseursTab();
        QVERIFY(t.boutonNouveau());
        t.selectionner(f);
        QVERIFY(t.detail());
        QCOMPARE(texte(t.detail(), u"soldeDu"_s), u"2\u202F500\u00A0FCFA"_s);
        QCOMPARE(texte(t.detail(), u"totalEnCours"_s), u"Total en cours : 8"_s);
        QCOMPARE(texte(t.detail(), u"enCours_%1"_s.arg(casier)), u"8"_s);
        QVERIFY(t.detail()->findChild<QPushButton *>(u"modifier"_s));
        QVERIFY(t.detail()->findChild<QPushButton *>(u"supprimer"_s));

        // Without 207, 208 and 209: no creation, edit nor deactivation, but debts, payments
        // and the dialogs stay.
        SessionTest::ouvrir(*auth, {.role = u"admin"_s, .permissions = u"[2, 201]"_s});
        auto e2 = ecran();
        FournisseursTab &t2 = *e2->fournisseursTab();
        QVERIFY(!t2.boutonNouveau());
        t2.selectionner(f);
        for (const QString &nom : {u"modifier"_s, u"supprimer"_s})
            QVERIFY(!t2.detail()->findChild<QPushButton *>(nom));
        for (const QString &nom : {u"paiement"_s, u"debit"_s, u"historique"_s, u"informations"_s})
            QVERIFY(t2.detail()->findChild<QPushButton *>(nom));

        // The narrow layout shows the detail alone, with a way back to the list.
        auto e3 = ecran(0, 460);
        FournisseursTab &t3 = *e3->fournisseursTab();
        QVERIFY(t3.liste()->isVisible());
        t3.selectionner(f);
        QVERIFY(!t3.liste()->isVisible());
        t3.findChild<QToolButton *>(u"retour"_s)->click();
        QVERIFY(t3.liste()->isVisible());
        QVERIFY(!t3._selected());
    }

    void creationParLeFormulaire() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int palette = DonneesTest::emballage({.nom = u"Palette"_s, .type = u"palette"_s});
        auto e = ecran();
        FournisseursTab &t = *e->fournisseursTab();
        bool palettesCachees = false;
        // executer stands in for running the dialog: the lambda fills the fields, clicks valider
        // and returns the result that running the dialog would have given.
        t.executer = [&](QDialog &d) {
            auto &form = dynamic_cast<DialogFormFournisseur &>(d);
            // A field exists for the palette-type packaging but is hidden.
            palettesCachees = form.champsEmballages().value(palette)->isHidden();
            // The name is stored trimmed. "150000,50" is read here with the comma as a decimal
            // point, giving 150000.5, unlike MontantFormatter::parse.
            form.champNom()->setText(u"  Nouvelle Brasserie "_s);
            form.champCredit()->setText(u"150000,50"_s);
            form.champsEmballages().value(casier)->setText(u"12"_s);
            cliquer(&form, u"valider"_s);
            return d.result();
        };
        // Declares the success debug line as expected, so it is matched rather than printed.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✓ Fournisseur créé"_s));
        t.boutonNouveau()->click();
        QVERIFY(palettesCachees);
        QCOMPARE(e->fournisseurs().size(), 1);
        const Fournisseur f = e->fournisseurs().first();
        QCOMPARE(f.nom, u"Nouvelle Brasserie"_s);
        QCOMPARE(f.soldeCredit, 150000.5);
        QCOMPARE(f.totalEmballagesEnCours(), 12);
        QCOMPARE(t._selected()->id, f.id); // the new supplier is selected

        // Edited without touching the credit: its cents stay; the field shows it whole.
        t.executer = [&](QDialog &d) {
            auto &form = dynamic_cast<DialogFormFournisseur &>(d);
            // QCOMPARE returns from the function it sits in, which cannot compile inside this
            // int-returning lambda, so it runs in a void lambda called on the spot. The field
            // shows 150000.5 rounded half up, and saving without touching it keeps 150000.5.
            [&] { QCOMPARE(form.champCredit()->text(), u"150001"_s); }();
            form.champNom()->setText(u"Brasserie"_s);
            cliquer(&form, u"valider"_s);
            return d.result();
        };
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✓ Fournisseur modifié"_s));
        t.detail()->findChild<QPushButton *>(u"modifier"_s)->click();
        QCOMPARE(solde(f.id), 150000.5);
        QCOMPARE(e->fournisseurs().first().nom, u"Brasserie"_s);
    }

    // The packaging types unread: the supplier form says so where the packaging held is
    // entered, offers no count and hands none; the edit saved leaves every balance as stored.
    void formulaireEmballagesIllisibles() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int f = DonneesTest::fournisseur({.nom = u"Sobebra"_s});
        balance(f, casier, 12, 2);
        const auto panne = EtatBase::lectureEntiereEnPanne(u"emballages"_s);
        // The failure message is read from the settings service while reading is broken, so the
        // form's label can be compared with it.
        const QString echec = racine->parametres().getEmballages().message;
        QVERIFY(!echec.isEmpty());
        auto e = ecran();
        FournisseursTab &t = *e->fournisseursTab();
        selectionner(t, u"Sobebra"_s);
        QStringList textes;
        bool sansChamp = false;
        t.executer = [&](QDialog &d) {
            auto &form = dynamic_cast<DialogFormFournisseur &>(d);
            for (const QLabel *l : form.findChildren<QLabel *>())
                textes << l->text();
            sansChamp = form.champsEmballages().isEmpty();
            form.champNom()->setText(u"Sobebra SA"_s);
            cliquer(&form, u"valider"_s);
            return d.result();
        };
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✓ Fournisseur modifié"_s));
        t.detail()->findChild<QPushButton *>(u"modifier"_s)->click();
        QVERIFY2(textes.contains(u"Emballages non lus : "_s + echec),
                 qPrintable(textes.join(u" | "_s)));
        QVERIFY(sansChamp);
        QCOMPARE(e->fournisseurs().first().nom, u"Sobebra SA"_s);
        // 12 sent minus 2 returned stays 10 after the save, even though the form offered no
        // packaging field.
        QCOMPARE(e->fournisseurs().first().totalEmballagesEnCours(), 10);
    }

    void debitPaiementHistorique() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        const int f = DonneesTest::fournisseur({.nom = u"Sobebra"_s, .solde = 5000});
        balance(f, casier, 10, 0);
        // The shop has the crates it hands back.
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 2)"_s,
            {{u"e"_s, casier}});
        auto e = ecran();
        FournisseursTab &t = *e->fournisseursTab();
        t.selectionner(f);

        // A debt written with grouping blanks is ignored; written plainly it is recorded.
        int essais = 0;
        t.executer = [&](QDialog &d) {
            auto &debit = dynamic_cast<DialogDebit &>(d);
            // essais counts the accepted attempts, so 0 means the grouped "1 500" was refused. The
            // plain "1500" with a motive is then accepted, and 5000 + 1500 gives 6500.
            debit.champMontant()->setText(u"1 500"_s);
            cliquer(&debit, u"valider"_s);
            essais += d.result() == QDialog::Accepted;
            debit.champMontant()->setText(u"1500"_s);
            debit.champMotif()->setText(u"Facture 12"_s);
            cliquer(&debit, u"valider"_s);
            return d.result();
        };
        cliquer(t.detail(), u"debit"_s);
        QCOMPARE(essais, 0);
        QCOMPARE(solde(f), 6500.0);
        QCOMPARE(texte(t.detail(), u"soldeDu"_s), u"6\u202F500\u00A0FCFA"_s);

        // A payment of nothing with two crates handed back.
        t.executer = [&](QDialog &d) {
            auto &p = dynamic_cast<DialogPaiement &>(d);
            // Returning crates leaves the money balance at 6500. The return is stored valued at 2
            // × 1000 = 2000, and the held count drops from 10 to 8.
            p.champsRetours().value(casier)->setText(u"2"_s);
            cliquer(&p, u"valider"_s);
            return d.result();
        };
        cliquer(t.detail(), u"paiement"_s);
        QCOMPARE(solde(f), 6500.0);
        QCOMPARE(
            RowReader::real(sql(u"SELECT qte_retournees FROM fournisseur_emballages"_s).first(),
                            u"qte_retournees"_s),
            2.0);
        QCOMPARE(RowReader::real(sql(u"SELECT montant FROM retour_embf"_s).first(), u"montant"_s),
                 2000.0);
        QCOMPARE(texte(t.detail(), u"totalEnCours"_s), u"Total en cours : 8"_s);

        // Then 4 000 paid.
        t.executer = [&](QDialog &d) {
            auto &p = dynamic_cast<DialogPaiement &>(d);
            // 6500 - 4000 leaves 2500.
            QTest::keyClicks(p.champMontant(), u"4000"_s);
            cliquer(&p, u"valider"_s);
            return d.result();
        };
        cliquer(t.detail(), u"paiement"_s);
        QCOMPARE(solde(f), 2500.0);

        int lignes = -1;
        t.executer = [&](QDialog &d) {
            lignes = int(dynamic_cast<DialogHistoriqueFournisseur &>(d)
                             .findChildren<QWidget *>(u"mouvement"_s)
                             .size());
            // The dialog is only inspected, so a rejected result is returned. The debit and the
            // two payments give the three movements expected.
            return 0;
        };
        cliquer(t.detail(), u"historique"_s);
        QCOMPARE(lignes, 3);
    }

    // A refused write keeps the dialog open and says why; nothing is stored.
    void paiementRefuse() {
        const int f = DonneesTest::fournisseur({.nom = u"Sobebra"_s, .solde = 5000});
        auto e = ecran();
        FournisseursTab &t = *e->fournisseursTab();
        t.selectionner(f);
        // The supplier is removed after the screen has selected it, so the payment is written
        // against a row that no longer exists.
        sql(u"DELETE FROM fournisseurs"_s); // gone from another workstation
        QString message;
        t.executer = [&](QDialog &d) {
            auto &p = dynamic_cast<DialogPaiement &>(d);
            QTest::keyClicks(p.champMontant(), u"100"_s);
            // The expected failure line is declared before the click that triggers it.
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ saveTransaction"_s));
            cliquer(&p, u"valider"_s);
            // The most recent snack bar inside the dialog carries the refusal message.
            const auto bars = d.findChildren<SnackBar *>();
            message = bars.isEmpty() ? QString() : bars.last()->texte();
            return d.result();
        };
        cliquer(t.detail(), u"paiement"_s);
        QCOMPARE(message, u"Fournisseur introuvable (n° %1)."_s.arg(f));
        QCOMPARE(sql(u"SELECT COUNT(*) AS n FROM fournisseur_transactions"_s)
                     .first()
                     .value(u"n"_s)
                     .toInt(),
                 0);
    }

    void desactivation() {
        const int f = DonneesTest::fournisseur({.nom = u"Sobebra"_s});
        DonneesTest::fournisseur({.nom = u"Zeta"_s});
        auto e = ecran();
        FournisseursTab &t = *e->fournisseursTab();
        t.selectionner(f);
        QString question;
        bool reponse = false;
        // confirmer stands in for the confirmation dialog. reponse is read at each call, so
        // flipping it changes the next answer.
        t.confirmer = [&](const DialogConfirmation::Question &q) {
            question = q.texte;
            return reponse;
        };
        cliquer(t.detail(), u"supprimer"_s);
        QCOMPARE(question,
                 u"Le fournisseur \"Sobebra\" sera désactivé.\nCette action est irréversible."_s);
        // A refused confirmation leaves both suppliers in place; the accepted one removes Sobebra
        // and clears the selection.
        QCOMPARE(e->fournisseurs().size(), 2);
        reponse = true;
        cliquer(t.detail(), u"supprimer"_s);
        QCOMPARE(nomsListe(t), QStringList{u"Zeta"_s});
        QVERIFY(!t._selected());
    }

    void versementsFiltresEtTotaux() {
        const int a = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        const int b = DonneesTest::fournisseur({.nom = u"Sobebra"_s});
        entree(a, u"debit"_s, 10000, u"2026-03-01 00:00:00"_s);
        entree(a, u"paiement"_s, 4000, u"2026-03-02 23:59:59"_s);
        entree(b, u"debit"_s, 3000, u"2026-03-03 12:00:00"_s);
        entree(b, u"avoir"_s, 999, u"2026-03-03 13:00:00"_s); // counts in no total
        auto e = ecran(4);
        VersementsTab &v = *e->versementsTab();
        // The avoir still shows as a card, making 4. Totals are debits 10000 + 3000 = 13000,
        // payments 4000, and balance 13000 - 4000 = 9000.
        QCOMPARE(v.nombreCartes(), 4);
        // The "shown / total" counter stays hidden until a filter narrows the list.
        QVERIFY(!v.compte()->isVisible());
        QCOMPARE(v.totalDebits()->text(), u"13\u202F000\u00A0FCFA"_s);
        QCOMPARE(v.totalPaiements()->text(), u"4\u202F000\u00A0FCFA"_s);
        QCOMPARE(v.solde()->text(), u"9\u202F000\u00A0FCFA"_s);

        v.setDebut(QDate(2026, 3, 1));
        v.setFin(QDate(2026, 3, 2));
        // The 23:59:59 payment on the end day is kept, giving 10000 - 4000 = 6000.
        QCOMPARE(v.nombreCartes(), 2); // both bound days taken whole
        QCOMPARE(v.compte()->text(), u"2 / 4"_s);
        QCOMPARE(v.solde()->text(), u"6\u202F000\u00A0FCFA"_s);
        v.setType(u"paiement"_s);
        // With only the payment left, the balance is 0 - 4000.
        QCOMPARE(v.nombreCartes(), 1);
        QVERIFY(v.solde()->styleSheet().contains(u"#2e7d32"_s)); // a negative balance is green
        v.setFournisseur(b);
        // Sobebra has no payment, so nothing matches and printing is disabled.
        QCOMPARE(v.nombreCartes(), 0);
        QCOMPARE(v.vide()->text(), u"Aucune transaction pour ces critères"_s);
        QVERIFY(!v.boutonImprimer()->isEnabled());
        v._reset();
        QCOMPARE(v.nombreCartes(), 4);
        // The choice holds one entry more than the two suppliers.
        QCOMPARE(v.choixFournisseur()->count(), 3);
    }

    void versementsImprimes() {
        // The cave row supplies the header text and the A5 format that the printout starts from.
        sql(u"UPDATE caves SET nom = 'Cave du Port', ville = 'Cotonou', adresse = 'Quai 3', "
            "telephone = '21 30 00 00', rccm = 'RB/123', format_facture = 'A5'"_s);
        const int a = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        entree(a, u"debit"_s, 10000, u"2026-03-01 08:00:00"_s);
        entree(a, u"paiement"_s, 2500, u"2026-03-02 09:00:00"_s);
        auto e = ecran(4);
        VersementsTab &v = *e->versementsTab();
        // Only the end date is set, so the period's start prints as "…".
        v.setFin(QDate(2026, 3, 5));
        v.setFournisseur(a);
        QByteArray pdf;
        QString nom;
        QString choixTexte;
        // choisirImpression receives the number of rows to print and returns the choice. imprimer
        // receives the PDF bytes and a file name instead of printing.
        v.choisirImpression = [&](int n) {
            choixTexte = QString::number(n);
            return u"imprimer"_s;
        };
        v.imprimer = [&](const QByteArray &p, const QString &n) {
            pdf = p;
            nom = n;
        };
        v.boutonImprimer()->click();
        QCOMPARE(choixTexte, u"2"_s);
        QCOMPARE(nom, u"versements_fournisseurs"_s);
        PdfLu lu(pdf);
        QVERIFY(lu.pret());
        // 420 points is the A5 page width; A4 below is 595.
        QCOMPARE(qRound(lu.taille(0).width()), 420); // A5 from the settings
        // The text read back has plain blanks where the amounts group their digits.
        const auto blancs = [](QString x) {
            return x.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
        };
        const QString t = blancs(lu.texte(0));
        for (const QString &attendu :
             {u"CAVE DU PORT"_s, u"Quai 3 - Cotonou"_s, u"Tél : 21 30 00 00"_s, u"RCCM : RB/123"_s,
              u"VERSEMENTS FOURNISSEURS"_s, u"Période : … → 05/03/2026"_s,
              u"Fournisseur : Brasseries"_s, u"01/03/2026"_s, u"Paiement"_s, u"Débit"_s,
              u"Total débits : 10\u202F000"_s, u"Solde restant dû"_s, u"7\u202F500"_s})
            QVERIFY2(t.contains(blancs(attendu)), qPrintable(attendu + u" in "_s + t));

        // The preview starts on the settings' format and builds A4 on demand.
        QByteArray a4;
        QString formatInitial;
        v.choisirImpression = [](int) { return u"apercu"_s; };
        // apercu receives a builder and the initial format. Calling the builder with "A4" must
        // produce an A4 document.
        v.apercu = [&](const std::function<QByteArray(const QString &)> &construire,
                       const QString &format) {
            formatInitial = format;
            a4 = construire(u"A4"_s);
        };
        v.boutonImprimer()->click();
        QCOMPARE(formatInitial, u"A5"_s);
        QCOMPARE(qRound(PdfLu(a4).taille(0).width()), 595);

        // Printing the list is a right of its own.
        SessionTest::ouvrir(*auth, {.role = u"admin"_s, .permissions = u"[2, 204]"_s});
        auto e2 = ecran(4);
        // Visibility is checked relative to the screen, since the tab itself need not be on
        // display.
        QVERIFY(!e2->versementsTab()->boutonImprimer()->isVisibleTo(e2.get()));
    }

    // Screens at the three widths and in both themes, into KORVANEL_CAPTURES when set.
    void captures() {
        const QString dossier = qEnvironmentVariable("KORVANEL_CAPTURES");
        // Without the folder variable the slot is skipped, so normal runs write no files.
        if (dossier.isEmpty())
            QSKIP("KORVANEL_CAPTURES not set");
        const int casier = DonneesTest::emballage({.nom = u"Casier 24"_s, .valeur = 1500});
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille 65cl"_s});
        const int a = DonneesTest::fournisseur({.nom = u"Brasseries du Bénin"_s, .solde = 1250000});
        DonneesTest::fournisseur({.nom = u"Sobebra"_s, .solde = -20000});
        DonneesTest::fournisseur({.nom = u"Coca-Cola Distribution"_s});
        // Casiers leave 40 held; bottles are all returned, leaving 0.
        balance(a, casier, 120, 80);
        balance(a, bouteille, 24, 24);
        entree(a, u"debit"_s, 1250000, u"2026-03-01 08:00:00"_s);
        entree(a, u"paiement"_s, 250000, u"2026-03-02 09:00:00"_s);
        for (bool sombre : {false, true}) {
            AppTheme::of(sombre).apply();
            for (int largeur : {900, 1280, 1600}) {
                auto e = ecran(0, largeur);
                e->fournisseursTab()->selectionner(a);
                // The short wait lets pending layout and paint events run before the grab.
                QTest::qWait(50);
                const QString suffixe =
                    u"%1_%2"_s.arg(largeur).arg(sombre ? u"sombre"_s : u"clair"_s);
                e->grab().save(dossier + u"/compte_"_s + suffixe + u".png"_s);
                // Index 4 opens the Versements tab, as in the every-right row above.
                e->onglets()->setCurrentIndex(4);
                QTest::qWait(50);
                e->grab().save(dossier + u"/versements_"_s + suffixe + u".png"_s);
            }
        }
        AppTheme::light().apply();
        for (const QString &format : {u"A4"_s, u"A5"_s}) {
            // The PDFs are built straight from construireVersementsPdf, without a screen. They use
            // a hand-filled config, every transaction the service returns and an end date of 31
            // March.
            VersementsPdfArgs args;
            args.config.nom = u"Cave du Port"_s;
            args.config.adresse = u"Quai 3"_s;
            args.config.ville = u"Cotonou"_s;
            args.config.telephone = u"21 30 00 00"_s;
            args.config.ifu = u"3201900"_s;
            args.transactions = *racine->partages().fournisseur->getTransactions();
            args.fin = QDate(2026, 3, 31);
            QFile f(dossier + u"/versements_"_s + format + u".pdf"_s);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(construireVersementsPdf(args, format));
        }
    }
};

QTEST_MAIN(TestFournisseurScreen)
#include "test_fournisseur_screen.moc"
