/*
 * Walks the dashboard's page registry in order, sending the dashboard to each entry with
 * _naviguerVers and waiting. It then hands the visitor a Vue for the page shown, or one Vue for
 * each tab of a page with a tab bar. rouvrir reaches a recorded Vue again in a page built anew.
 */
#include "parcours_pages.h"

#include "core/widgets/ecran_en_construction.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/dashboard/registre_pages.h"
#include "services/acces/codes_acces.h"

#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

// Decomposition splits accents into marks that are skipped, so "Ventes à crédit" gives
// "ventes-a-credit". Any other run of characters becomes one dash, and a leading symbol leaves a
// leading dash.
QString ParcoursPages::slug(const QString &texte) {
    QString s = texte.normalized(QString::NormalizationForm_D).toLower();
    QString out;
    for (const QChar c : s) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c;
        else if (!out.endsWith(u'-') && c.category() != QChar::Mark_NonSpacing)
            out += u'-';
    }
    while (out.endsWith(u'-'))
        out.chop(1);
    return out;
}

void ParcoursPages::parcourir(DashboardScreen &tableau,
                              const std::function<void(const Vue &)> &visiter, int attenteMs) {
    // Several entries may lead to the under-construction screen; it is visited only the first
    // time.
    bool constructionVue = false;
    for (const EntreePage &e : RegistrePages::entrees()) {
        // A page that takes the tab starts on its first; a row for every other tab is reached
        // through a tab no other row takes.
        const int onglet = e.recoitOnglet                           ? 0
                           : e.onglet == EntreePage::kAutresOnglets ? 99
                                                                    : e.onglet;
        tableau._naviguerVers(e.page, onglet);
        QTest::qWait(attenteMs);
        QWidget *page = tableau.pageAffichee();
        // An entry for which no page is shown is passed over without a visit.
        if (!page)
            continue;
        if (qobject_cast<EcranEnConstruction *>(page)) {
            if (!constructionVue)
                visiter({u"en-construction"_s, page, false, e.page, onglet, -1, [] {}});
            constructionVue = true;
            continue;
        }
        QTabBar *onglets = page->findChild<QTabBar *>();
        if (!onglets) {
            visiter({e.genre, page, false, e.page, onglet, -1, [] {}});
            continue;
        }
        // The visitor may build the page anew: the page and its tab bar are looked up again.
        const auto ongletsAffiches = [&tableau]() -> QTabBar * {
            QWidget *p = tableau.pageAffichee();
            return p ? p->findChild<QTabBar *>() : nullptr;
        };
        // The tab count is read once, from the bar shown first; each turn then looks the bar up
        // again.
        const int n = onglets->count();
        for (int i = 0; i < n; ++i) {
            QTabBar *barre = ongletsAffiches();
            if (!barre)
                break;
            visiter({u"%1-%2-%3"_s.arg(e.genre).arg(i).arg(slug(barre->tabText(i))),
                     tableau.pageAffichee(), true, e.page, onglet, i, [ongletsAffiches, i] {
                         if (QTabBar *b = ongletsAffiches())
                             b->setCurrentIndex(i);
                     }});
        }
    }
}

QWidget *ParcoursPages::rouvrir(DashboardScreen &tableau, const Vue &vue, int attenteMs) {
    // A page of another kind in between: the page comes back built anew.
    const int autre = vue.pageId == Page::Aide ? Page::Vente : Page::Aide;
    tableau._naviguerVers(autre, 0);
    tableau._naviguerVers(vue.pageId, vue.ongletDemande);
    QTest::qWait(attenteMs);
    QWidget *page = tableau.pageAffichee();
    // Only a tab view, with an index of 0 or more, selects its tab, with a second wait for it to
    // show.
    if (page && vue.indexOnglet >= 0)
        if (QTabBar *onglets = page->findChild<QTabBar *>()) {
            onglets->setCurrentIndex(vue.indexOnglet);
            QTest::qWait(attenteMs);
        }
    return page;
}
