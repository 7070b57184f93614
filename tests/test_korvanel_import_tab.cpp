// The legacy migration tab driven offscreen: first display, analysis with its counts or its
// error, the phase switches and their rule, a run with its progress and result dialog.
#include "core/utils/paths.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/label_elide.h"
#include "screens/donnees/interactions_donnees.h"
#include "screens/donnees/korvanel_import/korvanel_import_tab.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/donnees/korvanel_import_service.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// JSON the fake reader prints in place of the legacy database: three tariffs, one client and two
// register closures, the second with the unparseable date "bad", so a run over products and
// closures yields 3 + 1 = 4 imported and 1 ignored.
const QByteArray kDocument = R"({"emballage": null, "valeurEmb": null, "caissePending": null,
 "tarifs": [{"Désignation": "Bière"}, {"Désignation": "Jus"}, {"Désignation": "Eau"}],
 "clients": [{"NomClient": "Awa"}], "clientsAffinite": [], "fournisseurs": [],
 "institutions": [], "depenses": [], "versements": [], "retoursClients": [],
 "retoursAffinite": [], "retoursFournisseurs": [], "commandesFournisseur": [], "achats": [],
 "operations": [], "ventes": [], "defectueux": [],
 "arrets": [{"Date_Arret": "8/1/2024", "Mt_Caisse": "1", "Mt_Final": "1"},
            {"Date_Arret": "bad"}]})";

// Collects the non-empty texts of every descendant QLabel whose object name is nom, in the order
// findChildren returns them; an empty nom matches every label.
QStringList textes(const QWidget &w, const QString &nom = {}) {
    QStringList t;
    for (const QLabel *l : w.findChildren<QLabel *>(nom))
        if (!l->text().isEmpty())
            t << l->text();
    return t;
}

} // namespace

// Each slot builds its own tab over a fresh test database and a logged-in session. The dialog and
// file-picker hooks are replaced, so runs finish synchronously and their result dialog's texts can
// be read back.
class TestKorvanelImportTab : public QObject {
    Q_OBJECT

    QTemporaryDir dossier;
    // Built on the shared test database; the session is reset and reopened before every test by
    // init().
    AuthService auth{TestDatabase::service()};
    // Every service built by onglet() stays alive here until the test object itself is destroyed.
    std::vector<std::unique_ptr<KorvanelImportService>> services; // one per tab, as fresh
    // Hooks filled in initTestCase; each tab receives this same instance.
    InteractionsDonnees interactions;
    // What the file picker hook returns; an empty optional stands for a cancelled picker.
    std::optional<QString> fichierChoisi;
    // Label texts of the last dialog passed to interactions.executer, cleared before each test.
    QStringList dialogue;
    // Result the executer hook reports for the dialog, reset to Accepted in init().
    int reponseDialogue = QDialog::Accepted;

    // Writes the document to doc.json and builds a tab on a new service. Its reader runs through
    // /bin/sh: it either cats that file or prints the given error to stderr and exits with status
    // 1.
    std::unique_ptr<KorvanelImportTab> onglet(const QByteArray &document = kDocument,
                                              const QString &erreur = {}) {
        QFile f(dossier.filePath(u"doc.json"_s));
        // A short or failed write aborts the whole run rather than letting the tab read a
        // truncated document.
        if (!f.open(QIODevice::WriteOnly) || f.write(document) != document.size())
            qFatal("fixture not written");
        // Closed before the shell reads the file, so everything written is on disk.
        f.close();
        services.push_back(std::make_unique<KorvanelImportService>(TestDatabase::service(), auth));
        auto t = std::make_unique<KorvanelImportTab>(*services.back(), interactions);
        const QString corps = erreur.isEmpty() ? u"cat '%1'"_s.arg(f.fileName())
                                               : u"echo '%1' >&2; exit 1"_s.arg(erreur);
        // With sh -c, the word after the script becomes $0, so "lecteur" is only the script's name
        // and not an argument.
        t->service().setCommandeLecteur({u"/bin/sh"_s, {u"-c"_s, corps, u"lecteur"_s}, 20000});
        t->resize(1000, 900);
        t->show();
        return t;
    }

    // The analysis runs while the button is busy; QTRY_VERIFY keeps processing events until it is
    // free again or the default timeout expires.
    void analyser(KorvanelImportTab &t) {
        QTest::mouseClick(t.findChild<BusyButton *>(u"analyser"_s), Qt::LeftButton);
        QTRY_VERIFY(!t.findChild<BusyButton *>(u"analyser"_s)->isBusy());
    }

    // The checkbox nested inside the row named phase_i.
    QCheckBox *casePhase(KorvanelImportTab &t, int i) {
        return t.findChild<QWidget *>(u"phase_%1"_s.arg(i))->findChild<QCheckBox *>();
    }

private slots:
    // The executer hook shows the dialog without a modal loop, so its labels exist and are shown
    // when their texts are captured. It returns the preset answer at once, so a run never blocks
    // waiting for a user.
    void initTestCase() {
        TestDatabase::preparer(u"korvanel_import_tab"_s);
        interactions.choisirBaseAccess = [this] { return fichierChoisi; };
        interactions.executer = [this](QDialog &d) {
            d.show();
            dialogue = textes(d);
            return reponseDialogue;
        };
    }
    // Empties the database and opens a new session so that earlier tests leave no imported rows
    // and no register closures behind.
    void init() {
        TestDatabase::vider();
        auth.deconnecter();
        SessionTest::connecter(auth);
        dialogue.clear();
        reponseDialogue = QDialog::Accepted;
    }

    void premierAffichage() {
        auto t = onglet();
        // The legacy file's usual name, in a folder of this system, written its own way.
        const QString chemin = t->findChild<LabelElide *>(u"chemin"_s)->complet();
        QCOMPARE(chemin, QDir::toNativeSeparators(Paths::ancienneBase()));
        QVERIFY(chemin.endsWith(u"DONNEES KORVANEL.accdb"_s));
#ifndef Q_OS_WIN
        // Skipped on Windows, where native separators are backslashes.
        QVERIFY2(QDir::isAbsolutePath(chemin) && !chemin.contains(u'\\'), qPrintable(chemin));
#endif
        QVERIFY(t->findChild<BusyButton *>(u"analyser"_s)->isEnabled());
        QVERIFY(!t->findChild<QWidget *>(u"cartePhases"_s)->isVisible());
        QVERIFY(!t->findChild<QLabel *>(u"erreur"_s)->isVisible());
        // The password field never shows what it holds.
        auto *mdp = t->findChild<QLineEdit *>(u"motDePasse"_s);
        QCOMPARE(mdp->echoMode(), QLineEdit::Password);
        QCOMPARE(mdp->text(), u"tarplow"_s);
        QVERIFY(t->findChild<QLabel *>(u"texteInformations"_s)
                    ->text()
                    .contains(u"aucun pilote Access 32 bits"_s));
    }

    // After the analysis, the fifteen phase subtitles carry counts taken from kDocument. Index 0
    // is packaging, 1 is the three tariffs, 2 is the one client and 11 is the two closures.
    void analyseEtPhases() {
        auto t = onglet();
        analyser(*t);
        QVERIFY(t->findChild<QWidget *>(u"cartePhases"_s)->isVisible());
        const QStringList sous = textes(*t, u"sousTitre"_s);
        QCOMPARE(sous.size(), 15);
        QCOMPARE(sous.at(0), u"Emballage 12/16/24 existants + valeurs + stock courant"_s);
        QCOMPARE(sous.at(1), u"3 produits (prix, stock)"_s);
        QCOMPARE(sous.at(2), u"1 clients"_s);
        QCOMPARE(sous.at(11), u"2 arrêts historiques"_s);
        auto *tout = t->findChild<QLabel *>(u"libelleTout"_s);
        QCOMPARE(tout->text(), u"Tout décocher"_s);
        // One unticked phase is enough for the select-all label to switch back to its ticking
        // wording.
        QTest::mouseClick(casePhase(*t, 4), Qt::LeftButton);
        QVERIFY(!t->options().clientsAffinite);
        QCOMPARE(tout->text(), u"Cocher tout"_s);
        // Products off, then the sales history on: the products come back.
        QTest::mouseClick(t->findChild<QWidget *>(u"phase_1"_s), Qt::LeftButton, {},
                          QPoint(200, 10));
        QVERIFY(!t->options().produits);
        // Sales history depends on products: turning phase 9 back on also turns phase 1 back on.
        QTest::mouseClick(casePhase(*t, 9), Qt::LeftButton);
        QVERIFY(!t->options().historiqueVentes);
        QTest::mouseClick(casePhase(*t, 9), Qt::LeftButton);
        QVERIFY(t->options().historiqueVentes);
        QVERIFY(t->options().produits);
        QVERIFY(casePhase(*t, 1)->isChecked());
        // Select-all sets every switch at once.
        QTest::mouseClick(t->findChild<QCheckBox *>(u"caseTout"_s), Qt::LeftButton);
        QVERIFY(t->options().toutCoche());
        QTest::mouseClick(t->findChild<QCheckBox *>(u"caseTout"_s), Qt::LeftButton);
        QCOMPARE(t->options(), KorvanelImportOptions::toutes(false));
        QCOMPARE(tout->text(), u"Cocher tout"_s);
    }

    void erreurEtNouveauFichier() {
        // The reader's stderr line and non-zero exit are shown in the error box as a French
        // message, and the phase card stays hidden.
        auto t = onglet(kDocument, u"Error: Wrong password"_s);
        analyser(*t);
        auto *boite = t->findChild<QLabel *>(u"erreur"_s);
        QVERIFY(boite->isVisible());
        QCOMPARE(boite->text(), u"Mot de passe incorrect."_s);
        QVERIFY(!t->findChild<QWidget *>(u"cartePhases"_s)->isVisible());
        // Cancelling the picker changes nothing; choosing a file clears the error.
        fichierChoisi.reset();
        QTest::mouseClick(t->findChild<QPushButton *>(u"parcourir"_s), Qt::LeftButton);
        QVERIFY(boite->isVisible());
        fichierChoisi = u"/donnees/autre.mdb"_s;
        QTest::mouseClick(t->findChild<QPushButton *>(u"parcourir"_s), Qt::LeftButton);
        QVERIFY(!boite->isVisible());
        QCOMPARE(t->chemin(), u"/donnees/autre.mdb"_s);
    }

    // Analysis ticks every phase, so one click on the select-all box clears them all before phases
    // 1 and 11 are set.
    void lancementEtResultat() {
        auto t = onglet();
        analyser(*t);
        KorvanelImportOptions seules = KorvanelImportOptions::toutes(false);
        QTest::mouseClick(t->findChild<QCheckBox *>(u"caseTout"_s), Qt::LeftButton);
        QCOMPARE(t->options(), seules);
        t->basculerPhase(1, true);  // Produits
        t->basculerPhase(11, true); // Arrêts de caisse
        // What the progress block shows at the start, and once a phase has reported.
        QStringList vus;
        // Records the current phase label and the progress bar maximum each time the state changes
        // while the progress block is shown. The first entry is taken before any phase has
        // reported, with maximum 0.
        connect(t.get(), &KorvanelImportTab::etatChange, this, [&] {
            if (t->findChild<QWidget *>(u"progression"_s)->isVisibleTo(t.get()))
                vus << t->findChild<QLabel *>(u"phaseEnCours"_s)->text() +
                           u" max=%1"_s.arg(t->findChild<QProgressBar *>(u"barre"_s)->maximum());
        });
        // Fires only when the run next lets events through, so it samples the progress block
        // mid-run: products at 0 of 3.
        QTimer::singleShot(0, this, [&] {
            vus << t->findChild<QLabel *>(u"phaseEnCours"_s)->text() + u" "_s +
                       t->findChild<QLabel *>(u"compte"_s)->text();
        });
        // Returns only after the run and its result dialog, because the executer hook is
        // synchronous.
        QTest::mouseClick(t->findChild<BusyButton *>(u"importer"_s), Qt::LeftButton);
        QCOMPARE(vus.value(0), u"Démarrage… max=0"_s);
        QCOMPARE(vus.value(1), u"Produits 0 / 3"_s);
        // Four imported (three products and one valid closure) and one ignored (the closure dated
        // "bad").
        QVERIFY2(dialogue.contains(u"4 importés"_s), qPrintable(dialogue.join(u'|')));
        QVERIFY(dialogue.contains(u"1 ignorés"_s));
        QVERIFY(dialogue.contains(u"Détail par phase :"_s));
        QVERIFY(dialogue.contains(u"Produits"_s));
        QVERIFY(dialogue.contains(u"Arrêts de caisse"_s));
        // "Fermer": another run needs a new analysis.
        QVERIFY(!t->analyse());
        QVERIFY(!t->findChild<QWidget *>(u"cartePhases"_s)->isVisible());
        QVERIFY(!t->findChild<BusyButton *>(u"importer"_s)->isBusy());
    }

    // A run with no phase ticked still shows a result dialog with zero counts and no error
    // section.
    void resultatSansRienEtFermetureAutre() {
        auto t = onglet();
        analyser(*t);
        QTest::mouseClick(t->findChild<QCheckBox *>(u"caseTout"_s), Qt::LeftButton);
        reponseDialogue = QDialog::Rejected;
        QTest::mouseClick(t->findChild<BusyButton *>(u"importer"_s), Qt::LeftButton);
        QVERIFY(dialogue.contains(u"0 importés"_s));
        QVERIFY(dialogue.contains(u"0 ignorés"_s));
        QVERIFY(!dialogue.contains(u"Erreurs :"_s));
        // Closed without "Fermer": the analysis and its card stay.
        QVERIFY(t->analyse());
        QVERIFY(t->findChild<QWidget *>(u"cartePhases"_s)->isVisible());
        // An empty result with no parent gets the info icon instead of the success icon.
        std::unique_ptr<QDialog> d(KorvanelImportTab::dialogResultat({}, nullptr));
        QVERIFY(d->findChild<QLabel *>(u"iconeInfo"_s));
    }

    // Once the shop has closed a register in this program, a run with the till phases on is
    // refused on the tab, which says why and what to do; the analysis stays, and the run
    // without those phases goes through.
    void refusApresUnArret() {
        // A register and one closure are inserted so the import finds a closure already made in
        // the program.
        const int caisse = static_cast<int>(
            TestDatabase::service()
                .query(u"INSERT INTO caisses (nom, actif) VALUES ('Caisse 1', 1)"_s)
                .lastInsertId);
        TestDatabase::service().query(
            u"INSERT INTO caisses_arrets (caisse_id, cree_par, agent_texte, created_at) VALUES "
            "(:c, (SELECT MIN(id) FROM utilisateurs), 'Awa', '2026-12-16 09:12:00')"_s,
            {{u"c"_s, caisse}});
        auto t = onglet();
        analyser(*t);
        QTest::mouseClick(t->findChild<BusyButton *>(u"importer"_s), Qt::LeftButton);
        auto *boite = t->findChild<QLabel *>(u"erreur"_s);
        // The closure's timestamp appears in the message reformatted as 16/12/2026 à 09:12,
        // together with the register's name.
        QTRY_VERIFY(boite->isVisible());
        QVERIFY2(boite->text().startsWith(
                     u"L'importation s'est arrêtée : rien n'a été importé, car un arrêt de "
                     "caisse a déjà été fait dans KORVANEL (le 16/12/2026 à 09:12, caisse « "
                     "Caisse 1 »)."_s),
                 qPrintable(boite->text()));
        QVERIFY(boite->text().endsWith(u"s'importe avant le premier arrêt de caisse."_s));
        // A refused run shows no result dialog, and the analysis and card survive.
        QVERIFY(dialogue.isEmpty());
        QVERIFY(t->analyse());
        QVERIFY(t->findChild<QWidget *>(u"cartePhases"_s)->isVisible());

        // Without the till phases, only the three products are imported.
        QTest::mouseClick(t->findChild<QCheckBox *>(u"caseTout"_s), Qt::LeftButton);
        t->basculerPhase(1, true); // Produits
        QTest::mouseClick(t->findChild<BusyButton *>(u"importer"_s), Qt::LeftButton);
        QVERIFY2(dialogue.contains(u"3 importés"_s), qPrintable(dialogue.join(u'|')));
    }

    void dialogueAvecErreurs() {
        KorvanelImportResult r;
        // Dépenses carries five errors but the dialog lists only three lines; its detail line
        // reports the 5 errors and 1 ignored.
        r.resultats = {{u"Dépenses"_s, {2, 1, {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}}},
                       {u"Produits"_s, {0, 0, {}}}};
        QWidget fenetre;
        fenetre.resize(1000, 700);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        std::unique_ptr<QDialog> d(KorvanelImportTab::dialogResultat(r, &fenetre));
        QVERIFY(d->findChild<QLabel *>(u"iconeSucces"_s));
        // The program's framed card over the window dimmed, its lines off its border.
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        auto *cadre = qobject_cast<DialogCadre *>(d.get());
        QVERIFY(cadre && cadre->voile() && cadre->voile()->isVisible());
        // Every visible label must sit at least 16 pixels inside the dialog's own rectangle.
        for (const QLabel *l : d->findChildren<QLabel *>())
            if (l->isVisible())
                QVERIFY2(d->rect()
                             .adjusted(16, 16, -16, -16)
                             .contains(QRect(l->mapTo(d.get(), QPoint()), l->size())),
                         qPrintable(l->text()));
        const QStringList lignes = textes(*d, u"ligneErreur"_s);
        QCOMPARE(lignes,
                 (QStringList{u"• [Dépenses] a"_s, u"• [Dépenses] b"_s, u"• [Dépenses] c"_s}));
        QVERIFY(textes(*d, u"detail"_s).first().contains(u"5 erreur(s)"_s));
        QVERIFY(textes(*d, u"detail"_s).first().contains(u"1 ignorés"_s));
        // Produits has zero ignored, and its detail line carries no "ignorés" count.
        QVERIFY(!textes(*d, u"detail"_s).last().contains(u"ignorés"_s));
    }

    // Accounts filled in from their own row and accounts left as a user made them are named
    // under their phase; a run that took nothing says so.
    void dialogueComptesCompletesEtRienDeNouveau() {
        KorvanelImportResult r;
        ImportResult clients;
        clients.ignores = 1;
        // Each name in completes and ignoresNommes gets its own line, prefixed with its phase in
        // brackets.
        clients.completes = {u"Bar Awa"_s};
        clients.ignoresNommes = {u"Chez Léa : modifié depuis sa création par l'import"_s};
        r.resultats = {{u"Clients"_s, clients}};
        std::unique_ptr<QDialog> d(KorvanelImportTab::dialogResultat(r, nullptr));
        QVERIFY(d->findChild<QLabel *>(u"iconeSucces"_s));
        QCOMPARE(textes(*d, u"ligneComplete"_s), QStringList{u"• [Clients] Bar Awa"_s});
        QCOMPARE(textes(*d, u"ligneIgnoree"_s),
                 QStringList{u"• [Clients] Chez Léa : modifié depuis sa création par l'import"_s});
        QVERIFY(textes(*d, u"detail"_s).first().contains(u"1 complété(s)"_s));
        QCOMPARE(textes(*d, u"totalCompletes"_s), QStringList{u"1 complété(s)"_s});
        // The "nothing new" notice is absent when an account was completed, even though nothing
        // was imported.
        QVERIFY(!d->findChild<QLabel *>(u"rienDeNouveau"_s));

        KorvanelImportResult rien;
        // Zero imported and three ignored with nothing completed: the info icon and the "nothing
        // new" sentence.
        rien.resultats = {{u"Clients"_s, {0, 3}}};
        std::unique_ptr<QDialog> vide(KorvanelImportTab::dialogResultat(rien, nullptr));
        QVERIFY(vide->findChild<QLabel *>(u"iconeInfo"_s));
        QCOMPARE(
            textes(*vide, u"rienDeNouveau"_s),
            QStringList{u"Rien de nouveau : tout ce que cette base contient est déjà importé."_s});
    }
};

// Builds the application, then runs each private slot in order, calling init() before each one.
QTEST_MAIN(TestKorvanelImportTab)
#include "test_korvanel_import_tab.moc"
