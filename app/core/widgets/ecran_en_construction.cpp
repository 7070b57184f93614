/*
 * Builds the notice of an unfinished page and keeps its title for titre().
 */
#include "ecran_en_construction.h"

EcranEnConstruction::EcranEnConstruction(const QString &titre, QWidget *parent)
    : NoticeView(QStringLiteral("construction"), titre,
                 QStringLiteral("Module en cours de développement"), parent),
      _titre(titre) {}
