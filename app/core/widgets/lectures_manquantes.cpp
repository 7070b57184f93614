/*
 * Joins the reads that failed into one wrapped line in the theme's error ink, adds the suite text
 * after them, and shows the label only while at least one read has failed.
 */
#include "lectures_manquantes.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/suivi_theme.h"

#include <QStringList>

using namespace Qt::StringLiterals;

LecturesManquantes::LecturesManquantes(const QString &suite, QWidget *parent)
    : QLabel(parent), _suite(suite) {
    setWordWrap(true);
    SuiviTheme::feuille(this, [](const AppTheme &t) {
        return u"color: %1;"_s.arg(Contraste::encre(t, t.error).name());
    });
    hide();
}

void LecturesManquantes::setLectures(const QList<Lecture> &lectures) {
    QStringList textes;
    for (const auto &[titre, echec] : lectures)
        if (!echec.isEmpty())
            textes << titre + u" : "_s + echec;
    // The flag is set before the suite is added, so the suite text alone never makes the label
    // show.
    _manquantes = !textes.isEmpty();
    if (_manquantes && !_suite.isEmpty())
        textes << _suite;
    setText(textes.join(u' '));
    setVisible(_manquantes);
}
