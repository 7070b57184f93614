#include "elements_donnees.h"

#include "core/theme/app_theme.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/bouton_plein.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace ElementsDonnees {

// Small widget factories shared by the data page's tabs: a bold label, a muted wrapping label, a
// folder path for display, and buttons in the error colour, either filled or outlined. Each widget
// is created with the given parent, which owns it.
QLabel *gras(const QString &texte, QWidget *parent, qreal plus) {
    auto *l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + plus);
    l->setFont(f);
    return l;
}

QLabel *muet(const QString &texte, QWidget *parent) {
    auto *l = new QLabel(texte, parent);
    // The "role" property is what the application's style sheets can select on to mute the text.
    l->setProperty("role", "muted");
    l->setWordWrap(true);
    return l;
}

QString dossierAffiche(const QString &dossier) {
    // cleanPath removes any trailing separator and exactly one is added back, so "/a/b" and
    // "/a/b/" both give "/a/b/", written with the system's separators.
    return QDir::toNativeSeparators(QDir::cleanPath(dossier) + QLatin1Char('/'));
}

void styleRouge(QPushButton *bouton) {
    BoutonPlein::teinter(bouton, &AppTheme::error,
                         QStringLiteral("border: none; border-radius: 6px; padding: 6px 14px;"));
    bouton->setCursor(Qt::PointingHandCursor);
}

QPushButton *boutonRouge(const QString &texte, bool plein, QWidget *parent) {
    auto *b = new QPushButton(texte, parent);
    if (plein) {
        styleRouge(b);
        return b;
    }
    // The outline and the text share placeholder %1, so both always have the error colour.
    SuiviTheme::feuille(b, [=](const AppTheme &) {
        return QStringLiteral("QPushButton { color: %1; border: 1px solid %1; "
                              "border-radius: 6px; padding: 6px 14px; "
                              "background: transparent; }")
            .arg(AppTheme::current().error.name());
    });
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace ElementsDonnees
