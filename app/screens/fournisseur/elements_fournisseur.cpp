/*
 * Holds the small builders the supplier screens share: colour rules for balances, themed chips,
 * avatars and headings, the dialog title line, the packaging table, the choice of failure message
 * and the supplier combo filler. Most styles are handed to SuiviTheme as functions of an AppTheme,
 * so their colours are worked out from whichever theme it gives them. Contraste picks a readable
 * shade of each hue.
 */
#include "screens/fournisseur/elements_fournisseur.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace ElementsFournisseur {

// Any debt above 0 reads red; a balance of 0 or below reads green.
QColor couleurSolde(double solde) {
    return solde > 0 ? kRouge : kVert;
}

// A rounded pill with its hue's own tint, at alpha 30 of 255, behind the text.
QLabel *pastille(const QString &texte, const CouleurTheme &couleur) {
    auto *l = new QLabel(texte);
    // The hue's shade that reads on its own tint.
    SuiviTheme::feuille(l, [couleur](const AppTheme &t) {
        const QColor c = couleur(t);
        return u"QLabel { color: %1; background: rgba(%2, %3, %4, 30); border-radius: 9px; "
               "padding: 2px 8px; font-size: 11px; font-weight: bold; }"_s.arg(
                   Contraste::encreSurTeinte(t, c, 30 / 255.0).name(), QString::number(c.red()),
                   QString::number(c.green()), QString::number(c.blue()));
    });
    return l;
}

QLabel *avatar(const QString &nom, const CouleurTheme &couleur, int diametre) {
    const QString trimmed = nom.trimmed();
    // Shows the first letter of the trimmed name in upper case, or "?" for a blank name.
    auto *l = new QLabel(trimmed.isEmpty() ? u"?"_s : trimmed.left(1).toUpper());
    l->setFixedSize(diametre, diametre);
    l->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(l, [couleur, diametre](const AppTheme &t) {
        // A radius of half the diameter makes a circle, and the font is two fifths of the diameter
        // in integer steps. A diameter of 40 gives radius 20 and 16px; 36 gives 18 and 14px.
        return u"QLabel { color: white; background: %1; border-radius: %2px; "
               "font-weight: bold; font-size: %3px; }"_s.arg(couleur(t).name(),
                                                             QString::number(diametre / 2),
                                                             QString::number(diametre * 2 / 5));
    });
    return l;
}

QWidget *enteteSection(const QString &titre, const QString &icone, const CouleurTheme &couleur) {
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto *i = new QLabel;
    SuiviTheme::image(i, [icone, couleur](const AppTheme &t) {
        // The icon uses the ink meant for icons and the title uses the default ink, both taken
        // from the same hue.
        return MaterialIcons::pixmap(icone, Contraste::encre(t, couleur(t), Contraste::kIcone), 18);
    });
    auto *t = new QLabel(titre);
    SuiviTheme::feuille(t, [couleur](const AppTheme &t) {
        return u"color: %1; font-weight: bold;"_s.arg(Contraste::encre(t, couleur(t)).name());
    });
    h->addWidget(i);
    h->addWidget(t);
    h->addStretch();
    return w;
}

QWidget *puceInfo(const QString &icone, const QString &texte, const CouleurTheme &couleur) {
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto *i = new QLabel;
    SuiviTheme::image(i, [icone, couleur](const AppTheme &t) {
        // Unlike in the section heading, this icon takes the hue as it is; only the text is
        // adjusted for contrast.
        return MaterialIcons::pixmap(icone, couleur(t), 14);
    });
    auto *t = new QLabel(texte);
    SuiviTheme::feuille(t, [couleur](const AppTheme &t) {
        return u"color: %1;"_s.arg(Contraste::encre(t, couleur(t)).name());
    });
    t->setTextInteractionFlags(Qt::TextSelectableByMouse);
    h->addWidget(i);
    h->addWidget(t);
    return w;
}

QHBoxLayout *titreDialogue(QDialog *dialogue, const QString &icone, const QString &titre) {
    // The close icon's colour is taken once from the current theme, while the leading icon follows
    // the theme given to SuiviTheme.
    const AppTheme &theme = AppTheme::current();
    auto *entete = new QHBoxLayout;
    auto *i = new QLabel;
    SuiviTheme::image(
        i, [=](const AppTheme &theme) { return MaterialIcons::pixmap(icone, theme.primary, 22); });
    auto *t = new QLabel(titre);
    t->setStyleSheet(u"font-size: 16px; font-weight: bold;"_s);
    t->setWordWrap(true);
    auto *fermer = new QPushButton(MaterialIcons::icone(u"close"_s, theme.textMuted), QString());
    fermer->setObjectName(u"fermer"_s);
    fermer->setFlat(true);
    // The close button rejects the dialog, the same result as pressing Escape.
    QObject::connect(fermer, &QPushButton::clicked, dialogue, &QDialog::reject);
    entete->addWidget(i);
    entete->addWidget(t, 1);
    entete->addWidget(fermer);
    return entete;
}

QGridLayout *tableEmballages(const QList<FournisseurEmballage> &emballages,
                             const QStringList &titres,
                             const std::function<QColor(int enCours)> &couleurEnCours) {
    const auto cellule = [](const QString &texte, const QString &style = QString()) {
        auto *l = new QLabel(texte);
        l->setStyleSheet(style);
        return l;
    };
    auto *table = new QGridLayout;
    table->setColumnStretch(0, 1);
    table->setHorizontalSpacing(14);
    // Header row 0: the first title aligns left and the rest align right, matching the number
    // columns.
    for (int i = 0; i < titres.size(); ++i)
        table->addWidget(cellule(titres.at(i), u"font-weight: bold;"_s), 0, i,
                         i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    int r = 1;
    // Each type takes two grid rows: a rule spanning four columns, then its data. The first type
    // therefore uses rows 1 and 2, the second rows 3 and 4.
    for (const FournisseurEmballage &fe : emballages) {
        const int enCours = fe.qteEnvoyees - fe.qteRetournees;
        auto *filet = new QFrame;
        filet->setFrameShape(QFrame::HLine);
        SuiviTheme::feuille(
            filet, [=](const AppTheme &theme) { return u"color: %1;"_s.arg(theme.border.name()); });
        table->addWidget(filet, r++, 0, 1, 4);
        table->addWidget(cellule(fe.nom), r, 0);
        table->addWidget(cellule(QString::number(fe.qteEnvoyees)), r, 1, Qt::AlignRight);
        table->addWidget(
            cellule(QString::number(fe.qteRetournees), u"color: %1;"_s.arg(kVert.name())), r, 2,
            Qt::AlignRight);
        QLabel *n = cellule(QString::number(enCours),
                            u"color: %1; font-weight: bold;"_s.arg(couleurEnCours(enCours).name()));
        // The cell is named "enCours_" plus the packaging id, so a single cell can be found.
        n->setObjectName(u"enCours_%1"_s.arg(fe.emballageId));
        table->addWidget(n, r, 3, Qt::AlignRight);
        ++r;
    }
    return table;
}

QString messageEchec(const std::function<QString()> &raison, const QString &parDefaut) {
    // An unset function or an empty reason falls back to parDefaut.
    const QString texte = raison ? raison() : QString();
    return texte.isEmpty() ? parDefaut : texte;
}

bool listerFournisseurs(QComboBox *choix, const QString &tous,
                        const QList<Fournisseur> &fournisseurs, std::optional<int> choisi) {
    // Signals are blocked during the rebuild, so clearing and refilling the combo does not report
    // a selection change.
    const QSignalBlocker bloque(choix);
    choix->clear();
    choix->addItem(tous);
    for (const Fournisseur &f : fournisseurs)
        choix->addItem(f.nom, f.id);
    // Item 0 is the all-suppliers entry and carries no data. If choisi is 7 and listed at index 3,
    // that item is selected and the function returns true. With no choisi, item 0 is selected and
    // it returns true. If 7 is not listed, the selection falls back to item 0 and it returns
    // false.
    const int i = choisi ? choix->findData(*choisi) : 0;
    choix->setCurrentIndex(i < 0 ? 0 : i);
    return i >= 0;
}

} // namespace ElementsFournisseur
