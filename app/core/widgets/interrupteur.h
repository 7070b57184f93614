#pragma once

#include <QAbstractButton>
#include <QColor>

// An on/off switch: a rounded track with a knob, in the given colour while on. Clicking
// it or pressing Space turns it over; a disabled switch shows its state greyed.
class Interrupteur : public QAbstractButton {
    Q_OBJECT
public:
    explicit Interrupteur(QWidget *parent = nullptr);

    // The track's colour while on; the theme's primary colour by default.
    void setCouleur(const QColor &couleur);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _couleur;
};
