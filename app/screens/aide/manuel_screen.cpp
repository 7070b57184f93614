/*
 * Shows the manual's sections as collapsible panels under a search field, and narrows them as the
 * reader types. The constructor builds one panel per section in the same order, so a position in
 * _sections is also a position in _panneaux. _affichees holds the positions shown now. Each edit
 * of the field reaches rechercher, which filters through the static sectionsFiltrees. When nothing
 * matches it swaps the list for a no-result message, and it opens or closes the panels only when
 * the shown set or the search state really changes.
 */
#include "manuel_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "panneau_section.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

ManuelScreen::ManuelScreen(const QList<ManuelSection> &sections, QWidget *parent)
    : EcranAide(QStringLiteral("manuelScreen"), QStringLiteral("menu_book"),
                QStringLiteral("Manuel d'utilisation"), parent),
      _sections(sections), _controleurRecherche(new QLineEdit(this)),
      _aucunResultat(new QLabel(this)), _liste(new QWidget) {
    const AppTheme &t = AppTheme::current();
    QVBoxLayout *col = colonne();

    auto *cadreRecherche = new QHBoxLayout;
    cadreRecherche->setContentsMargins(16, 14, 16, 10);
    _controleurRecherche->setObjectName(QStringLiteral("recherche"));
    _controleurRecherche->setPlaceholderText(
        QStringLiteral("Rechercher dans le manuel (ex. \"affinité\", \"emballage\"...)"));
    _controleurRecherche->addAction(MaterialIcons::icone(QStringLiteral("search"), t.textMuted),
                                    QLineEdit::LeadingPosition);
    // Hidden until the field holds more than spaces. Triggering it clears the field, whose
    // textChanged then runs the search again with an empty text.
    _effacer = _controleurRecherche->addAction(
        MaterialIcons::icone(QStringLiteral("close"), t.textMuted), QLineEdit::TrailingPosition);
    _effacer->setObjectName(QStringLiteral("effacer"));
    _effacer->setToolTip(QStringLiteral("Effacer"));
    _effacer->setVisible(false);
    connect(_effacer, &QAction::triggered, this, [this] { _controleurRecherche->clear(); });
    connect(_controleurRecherche, &QLineEdit::textChanged, this, &ManuelScreen::rechercher);
    cadreRecherche->addWidget(_controleurRecherche);
    col->addLayout(cadreRecherche);

    _aucunResultat->setObjectName(QStringLiteral("aucunResultat"));
    _aucunResultat->setAlignment(Qt::AlignCenter);
    _aucunResultat->setWordWrap(true);
    _aucunResultat->setTextFormat(Qt::PlainText);
    _aucunResultat->setProperty("role", "muted");
    _aucunResultat->setStyleSheet(QStringLiteral("font-size: 11pt;"));
    _aucunResultat->hide();
    col->addWidget(_aucunResultat, 1);

    _defilement = new QScrollArea(this);
    _defilement->setObjectName(QStringLiteral("defilement"));
    _defilement->setWidgetResizable(true);
    _defilement->setFrameShape(QFrame::NoFrame);
    auto *colListe = new QVBoxLayout(_liste);
    colListe->setContentsMargins(16, 4, 16, 16);
    colListe->setSpacing(8);
    // _panneaux is filled in section order, which rechercher and panneauxVisibles rely on when
    // they index it by section position.
    for (const ManuelSection &section : _sections) {
        auto *panneau = new PanneauSection(section, _liste);
        _panneaux << panneau;
        colListe->addWidget(panneau);
    }
    colListe->addStretch();
    _defilement->setWidget(_liste);
    col->addWidget(_defilement, 1);
    // Starts in step with the panels as built: all visible, all closed, no search. A first blank
    // search therefore returns early without touching them.
    for (qsizetype i = 0; i < _sections.size(); ++i)
        _affichees << int(i);
}

QList<int> ManuelScreen::sectionsFiltrees(const QList<ManuelSection> &sections,
                                          const QString &recherche) {
    QList<int> indices;
    // Blankness is judged on the trimmed text, but the match uses it untrimmed. "   " shows every
    // section, while " emballage" only matches where a space comes before the word.
    const bool blanc = recherche.trimmed().isEmpty();
    const QString q = recherche.toLower();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const ManuelSection &s = sections.at(i);
        if (blanc || s.titre.toLower().contains(q) || s.contenu.toLower().contains(q))
            indices << int(i);
    }
    return indices;
}

void ManuelScreen::rechercher(const QString &texte) {
    _recherche = texte;
    const bool enRecherche = !_recherche.trimmed().isEmpty();
    _effacer->setVisible(enRecherche);
    const QList<int> affichees = sectionsFiltrees(_sections, _recherche);
    const bool vide = affichees.isEmpty();
    // The message quotes the search exactly as typed, spaces included.
    _aucunResultat->setText(vide ? QStringLiteral("Aucun résultat pour \"") + _recherche +
                                       QStringLiteral("\".")
                                 : QString());
    _aucunResultat->setVisible(vide);
    _defilement->setVisible(!vide);
    // Panels keep the state the reader gave them until the list itself changes.
    if (affichees == _affichees && enRecherche == _enRecherche)
        return;
    // Typing "emb" then "emba" with the same matches leaves this point unreached. Going from blank
    // to non-blank opens every panel, and clearing the search closes them all.
    _affichees = affichees;
    _enRecherche = enRecherche;
    for (qsizetype i = 0; i < _panneaux.size(); ++i) {
        PanneauSection *panneau = _panneaux.at(i);
        // Hidden panels are opened or closed too, so they come back in the same state as the
        // others.
        panneau->setVisible(affichees.contains(int(i)));
        panneau->setOuvert(enRecherche);
    }
}

QList<PanneauSection *> ManuelScreen::panneauxVisibles() const {
    QList<PanneauSection *> visibles;
    // Follows _affichees, which is always in ascending section order.
    for (int i : _affichees)
        visibles << _panneaux.at(i);
    return visibles;
}

QString ManuelScreen::messageAucunResultat() const {
    // isVisibleTo judges the label relative to this screen, so the text is returned even while the
    // screen itself is not shown. While the list is visible the result is empty.
    return _aucunResultat->isVisibleTo(this) ? _aucunResultat->text() : QString();
}
