#pragma once

#include "ecran_aide.h"
#include "manuel_section.h"

#include <QList>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class PanneauSection;

// The user manual: its sections as panels, narrowed by a search on titles and bodies.
class ManuelScreen : public EcranAide {
    Q_OBJECT
public:
    explicit ManuelScreen(const QList<ManuelSection> &sections, QWidget *parent = nullptr);

    // The sections to show for a search: all of them while it is blank, else those whose
    // title or body holds it, ignoring case (the search is not trimmed).
    static QList<int> sectionsFiltrees(const QList<ManuelSection> &sections,
                                       const QString &recherche);

    QLineEdit *champRecherche() const { return _controleurRecherche; }
    QAction *boutonEffacer() const { return _effacer; }
    // The panels shown, in order.
    QList<PanneauSection *> panneauxVisibles() const;
    QString messageAucunResultat() const;

private:
    void rechercher(const QString &texte);

    QList<ManuelSection> _sections;
    QLineEdit *_controleurRecherche;
    QString _recherche;
    QAction *_effacer;
    QList<PanneauSection *> _panneaux;
    QLabel *_aucunResultat;
    QWidget *_liste;
    QScrollArea *_defilement;
    QList<int> _affichees;
    bool _enRecherche = false;
};
