#pragma once

#include <QString>
#include <functional>

class DashboardScreen;
class QWidget;

// Goes through every page of the dashboard's page registry, and every tab of a page with
// tabs, as the user reaches them through the menus.
namespace ParcoursPages {

struct Vue {
    // "<kind>" for a page without tabs, "<kind>-<index>-<tab title>" for a tab,
    // "en-construction" (once) for the pages still to come.
    QString nom;
    QWidget *page = nullptr;
    bool estOnglet = false;
    // Where it is reached: the page id and tab asked of the dashboard, then the index of the
    // tab in the page's tab bar (-1 for a page without tabs).
    int pageId = 0;
    int ongletDemande = 0;
    int indexOnglet = -1;
    // Brings the tab forward; nothing for a page without tabs.
    std::function<void()> montrer;
};

// Shows each page in turn (waiting `attenteMs` for it to load) and hands it over; the
// visitor calls `montrer` before it looks.
void parcourir(DashboardScreen &tableau, const std::function<void(const Vue &)> &visiter,
               int attenteMs = 300);

// Shows the view again in a page built anew (after another page), its tab brought forward;
// answers the new page.
QWidget *rouvrir(DashboardScreen &tableau, const Vue &vue, int attenteMs = 300);

// A name fit for a file: ASCII letters and digits, words joined by "-".
QString slug(const QString &texte);

} // namespace ParcoursPages
