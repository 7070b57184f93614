/*
 * Tests the in-app help: the manual's sections and headings as ManuelData builds them, and whether
 * its first section shows the first password for each role. It also covers the case-folding search
 * of ManuelScreen and how that screen's panels follow typing, and the contact channels of
 * ContactScreen (their addresses, opening, failure message and contrast on the dark theme).
 * Further cases read installation settings from an INI file and check where the start window is
 * placed. Helpers in the anonymous namespace build an administrator's manual with a fixed first
 * password and turn section indices or visible panels into titles, so each case compares plain
 * lists of strings.
 */
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/utils/installation_settings.h"
#include "core/widgets/snack_bar.h"
#include "fenetre_depart.h"
#include "screens/aide/contact_screen.h"
#include "screens/aide/manuel_data.h"
#include "screens/aide/manuel_screen.h"
#include "screens/aide/panneau_section.h"
#include "screens/aide/vue_markdown.h"
#include "support/fake_url_launcher.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The manual as read with first login "admin" and first password "vorbe"; the search cases rely on
// that password appearing in the first section's text.
QList<ManuelSection> manuel() {
    return ManuelData::sections(QStringLiteral("admin"), QStringLiteral("vorbe"));
}

// Rebuilds the manual and maps each index to its section's title, in the order given; each index
// must lie within the list for at().
QStringList titres(const QList<int> &indices) {
    const QList<ManuelSection> sections = manuel();
    QStringList t;
    for (int i : indices)
        t << sections.at(i).titre;
    return t;
}

// Titles of the panels the screen reports as visible, in order. If any such panel is in fact
// hidden, the answer becomes one marker entry, so a comparison with expected titles fails instead
// of counting a hidden panel.
QStringList titresAffiches(const ManuelScreen &ecran) {
    QStringList t;
    for (const PanneauSection *p : ecran.panneauxVisibles()) {
        if (!p->isVisibleTo(&ecran))
            return {QStringLiteral("panneau caché")};
        t << p->titre();
    }
    return t;
}

} // namespace

class TestAide : public QObject {
    Q_OBJECT

private slots:
    // One list of expected ### headings per top-level section, in order, for the nine sections
    // checked below.
    void manualHasItsSectionsAndHeadings() {
        const QList<QStringList> attendus{
            {"Première connexion", "Les rôles"},
            {"Vendre", "Vendre en ligne", "Compte Client", "Compte Affinité", "Retour de boissons",
             "Journal des retours", "Versement client", "Versement Affinité",
             "Historique des versements", "Gestion des dépenses caisse", "Historique de vente",
             "Historique des mouvements client", "Performance des clients", "Vente d'emballages",
             "États de vente"},
            {"Compte Fournisseur", "Faire un bon de commande", "Enregistrer une commande",
             "Historique des commandes", "Historique des Versements"},
            {"Stock", "Retrait de produit défectueux", "Inventaire", "Mouvements",
             "Compte Emballage", "Flux boissons"},
            {"Principe", "Dépôts", "Transfert de produits", "Transfert d'emballages vides",
             "Réception de produits / d'emballages vides", "Bons", "Historiques et annulation",
             "Droits"},
            {"Arrêt de caisse", "Rapport du jour", "Versement bancaire"},
            {"KPIs", "Rapport"},
            {"Sauvegarde", "Sauvegarde en ligne (Google Drive)", "Restauration",
             "Export Excel / CSV", "Import CSV", "Import KORVANEL", "Nettoyage"},
            {"Cave", "Emballages", "Utilisateurs", "Impression", "Paramètres de vente",
             "Caisse de vente"},
        };
        const QList<ManuelSection> sections = manuel();
        // The nine section titles in their display order, taken from indices 0 to 8.
        QCOMPARE(titres({0, 1, 2, 3, 4, 5, 6, 7, 8}),
                 (QStringList{"Prise en main", "Gestion de Vente", "Gestion Fournisseur", "Stock",
                              "Transferts", "Caisse", "Statistiques", "Données & Sauvegarde",
                              "Paramètres"}));
        // With MultilineOption, ^ and $ match at every line, so each line beginning with "### "
        // yields its heading text in capture 1; the static keeps one compiled pattern for the
        // program.
        static const QRegularExpression titre(QStringLiteral("^### (.*)$"),
                                              QRegularExpression::MultilineOption);
        for (qsizetype i = 0; i < sections.size(); ++i) {
            QStringList lus;
            for (const auto &m : titre.globalMatch(sections.at(i).contenu))
                lus << m.captured(1);
            QCOMPARE(lus, attendus.at(i));
            // Each section's content must open directly with a heading, with no text before it.
            QVERIFY2(sections.at(i).contenu.startsWith(QStringLiteral("### ")),
                     qPrintable(sections.at(i).titre));
        }
    }

    // The first sign-in data come from the installation; their Markdown marks stay text.
    void manualShowsTheInstallationsFirstSignIn() {
        // The login and password hold Markdown marks: the raw content must escape them as \* and
        // \_, while the rendered VueMarkdown text shows them literally and drops the bold marks.
        const QList<ManuelSection> s =
            ManuelData::sections(QStringLiteral("patron"), QStringLiteral("m*t_de"));
        QVERIFY(s.first().contenu.contains(
            QStringLiteral("Identifiants initiaux : **patron** / **m\\*t\\_de**. Un changement "
                           "de mot de passe\nest imposé dès la première connexion.")));
        const VueMarkdown vue(s.first().contenu);
        QVERIFY(vue.texte().contains(QStringLiteral("Identifiants initiaux : patron / m*t_de. Un "
                                                    "changement de mot de passe est imposé")));
        // Rendering consumes the heading marks, so no # may remain in the visible text.
        QVERIFY(!vue.texte().contains(u'#'));
    }

    // The first password opens the first administrator's account: only administrators
    // read it; everyone else reads the login and whom to ask.
    void firstPasswordShownToAdministratorsOnly_data() {
        QTest::addColumn<QString>("role"); // "-": nobody signed in
        QTest::addColumn<QString>("secours");
        QTest::addColumn<bool>("montre");
        // One fixed password for every row, so the negative rows can check that it is absent from
        // the text.
        const QString mdp = QStringLiteral("Kq7pZ3wXa9Bc");
        QTest::newRow("super_admin") << QStringLiteral("super_admin") << mdp << true;
        QTest::newRow("admin") << QStringLiteral("admin") << mdp << true;
        // The role is matched without regard to case: "Admin" must read the password like "admin".
        QTest::newRow("Admin in capitals") << QStringLiteral("Admin") << mdp << true;
        for (const char *role : {"gerant", "caissier", "comptable", "stagiaire"})
            QTest::newRow(role) << QString::fromLatin1(role) << mdp << false;
        QTest::newRow("nobody") << QStringLiteral("-") << mdp << false;
        // With no fallback password set, even an administrator gets the ask-an-administrator
        // wording.
        QTest::newRow("admin, no fallback set") << QStringLiteral("admin") << QString() << false;
    }
    void firstPasswordShownToAdministratorsOnly() {
        QFETCH(QString, role);
        QFETCH(QString, secours);
        QFETCH(bool, montre);
        InstallationSettings installation;
        installation.premierLogin = QStringLiteral("patron");
        installation.fallbackPassword = secours;
        // "-" becomes std::nullopt, the case with nobody signed in; only the first section's
        // content is inspected.
        const QString texte =
            ManuelData::sectionsPour(installation,
                                     role == u"-" ? std::nullopt : std::optional<QString>(role))
                .first()
                .contenu;
        if (montre) {
            QVERIFY(texte.contains(
                QStringLiteral("Identifiants initiaux : **patron** / **Kq7pZ3wXa9Bc**. ")));
            return;
        }
        QVERIFY(texte.contains(QStringLiteral("Identifiants initiaux : **patron** / *demandez-le à "
                                              "un administrateur*. Un changement de mot de "
                                              "passe\nest imposé")));
        // contains() on an empty string is always true, so the absence check is made only when a
        // password was set.
        if (!secours.isEmpty())
            QVERIFY(!texte.contains(secours));
    }

    void manualSearch_data() {
        QTest::addColumn<QString>("recherche");
        QTest::addColumn<QStringList>("attendus");
        // Empty and blank queries keep all nine sections in their order; matching covers titles
        // and the raw body text, Markdown marks included, and ignores case.
        const QStringList tous{"Prise en main", "Gestion de Vente",     "Gestion Fournisseur",
                               "Stock",         "Transferts",           "Caisse",
                               "Statistiques",  "Données & Sauvegarde", "Paramètres"};
        QTest::newRow("empty") << "" << tous;
        QTest::newRow("blank") << "   " << tous;
        QTest::newRow("title only") << "gestion fournisseur" << QStringList{"Gestion Fournisseur"};
        QTest::newRow("upper case") << "STATISTIQUES" << QStringList{"Statistiques"};
        QTest::newRow("body text") << "TP-000012" << QStringList{"Transferts"};
        QTest::newRow("markdown marks are searched") << "**TP**" << QStringList{"Transferts"};
        // The first password sits in the first section's text, so searching it finds "Prise en
        // main" alone.
        QTest::newRow("first password") << "vorbe" << QStringList{"Prise en main"};
        QTest::newRow("nothing") << "xyz" << QStringList{};
    }
    void manualSearch() {
        QFETCH(QString, recherche);
        QFETCH(QStringList, attendus);
        QCOMPARE(titres(ManuelScreen::sectionsFiltrees(manuel(), recherche)), attendus);
    }

    void searchIgnoresCaseButKeepsBlanks() {
        const QList<ManuelSection> s = manuel();
        // Case is folded on both sides: the upper- and lower-case queries must select the same
        // indices.
        QCOMPARE(ManuelScreen::sectionsFiltrees(s, QStringLiteral("STOCK")),
                 ManuelScreen::sectionsFiltrees(s, QStringLiteral("stock")));
        const QList<int> emballage = ManuelScreen::sectionsFiltrees(s, QStringLiteral("emballage"));
        QVERIFY(emballage.size() > 2);
        // Every section is checked both ways: it is listed exactly when its lower-cased title or
        // content contains the word.
        for (qsizetype i = 0; i < s.size(); ++i)
            QCOMPARE(emballage.contains(int(i)),
                     s.at(i).titre.toLower().contains(QStringLiteral("emballage")) ||
                         s.at(i).contenu.toLower().contains(QStringLiteral("emballage")));
        // Typed with its leading blank, " vente" misses "Vente" at a line start.
        const QList<int> avecBlanc = ManuelScreen::sectionsFiltrees(s, QStringLiteral(" vente"));
        // The query is not trimmed, so each hit must contain the word with its blank before it.
        for (int i : avecBlanc)
            QVERIFY(s.at(i).titre.toLower().contains(QStringLiteral(" vente")) ||
                    s.at(i).contenu.toLower().contains(QStringLiteral(" vente")));
        // Strictly fewer hits than the bare word show that the blank really narrows the search.
        QVERIFY(avecBlanc.size() <
                ManuelScreen::sectionsFiltrees(s, QStringLiteral("vente")).size());
    }

    // Drives the screen as a user would. Blank typing changes nothing. A matching word shows its
    // single section already opened. A miss shows a message naming the query. The clear action
    // restores the full list with every panel closed.
    void manualPageFollowsTheSearch() {
        ManuelScreen ecran(manuel());
        ecran.resize(900, 700);
        ecran.show();
        QLineEdit *champ = ecran.champRecherche();
        QCOMPARE(champ->placeholderText(),
                 QStringLiteral("Rechercher dans le manuel (ex. \"affinité\", \"emballage\"...)"));
        // At start all nine sections show, each closed, and the clear action is hidden.
        QCOMPARE(titresAffiches(ecran).size(), 9);
        for (const PanneauSection *p : ecran.panneauxVisibles())
            QVERIFY(!p->estOuvert());
        QVERIFY(!ecran.boutonEffacer()->isVisible());

        // Two typed blanks count as an empty search: no clear action, all nine sections still
        // listed.
        QTest::keyClicks(champ, QStringLiteral("  "));
        QVERIFY(!ecran.boutonEffacer()->isVisible());
        QCOMPARE(titresAffiches(ecran).size(), 9);
        champ->setText(QStringLiteral("Affinité"));
        QVERIFY(ecran.boutonEffacer()->isVisible());
        QCOMPARE(titresAffiches(ecran), QStringList{QStringLiteral("Gestion de Vente")});
        // A search narrowed to one section opens that section's panel, and no "no result" message
        // shows.
        QVERIFY(ecran.panneauxVisibles().first()->estOuvert());
        QVERIFY(ecran.messageAucunResultat().isEmpty());

        // The reader's choice holds while the list stays the same.
        ecran.panneauxVisibles().first()->entete()->click();
        // The header click closed the panel; a typed blank leaves the filtered list unchanged, so
        // the closed state must be kept.
        QTest::keyClicks(champ, QStringLiteral(" "));
        QVERIFY(!ecran.panneauxVisibles().first()->estOuvert());

        champ->setText(QStringLiteral("xyz"));
        QVERIFY(titresAffiches(ecran).isEmpty());
        QCOMPARE(ecran.messageAucunResultat(), QStringLiteral("Aucun résultat pour \"xyz\"."));
        // The message is rebuilt on each keystroke from the field's current text.
        QTest::keyClicks(champ, QStringLiteral("w"));
        QCOMPARE(ecran.messageAucunResultat(), QStringLiteral("Aucun résultat pour \"xyzw\"."));

        // Clearing empties the field, hides the action and the message, and closes every panel
        // again.
        ecran.boutonEffacer()->trigger();
        QCOMPARE(champ->text(), QString());
        QVERIFY(!ecran.boutonEffacer()->isVisible());
        QVERIFY(ecran.messageAucunResultat().isEmpty());
        QCOMPARE(titresAffiches(ecran).size(), 9);
        for (const PanneauSection *p : ecran.panneauxVisibles())
            QVERIFY(!p->estOuvert());
    }

    void contactAddresses() {
        InstallationSettings s;
        s.contactWhatsapp = QStringLiteral("+225 07 12 34 56 78");
        s.contactEmail = QStringLiteral("support@cave.example");
        s.contactTelephone = QStringLiteral("+225 27 22 00 11 22");
        s.contactSiteWeb = QStringLiteral("www.cave.example");
        QStringList adresses, valeurs, libelles;
        for (const ContactScreen::Canal &c : ContactScreen::canaux(s)) {
            adresses << c.adresse;
            valeurs << c.valeur;
            libelles << c.libelle;
        }
        QCOMPARE(adresses,
                 (QStringList{"https://wa.me/2250712345678", "mailto:support@cave.example",
                              "tel:+2252722001122", "https://www.cave.example"}));
        QCOMPARE(valeurs, (QStringList{"+225 07 12 34 56 78", "support@cave.example",
                                       "+225 27 22 00 11 22", "www.cave.example"}));
        QCOMPARE(libelles, (QStringList{"WhatsApp", "Email", "téléphone", "Site web"}));
    }

    void contactTilesOpenTheirAddress() {
        InstallationSettings s;
        s.contactEmail = QStringLiteral("support@cave.example");
        s.contactTelephone = QStringLiteral("+225 27 22 00 11 22");
        // The fake launcher records every address it is asked to open and can be told to fail.
        FakeUrlLauncher launcher;
        ContactScreen ecran(s, &launcher);
        ecran.resize(900, 700);
        ecran.show();
        auto *email = ecran.findChild<QAbstractButton *>(QStringLiteral("email"));
        QTest::mouseClick(email, Qt::LeftButton);
        QCOMPARE(launcher.ouvertes, QStringList{QStringLiteral("mailto:support@cave.example")});
        // A launch that succeeds shows no snack bar.
        QVERIFY(!ecran.findChild<SnackBar *>());

        // No application for the address: the failure names the channel.
        launcher.reussit = false;
        // The launch is still attempted with the phone address; only its failure produces the
        // message.
        QTest::mouseClick(ecran.findChild<QAbstractButton *>(QStringLiteral("telephone")),
                          Qt::LeftButton);
        QCOMPARE(launcher.ouvertes.last(), QStringLiteral("tel:+2252722001122"));
        auto *snack = ecran.findChild<SnackBar *>();
        QVERIFY(snack);
        QCOMPARE(snack->texte(), QStringLiteral("Impossible d'ouvrir téléphone"));

        // A channel the installation does not give cannot be opened.
        auto *site = ecran.findChild<QAbstractButton *>(QStringLiteral("siteWeb"));
        // The site was left empty in the settings: its tile is disabled, reads "Non renseigné",
        // and a click opens nothing, so the count stays at the two earlier launches.
        QVERIFY(!site->isEnabled());
        QCOMPARE(site->findChild<QLabel *>(QStringLiteral("valeur"))->text(),
                 QStringLiteral("Non renseigné"));
        QTest::mouseClick(site, Qt::LeftButton);
        QCOMPARE(launcher.ouvertes.size(), 2);
    }

    // On the dark theme an unavailable channel still reads: each of its lines at 4.5 : 1 at
    // least against the card.
    void unavailableTileReadsOnTheDarkTheme() {
        // The dark theme applies to the whole application; the light one is applied again at the
        // end so the later cases run on it.
        AppTheme::dark().apply();
        FakeUrlLauncher launcher;
        // Default settings give no channel at all, so the site tile checked here is unavailable.
        ContactScreen ecran(InstallationSettings{}, &launcher);
        ecran.resize(900, 700);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        auto *site = ecran.findChild<QAbstractButton *>(QStringLiteral("siteWeb"));
        QVERIFY(!site->isEnabled());
        // The window is exposed first so the grab shows what is painted on screen.
        const QImage image = ecran.grab().toImage();
        // The card's ground, at its right end where an available channel shows its arrow.
        const QColor fond =
            image.pixelColor(site->mapTo(&ecran, QPoint(site->width() - 8, site->height() / 2)));
        int lignes = 0;
        for (const QLabel *l : site->findChildren<QLabel *>()) {
            if (!l->isVisible() || l->text().isEmpty())
                continue;
            const QRect zone(l->mapTo(&ecran, QPoint(0, 0)), l->size());
            // Each label's contrast is the strongest pixel found within its rectangle against the
            // card's ground, starting at 1, so a label with at least one pixel dark or light
            // enough passes.
            qreal contraste = 1;
            for (int y = zone.top(); y <= zone.bottom(); ++y)
                for (int x = zone.left(); x <= zone.right(); ++x)
                    contraste =
                        std::max(contraste, Contraste::rapport(image.pixelColor(x, y), fond));
            QVERIFY2(contraste >= Contraste::kTexte,
                     qPrintable(QStringLiteral("%1 : %2").arg(l->text()).arg(contraste)));
            ++lignes;
        }
        // Three visible lines with text must be found and checked on the unavailable tile.
        QCOMPARE(lignes, 3);
        AppTheme::light().apply();
    }

    // Writes a minimal INI file and checks what load() reads back: the email trimmed of its
    // blanks, the update address, an unset channel left empty and "admin" as the first login.
    void contactSettingsAreRead() {
        QTemporaryDir dossier;
        const QString fichier = dossier.filePath(QStringLiteral("installation.ini"));
        {
            QSettings ini(fichier, QSettings::IniFormat);
            ini.setValue(QStringLiteral("contact_email"), QStringLiteral(" aide@cave.example "));
            ini.setValue(QStringLiteral("update_check_url"),
                         QStringLiteral("https://maj.cave.example/version.json"));
        }
        const InstallationSettings lu = InstallationSettings::load(fichier);
        QCOMPARE(lu.contactEmail, QStringLiteral("aide@cave.example"));
        QCOMPARE(lu.adresseVerificationMaj,
                 QStringLiteral("https://maj.cave.example/version.json"));
        QCOMPARE(lu.contactWhatsapp, QString());
        QCOMPARE(lu.premierLogin, QStringLiteral("admin"));
        // No password of any kind is built in: the set-up writes this installation's own.
        QCOMPARE(lu.fallbackPassword, QString());
        QCOMPARE(lu.markerHash, QString());
        QCOMPARE(lu.dbDefaultPassword, QString());
    }

    // The expected origins follow (screen − 480x600) / 2 with integer division truncating toward
    // zero. 1920x1080 gives (720, 240), and 1367x769 gives 887/2 = 443 and 169/2 = 84. 479x599
    // gives −1/2 = 0, 478x598 gives −1, and 320x480 gives (−80, −60), so a small screen places the
    // window partly off its edges.
    void startWindowIsCentred_data() {
        QTest::addColumn<QSize>("ecran");
        QTest::addColumn<QPoint>("origine");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QPoint(720, 240);
        QTest::newRow("1366x768, odd halves truncate") << QSize(1367, 769) << QPoint(443, 84);
        QTest::newRow("one pixel narrower than the window") << QSize(479, 599) << QPoint(0, 0);
        QTest::newRow("two pixels narrower") << QSize(478, 598) << QPoint(-1, -1);
        QTest::newRow("much smaller") << QSize(320, 480) << QPoint(-80, -60);
    }
    void startWindowIsCentred() {
        QFETCH(QSize, ecran);
        QFETCH(QPoint, origine);
        QCOMPARE(FenetreDepart::origine(ecran), origine);
        // The fixed window size from which the origins above are computed.
        QCOMPARE(FenetreDepart::kTaille, QSize(480, 600));
    }
};

// QTEST_MAIN creates the application object that the widget cases need before running each slot.
QTEST_MAIN(TestAide)
#include "test_aide.moc"
