#pragma once

#include <QStackedWidget>

class QVBoxLayout;

// The views of a money-taking screen: a loading view, the notice for a user without a cash
// register, then the screen's own page.
class PileCaisse : public QStackedWidget {
    Q_OBJECT
public:
    // Fills `ecran` edge to edge.
    explicit PileCaisse(QWidget *ecran);

    // Adds the page and gives its column (no margins, no spacing), `titre` at its top.
    QVBoxLayout *ajouterPage(QWidget *titre);
    void montrerChargement() { setCurrentIndex(0); }
    // The page, or the notice when the signed-in user has no register.
    void montrerPage(bool avecCaisse) { setCurrentIndex(avecCaisse ? 2 : 1); }
};
