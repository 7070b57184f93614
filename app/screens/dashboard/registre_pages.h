#pragma once

#include "cadre_page.h"
#include "services_partages.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// What a page factory is given: the shared services and the tab asked for.
struct ContextePage {
    const ServicesPartages &services;
    int onglet = 0;
};

// One page of the dashboard: where it is addressed, what kind of page it is, how its key is
// made, how it is framed and how it is built. An area plugs its screen in by giving its row
// a factory; until then the row builds the page under construction.
struct EntreePage {
    // The row of a page that serves every tab without a row of its own.
    static constexpr int kAutresOnglets = -1;

    int page = 0;
    int onglet = kAutresOnglets;
    // A change of kind builds the page anew whatever its key.
    QString genre;
    // "{g}" stands for the page's generation; empty: the page carries no key and so is never
    // renewed by a new generation.
    QString modeleCle;
    // The page takes the tab: it is built with it and handed it again while kept.
    bool recoitOnglet = false;
    CadrePage cadre;
    std::function<QWidget *(const ContextePage &)> fabrique;

    QString cle(int generation) const;
};

namespace RegistrePages {
const QList<EntreePage> &entrees();
// The row for a page and tab; null for a page id without pages (the area stays empty).
const EntreePage *trouver(int page, int onglet);
} // namespace RegistrePages
