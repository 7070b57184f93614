// The data page driven off screen: its tabs by right, the backup tab without the dump tool
// and with its file selection, the export and import tabs with their messages and result
// dialog, and the cleaning tab's access, confirmations and kept copies. With KORVANEL_CAPTURES
// set, each tab is also saved as PNG at 900, 1280 and 1600 px in both themes.
#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/snack_bar.h"
#include "screens/donnees/donnees_screen.h"
#include "screens/donnees/export_tab.h"
#include "screens/donnees/fichier_tile.h"
#include "screens/donnees/import_tab.h"
#include "screens/donnees/nettoyage_tab.h"
#include "screens/donnees/sauvegarde_tab.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/donnees/export_service.h"
#include "services/donnees/sauvegarde_service.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kMotDePasse = u"secret1"_s;

// Runs a statement on the shared test database, with each `:name` placeholder bound from
// `valeurs`. Most calls pass no values and rely on the empty default.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

// Returns the text of the last message bar that the recursive `findChildren` search returns, or an
// empty string when the widget has no bar. It reads only the bar that is present now, so a message
// replaced before the check is lost; `EcouteSnacks` is used where the order of several messages
// matters.
QString texteSnack(QWidget *w) {
    const auto barres = w->findChildren<SnackBar *>();
    return barres.isEmpty() ? QString() : barres.last()->texte();
}

// Every message bar shown over a widget, in order, even those a later one replaced.
class EcouteSnacks : public QObject {
public:
    // The filter is installed on `w` itself, so it only sees child events for bars whose direct
    // parent is `w`. It must be created before the action whose messages it should record.
    explicit EcouteSnacks(QWidget *w) { w->installEventFilter(this); }
    QStringList textes;

protected:
    // `ChildPolished` arrives once per new child, so each bar's text is recorded as it appears,
    // before a later bar can replace it. Returning the base result lets every event pass on
    // unchanged.
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::ChildPolished)
            if (auto *b = qobject_cast<SnackBar *>(static_cast<QChildEvent *>(e)->child()))
                textes << b->texte();
        return QObject::eventFilter(o, e);
    }
};

// The program's framed card, the window under it dimmed.
bool encadreSurVoile(const QDialog &d) {
    // Answers false for a plain `QDialog`, for a card without a veil, and for a card whose veil is
    // hidden.
    const auto *cadre = qobject_cast<const DialogCadre *>(&d);
    return cadre && cadre->voile() && cadre->voile()->isVisible();
}

} // namespace

// Each test starts from an emptied database, a new temporary folder and a new `Services` built by
// `init`. Tests then sign in and open the screen on the tab they need.
class TestDonneesScreen : public QObject {
    Q_OBJECT

    QString hash;
    // Owned here; assigning a new one in `demarrer` deletes the previous folder with its files.
    std::unique_ptr<QTemporaryDir> dossier;
    std::unique_ptr<Services> services;
    // What the file picker answers. An empty optional behaves as a cancelled picker.
    std::optional<QString> fichierChoisi;
    // Runs on every dialog passed to `executer`, after it is shown, to fill it in and close it.
    // `init` resets it to nothing.
    std::function<void(QDialog &)> pilote;
    // In order: each confirmation as "title | text", and the window title of each executed dialog.
    QStringList dialogues;

    // Places the backup folders inside the temporary folder. The dump tool path points either to a
    // script written below or to an `absent/` path that is never created.
    void demarrer(bool outilDump) {
        dossier = std::make_unique<QTemporaryDir>();
        EmplacementsSauvegarde e = TestDatabase::emplacementsSauvegarde(dossier->path());
        // A stand-in for the dump tool that writes a small dump where it is told to: the
        // page's work, not the tool's, is under test here.
        e.outilDump =
            dossier->filePath(outilDump ? u"outil/mariadb-dump"_s : u"absent/mariadb-dump"_s);
        if (outilDump) {
            // The script scans its arguments for `--result-file=`, strips that prefix and writes
            // one line to the named path, so a backup file appears without a database dump.
            fichier(e.outilDump, "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in "
                                 "--result-file=*) echo '-- dump' > \"${a#--result-file=}\";; "
                                 "esac; done\n");
            // Owner read, write and execute only, so the shell script can be launched.
            QFile::setPermissions(e.outilDump, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        }
        // Built on the shared test connection and these locations. `sauvegardeSansOutil` calls
        // `demarrer` again after `init`, which replaces the first instance.
        services = std::make_unique<Services>(TestDatabase::service(), e);
    }

    // Must follow `init`'s emptying, because the cellar id 1 and the login `moi` are fixed and
    // would collide. An empty permission string is stored as SQL NULL, so only the role decides. A
    // failed sign-in aborts the whole run.
    void connecter(const QString &role, const QString &permissions = QString()) {
        sql(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave du Port')"_s);
        sql(u"INSERT INTO utilisateurs (login, nom, prenom, role, mot_de_passe, permissions) "
            "VALUES ('moi', 'Kaboré', 'Issa', :r, :h, :p)"_s,
            {{u"r"_s, role},
             {u"h"_s, hash},
             {u"p"_s, permissions.isEmpty() ? QVariant() : permissions}});
        if (!services->auth().connecter(u"moi"_s, kMotDePasse).success)
            qFatal("sign-in failed");
    }

    // The hooks are replaced before `show`, so no real modal dialog or file picker ever blocks the
    // test.
    std::unique_ptr<DonneesScreen> ecran(int onglet, int largeur = 1280) {
        auto s = std::make_unique<DonneesScreen>(services->partages(), onglet);
        s->resize(largeur, 860);
        InteractionsDonnees &i = s->interactions();
        // Every confirmation is logged and answered yes.
        i.confirmer = [this](const DialogConfirmation::Question &q) {
            dialogues << q.titre + u" | "_s + q.texte;
            return true;
        };
        // The dialog is shown without a nested event loop. Its result is whatever state `pilote`
        // left it in; if there is no pilote, it keeps its current result.
        i.executer = [this](QDialog &d) {
            d.show();
            dialogues << d.windowTitle();
            if (pilote)
                pilote(d);
            return d.result();
        };
        i.choisirFichier = [this] { return fichierChoisi; };
        // A no-op, so no file manager opens during the run.
        i.ouvrirDossier = [](const QString &) {};
        s->show();
        return s;
    }

    // Aborts the run if the current tab content is not of type `Tab`, so later calls never work on
    // a null pointer.
    template <typename Tab> Tab *onglet(const DonneesScreen &s) {
        auto *t = qobject_cast<Tab *>(s.contenuOnglet());
        if (!t)
            qFatal("wrong tab shown");
        return t;
    }

    // Creates missing parent folders first. The file is flushed and closed when `f` goes out of
    // scope.
    void fichier(const QString &chemin, const QByteArray &contenu) {
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("file not written");
        f.write(contenu);
    }

    // An imported payment and its copy that a closing of this program (made by the signed-in
    // user) counted, and with `autreCopie` another pair recorded after it; answers the line
    // that tells the kept copy.
    QString copieGardee(bool autreCopie) {
        // The cash register and client that the payments and the closing refer to.
        sql(u"INSERT INTO caisses (id, nom) VALUES (1, 'Caisse 1')"_s);
        sql(u"INSERT INTO clients (id, nom) VALUES (1, 'Bar Awa')"_s);
        // A payment and its copy, as the legacy import wrote them: one time for both.
        const auto paire = [](const QString &ref, const QString &ilYA) {
            // One server-side timestamp with microseconds is taken, so both rows of a pair share
            // exactly the same `created_at` and `date_operation`.
            const QString quand = sql(u"SELECT DATE_FORMAT(NOW(6) - INTERVAL "_s + ilYA +
                                      u", '%Y-%m-%d %H:%i:%s.%f') AS q"_s)
                                      .first()
                                      .value(u"q"_s)
                                      .toString();
            // Two identical rows with the same `ref_import` make one duplicate group: one row to
            // keep and one extra.
            for (int i = 0; i < 2; ++i)
                sql(u"INSERT INTO versements_client (client_id, montant, net_encaisse, "
                    "montant_especes, notes, caisse_id, created_at, date_operation, ref_import) "
                    "VALUES (1, 700, 700, 700, 'Import KORVANEL', 1, :q, :q, :ref)"_s,
                    {{u"q"_s, quand}, {u"ref"_s, ref}});
        };
        // This pair is dated an hour ago, before the closing 30 minutes ago. The closing's 1400
        // equals 2 × 700, so it counted both rows.
        paire(u"r:1"_s, u"1 HOUR"_s);
        // `cree_par` links the closing to the signed-in user, which gives the "fait par Issa
        // Kaboré" ending.
        sql(u"INSERT INTO caisses_arrets (caisse_id, sys_versements, cree_par, agent_texte, "
            "created_at) VALUES (1, 1400, (SELECT id FROM utilisateurs WHERE login = 'moi'), "
            "'Issa Kaboré', NOW() - INTERVAL 30 MINUTE)"_s);
        // A pair dated 10 minutes ago falls after the closing, so its extra row is the only
        // removable one.
        if (autreCopie)
            paire(u"r:2"_s, u"10 MINUTE"_s);
        // The expected line is built from the closing's own stored time, so the test does not
        // depend on the clock when it runs.
        return u"1 copie gardée : comptée par l'arrêt de caisse du "_s +
               sql(u"SELECT DATE_FORMAT(created_at, '%d/%m/%Y à %H:%i') AS q FROM caisses_arrets"_s)
                   .first()
                   .value(u"q"_s)
                   .toString() +
               u" (Caisse 1), fait par Issa Kaboré"_s;
    }

private slots:
    void initTestCase() {
        // A test-only organization name keeps the `QSettings` values written here away from the
        // program's own settings.
        QCoreApplication::setOrganizationName(u"KORVANEL-tests-donnees"_s);
        AppTheme::light().apply();
        TestDatabase::preparer(u"donnees_screen"_s);
        // The hash is computed once and reused by every `connecter` call.
        hash = MotDePasse::hacher(kMotDePasse);
    }

    void init() {
        // The database is emptied before `demarrer`, and the picker, pilote and dialog log are
        // reset, so no test sees another's state.
        TestDatabase::vider();
        fichierChoisi.reset();
        pilote = nullptr;
        dialogues.clear();
        demarrer(true);
    }

    // The requested index counts within the full list of six keys, where 3 is `import` and 5 is
    // `nettoyage`. Index 0, which is hidden here, and index 7, which is out of range, both open
    // the first visible tab.
    void ongletsParDroit_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<int>("demande");
        QTest::addColumn<QStringList>("visibles");
        QTest::addColumn<QString>("ouvert");
        QTest::newRow("export et import, index 0")
            << u"[12, 1202, 1203]"_s << 0 << QStringList{u"export"_s, u"import"_s} << u"export"_s;
        QTest::newRow("index 7") << u"[12, 1202, 1203]"_s << 7
                                 << QStringList{u"export"_s, u"import"_s} << u"export"_s;
        QTest::newRow("index de l'import")
            << u"[12, 1202, 1203]"_s << 3 << QStringList{u"export"_s, u"import"_s} << u"import"_s;
        QTest::newRow("rôle admin")
            << QString() << 5 << QStringList{u"sauvegarde"_s, u"restauration"_s,    u"export"_s,
                                             u"import"_s,     u"korvanel_import"_s, u"nettoyage"_s}
            << u"nettoyage"_s;
    }
    void ongletsParDroit() {
        QFETCH(QString, permissions);
        QFETCH(int, demande);
        QFETCH(QStringList, visibles);
        QFETCH(QString, ouvert);
        // The role is always admin; the rows differ by their permission list, and a null list
        // shows all six tabs.
        connecter(u"admin"_s, permissions);
        auto s = ecran(demande);
        QCOMPARE(s->visibleKeys(), visibles);
        QCOMPARE(s->cleCourante(), ouvert);
        // The tab bar holds exactly the visible keys, with no hidden tabs left in it.
        QCOMPARE(s->onglets()->count(), visibles.size());
    }

    void accesRestreint() {
        // With a permission list of `[12]` alone, the page shows the restricted-access label
        // instead.
        connecter(u"admin"_s, u"[12]"_s);
        auto s = ecran(0);
        auto *l = s->findChild<QLabel *>(u"accesRestreint"_s);
        QVERIFY(l);
        QCOMPARE(l->text(), u"Accès restreint"_s);
    }

    void sauvegardeSansOutil() {
        // Replaces the fixture's services with ones whose dump tool path does not exist.
        demarrer(false);
        connecter(u"admin"_s);
        const QString dossierSauvegardes = services->sauvegarde().emplacements().dossierSauvegardes;
        // 1536 bytes and 1 byte.
        fichier(dossierSauvegardes + u"/korvanel_2026-01-01_1000.sql"_s, QByteArray(1536, 'x'));
        fichier(dossierSauvegardes + u"/korvanel_auto.sql"_s, "x");
        auto s = ecran(0);
        // Waits until the file list holds both files rather than checking it only once.
        QTRY_COMPARE(s->fichiers().size(), 2);
        auto *t = onglet<SauvegardeTab>(*s);
        QVERIFY(t->findChild<QWidget *>(u"banniereServeurRequis"_s)->isVisible());
        QVERIFY(!t->boutonSauvegarder()->isEnabled());
        QCOMPARE(t->findChild<QLabel *>(u"compteFichiers"_s)->text(), u"2 fichiers"_s);
        // The row's delete button does nothing here; the selection still acts.
        t->findChildren<FichierTile *>().first()->bouton()->click();
        QVERIFY(dialogues.isEmpty());
        t->findChildren<FichierTile *>().first()->caseACocher()->click();
        QCOMPARE(t->selection().size(), 1);
        auto *supprimer = t->findChild<QPushButton *>(u"supprimerSelection"_s);
        QVERIFY(supprimer);
        QCOMPARE(supprimer->text(), u"Supprimer (1)"_s);
        // The confirmation is auto-accepted, so the file is removed, the selection emptied and the
        // singular label shown.
        supprimer->click();
        QCOMPARE(dialogues.last(), u"Supprimer la sélection ? | 1 fichier sera supprimé."_s);
        QCOMPARE(s->fichiers().size(), 1);
        QVERIFY(t->selection().isEmpty());
        QCOMPARE(t->findChild<QLabel *>(u"compteFichiers"_s)->text(), u"1 fichier"_s);
        // The interval chips act on every workstation.
        t->findChild<QPushButton *>(u"intervalle_6h"_s)->click();
        QCOMPARE(services->sauvegarde().intervalle(), u"6h"_s);
        // Removes this local settings key so later tests do not start with it already set.
        QSettings().remove(u"korvanel_intervalle_local"_s);
    }

    void sauvegardeManuelle() {
        // `init` wrote the dump script, so the save button is enabled.
        connecter(u"admin"_s);
        auto s = ecran(0);
        auto *t = onglet<SauvegardeTab>(*s);
        QVERIFY(t->boutonSauvegarder()->isEnabled());
        t->boutonSauvegarder()->click();
        // Checked right after the click: the button is busy and cancel is offered while the script
        // runs.
        QVERIFY(t->boutonSauvegarder()->isBusy());
        QVERIFY(t->boutonAnnuler()->isVisible());
        // Waits up to 30 s for the success message before checking that the button is no longer
        // busy and that the file is listed.
        QTRY_VERIFY_WITH_TIMEOUT(texteSnack(t).startsWith(u"Sauvegarde enregistrée : korvanel_"_s),
                                 30000);
        QVERIFY(!t->boutonSauvegarder()->isBusy());
        QCOMPARE(s->fichiers().size(), 1);
        QVERIFY(
            t->findChild<QLabel *>(u"derniereSauvegarde"_s)->text().startsWith(u"Dernière : "_s));
    }

    // The pages name the folders the program really writes to, the way this system writes them.
    void dossiersAffiches_data() {
        QTest::addColumn<int>("onglet");
        QTest::addColumn<QString>("libelle");
        QTest::newRow("sauvegardes") << 0 << u"dossierSauvegardes"_s;
        QTest::newRow("exports") << 2 << u"dossierExports"_s;
    }
    void dossiersAffiches() {
        QFETCH(int, onglet);
        QFETCH(QString, libelle);
        connecter(u"admin"_s);
        auto s = ecran(onglet);
        // Index 0 shows the backups folder; the other row's index, 2, shows the exports folder.
        const QString reel = onglet == 0 ? services->sauvegarde().emplacements().dossierSauvegardes
                                         : services->exports().dossier();
        // The expected text is the cleaned path with a trailing separator in the system's native
        // form. It must appear surrounded by spaces inside the label.
        const QString attendu = QDir::toNativeSeparators(QDir::cleanPath(reel) + u'/');
        auto *l = s->contenuOnglet()->findChild<QLabel *>(libelle);
        QVERIFY(l);
        QVERIFY2(l->text().contains(u' ' + attendu + u' '), qPrintable(l->text()));
        QVERIFY(!l->text().contains(u"C:\\"_s));
    }

    void formatTaille_data() {
        QTest::addColumn<qint64>("octets");
        QTest::addColumn<QString>("texte");
        // 1023 bytes stay in bytes. 1536 / 1024 gives 1.5 Ko, and 1048576 = 1024² gives 1.0 Mo,
        // with one decimal and a point.
        QTest::newRow("1023") << qint64(1023) << u"1023 o"_s;
        QTest::newRow("1536") << qint64(1536) << u"1.5 Ko"_s;
        QTest::newRow("1 Mo") << qint64(1048576) << u"1.0 Mo"_s;
    }
    void formatTaille() {
        QFETCH(qint64, octets);
        QFETCH(QString, texte);
        QCOMPARE(FichierTile::_formatTaille(octets), texte);
    }

    void export_() {
        connecter(u"admin"_s);
        // One supplier row gives the export something to write.
        sql(u"INSERT INTO fournisseurs (nom) VALUES ('SOBEBRA')"_s);
        auto s = ecran(2);
        auto *t = onglet<ExportTab>(*s);
        t->bouton(u"fournisseurs"_s)->click();
        // Checked right after the click with no waiting: the success message and the cleared busy
        // state are already present when `click` returns.
        QVERIFY2(texteSnack(t).startsWith(u"Export réussi : fournisseurs_"_s),
                 qPrintable(texteSnack(t)));
        QVERIFY(!t->bouton(u"fournisseurs"_s)->isBusy());
        t->findChild<QPushButton *>(u"plage_tout"_s)->click();
        QCOMPARE(t->plage(), u"tout"_s);
    }

    void plageVentes_data() {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QDateTime>("maintenant");
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("fin");
        // A fixed "now" of 14 January 2027 at 09:30. In January, the previous month rolls back to
        // December of the year before and ends at 23:59:59 on the 31st. "mois" and "annee" both
        // start at midnight on 1 January and end at "now".
        const QDateTime janvier(QDate(2027, 1, 14), QTime(9, 30));
        QTest::newRow("mois préc. en janvier")
            << u"precedent"_s << janvier << u"2026-12-01 00:00:00"_s << u"2026-12-31 23:59:59"_s;
        QTest::newRow("ce mois") << u"mois"_s << janvier << u"2027-01-01 00:00:00"_s
                                 << u"2027-01-14 09:30:00"_s;
        QTest::newRow("cette année")
            << u"annee"_s << janvier << u"2027-01-01 00:00:00"_s << u"2027-01-14 09:30:00"_s;
        QTest::newRow("tout") << u"tout"_s << janvier << QString() << QString();
        // An unknown key gives no bounds, just like "tout".
        QTest::newRow("inconnu") << u"x"_s << janvier << QString() << QString();
    }
    void plageVentes() {
        QFETCH(QString, cle);
        QFETCH(QDateTime, maintenant);
        QFETCH(QString, debut);
        QFETCH(QString, fin);
        const auto [d, f] = ExportTab::_plageVentes(cle, maintenant);
        const QString format = u"yyyy-MM-dd HH:mm:ss"_s;
        // A missing bound is compared as an empty string.
        QCOMPARE(d ? d->toString(format) : QString(), debut);
        QCOMPARE(f ? f->toString(format) : QString(), fin);
    }

    void import_() {
        connecter(u"admin"_s);
        QByteArray csv = "Nom;Prix achat\nCastel;8000\n;9000\n";
        for (int i = 0; i < 7; ++i)
            csv += "Mauvais;x" + QByteArray::number(i) + "\n";
        const QString chemin = dossier->filePath(u"produits.csv"_s);
        fichier(chemin, csv);
        auto s = ecran(3);
        auto *t = onglet<ImportTab>(*s);
        QStringList lignes;
        bool encadre = false;
        // Collects every label of the result dialog and whether it is framed over a veil, then
        // accepts it so `executer` can return.
        pilote = [&](QDialog &d) {
            for (QLabel *l : d.findChildren<QLabel *>())
                lignes << l->text();
            encadre = encadreSurVoile(d);
            d.accept();
        };
        // Cancelled picker: nothing.
        t->bouton(u"produits"_s)->click();
        QVERIFY(dialogues.isEmpty());
        fichierChoisi = chemin;
        t->bouton(u"produits"_s)->click();
        // The second click, with a file chosen, opens exactly one dialog: the result.
        QCOMPARE(dialogues, QStringList{u"Résultat de l'import"_s});
        QVERIFY(lignes.contains(u"1 enregistrement(s) importé(s)"_s));
        QVERIFY(lignes.contains(u"1 ignoré(s) (doublon ou ligne vide)"_s));
        // A skipped row is named by its line, like a refused one.
        QVERIFY(lignes.contains(u"• Ligne 3 : sans nom, ligne ignorée"_s));
        QVERIFY(lignes.contains(u"• Ligne 4 : Prix achat : nombre illisible « x0 »"_s));
        QVERIFY(lignes.contains(u"… et 2 autre(s)"_s));
        QVERIFY(encadre);
        QVERIFY(!t->bouton(u"produits"_s)->isBusy());
    }

    void nettoyageReserve() {
        // An admin who is not `super_admin` sees only the support-account notice, and no report is
        // loaded.
        connecter(u"admin"_s);
        auto s = ecran(5);
        auto *t = onglet<NettoyageTab>(*s);
        QVERIFY(!t->findChildren<QLabel *>().isEmpty());
        bool trouve = false;
        for (QLabel *l : t->findChildren<QLabel *>())
            trouve =
                trouve || l->text() == u"Cet onglet est réservé au compte de support KORVANEL."_s;
        QVERIFY(trouve);
        QVERIFY(t->rapports().isEmpty());
    }

    void confirmationParNom_data() {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<bool>("actif");
        // Surrounding blanks are trimmed, but the match is case-sensitive and blanks inside the
        // name are not removed.
        QTest::newRow("exact") << u"approvisionnements"_s << true;
        QTest::newRow("blancs autour") << u"  approvisionnements "_s << true;
        QTest::newRow("casse") << u"Approvisionnements"_s << false;
        QTest::newRow("blanc intérieur") << u"approvision nements"_s << false;
    }
    void confirmationParNom() {
        QFETCH(QString, saisie);
        QFETCH(bool, actif);
        // The dialog is built directly, without a parent or the screen. The `unique_ptr` owns and
        // deletes it.
        std::unique_ptr<QDialog> d(NettoyageTab::dialogViderTable(
            {u"approvisionnements"_s, u"Commandes fournisseur"_s, 0, 0}, nullptr));
        d->findChild<QLineEdit *>(u"nomTable"_s)->setText(saisie);
        QCOMPARE(d->findChild<QPushButton *>(u"confirmer"_s)->isEnabled(), actif);
    }

    void confirmationSelection() {
        // With two names, the title counts 2. Confirm stays disabled until the "compris" box is
        // ticked.
        std::unique_ptr<QDialog> d(NettoyageTab::dialogViderSelection({u"a"_s, u"b"_s}, nullptr));
        QCOMPARE(d->windowTitle(), u"Vider 2 table(s) sélectionnée(s) ?"_s);
        auto *b = d->findChild<QPushButton *>(u"confirmer"_s);
        QVERIFY(!b->isEnabled());
        d->findChild<QCheckBox *>(u"compris"_s)->setChecked(true);
        QVERIFY(b->isEnabled());
    }

    void viderEncadres() {
        // A real, exposed parent window, so each dialog has a window to dim behind it.
        QWidget fenetre;
        fenetre.resize(900, 600);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        std::unique_ptr<QDialog> table(NettoyageTab::dialogViderTable(
            {u"approvisionnements"_s, u"Commandes fournisseur"_s, 0, 0}, &fenetre));
        std::unique_ptr<QDialog> selection(
            NettoyageTab::dialogViderSelection({u"a"_s, u"b"_s}, &fenetre));
        // Each dialog is shown and waited for until exposed, then hidden before the next, so only
        // one veil is checked at a time.
        for (QDialog *d : {table.get(), selection.get()}) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            QVERIFY2(encadreSurVoile(*d), qPrintable(d->objectName()));
            d->hide();
        }
        // A check box does not wrap: the card is wide enough for its whole sentence.
        const auto *compris = selection->findChild<QCheckBox *>(u"compris"_s);
        QVERIFY(compris->width() >= compris->sizeHint().width());
    }

    // The selection is emptied after its safety copy, named in the answer. A ticked table
    // dropped since the tab read its list is named and leaves the list; with all of them gone
    // the tab says that nothing was emptied and why, and no copy is made.
    void nettoyageSupport_data() {
        // `cochees` lists the tables ticked in the tab, `disparues` those dropped after ticking,
        // and `debut`/`fin` the expected start and end of the answer. `tarifs` is how many of its
        // two rows remain.
        QTest::addColumn<QStringList>("cochees");
        QTest::addColumn<QStringList>("disparues");
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<int>("tarifs"); // rows left
        // The two `tarifs` rows inserted by the test give "2 ligne(s)" on one table. The answer
        // continues with the backup file name.
        const QString videe = u"2 ligne(s) supprimée(s) sur 1 table(s). Sauvegarde de sécurité : "
                              "korvanel_"_s;
        QTest::newRow("all there")
            << QStringList{u"tarifs"_s} << QStringList() << videe << u".sql"_s << 0;
        QTest::newRow("one gone among others")
            << QStringList{u"t_a"_s, u"tarifs"_s} << QStringList{u"t_a"_s} << videe
            << u".sql. Non vidée(s), car absente(s) de la base : t_a."_s << 0;
        QTest::newRow("all gone") << QStringList{u"t_a"_s, u"t_b"_s}
                                  << QStringList{u"t_a"_s, u"t_b"_s}
                                  << u"Rien n'a été vidé : aucune des tables choisies n'est plus "
                                     "dans la base (supprimée(s) depuis la lecture de la liste : "
                                     "t_a, t_b). "_s
                                  << u"Aucune sauvegarde de sécurité n'a été prise."_s << 2;
    }
    void nettoyageSupport() {
        QFETCH(QStringList, cochees);
        QFETCH(QStringList, disparues);
        QFETCH(QString, debut);
        QFETCH(QString, fin);
        QFETCH(int, tarifs);
        // `super_admin` is the role for which the cleaning actions are offered, unlike the admin
        // in `nettoyageReserve`.
        connecter(u"super_admin"_s);
        // Dropping first lets `CREATE` succeed even if an aborted run left these tables behind.
        // They are created before the screen so that they appear in its list.
        sql(u"DROP TABLE IF EXISTS t_a, t_b"_s);
        sql(u"CREATE TABLE t_a (id INT PRIMARY KEY)"_s);
        sql(u"CREATE TABLE t_b (id INT PRIMARY KEY)"_s);
        sql(u"INSERT INTO tarifs (nom) VALUES ('A'), ('B')"_s);
        auto s = ecran(5);
        auto *t = onglet<NettoyageTab>(*s);
        QVERIFY(!t->tables().isEmpty());
        // Protected tables cannot be ticked; the others can.
        QVERIFY(!t->findChild<QCheckBox *>(u"table_utilisateurs"_s)->isEnabled());
        for (const QString &table : cochees)
            t->findChild<QCheckBox *>(u"table_"_s + table)->click();
        QCOMPARE(t->selection(), QSet<QString>(cochees.begin(), cochees.end()));
        // Dropped after ticking, so the tab still holds names that are no longer in the base.
        for (const QString &table : disparues)
            sql(u"DROP TABLE "_s + table);
        // Ticks "compris" and confirms the selection dialog opened by the button.
        pilote = [](QDialog &d) {
            d.findChild<QCheckBox *>(u"compris"_s)->setChecked(true);
            d.findChild<QPushButton *>(u"confirmer"_s)->click();
        };
        // Installed before the click so both the progress bar and the answer bar are recorded.
        EcouteSnacks ecoute(t);
        t->findChild<QPushButton *>(u"viderSelection"_s)->click();
        // The selection is emptied once the work ends, even when nothing was emptied, so the test
        // waits on that, up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(t->selection().isEmpty(), 30000);
        // Drops any test table still present, whichever row ran.
        sql(u"DROP TABLE IF EXISTS t_a, t_b"_s);
        QCOMPARE(sql(u"SELECT COUNT(*) AS n FROM tarifs"_s).first().value(u"n"_s).toInt(), tarifs);
        // The progress message comes first in every row, even in the one where no copy is made.
        QCOMPARE(ecoute.textes.value(0), u"Sauvegarde de sécurité en cours…"_s);
        const QString reponse = ecoute.textes.value(1);
        QVERIFY2(reponse.startsWith(debut) && reponse.endsWith(fin),
                 qPrintable(ecoute.textes.join(u" / "_s)));
        const QDir copies(services->sauvegarde().emplacements().dossierSauvegardes);
        // Exactly one `.sql` safety copy when `tarifs` was emptied, and none when nothing was.
        QCOMPARE(copies.entryList({u"*.sql"_s}, QDir::Files).size(), tarifs == 0 ? 1 : 0);
        for (const QString &table : disparues)
            QVERIFY(!t->findChild<QCheckBox *>(u"table_"_s + table));
    }

    // A copy that a stored closing counted is told on its card, and the removal keeps it and
    // says why; with nothing else to remove, the card offers no removal.
    void nettoyageCopieGardee_data() {
        QTest::addColumn<bool>("autreCopie"); // a copy recorded after the closing
        QTest::newRow("only the counted copy") << false;
        QTest::newRow("and a copy after the closing") << true;
    }
    void nettoyageCopieGardee() {
        QFETCH(bool, autreCopie);
        connecter(u"super_admin"_s);
        // Inserts the payments and closing and gets back the expected kept-copy line.
        const QString garde = copieGardee(autreCopie);
        auto s = ecran(5);
        auto *t = onglet<NettoyageTab>(*s);
        // The card is looked up again on each call rather than held, so reads after the removal
        // use whatever card is present then.
        const auto carte = [t] { return t->findChild<QFrame *>(u"carte_versements_client"_s); };
        const auto texte = [&](const QString &nom) {
            auto *l = carte()->findChild<QLabel *>(nom);
            return l ? l->text() : QString();
        };
        // The pair counted by the closing is never counted as a duplicate group. Only the later
        // pair adds one group with one extra row.
        QCOMPARE(texte(u"statut"_s), autreCopie ? u"1 groupe(s) dupliqué(s) — 1 ligne(s) en trop"_s
                                                : u"Aucun doublon à supprimer"_s);
        QCOMPARE(texte(u"gardees"_s), garde);
        auto *action = carte()->findChild<QPushButton *>(u"action"_s);
        // The removal button is enabled only when there is a removable extra row.
        QCOMPARE(action->isEnabled(), autreCopie);
        // The other cards say nothing of kept copies.
        QVERIFY(!t->findChild<QFrame *>(u"carte_approvisionnements"_s)
                     ->findChild<QLabel *>(u"gardees"_s));
        if (!autreCopie)
            return;

        EcouteSnacks ecoute(t);
        action->click();
        // The confirmation text ends with the kept-copy line, followed by a period.
        QCOMPARE(dialogues,
                 QStringList{u"Supprimer les doublons ? | 1 ligne(s) en trop seront supprimées "
                             "dans \"Versements clients\", la ligne la plus ancienne de chaque "
                             "groupe est conservée. "_s +
                             garde + u"."_s});
        QCOMPARE(ecoute.textes,
                 QStringList{u"1 ligne(s) supprimée(s) dans \"Versements clients\". "_s + garde +
                             u". Un arrêt de caisse enregistré doit toujours correspondre aux "
                             "lignes de sa période."_s});
        // Four rows were inserted and only the later pair's extra row goes, which leaves 3.
        QCOMPARE(
            sql(u"SELECT COUNT(*) AS n FROM versements_client"_s).first().value(u"n"_s).toInt(), 3);
        QCOMPARE(texte(u"statut"_s), u"Aucun doublon à supprimer"_s);
        // After the removal there are no duplicates left to remove, and the kept-copy line is
        // still shown.
        QCOMPARE(texte(u"gardees"_s), garde);
    }

    void captures() {
        const QString sortie = qEnvironmentVariable("KORVANEL_CAPTURES");
        if (sortie.isEmpty())
            QSKIP("KORVANEL_CAPTURES not set");
        QDir().mkpath(sortie);
        connecter(u"super_admin"_s);
        sql(u"INSERT INTO fournisseurs (nom) VALUES ('SOBEBRA')"_s);
        // Adds the counted copy plus a later pair, so the cleaning card shows both a status and a
        // kept copy.
        copieGardee(true);
        const QString d = services->sauvegarde().emplacements().dossierSauvegardes;
        // 250000 and 2400000 bytes, so the file list shows sizes in both Ko and Mo.
        fichier(d + u"/korvanel_2026-12-13_2022.sql"_s, QByteArray(250000, 'x'));
        fichier(d + u"/korvanel_auto.sql"_s, QByteArray(2400000, 'x'));
        for (const bool sombre : {false, true}) {
            (sombre ? AppTheme::dark() : AppTheme::light()).apply();
            for (const int largeur : {900, 1280, 1600})
                for (const int index : {0, 2, 3, 5}) {
                    auto s = ecran(index, largeur);
                    // Waits 300 ms before `grab` so the screen has processed pending events.
                    QTest::qWait(300);
                    // For example, index 2 at 1280 px in the dark theme is saved as
                    // `donnees_2_1280_sombre.png`.
                    s->grab().save(
                        u"%1/donnees_%2_%3_%4.png"_s.arg(sortie).arg(index).arg(largeur).arg(
                            sombre ? u"sombre"_s : u"clair"_s));
                }
        }
        // Leaves the light theme applied, as `initTestCase` set it.
        AppTheme::light().apply();
    }
};

// Creates the application object and runs the private slots, with `init` called before each test
// slot.
QTEST_MAIN(TestDonneesScreen)
#include "test_donnees_screen.moc"
