// The settings page against the real server, driven offscreen: its tabs per right and
// their counts, and each tab's saves and refusals through its own controls and dialogs.
// With KORVANEL_CAPTURES set to a folder, it also saves pictures of every tab and dialog
// at three widths in both themes.

#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/badge_compteur.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_nombre.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/interrupteur.h"
#include "core/widgets/selecteur_segments.h"
#include "core/widgets/snack_bar.h"
#include "models/base/row_reader.h"
#include "screens/parametres/parametres_screen.h"
#include "screens/parametres/tabs/arbre_permissions.h"
#include "screens/parametres/tabs/caisses_tab.h"
#include "screens/parametres/tabs/comptes_bancaires_tab.h"
#include "screens/parametres/tabs/dialog_formulaire.h"
#include "screens/parametres/tabs/dialog_utilisateur.h"
#include "screens/parametres/tabs/emballages_tab.h"
#include "screens/parametres/tabs/hotel_tab.h"
#include "screens/parametres/tabs/impression_ticket_tab.h"
#include "screens/parametres/tabs/parametres_vente_tab.h"
#include "screens/parametres/tabs/utilisateurs_tab.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/parametres/parametres_service.h"
#include "support/test_database.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Plain password shared by every account that connecter inserts: its hash goes into the row, and
// the same text is passed to the sign-in so it succeeds.
const QString kMotDePasse = u"secret1"_s;

// Every helper and test goes through the one service that TestDatabase provides, so rows written
// here and rows the screen reads are in the same database.
DatabaseService &db() {
    return TestDatabase::service();
}

// Returns the first column of the first row, or a null QVariant when the query gives no row. A
// test can therefore check isNull() for a missing row and for a NULL column in the same way.
QVariant valeur(const QString &sql, const QVariantMap &v = {}) {
    const QueryResult r = db().query(sql, v);
    return r.isEmpty() ? QVariant() : r.first().first();
}

// Narrows lastInsertId to int for the auto-increment ids used here. Callers that keep the result
// insert a single row, so the id belongs to that row.
int inserer(const QString &sql, const QVariantMap &v = {}) {
    return static_cast<int>(db().query(sql, v).lastInsertId);
}

// Takes the last SnackBar that findChildren lists under w and returns its text. When no bar exists
// it returns an empty string, so a comparison with an expected message fails instead of
// dereferencing null.
QString snack(const QWidget *w) {
    const auto bars = w->findChildren<SnackBar *>();
    return bars.isEmpty() ? QString() : bars.last()->texte();
}

// Collects the tab texts in bar order, so a whole QStringList can be compared against the expected
// tabs.
QStringList labels(const QTabBar *b) {
    QStringList l;
    for (int i = 0; i < b->count(); ++i)
        l << b->tabText(i);
    return l;
}

// Selecting first makes the typed text replace the old content, and real key events go through the
// field's own filtering, unlike setText. With empty input nothing is typed, so the Backspace
// removes the selection and leaves the field empty.
void taper(QLineEdit *edit, const QString &texte) {
    edit->selectAll();
    QTest::keyClicks(edit, texte.isEmpty() ? QString() : texte);
    if (texte.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
}

// Looks up a descendant by objectName, searching recursively. A missing widget stops the whole run
// through qFatal, so later dereferences never see null. Use findChild directly when a test expects
// a widget to be absent.
template <typename T> T *enfant(const QWidget *parent, const QString &nom) {
    T *w = parent->findChild<T *>(nom);
    if (!w)
        qFatal("no child %s", qPrintable(nom));
    return w;
}

} // namespace

// Each private slot is one test. QtTest runs init before each test and cleanup after it, so every
// test starts from an emptied database, a fresh temporary folder and new services.
class TestParametresPage : public QObject {
    Q_OBJECT

    QString hash;
    // Rebuilt in init. Its "logos" subfolder is where ParametresService is told to put logo files,
    // so those files vanish with the folder.
    std::unique_ptr<QTemporaryDir> dossier;
    // Holds the account that connecter signs in. The screen and the service keep references to it,
    // so it has to outlive them.
    std::unique_ptr<AuthService> auth;
    // Created with the same AuthService, so rights are checked against the signed-in account.
    std::unique_ptr<ParametresService> service;
    // What the next dialog does once shown; nothing leaves it open, which answers no.
    std::function<void(QDialog &)> pilote;
    // Value the confirmation hook returns. It is reset to true in init, so confirmations are
    // accepted unless a test sets it to false.
    bool reponse = true;
    // Last confirmation shown, stored as "title | text", so tests can compare its exact wording.
    QString question;
    // What the logo picker hook returns. Only the logo test sets it.
    std::optional<QString> fichierLogo;

    // Inserts an account and signs it in, returning the new id. An empty permissions string is
    // stored as NULL rather than as text. The default login "moi" is the one nouvelUtilisateur
    // later reuses to trigger the taken-login error.
    int connecter(const QString &role, const QString &permissions = QString(),
                  const QString &login = u"moi"_s) {
        const int id = inserer(u"INSERT INTO utilisateurs (login, nom, prenom, role, mot_de_passe, "
                               "permissions) VALUES (:l, 'Kaboré', 'Issa', :r, :h, :p)"_s,
                               {{u"l"_s, login},
                                {u"r"_s, role},
                                {u"h"_s, hash},
                                {u"p"_s, permissions.isEmpty() ? QVariant() : permissions}});
        // Signing in through the real AuthService makes the screen built afterwards see this
        // account's role and rights.
        if (!auth->connecter(login, kMotDePasse).success)
            qFatal("sign-in failed");
        return id;
    }

    // Builds the settings screen on the requested tab with a fixed height of 820 and the given
    // width, then replaces its three interaction hooks so nothing blocks. Confirmations record
    // their wording and answer with reponse, and the logo picker returns fichierLogo. Dialogs are
    // shown modelessly and handed to pilote before their result is read.
    std::unique_ptr<ParametresScreen> ecran(int onglet, int largeur = 1280) {
        auto s = std::make_unique<ParametresScreen>(*auth, *service, onglet);
        s->resize(largeur, 820);
        InteractionsParametres &i = s->interactions();
        i.confirmer = [this](const DialogConfirmation::Question &q) {
            question = q.titre + u" | "_s + q.texte;
            return reponse;
        };
        i.executer = [this](QDialog &d) {
            // show() rather than exec(): the call returns at once, pilote then acts on the dialog
            // synchronously, and the tab's own call continues with the result.
            d.show();
            if (pilote)
                pilote(d);
            // A dialog that pilote never accepted still reports the default result, which QDialog
            // treats as Rejected.
            return d.result();
        };
        i.choisirLogo = [this] { return fichierLogo; };
        // The screen is shown so that isVisible checks on its children reflect the layout.
        s->show();
        return s;
    }

    // Casts the currently displayed tab content to the expected type, and aborts the run if
    // another tab is showing.
    template <typename Tab> Tab *onglet(const ParametresScreen &s) {
        auto *t = qobject_cast<Tab *>(s.contenuOnglet());
        if (!t)
            qFatal("wrong tab shown");
        return t;
    }

private slots:
    // Hashes the password once, and every account connecter inserts reuses that hash.
    void initTestCase() {
        AppTheme::light().apply();
        TestDatabase::preparer(u"parametres_page"_s);
        hash = MotDePasse::hacher(kMotDePasse);
    }

    // Empties the tables, then recreates the single cave row with id 1, which the Cave, Impression
    // and Vente tabs read and update. The services are built after the cave row exists,
    // AuthService first because ParametresService takes it.
    void init() {
        TestDatabase::vider();
        db().query(u"INSERT INTO caves (id, nom, ville, pays, adresse) "
                   "VALUES (1, 'Cave du Port', 'Cotonou', 'Bénin', 'Quai 3')"_s);
        dossier = std::make_unique<QTemporaryDir>();
        auth = std::make_unique<AuthService>(db());
        // The logo test expects files under this logos path, for example logos/logo.png.
        service = std::make_unique<ParametresService>(db(), *auth, dossier->filePath(u"logos"_s));
        pilote = nullptr;
        reponse = true;
        question.clear();
    }

    // Destroys objects queued with deleteLater during the test while auth still exists, and only
    // then releases auth.
    void cleanup() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auth.reset();
    }

    // Each row gives the stored permission text, the tab index asked for and the tabs expected. In
    // the second row the Cave tab (0) is requested without it being visible, and the third row
    // requests tab 3. An empty string leaves the role's default rights in place.
    void ongletsSelonLesDroits_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<int>("demande");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("902 only, asked for it")
            << u"[9, 902]"_s << 1 << QStringList{u"Emballages"_s};
        QTest::newRow("902 only, asked for Cave")
            << u"[9, 902]"_s << 0 << QStringList{u"Emballages"_s};
        QTest::newRow("none of them") << u"[1, 101]"_s << 3 << QStringList{u"Cave"_s};
        QTest::newRow("admin's defaults")
            << QString() << 4
            << QStringList{u"Cave"_s,       u"Emballages"_s,          u"Utilisateurs"_s,
                           u"Impression"_s, u"Paramètres de vente"_s, u"Caisse de vente"_s};
    }
    // The selected index must be the requested tab's position among the visible tabs. When the
    // request is not visible, the first tab is selected instead.
    void ongletsSelonLesDroits() {
        QFETCH(QString, permissions);
        QFETCH(int, demande);
        QFETCH(QStringList, attendus);
        connecter(u"admin"_s, permissions);
        auto s = ecran(demande);
        QCOMPARE(labels(s->onglets()), attendus);
        // indexOf returns -1 for a hidden request, and qMax turns that into 0. For example, "[9,
        // 902]" asked for 0 shows only Emballages and selects position 0.
        const int position = static_cast<int>(s->tabsVisibles().indexOf(demande));
        QCOMPARE(s->onglets()->currentIndex(), qMax(position, 0));
    }

    // Checks the count badges on the tab bar and that switching tabs reuses the data loaded when
    // the screen was built.
    void comptesEtChangementDOnglet() {
        connecter(u"admin"_s);
        db().query(u"INSERT INTO emballages (nom, type, valeur) VALUES ('Casier', 'emballage', "
                   "1500), ('Palette', 'palette', 9000)"_s);
        db().query(u"INSERT INTO utilisateurs (login, nom, role, mot_de_passe) "
                   "VALUES ('root', 'Root', 'super_admin', 'x')"_s);
        auto s = ecran(ParametresScreen::OngletCaisses);
        // Reads the badge placed on the right side of tab i. A missing or hidden badge gives an
        // empty string, which is what the Cave tab is expected to have.
        const auto badge = [&](int i) {
            auto *b = qobject_cast<BadgeCompteur *>(s->onglets()->tabButton(i, QTabBar::RightSide));
            return b && b->isVisible() ? b->text() : QString();
        };
        QCOMPARE(badge(0), QString());
        // The two emballages inserted above.
        QCOMPARE(badge(1), u"2"_s);
        // The super administrator is not counted.
        QCOMPARE(badge(2), u"1"_s);
        // No registers exist yet, and the badge still shows zero rather than hiding.
        QCOMPARE(badge(5), u"0"_s);
        QVERIFY(qobject_cast<CaissesTab *>(s->contenuOnglet()));

        // Another menu entry: the tab moves, nothing is read again.
        db().query(u"INSERT INTO caisses (nom) VALUES ('Caisse 1')"_s);
        s->setOnglet(ParametresScreen::OngletEmballages);
        QVERIFY(qobject_cast<EmballagesTab *>(s->contenuOnglet()));
        QCOMPARE(s->caisses().size(), 0);
        QCOMPARE(badge(5), u"0"_s);
    }

    // Saves the printing settings first, then the cave information, and checks that the second
    // save leaves the first one's columns intact.
    void caveEnregistreSansPerdreLesAutresOnglets() {
        connecter(u"admin"_s);
        auto s = ecran(ParametresScreen::OngletImpression);
        auto *impression = onglet<ImpressionTicketTab>(*s);
        // The A5 choice is a button named segment_A5 inside the format selector.
        enfant<QPushButton>(impression->format(), u"segment_A5"_s)->click();
        // The surrounding spaces and newline are stripped on save, as the comparison with "Vente
        // de Boissons" further down shows.
        impression->entete()->setPlainText(u"  Vente de Boissons  \n"_s);
        QCOMPARE(enfant<QPushButton>(impression, u"enregistrer"_s)->text(),
                 u"Enregistrer les modifications"_s);
        enfant<QPushButton>(impression, u"enregistrer"_s)->click();
        QCOMPARE(snack(impression), u"Configuration enregistrée"_s);
        // After a save the button text switches to the unchanged state.
        QCOMPARE(enfant<QPushButton>(impression, u"enregistrer"_s)->text(),
                 u"Aucune modification"_s);

        s->setOnglet(ParametresScreen::OngletCave);
        auto *cave = onglet<HotelTab>(*s);
        // With the admin role's defaults, the Cave tab shows both of its sub-tabs.
        QCOMPARE(cave->tabsVisibles(),
                 (QList<int>{HotelTab::Informations, HotelTab::ComptesBancaires}));
        auto *enregistrer = enfant<QPushButton>(cave, u"enregistrer"_s);
        // The button stays disabled until something has been edited.
        QVERIFY(!enregistrer->isEnabled());
        // A required field made of blanks blocks the save.
        taper(cave->champ(u"pays"_s)->edit(), u"   "_s);
        // Blanks count as an edit, so the button turns on even though the value will be refused.
        QVERIFY(enregistrer->isEnabled());
        enregistrer->click();
        QCOMPARE(cave->champ(u"pays"_s)->erreur(), u"Champ requis"_s);
        // The refused save leaves the stored country untouched.
        QCOMPARE(valeur(u"SELECT pays FROM caves"_s).toString(), u"Bénin"_s);

        // The surrounding spaces are stripped: "  Burkina Faso " is stored as "Burkina Faso".
        taper(cave->champ(u"pays"_s)->edit(), u"  Burkina Faso "_s);
        taper(cave->champ(u"email"_s)->edit(), u"contact@cave.bf"_s);
        enfant<QPushButton>(cave, u"segment_XOF"_s)->click();
        enregistrer->click();
        QCOMPARE(snack(cave), u"Informations enregistrées"_s);
        const Row r = db().query(u"SELECT * FROM caves"_s).first();
        QCOMPARE(RowReader::text(r, u"pays"_s), u"Burkina Faso"_s);
        QCOMPARE(RowReader::text(r, u"devise"_s), u"XOF"_s);
        // The printing settings saved before are still there.
        QCOMPARE(RowReader::text(r, u"format_facture"_s), u"A5"_s);
        QCOMPARE(RowReader::text(r, u"entete_facture"_s), u"Vente de Boissons"_s);
        // A successful save clears the modified state.
        QVERIFY(!cave->modifie());
    }

    // Makes the UPDATE on caves fail and checks that the tab keeps the user's edit.
    void caveEchecDEnregistrement() {
        connecter(u"admin"_s);
        auto s = ecran(ParametresScreen::OngletCave);
        auto *cave = onglet<HotelTab>(*s);
        taper(cave->champ(u"ville"_s)->edit(), u"Bobo"_s);
        // A trigger that raises SQLSTATE 45000 makes every UPDATE on caves fail. It is created
        // through the admin connection on the test base.
        TestDatabase::admin(u"CREATE TRIGGER refus BEFORE UPDATE ON caves FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000'"_s,
                            TestDatabase::base());
        enfant<QPushButton>(cave, u"enregistrer"_s)->click();
        // The trigger is dropped before any check runs, so a failing comparison cannot leave it in
        // place for later tests.
        TestDatabase::admin(u"DROP TRIGGER refus"_s, TestDatabase::base());
        QCOMPARE(snack(cave), u"Erreur lors de l'enregistrement"_s);
        // After the failure the tab is still modified and the typed city stays in its field, so
        // the user can retry.
        QVERIFY(cave->modifie());
        QCOMPARE(cave->champ(u"ville"_s)->texte(), u"Bobo"_s);
    }

    // Tests the size limit at its boundary: a file exactly kTailleMaxLogo bytes long is accepted,
    // and one byte more is refused with the message shown.
    void logo_data() {
        QTest::addColumn<qint64>("taille");
        QTest::addColumn<QString>("message");
        QTest::newRow("exactly 2 MiB") << HotelTab::kTailleMaxLogo << u"Logo mis à jour"_s;
        QTest::newRow("one byte more")
            << HotelTab::kTailleMaxLogo + 1 << u"Fichier trop volumineux (max 2 Mo)"_s;
    }
    // Writes a file of the requested size, lets the picker hook return its path and clicks the
    // button. The accepted case then also goes through deleting the logo with its confirmation.
    void logo() {
        QFETCH(qint64, taille);
        QFETCH(QString, message);
        connecter(u"admin"_s);
        const QString chemin = dossier->filePath(u"Mon logo.PNG"_s);
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is filled with 'x' bytes; only its size differs between the two rows.
        f.write(QByteArray(taille, 'x'));
        f.close();
        fichierLogo = chemin;
        auto s = ecran(ParametresScreen::OngletCave);
        auto *cave = onglet<HotelTab>(*s);
        enfant<QPushButton>(cave, u"choisirLogo"_s)->click();
        QCOMPARE(snack(cave), message);
        // For example, kTailleMaxLogo + 1 gives false: the tab must not be modified, logo_url must
        // stay NULL, and the test stops early.
        const bool accepte = taille <= HotelTab::kTailleMaxLogo;
        QCOMPARE(cave->modifie(), accepte);
        // When accepted, logo_url is already set without pressing the save button.
        QCOMPARE(!valeur(u"SELECT logo_url FROM caves"_s).isNull(), accepte);
        if (!accepte)
            return;
        // The stored file is named logo.png in the logos folder, whatever the source file was
        // called ("Mon logo.PNG" here).
        QCOMPARE(cave->logoUrl(), dossier->filePath(u"logos/logo.png"_s));
        QCOMPARE(enfant<QPushButton>(cave, u"choisirLogo"_s)->text(), u"Changer"_s);
        enfant<QPushButton>(cave, u"supprimerLogo"_s)->click();
        // The default reponse of true accepts this confirmation, so the deletion goes ahead.
        QCOMPARE(question, u"Supprimer le logo ? | Cette action est irréversible."_s);
        QCOMPARE(snack(cave), u"Logo supprimé"_s);
        QVERIFY(valeur(u"SELECT logo_url FROM caves"_s).isNull());
        // Deleting clears the column and also removes the file from disk.
        QVERIFY(!QFile::exists(dossier->filePath(u"logos/logo.png"_s)));
    }

    // With rights [9, 901, 930], only the bank accounts sub-tab is expected, and the bank dialog's
    // validation and cascading delete are exercised.
    void banques() {
        connecter(u"admin"_s, u"[9, 901, 930]"_s);
        auto s = ecran(ParametresScreen::OngletCave);
        auto *cave = onglet<HotelTab>(*s);
        QCOMPARE(labels(cave->sousOnglets()), QStringList{u"Comptes Bancaires"_s});
        ComptesBancairesTab *b = cave->comptesBancaires();
        // The count is written in the plural for zero, and in the singular for one further down.
        QCOMPARE(enfant<QLabel>(b, u"nombreBanques"_s)->text(), u"0 banques"_s);

        // A blank name keeps the dialog open.
        pilote = [](QDialog &d) {
            auto &f = static_cast<DialogFormulaire &>(d);
            auto *champ = d.findChild<ChampTexte *>();
            champ->setTexte(u"   "_s);
            f.valider();
            QVERIFY(d.isVisible());
            QCOMPARE(champ->erreur(), u"Champ requis"_s);
            champ->setTexte(u" Ecobank "_s);
            f.valider();
        };
        // The dialog runs pilote: a blank name is refused with the dialog still open, then "
        // Ecobank " is accepted.
        enfant<QPushButton>(b, u"nouvelleBanque"_s)->click();
        QCOMPARE(snack(b), u"Banque créée"_s);
        QCOMPARE(enfant<QLabel>(b, u"nombreBanques"_s)->text(), u"1 banque"_s);
        // Finding the bank as 'Ecobank' shows the surrounding spaces were stripped before the
        // insert.
        const int banque = valeur(u"SELECT id FROM banques WHERE nom = 'Ecobank'"_s).toInt();
        QVERIFY(banque > 0);

        // The accounts are inserted behind the tab's back, so the tab is reloaded and the bank
        // expanded before its account frames (named compte_…) are counted.
        for (const QString &n : {u"Courant"_s, u"Épargne"_s, u"Devises"_s})
            db().query(u"INSERT INTO comptes_bancaires (banque_id, intitule) VALUES (:b, :i)"_s,
                       {{u"b"_s, banque}, {u"i"_s, n}});
        b->_chargerBanques();
        b->basculer(banque);
        QCOMPARE(b->findChildren<QFrame *>(QRegularExpression(u"^compte_"_s)).size(), 3);
        QCOMPARE(enfant<QLabel>(b, u"nombreComptes"_s)->text(), u"3 comptes"_s);

        // With a refused confirmation, nothing is deleted.
        reponse = false;
        b->_supprimerBanque(b->banques().first());
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM banques"_s).toInt(), 1);
        reponse = true;
        b->_supprimerBanque(b->banques().first());
        // The confirmation quotes how many accounts the bank has.
        QVERIFY(question.contains(u"Cette banque a 3 compte(s) associé(s)"_s));
        QCOMPARE(snack(b), u"Banque supprimée"_s);
        // Deleting the bank also removes its three accounts.
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM comptes_bancaires"_s).toInt(), 0);
        QCOMPARE(enfant<QLabel>(b, u"nombreBanques"_s)->text(), u"0 banques"_s);
    }

    // Creates and edits an account under an inactive bank, checking that the edit dialogs keep the
    // stored active flags.
    void comptesBancaires() {
        connecter(u"admin"_s);
        const int banque = inserer(u"INSERT INTO banques (nom, actif) VALUES ('BOA', 0)"_s);
        auto s = ecran(ParametresScreen::OngletCave);
        ComptesBancairesTab *b = onglet<HotelTab>(*s)->comptesBancaires();
        pilote = [](QDialog &d) {
            const auto champs = d.findChildren<ChampTexte *>();
            // The first ChampTexte that findChildren lists is taken to be the account title.
            champs[0]->setTexte(u" Compte Courant "_s);
            static_cast<DialogFormulaire &>(d).valider();
        };
        // Opening the dialog without an account creates a new one under that bank.
        b->_showCompteDialog(banque);
        QCOMPARE(snack(b), u"Compte créé"_s);
        const CompteBancaire c = b->comptes().first();
        QCOMPARE(c.intitule, u"Compte Courant"_s);
        // The number was left empty and is stored as such.
        QVERIFY(c.numeroCompte.isEmpty());
        // An inactive account renamed from its dialog stays inactive.
        db().query(u"UPDATE comptes_bancaires SET actif = 0"_s);
        // The copy passed to the dialog carries actif = false to match the UPDATE just made.
        CompteBancaire inactif = c;
        inactif.actif = false;
        pilote = [](QDialog &d) {
            d.findChildren<ChampTexte *>()[0]->setTexte(u"Compte Épargne"_s);
            static_cast<DialogFormulaire &>(d).valider();
        };
        b->_showCompteDialog(banque, inactif);
        QCOMPARE(snack(b), u"Compte modifié"_s);
        QCOMPARE(valeur(u"SELECT CONCAT(intitule, '|', actif) FROM comptes_bancaires"_s).toString(),
                 u"Compte Épargne|0"_s);
        // c still holds the title from before the rename, which is why the question quotes "Compte
        // Courant".
        b->_supprimerCompte(c);
        // No number: no dash in the question.
        QCOMPARE(question,
                 u"Supprimer ce compte ? | Compte Courant\n\nCette action est irréversible."_s);
        // Renaming the inactive bank from its dialog leaves it inactive.
        pilote = [](QDialog &d) {
            d.findChildren<ChampTexte *>()[0]->setTexte(u"Bank of Africa"_s);
            static_cast<DialogFormulaire &>(d).valider();
        };
        // The bank row was inserted with actif = 0, and the rename is expected to keep that.
        b->_showBanqueDialog(b->banques().first());
        QCOMPARE(snack(b), u"Banque modifiée"_s);
        QCOMPARE(valeur(u"SELECT CONCAT(nom, '|', actif) FROM banques"_s).toString(),
                 u"Bank of Africa|0"_s);
    }

    // Covers the empty list placeholder, dialog validation, the deliverable box, refused deletes
    // and edits, and the block on types still held by customers.
    void emballages() {
        connecter(u"admin"_s);
        auto s = ecran(ParametresScreen::OngletEmballages);
        auto *tab = onglet<EmballagesTab>(*s);
        // With no emballage, the list shows a child named "vide".
        QVERIFY(enfant<QWidget>(tab, u"listeEmballages"_s)->findChild<QWidget *>(u"vide"_s));

        // The same pilote serves both the emballage and the palette dialogs below, so the two rows
        // get the same name and value.
        pilote = [](QDialog &d) {
            auto &f = static_cast<DialogFormulaire &>(d);
            const auto champs = d.findChildren<ChampTexte *>();
            f.valider();
            QCOMPARE(champs[0]->erreur(), u"Requis"_s);
            champs[0]->setTexte(u"  Casier 24  "_s);
            // Real key presses go through the field's filtering: the letter is dropped, and
            // "02a50" becomes "0250", stored as 250.0.
            QTest::keyClicks(champs[1]->edit(), u"02a50"_s);
            QCOMPARE(champs[1]->texte(), u"0250"_s);
            f.valider();
        };
        tab->_ouvrirFormulaire(u"emballage"_s);
        tab->_ouvrirFormulaire(u"palette"_s);
        Row r = db().query(u"SELECT * FROM emballages WHERE type = 'emballage'"_s).first();
        QCOMPARE(RowReader::text(r, u"nom"_s), u"Casier 24"_s);
        QCOMPARE(RowReader::real(r, u"valeur"_s), 250.0);
        // New rows come out deliverable (1) for both types, although the box was never touched.
        QCOMPARE(RowReader::text(r, u"livrable"_s), u"1"_s);
        QCOMPARE(valeur(u"SELECT livrable FROM emballages WHERE type = 'palette'"_s).toInt(), 1);
        QCOMPARE(tab->duType(u"palette"_s).size(), 1);
        QCOMPARE(labels(tab->sousOnglets()), (QStringList{u"Emballages"_s, u"Palettes"_s}));
        // Pallet cards have no deliverable box.
        const int palette = tab->duType(u"palette"_s).first().id;
        // Cards are named emballage_<id>; a palette card has no checkbox.
        QVERIFY(!enfant<QFrame>(tab, u"emballage_%1"_s.arg(palette))->findChild<QCheckBox *>());

        const int casier = tab->duType(u"emballage"_s).first().id;
        // One click on the deliverable box writes 0 immediately and updates the tab's in-memory
        // list.
        enfant<QFrame>(tab, u"emballage_%1"_s.arg(casier))->findChild<QCheckBox *>()->click();
        QCOMPARE(
            valeur(u"SELECT livrable FROM emballages WHERE id = :i"_s, {{u"i"_s, casier}}).toInt(),
            0);
        QCOMPARE(tab->duType(u"emballage"_s).first().livrable, false);

        // The database refuses: the dialog stays open with a message, the list is kept.
        TestDatabase::admin(u"CREATE TRIGGER refus BEFORE DELETE ON emballages FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000'"_s,
                            TestDatabase::base());
        TestDatabase::admin(u"CREATE TRIGGER refus2 BEFORE UPDATE ON emballages FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000'"_s,
                            TestDatabase::base());
        tab->_confirmerSuppression(tab->duType(u"emballage"_s).first());
        QCOMPARE(snack(tab), u"Erreur lors de la suppression"_s);
        QCOMPARE(s->emballages().size(), 2);
        // Written inside pilote, while the dialog still exists, and read after _ouvrirFormulaire
        // returns.
        bool resteOuvert = false;
        pilote = [&](QDialog &d) {
            d.findChildren<ChampTexte *>()[0]->setTexte(u"Palette Europe"_s);
            static_cast<DialogFormulaire &>(d).valider();
            resteOuvert = d.isVisible() && static_cast<DialogFormulaire &>(d).message() ==
                                               u"Erreur lors de l'enregistrement"_s;
        };
        tab->_ouvrirFormulaire(u"palette"_s, tab->duType(u"palette"_s).first());
        QVERIFY(resteOuvert);
        // Both triggers are dropped in one admin call before the later steps, which need writes to
        // succeed.
        TestDatabase::admin(u"DROP TRIGGER refus; DROP TRIGGER refus2"_s, TestDatabase::base());

        // Crates still held by a customer: the reason is shown and the type stays.
        db().query(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) "
                   "VALUES (1, :e, 3)"_s,
                   {{u"e"_s, casier}});
        // With 3 crates held by client 1, the refusal quotes that quantity, and the list keeps
        // both rows.
        tab->_confirmerSuppression(tab->duType(u"emballage"_s).first());
        QCOMPARE(snack(tab), u"« Casier 24 » ne peut pas être supprimé : il est encore compté "
                             "(clients : 3). Rendez-le inactif pour le retirer des listes."_s);
        QCOMPARE(s->emballages().size(), 2);

        // The palette was named "Casier 24" by the shared pilote above, and its rename failed, so
        // the question quotes that name.
        tab->_confirmerSuppression(tab->duType(u"palette"_s).first());
        QCOMPARE(question,
                 u"Supprimer la palette ? | « Casier 24 » sera définitivement supprimé."_s);
        QCOMPARE(s->emballages().size(), 1);
        QCOMPARE(tab->duType(u"palette"_s).size(), 0);
    }

    // Checks how a stored format the selector does not recognise is shown and saved, and that the
    // footer is trimmed.
    void impression() {
        connecter(u"admin"_s);
        // A lowercase 'a5' is not taken as A5: the selector shows A4, and saving writes A4 back.
        db().query(u"UPDATE caves SET format_facture = 'a5', mentions_legales = 'Merci'"_s);
        auto s = ecran(ParametresScreen::OngletImpression);
        auto *tab = onglet<ImpressionTicketTab>(*s);
        QCOMPARE(tab->format()->valeur(), u"A4"_s);
        QCOMPARE(tab->pied()->toPlainText(), u"Merci"_s);
        // Leading and trailing blank lines and spaces are removed, leaving "Paiement à 30 jours".
        tab->pied()->setPlainText(u"\n  Paiement à 30 jours  \n\n"_s);
        tab->_sauvegarder();
        QCOMPARE(valeur(u"SELECT mentions_legales FROM caves"_s).toString(),
                 u"Paiement à 30 jours"_s);
        QCOMPARE(valeur(u"SELECT format_facture FROM caves"_s).toString(), u"A4"_s);
    }

    // A whole number has no decimals, any other value has two (7.5 gives "7.50"), and zero gives
    // an empty field.
    void venteTexteInitial_data() {
        QTest::addColumn<double>("pct");
        QTest::addColumn<QString>("texte");
        QTest::newRow("5") << 5.0 << u"5"_s;
        QTest::newRow("7.5") << 7.5 << u"7.50"_s;
        QTest::newRow("0") << 0.0 << QString();
    }
    void venteTexteInitial() {
        QFETCH(double, pct);
        QTEST(ParametresVenteTab::textePourcentage(pct), "texte");
    }

    // A comma works as the decimal separator (12,5 is stored as 12.5), an empty field stores 0,
    // and 100 is the highest accepted value. For a refused entry the stored 5 set by the test
    // stays.
    void vente_data() {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<double>("stocke");
        QTest::newRow("decimal comma") << u"12,5"_s << true << 12.5;
        QTest::newRow("empty") << QString() << true << 0.0;
        QTest::newRow("100") << u"100"_s << true << 100.0;
        QTest::newRow("above 100") << u"150"_s << false << 5.0;
        QTest::newRow("negative") << u"-2"_s << false << 5.0;
        QTest::newRow("letters") << u"abc"_s << false << 5.0;
    }
    // Starts with the discount on at 5%, types the entry and flips the cheque payment mode before
    // saving. A refused percentage blocks the whole save, so cheque_actif stays 1 and the tab
    // stays modified.
    void vente() {
        QFETCH(QString, saisie);
        QFETCH(bool, accepte);
        QFETCH(double, stocke);
        connecter(u"admin"_s);
        db().query(u"UPDATE caves SET remise_activee = 1, remise_defaut_pct = 5"_s);
        auto s = ecran(ParametresScreen::OngletVente);
        auto *tab = onglet<ParametresVenteTab>(*s);
        QVERIFY(tab->lignePourcentage()->isVisible());
        taper(tab->pourcentage()->edit(), saisie);
        tab->modePaiement(u"cheque"_s)->click();
        tab->_sauvegarder();
        QCOMPARE(valeur(u"SELECT remise_defaut_pct FROM caves"_s).toDouble(), stocke);
        // The cheque click turns the mode to 0 only when the save went through.
        QCOMPARE(valeur(u"SELECT cheque_actif FROM caves"_s).toInt(), accepte ? 0 : 1);
        QCOMPARE(tab->modifie(), !accepte);
        if (accepte) {
            QCOMPARE(snack(tab), u"Paramètres enregistrés"_s);
            // The switch off hides the row; its value is still saved.
            tab->remise()->click();
            QVERIFY(!tab->lignePourcentage()->isVisible());
            tab->_sauvegarder();
            QCOMPARE(valeur(u"SELECT remise_activee FROM caves"_s).toInt(), 0);
            QCOMPARE(valeur(u"SELECT remise_defaut_pct FROM caves"_s).toDouble(), stocke);
        }
    }

    // The proposed name is "Caisse N" with the smallest N not yet used: with 1 and 3 taken it is
    // 2. The third row expects "caisse 1 " to count as taken despite its case and trailing space,
    // while "Comptoir" is ignored.
    void nomNouvelleCaisse_data() {
        QTest::addColumn<QStringList>("noms");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("none") << QStringList{} << u"Caisse 1"_s;
        QTest::newRow("1 and 3") << QStringList{u"Caisse 1"_s, u"Caisse 3"_s} << u"Caisse 2"_s;
        QTest::newRow("own names") << QStringList{u"Comptoir"_s, u"caisse 1 "_s} << u"Caisse 2"_s;
    }
    void nomNouvelleCaisse() {
        QFETCH(QStringList, noms);
        QList<Caisse> caisses;
        // Each register gets ids 1, 2, … in list order and is active.
        for (const QString &n : noms)
            caisses.append(Caisse{static_cast<int>(caisses.size()) + 1, n, true});
        QTEST(CaissesTab::nomNouvelleCaisse(caisses), "attendu");
    }

    // With right 906 alone, the tab is read-only. Adding 910 shows the add button, and adding 911
    // gives the edit button and an enabled switch.
    void caissesSelonLesDroits_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<bool>("ajout");
        QTest::addColumn<bool>("modification");
        QTest::newRow("906 only") << u"[9, 906]"_s << false << false;
        QTest::newRow("910") << u"[9, 906, 910]"_s << true << false;
        QTest::newRow("911") << u"[9, 906, 911]"_s << false << true;
    }
    void caissesSelonLesDroits() {
        QFETCH(QString, permissions);
        QFETCH(bool, ajout);
        QFETCH(bool, modification);
        connecter(u"admin"_s, permissions);
        inserer(u"INSERT INTO caisses (nom) VALUES ('Caisse 1')"_s);
        auto s = ecran(ParametresScreen::OngletCaisses);
        auto *tab = onglet<CaissesTab>(*s);
        QCOMPARE(enfant<QPushButton>(tab, u"ajouter"_s)->isVisible(), ajout);
        // The edit button is expected to be absent rather than hidden, so findChild is used
        // instead of enfant, which would abort.
        QCOMPARE(tab->findChild<QToolButton *>(u"modifier"_s) != nullptr, modification);
        QCOMPARE(enfant<Interrupteur>(tab, u"actif"_s)->isEnabled(), modification);
    }

    // Adds, edits, cancels and toggles registers, checking the rows written each time.
    void caisses() {
        connecter(u"admin"_s);
        inserer(u"INSERT INTO caisses (nom) VALUES ('Caisse 1'), ('Caisse 3')"_s);
        auto s = ecran(ParametresScreen::OngletCaisses);
        auto *tab = onglet<CaissesTab>(*s);
        // With "Caisse 1" and "Caisse 3" present, the add button creates the missing "Caisse 2",
        // active.
        enfant<QPushButton>(tab, u"ajouter"_s)->click();
        QCOMPARE(snack(tab), u"Caisse créée"_s);
        QCOMPARE(
            valeur(u"SELECT COUNT(*) FROM caisses WHERE nom = 'Caisse 2' AND actif = 1"_s).toInt(),
            1);
        QCOMPARE(s->caisses().size(), 3);

        const Caisse premiere = s->caisses().first();
        pilote = [](QDialog &d) {
            auto *nom = d.findChild<ChampTexte *>();
            nom->setTexte(u"  Comptoir  "_s);
            // Clicking the dialog's "active" switch turns the register off before the save.
            d.findChild<Interrupteur *>(u"active"_s)->click();
            static_cast<DialogFormulaire &>(d).valider();
        };
        tab->_ouvrirFormulaire(premiere);
        QCOMPARE(snack(tab), u"Caisse enregistrée"_s);
        const Row r =
            db().query(u"SELECT * FROM caisses WHERE id = :i"_s, {{u"i"_s, premiere.id}}).first();
        QCOMPARE(RowReader::text(r, u"nom"_s), u"Comptoir"_s);
        // The name was trimmed and the register is now inactive.
        QCOMPARE(RowReader::text(r, u"actif"_s), u"0"_s);

        // "Annuler" changes nothing.
        pilote = nullptr;
        tab->_ouvrirFormulaire(s->caisses().first());
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM caisses WHERE actif = 1"_s).toInt(), 2);

        const int id = s->caisses().first().id;
        // The switch on card caisse_<id> writes actif = 0 at once, without a dialog.
        enfant<QFrame>(tab, u"caisse_%1"_s.arg(id))->findChild<Interrupteur *>()->click();
        QCOMPARE(valeur(u"SELECT actif FROM caisses WHERE id = :i"_s, {{u"i"_s, id}}).toInt(), 0);
    }

    // A right taken away on another workstation while the page is open: the tab still offers
    // the edit, the service refuses it and the tab says why.
    void caisseDroitRetireEntreTemps() {
        // Signed in with the admin defaults, so the tab is built with edit controls. The rights
        // are then narrowed in the table.
        const int moi = connecter(u"admin"_s);
        inserer(u"INSERT INTO caisses (nom) VALUES ('Caisse 1')"_s);
        auto s = ecran(ParametresScreen::OngletCaisses);
        auto *tab = onglet<CaissesTab>(*s);
        db().query(u"UPDATE utilisateurs SET permissions = '[9,906,910]' WHERE id = :i"_s,
                   {{u"i"_s, moi}});
        pilote = [](QDialog &d) {
            d.findChild<ChampTexte *>()->setTexte(u"Annexe"_s);
            static_cast<DialogFormulaire &>(d).valider();
        };
        tab->_ouvrirFormulaire(s->caisses().first());
        // The refusal names the missing right, and the name stays unchanged.
        QCOMPARE(snack(tab), u"Droit refusé : Modifier caisse"_s);
        QCOMPARE(valeur(u"SELECT nom FROM caisses"_s).toString(), u"Caisse 1"_s);
    }

    // Checks the user counters, the search filter and the controls on an admin's card.
    void utilisateursCompteursEtRecherche() {
        connecter(u"admin"_s);
        // Together with "moi", this gives one cashier, an inactive admin and a super
        // administrator.
        for (const auto &[login, nom, role, actif] :
             {std::tuple{u"caisse2"_s, u"Ouédraogo"_s, u"caissier"_s, 1},
              std::tuple{u"ali"_s, u"Sawadogo"_s, u"admin"_s, 0},
              std::tuple{u"root"_s, u"Root"_s, u"super_admin"_s, 1}})
            db().query(u"INSERT INTO utilisateurs (login, nom, role, actif, mot_de_passe, "
                       "permissions) VALUES (:l, :n, :r, :a, 'x', '[1]')"_s,
                       {{u"l"_s, login}, {u"n"_s, nom}, {u"r"_s, role}, {u"a"_s, actif}});
        auto s = ecran(ParametresScreen::OngletUtilisateurs);
        auto *tab = onglet<UtilisateursTab>(*s);
        // The counters leave out the super administrator: 3 users (moi, caisse2, ali), 2 active
        // (ali is off) and 2 admins (moi and ali).
        QCOMPARE(tab->compteurs(),
                 (QStringList{u"3 utilisateurs"_s, u"2 actifs"_s, u"2 admins"_s}));
        // The search ignores case, matching "caisse2". The counters keep describing the whole
        // list, not the filtered one.
        tab->setRecherche(u"CAISSE"_s);
        QCOMPARE(tab->_filtres().size(), 1);
        QCOMPARE(tab->compteurs().first(), u"3 utilisateurs"_s);
        tab->setRecherche(u"zz"_s);
        // A search with no match shows a "vide" label.
        QVERIFY(tab->findChild<QLabel *>(u"vide"_s));
        tab->setRecherche(QString());
        QCOMPARE(enfant<QLabel>(tab, u"nombrePermissions"_s)->text(), u"1 permission"_s);
        // An admin cannot be deleted from its card.
        const int ali = valeur(u"SELECT id FROM utilisateurs WHERE login = 'ali'"_s).toInt();
        auto *carte = enfant<QFrame>(tab, u"utilisateur_%1"_s.arg(ali));
        QVERIFY(!enfant<QToolButton>(carte, u"supprimer"_s)->isEnabled());
        QCOMPARE(enfant<QToolButton>(carte, u"supprimer"_s)->toolTip(),
                 u"Impossible de supprimer un admin"_s);
        // Turning ali on raises the active count from 2 to 3.
        enfant<Interrupteur>(carte, u"actif"_s)->click();
        QCOMPARE(tab->compteurs()[1], u"3 actifs"_s);
    }

    // Under 120 seconds, or a last login in the future, reads as "En ligne". Minutes are rounded
    // down (3599 gives 59 min), hours likewise (86399 gives 23h), and from 86400 onwards the date
    // of the last login is shown.
    void connexion_data() {
        QTest::addColumn<qint64>("secondes");
        QTest::addColumn<QString>("texte");
        QTest::newRow("1 min 59") << qint64(119) << u"En ligne"_s;
        QTest::newRow("in the future") << qint64(-300) << u"En ligne"_s;
        QTest::newRow("2 min") << qint64(120) << u"Il y a 2 min"_s;
        QTest::newRow("59 min 59") << qint64(3599) << u"Il y a 59 min"_s;
        QTest::newRow("60 min") << qint64(3600) << u"Il y a 1h"_s;
        QTest::newRow("23 h 59") << qint64(86399) << u"Il y a 23h"_s;
        QTest::newRow("24 h") << qint64(86400) << u"5 mars"_s;
    }
    void connexion() {
        QFETCH(qint64, secondes);
        // A fixed reference time keeps the day-and-month row stable.
        const QDateTime derniere(QDate(2025, 3, 5), QTime(8, 0));
        QTEST(UtilisateursTab::_connexionLabel(derniere, derniere.addSecs(secondes)), "texte");
        // No last login at all gives "Jamais connecté".
        QCOMPARE(UtilisateursTab::_connexionLabel(std::nullopt, derniere), u"Jamais connecté"_s);
    }

    // A drop-down list opens as a list right under (or over) its field, up to ten rows tall:
    // alone in a window and inside the user sheet, a frameless dialog.
    void listesDeroulantes() {
        // Opens the combo's popup and checks three things: its left edge matches the field, its
        // top touches the field's bottom or its bottom touches the field's top (2 px of slack),
        // and row lignes − 1 lies fully inside the viewport.
        const auto verifier = [](QComboBox *c, int lignes) {
            c->showPopup();
            QAbstractItemView *vue = c->view();
            QWidget *liste = vue->window();
            QVERIFY(liste->isVisible());
            const QRect champ(c->mapToGlobal(QPoint(0, 0)), c->size());
            const QRect l = liste->geometry();
            QCOMPARE(l.left(), champ.left());
            // champ.bottom() + 1 is the first pixel under the field, and champ.top() − 1 the last
            // pixel above it.
            QVERIFY2(qAbs(l.top() - champ.bottom() - 1) <= 2 ||
                         qAbs(l.bottom() - champ.top() + 1) <= 2,
                     qPrintable(u"liste %1,%2 champ %3,%4"_s.arg(l.top())
                                    .arg(l.bottom())
                                    .arg(champ.top())
                                    .arg(champ.bottom())));
            // Every row asked for is in view, none cut.
            const QRect derniere = vue->visualRect(vue->model()->index(lignes - 1, 0));
            QVERIFY2(derniere.bottom() < vue->viewport()->height(),
                     qPrintable(u"%1 rows in %2 px"_s.arg(lignes).arg(vue->viewport()->height())));
            c->hidePopup();
        };

        // A plain combo with 15 entries, the eighth selected, in its own window. The test expects
        // 10 as its visible row limit and 10 rows in view.
        QWidget fenetre;
        fenetre.resize(400, 300);
        auto *seule = new QComboBox(&fenetre);
        for (int i = 1; i <= 15; ++i)
            seule->addItem(u"Entrée %1"_s.arg(i));
        seule->setCurrentIndex(7);
        seule->setGeometry(20, 20, 200, seule->sizeHint().height());
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QCOMPARE(seule->maxVisibleItems(), 10);
        verifier(seule, 10);
        fenetre.hide();

        connecter(u"admin"_s);
        // Six active registers fill the register combo, whose six rows must all fit.
        for (int i = 1; i <= 6; ++i)
            inserer(u"INSERT INTO caisses (nom) VALUES (:n)"_s, {{u"n"_s, u"Caisse %1"_s.arg(i)}});
        // Within the test screen's 800 pixels, which would otherwise push the lists sideways.
        auto s = ecran(ParametresScreen::OngletUtilisateurs, 780);
        // Set at the end of pilote, to prove the dialog was opened and checked.
        bool vu = false;
        pilote = [&](QDialog &d) {
            auto &f = static_cast<DialogUtilisateur &>(d);
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            verifier(f.choixRole(), f.choixRole()->count());
            verifier(f.choixCaisse(), 6);
            vu = true;
        };
        onglet<UtilisateursTab>(*s)->_ouvrirFormulaire();
        QVERIFY(vu);
    }

    // Goes through creating an account: the defaults, each validation message, the taken-login
    // refusal that keeps the sheet open, and the row finally stored.
    void nouvelUtilisateur() {
        connecter(u"admin"_s);
        const int caisse = inserer(u"INSERT INTO caisses (nom) VALUES ('Caisse 1')"_s);
        inserer(u"INSERT INTO caisses (nom, actif) VALUES ('Fermée', 0)"_s);
        auto s = ecran(ParametresScreen::OngletUtilisateurs);
        auto *tab = onglet<UtilisateursTab>(*s);
        pilote = [&](QDialog &d) {
            auto &f = static_cast<DialogUtilisateur &>(d);
            // A new account starts as a cashier with the cashier's defaults.
            QCOMPARE(f.choixRole()->currentText(), u"Caissier"_s);
            QCOMPARE(f.arbre()->permissions(),
                     Permissions::permissionsDefautRole(RoleUtilisateur::caissier));
            QCOMPARE(f.arbre()->modulesOuverts(), (QSet<int>{1, 11}));
            // The inactive register "Fermée" is not offered to a new account.
            QCOMPARE(f.choixCaisse()->count(), 1);
            f.champNom()->setTexte(u"  Awa Traoré "_s);
            // " ab " counts as two characters after trimming, below the minimum of 3.
            f.champLogin()->setTexte(u" ab "_s);
            f.champMdp()->setTexte(u"12345"_s);
            f._sauvegarder();
            QCOMPARE(f.champLogin()->erreur(), u"3 caractères minimum"_s);
            QCOMPARE(f.erreurCaisse(), u"Caisse requise pour un caissier"_s);
            QCOMPARE(f.champMdp()->erreur(), u"6 caractères minimum"_s);
            // The confirmation field was left empty, so it does not match "12345".
            QCOMPARE(f.champConfirmation()->erreur(), u"Les mots de passe ne correspondent pas"_s);

            f.champLogin()->setTexte(u"moi"_s);
            f.choixCaisse()->setCurrentIndex(0);
            // setCurrentIndex does not emit activated, which is only sent for user choices, so the
            // test emits it itself to reach the connected handler.
            emit f.choixCaisse()->activated(0);
            f.champMdp()->setTexte(u" nouveau1 "_s);
            f.champConfirmation()->setTexte(u" nouveau1 "_s);
            // The login is taken: the sheet stays open with what was typed.
            f._sauvegarder();
            QVERIFY(d.isVisible());
            QCOMPARE(f.message(), u"Erreur lors de l'enregistrement"_s);
            // The name is still shown exactly as typed, spaces included.
            QCOMPARE(f.champNom()->texte(), u"  Awa Traoré "_s);
            f.champLogin()->setTexte(u"awa"_s);
            f._sauvegarder();
        };
        tab->_ouvrirFormulaire();
        const Row r = db().query(u"SELECT * FROM utilisateurs WHERE login = 'awa'"_s).first();
        // A name without a separate first name is stored whole in nom, with prenom empty.
        QCOMPARE(RowReader::text(r, u"nom"_s), u"Awa Traoré"_s);
        QCOMPARE(RowReader::text(r, u"prenom"_s), QString());
        QCOMPARE(RowReader::integer(r, u"caisse_id"_s), caisse);
        // The password was entered with spaces around it, yet the stored hash matches the trimmed
        // "nouveau1".
        QVERIFY(MotDePasse::verifier(u"nouveau1"_s, RowReader::text(r, u"mot_de_passe"_s)));
        // The new account joins "moi" in the list.
        QCOMPARE(s->utilisateurs().size(), 2);
        QCOMPARE(tab->compteurs().first(), u"2 utilisateurs"_s);
    }

    // Turns a cashier into an admin from the sheet and checks the role switch, the rights tree and
    // what the save stores.
    void changerDeRoleDansLaFiche() {
        connecter(u"admin"_s);
        const int caisse = inserer(u"INSERT INTO caisses (nom, actif) VALUES ('Ancienne', 0)"_s);
        const int id = inserer(u"INSERT INTO utilisateurs (login, nom, prenom, role, caisse_id, "
                               "mot_de_passe, permissions) VALUES ('jdupont', 'Dupont', 'Jean', "
                               "'caissier', :c, :h, '[]')"_s,
                               {{u"c"_s, caisse}, {u"h"_s, hash}});
        auto s = ecran(ParametresScreen::OngletUtilisateurs);
        // The list holds "moi" and jdupont, so whichever end has jdupont's id is the one edited.
        const Utilisateur jean = s->utilisateurs().last().id == id ? s->utilisateurs().last()
                                                                   : s->utilisateurs().first();
        pilote = [&](QDialog &d) {
            auto &f = static_cast<DialogUtilisateur &>(d);
            QCOMPARE(f.champNom()->texte(), u"Jean Dupont"_s);
            // The switched-off register it had stays on offer.
            QCOMPARE(f.choixCaisse()->currentText(), u"Ancienne"_s);
            // A right is toggled before the role change, which then replaces the whole tree with
            // the full list.
            f.arbre()->_toggleSub(9, 908);
            // Index 0 is expected to be the admin role, and activated is emitted by hand as in
            // nouvelUtilisateur.
            f.choixRole()->setCurrentIndex(0);
            emit f.choixRole()->activated(0);
            // An admin has no register, so the register block is hidden and caisse_id is stored as
            // NULL.
            QVERIFY(!f.blocCaisse()->isVisibleTo(&d));
            QCOMPARE(f.arbre()->permissions(), Permissions::listeComplete());
            QCOMPARE(f.arbre()->lienTout()->text(), u"Tout décocher"_s);
            // With everything ticked, the link untick all, leaving the list empty, which is stored
            // as "[]".
            f.arbre()->basculerTout();
            QVERIFY(f.arbre()->permissions().isEmpty());
            f._sauvegarder();
        };
        onglet<UtilisateursTab>(*s)->_ouvrirFormulaire(jean);
        const Row r =
            db().query(u"SELECT * FROM utilisateurs WHERE id = :i"_s, {{u"i"_s, id}}).first();
        // The name, left as shown, is not rewritten.
        QCOMPARE(RowReader::text(r, u"nom"_s), u"Dupont"_s);
        QCOMPARE(RowReader::text(r, u"prenom"_s), u"Jean"_s);
        QCOMPARE(RowReader::text(r, u"role"_s), u"admin"_s);
        QVERIFY(r.value(u"caisse_id"_s).isNull());
        QCOMPARE(RowReader::text(r, u"permissions"_s), u"[]"_s);
        // Two empty password fields keep the stored password.
        QCOMPARE(RowReader::text(r, u"mot_de_passe"_s), hash);
    }

    // A manager may edit an account's details but not its role or rights: the sheet shows
    // them fixed and keeps the stored ones.
    void gerantSansGestionDesDroits() {
        // A manager with rights [9, 903, 908] gets no add button and no delete buttons. The sheet
        // shows role and rights disabled, and saving keeps the stored ones.
        connecter(u"gerant"_s, u"[9, 903, 908]"_s);
        const int id =
            inserer(u"INSERT INTO utilisateurs (login, nom, role, mot_de_passe, "
                    "permissions) VALUES ('compta', 'Compta', 'comptable', 'x', '[]')"_s);
        auto s = ecran(ParametresScreen::OngletUtilisateurs);
        auto *tab = onglet<UtilisateursTab>(*s);
        QVERIFY(!enfant<QPushButton>(tab, u"ajouter"_s)->isVisible());
        // The delete buttons are expected to be absent, so findChild is checked for null.
        QVERIFY(!tab->findChild<QToolButton *>(u"supprimer"_s));
        Utilisateur cible;
        for (const Utilisateur &u : s->utilisateurs())
            if (u.id == id)
                cible = u;
        pilote = [](QDialog &d) {
            auto &f = static_cast<DialogUtilisateur &>(d);
            QVERIFY(!f.choixRole()->isEnabled());
            QVERIFY(!f.arbre()->caseModule(1)->isEnabled());
            // This toggle on a disabled tree must not reach the stored permissions, which stay
            // "[]".
            f.arbre()->_toggleSub(1, 101);
            f.champNom()->setTexte(u"Compta Principal"_s);
            f._sauvegarder();
        };
        tab->_ouvrirFormulaire(cible);
        const Row r =
            db().query(u"SELECT * FROM utilisateurs WHERE id = :i"_s, {{u"i"_s, id}}).first();
        QCOMPARE(RowReader::text(r, u"nom"_s), u"Compta Principal"_s);
        QCOMPARE(RowReader::text(r, u"permissions"_s), u"[]"_s);
        QCOMPARE(RowReader::text(r, u"role"_s), u"comptable"_s);
    }

    // Deletes an account from its card after the confirmation.
    void supprimerUtilisateur() {
        connecter(u"admin"_s);
        const int id = inserer(u"INSERT INTO utilisateurs (login, nom, prenom, role, mot_de_passe)"
                               " VALUES ('cc', 'Diallo', 'Moussa', 'caissier', 'x')"_s);
        auto s = ecran(ParametresScreen::OngletUtilisateurs);
        auto *tab = onglet<UtilisateursTab>(*s);
        auto *carte = enfant<QFrame>(tab, u"utilisateur_%1"_s.arg(id));
        enfant<QToolButton>(carte, u"supprimer"_s)->click();
        // The confirmation names the account as first name then last name.
        QCOMPARE(question, u"Supprimer l'utilisateur ? | Le compte de Moussa Diallo sera "
                           "définitivement supprimé."_s);
        QCOMPARE(s->utilisateurs().size(), 1);
        // The counter text expected after the deletion.
        QCOMPARE(tab->compteurs().first(), u"1 utilisateurs"_s);
    }

    // Seeds a full data set, then saves a picture of each tab in both themes at widths 900, 1280
    // and 1600. The bank and palette sub-tabs are captured at each width; dialogs only at 1280.
    void captures() {
        const QString dossierCaptures = qEnvironmentVariable("KORVANEL_CAPTURES");
        if (dossierCaptures.isEmpty())
            QSKIP("KORVANEL_CAPTURES not set");
        // Creates the folder, and any missing parents, before the first save.
        QDir().mkpath(dossierCaptures);
        connecter(u"admin"_s);
        db().query(u"UPDATE caves SET telephone = '25 30 00 00', email = 'contact@cave.bf', "
                   "rccm = 'BF-OUA-2020-B-1234', entete_facture = 'Vente de Boissons', "
                   "remise_activee = 1, remise_defaut_pct = 5"_s);
        const int banque = inserer(u"INSERT INTO banques (nom, actif) VALUES ('Ecobank', 1)"_s);
        inserer(u"INSERT INTO banques (nom, actif) VALUES ('Coris Bank', 1)"_s);
        db().query(u"INSERT INTO comptes_bancaires (banque_id, intitule, numero_compte) VALUES "
                   "(:b, 'Compte Courant', 'BF123456789'), (:b, 'Épargne', '')"_s,
                   {{u"b"_s, banque}});
        db().query(u"INSERT INTO emballages (nom, type, valeur, actif, livrable) VALUES "
                   "('Casier 24', 'emballage', 3000, 1, 1), ('Bouteille 65cl', 'emballage', 150,"
                   " 1, 0), ('Fût 30L', 'emballage', 25000, 0, 1), ('Palette bois', 'palette', "
                   "9000, 1, 1)"_s);
        const int c1 = inserer(u"INSERT INTO caisses (nom) VALUES ('Caisse 1')"_s);
        inserer(u"INSERT INTO caisses (nom, actif) VALUES ('Comptoir', 0)"_s);
        // Three accounts with different roles, states and last logins, including none, give the
        // user cards their varied forms.
        db().query(u"INSERT INTO utilisateurs (login, nom, prenom, role, caisse_id, actif, "
                   "mot_de_passe, permissions, derniere_connexion) VALUES "
                   "('awa', 'Traoré', 'Awa', 'caissier', :c, 1, 'x', '[]', NOW()), "
                   "('ali', 'Sawadogo', 'Ali', 'gerant', NULL, 0, 'x', '[1, 101, 102]', "
                   "NOW() - INTERVAL 3 HOUR), ('fatou', 'Ouédraogo Kaboré-Zongo', 'Fatoumata',"
                   " 'comptable', NULL, 1, 'x', '[]', NULL)"_s,
                   {{u"c"_s, c1}});
        const QList<QPair<int, QString>> ongletsCapture = {
            {ParametresScreen::OngletCave, u"cave"_s},
            {ParametresScreen::OngletEmballages, u"emballages"_s},
            {ParametresScreen::OngletUtilisateurs, u"utilisateurs"_s},
            {ParametresScreen::OngletImpression, u"impression"_s},
            {ParametresScreen::OngletVente, u"vente"_s},
            {ParametresScreen::OngletCaisses, u"caisses"_s}};
        // Each theme is applied before the screens are built, so every widget is created in it.
        for (const bool sombre : {false, true}) {
            AppTheme::of(sombre).apply();
            const QString theme = sombre ? u"sombre"_s : u"clair"_s;
            for (const int largeur : {900, 1280, 1600}) {
                // Builds "<folder>/<what>_<theme>_<width>.png", for example cave_clair_900.png.
                // The three-argument arg fills %1 to %3, and the last arg fills %4.
                const auto nom = [&](const QString &quoi) {
                    return u"%1/%2_%3_%4.png"_s.arg(dossierCaptures, quoi, theme).arg(largeur);
                };
                for (const auto &[id, quoi] : ongletsCapture) {
                    auto s = ecran(id, largeur);
                    // The short wait lets pending layout and paint events run before the grab.
                    QTest::qWait(20);
                    s->grab().save(nom(quoi));
                    if (id == ParametresScreen::OngletCave) {
                        auto *cave = onglet<HotelTab>(*s);
                        cave->sousOnglets()->setCurrentIndex(1);
                        cave->comptesBancaires()->basculer(banque);
                        QTest::qWait(20);
                        s->grab().save(nom(u"banques"_s));
                    }
                    if (id == ParametresScreen::OngletEmballages) {
                        onglet<EmballagesTab>(*s)->sousOnglets()->setCurrentIndex(1);
                        QTest::qWait(20);
                        s->grab().save(nom(u"palettes"_s));
                    }
                    // Dialog captures are taken only at 1280 width.
                    if (largeur != 1280)
                        continue;
                    // Captured by reference, so the file name uses the current theme, width and
                    // tab at the moment the dialog opens.
                    pilote = [&](QDialog &d) {
                        QTest::qWait(20);
                        d.grab().save(nom(quoi + u"_dialogue"_s));
                    };
                    if (id == ParametresScreen::OngletCave)
                        onglet<HotelTab>(*s)->comptesBancaires()->_showCompteDialog(banque);
                    if (id == ParametresScreen::OngletEmballages)
                        onglet<EmballagesTab>(*s)->_ouvrirFormulaire(u"emballage"_s);
                    if (id == ParametresScreen::OngletCaisses)
                        onglet<CaissesTab>(*s)->_ouvrirFormulaire(s->caisses().first());
                    if (id == ParametresScreen::OngletUtilisateurs) {
                        // The first capture shows an existing account's sheet. The new-account
                        // sheet is then captured after an empty save, so its error messages show.
                        onglet<UtilisateursTab>(*s)->_ouvrirFormulaire(s->utilisateurs().first());
                        pilote = [&](QDialog &d) {
                            auto &f = static_cast<DialogUtilisateur &>(d);
                            f._sauvegarder();
                            QTest::qWait(20);
                            d.grab().save(nom(u"utilisateur_nouveau"_s));
                        };
                        onglet<UtilisateursTab>(*s)->_ouvrirFormulaire();
                    }
                    // Cleared so that no later dialog runs a pilote that refers to this loop's
                    // variables.
                    pilote = nullptr;
                }
            }
        }
        // The light theme is restored for anything that runs after this test.
        AppTheme::light().apply();
    }
};

// Creates the application object and runs the private slots in order. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestParametresPage)
#include "test_parametres_page.moc"
