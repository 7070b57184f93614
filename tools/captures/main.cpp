// Photographs every page of the dashboard's registry (each tab of a page with tabs), the
// sign-in window and the dialogs of the capture registry, in the light and dark themes, at
// 900x600, 1280x720, 1280x800, 1366x768 (a cashier's laptop, the shops' most common screen)
// and 1600x900, over a small realistic data set on the private server.
// Run through scripts/captures; arguments: the output folder, then optionally a text that
// the names to take must contain.
#include "atelier.h"
#include "core/theme/material_icons.h"
#include "core/utils/installation_settings.h"
#include "index_html.h"
#include "korvanel_app.h"
#include "registre_captures.h"
#include "screens/auth/login_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/parametres/parametres_service.h"
#include "support/jeu_de_donnees.h"
#include "support/parcours_pages.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Passed to the data set loader in main and used again to sign "admin" in before the dashboard
// captures.
const QString kMotDePasse = u"capture1"_s;

struct Format {
    int largeur;
    int hauteur;
};
// The dashboard window sizes, each taken in both themes; the sign-in captures use their own fixed
// 480x600 instead.
const QList<Format> kFormats{{900, 600}, {1280, 720}, {1280, 800}, {1366, 768}, {1600, 900}};

// One signed-out or signed-in window of a given size and theme, built afresh over the
// run's one set of services.
class Fenetre {
public:
    // The app sits in a plain QWidget with a zero-margin layout, so it fills the captured area
    // exactly; the window is placed at 0,0 and given 200 ms to lay out and paint before any
    // picture.
    Fenetre(Services &services, bool sombre, const QSize &taille)
        : _services(services), _fenetre(std::make_unique<QWidget>()) {
        auto *l = new QVBoxLayout(_fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        _app = new KorvanelApp(services.partages(), sombre, nullptr, _fenetre.get());
        l->addWidget(_app);
        _fenetre->resize(taille);
        _fenetre->move(0, 0);
        _fenetre->show();
        Atelier::attendre(200);
    }

    QWidget *widget() const { return _fenetre.get(); }
    AuthService &auth() { return _services.auth(); }
    ReglageServeur &serveur() { return *_services.partages().serveur; }
    KorvanelApp &app() { return *_app; }
    // Both accessors use qobject_cast and return null when the current screen is of the other
    // kind.
    DashboardScreen *tableau() const {
        return qobject_cast<DashboardScreen *>(_app->ecranCourant());
    }
    LoginScreen *connexion() const { return qobject_cast<LoginScreen *>(_app->ecranCourant()); }

    // A refused sign-in ends the whole run through qFatal; after success, 250 ms lets the app
    // switch to its signed-in screen.
    void connecter(const QString &login, const QString &motDePasse) {
        if (!auth().connecter(login, motDePasse).success)
            qFatal("captures: connexion de %s refusée", qPrintable(login));
        Atelier::attendre(250);
    }

private:
    Services &_services;
    std::unique_ptr<QWidget> _fenetre;
    KorvanelApp *_app;
};

// Runs the captures of one run: it builds windows, calls the registry actions and passes every
// result through `prendre`, which applies the filter and the skip rule.
class Tournage {
public:
    Tournage(Services &services, Atelier &atelier, const QString &filtre)
        : _services(services), _atelier(atelier), _filtre(filtre) {}

    void connexion(bool sombre) {
        const QString prefixe = (sombre ? u"sombre-480x600-"_s : u"clair-480x600-"_s);
        const QSize taille(480, 600);
        prendre(prefixe + u"connexion"_s, [&](QString &) {
            // Each sign-in capture builds its window inside its own lambda, so the window is
            // destroyed before the next one and every capture starts on a fresh sign-in screen.
            Fenetre f(_services, sombre, taille);
            return _atelier.capturer(f.widget(), [] {});
        });
        for (const Capture &c : RegistreCaptures::connexion())
            prendre(prefixe + c.nom, [&](QString &sautee) {
                Fenetre f(_services, sombre, taille);
                // `tableau` and `page` stay null here, which makes `cliquer` and `derouler` search
                // the sign-in screen.
                Scene s{f.widget(), &f.auth(), &f.serveur(), nullptr, nullptr, f.connexion()};
                const QImage image = _atelier.capturer(
                    f.widget(), [&] { c.action(s); }, c.attenteMs);
                sautee = s.sautee;
                return image;
            });
        // Before the window is built, the database parameters are switched to a copy with port 1,
        // so the new window starts against the changed settings; the saved ones are put back
        // before returning.
        prendre(prefixe + u"connexion-serveur-injoignable"_s, [&](QString &) {
            DatabaseService &db = TestDatabase::service();
            const ParametresConnexion bons = db.parametres();
            ParametresConnexion injoignable = bons;
            injoignable.port = 1;
            db.setParametres(injoignable);
            db.configurerHote(u"127.0.0.1"_s);
            Fenetre f(_services, sombre, taille);
            const QImage image = _atelier.capturer(f.widget(), [] {});
            // Restoring before returning lets every later capture reach the server again.
            db.setParametres(bons);
            db.configurerHote(u"127.0.0.1"_s);
            return image;
        });
        prendre(prefixe + u"changement-mot-de-passe-obligatoire"_s, [&](QString &) {
            Fenetre f(_services, sombre, taille);
            // Signs "nouveau" in with the installation's fallback password and captures the result
            // of clicking "valider" on the screen that appears; signing out afterwards matters
            // because the services, and so the session, are shared by every window.
            f.connecter(u"nouveau"_s, InstallationSettings::load().fallbackPassword);
            const QImage image = _atelier.capturer(f.widget(), [&] {
                f.app().ecranCourant()->findChild<QAbstractButton *>(u"valider"_s)->click();
            });
            f.auth().deconnecter();
            return image;
        });
    }

    void tableau(bool sombre, const Format &format) {
        // Width and height: two formats share a width.
        const QString prefixe = (sombre ? u"sombre-%1x%2-"_s : u"clair-%1x%2-"_s)
                                    .arg(format.largeur)
                                    .arg(format.hauteur);
        // One window serves every page and capture of this theme and size, signed in as "admin"
        // once.
        Fenetre f(_services, sombre, QSize(format.largeur, format.hauteur));
        f.connecter(u"admin"_s, kMotDePasse);
        DashboardScreen *tableau = f.tableau();
        // Tabs get 400 ms instead of 250 to draw.
        ParcoursPages::parcourir(*tableau, [&](const ParcoursPages::Vue &v) {
            prendre(prefixe + v.nom, [&](QString &) {
                return _atelier.capturer(f.widget(), v.montrer, v.estOnglet ? 400 : 250);
            });
        });
        for (const Capture &c : RegistreCaptures::tableau())
            prendre(prefixe + c.nom, [&](QString &sautee) {
                // Another page first: the page starts afresh, whatever the previous capture left.
                aller(tableau, 13, 0);
                aller(tableau, c.page, c.onglet);
                // The page handed to the action is whatever the dashboard shows after navigating,
                // so the action's qobject_cast fits the page that `c.page` and `c.onglet` select.
                Scene s{f.widget(), &f.auth(), &f.serveur(), tableau, tableau->pageAffichee(),
                        nullptr};
                const QImage image = _atelier.capturer(
                    f.widget(), [&] { c.action(s); }, c.attenteMs);
                sautee = s.sautee;
                return image;
            });
        // Signing out leaves the shared session free for the next Fenetre.
        f.auth().deconnecter();
    }

private:
    // Navigates through the dashboard's own method, then leaves 300 ms for the page to load.
    static void aller(DashboardScreen *tableau, int page, int onglet) {
        tableau->_naviguerVers(page, onglet);
        Atelier::attendre(300);
    }

    // Takes and saves the picture. A capture whose action could not set its state up (the
    // data it starts from is missing) is skipped with a line saying why.
    void prendre(const QString &nom, const std::function<QImage(QString &sautee)> &prise) {
        // The filter is a regular expression tested against the full name, prefix included:
        // "sombre-.*stock" keeps only dark captures whose name contains stock. A capture that is
        // filtered out never runs its action.
        if (!_filtre.isEmpty() && !nom.contains(QRegularExpression(_filtre)))
            return;
        QString sautee;
        // The action runs fully even when it then reports a skip; its picture is simply dropped.
        const QImage image = prise(sautee);
        if (!sautee.isEmpty()) {
            std::printf("%s sautée : %s\n", qPrintable(nom), qPrintable(sautee));
            std::fflush(stdout);
            return;
        }
        _atelier.enregistrer(nom, image);
        std::printf("%s\n", qPrintable(nom));
        std::fflush(stdout);
    }

    Services &_services;
    Atelier &_atelier;
    QString _filtre;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"KORVANEL-captures"_s);
    QCoreApplication::setApplicationName(u"captures"_s);
    // Clears the settings stored under the capture-only organisation and application names, so
    // nothing from a previous run carries over.
    QSettings().clear();
    // The French locale sets how numbers, amounts and dates are formatted on every screen.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    MaterialIcons::charger();
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"captures"_s;
    const QString filtre = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    // The test database is prepared and filled before any service or window exists, since Services
    // is built over TestDatabase::service() just below.
    TestDatabase::preparer(u"captures"_s);
    JeuDeDonnees::charger(kMotDePasse);

    Atelier atelier(dossier);
    Services services(TestDatabase::service());
    Tournage tournage(services, atelier, filtre);
    // Light theme first, then dark; within each theme the sign-in captures come first, then every
    // dashboard size.
    for (const bool sombre : {false, true}) {
        tournage.connexion(sombre);
        for (const Format &format : kFormats)
            tournage.tableau(sombre, format);
    }
    // Only names actually saved reach the index, so filtered or skipped captures leave empty
    // cells.
    IndexHtml::ecrire(dossier, atelier.noms());
    std::printf("%lld captures dans %s/index.html\n", static_cast<long long>(atelier.noms().size()),
                qPrintable(dossier));
    return 0;
}
