#pragma once

#include "core/theme/app_theme.h"

#include <QColor>
#include <QFrame>

class QLabel;
class QVBoxLayout;

// A titled card: a header strip with an icon and the bold title in the card's accent
// colour, on a light tint of it, above the card's content.
class CarteSection : public QFrame {
    Q_OBJECT
public:
    // A colour of the theme is followed on a switch.
    CarteSection(const QString &titre, const QString &icone, CouleurTheme accent,
                 QWidget *parent = nullptr);

    // Where the content goes, padded.
    QVBoxLayout *contenu() const { return _contenu; }
    // A short summary at the right end of the header strip (empty: none).
    void setResume(const QString &texte);
    QString resume() const;

private:
    QVBoxLayout *_contenu;
    QLabel *_resume;
};
