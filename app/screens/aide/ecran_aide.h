#pragma once

#include <QWidget>

class QVBoxLayout;

// What the help pages share: the page's ground and a title bar with an icon and the
// centred title, over the page's own content.
class EcranAide : public QWidget {
    Q_OBJECT
protected:
    EcranAide(const QString &nom, const QString &icone, const QString &titre,
              QWidget *parent = nullptr);

    // The page's column, below the title bar.
    QVBoxLayout *colonne() const { return _colonne; }
    // Adds a scrolling area below the bar holding a column centred at most `largeurMax`
    // wide, and returns that column.
    QVBoxLayout *ajouterColonneCentree(int largeurMax, int margeHaut);

private:
    QVBoxLayout *_colonne;
};
