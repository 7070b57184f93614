#include "parcours_pages.h"

#include "screens/dashboard/dashboard_screen.h"
#include "screens/dashboard/registre_pages.h"
#include "screens/shared/ecran_en_construction.h"
#include "services/codes_acces.h"

#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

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
        for (int i = 0; i < onglets->count(); ++i)
            visiter({u"%1-%2-%3"_s.arg(e.genre).arg(i).arg(slug(onglets->tabText(i))), page, true,
                     e.page, onglet, i, [onglets, i] { onglets->setCurrentIndex(i); }});
    }
}

QWidget *ParcoursPages::rouvrir(DashboardScreen &tableau, const Vue &vue, int attenteMs) {
    // A page of another kind in between: the page comes back built anew.
    const int autre = vue.pageId == Page::Aide ? Page::Vente : Page::Aide;
    tableau._naviguerVers(autre, 0);
    tableau._naviguerVers(vue.pageId, vue.ongletDemande);
    QTest::qWait(attenteMs);
    QWidget *page = tableau.pageAffichee();
    if (page && vue.indexOnglet >= 0)
        if (QTabBar *onglets = page->findChild<QTabBar *>()) {
            onglets->setCurrentIndex(vue.indexOnglet);
            QTest::qWait(attenteMs);
        }
    return page;
}
