#pragma once

#include <QColor>
#include <QFrame>

class QVBoxLayout;

// A titled card: a header strip with an icon and the bold title in the card's accent
// colour, on a light tint of it, above the card's content.
class CarteSection : public QFrame {
    Q_OBJECT
public:
    CarteSection(const QString &titre, const QString &icone, const QColor &accent,
                 QWidget *parent = nullptr);

    // Where the content goes, padded.
    QVBoxLayout *contenu() const { return _contenu; }

private:
    QVBoxLayout *_contenu;
};
