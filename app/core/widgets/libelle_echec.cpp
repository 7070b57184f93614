/*
 * Creates a word-wrapped label whose colour is Contraste's ink for the theme's error colour; when
 * a parent is given, that parent owns the label.
 */
#include "libelle_echec.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/suivi_theme.h"

#include <QLabel>

using namespace Qt::StringLiterals;

QLabel *LibelleEchec::creer(const QString &texte, QWidget *parent) {
    auto *l = new QLabel(texte, parent);
    l->setWordWrap(true);
    SuiviTheme::feuille(l, [](const AppTheme &t) {
        return u"color: %1;"_s.arg(Contraste::encre(t, t.error).name());
    });
    return l;
}
