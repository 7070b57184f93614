#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>

// A sheet that rises from the bottom of the window: as wide as the window, opening at a
// share of its height, and resized by dragging the grip along its top edge between a lowest
// and a highest share. A press elsewhere in the program closes it.
class FeuilleBas : public QDialog {
    Q_OBJECT
public:
    explicit FeuilleBas(QWidget *parent, qreal part = 0.75, qreal partMin = 0.40,
                        qreal partMax = 0.95);

    // Where the sheet's own content goes, under the grip.
    QWidget *contenu() const { return _contenu; }
    QWidget *poignee() const { return _poignee; }
    // The highest the sheet's top may rise, in the window's coordinates (-1: no bound), so
    // what stands above it stays in sight and within reach: the sheet then takes the room
    // left under it, even below its lowest share.
    void setPlafond(int y) { _plafond = y; }
    // The sheet's height for the window's height and the wanted share, within its bounds.
    int hauteurPour(int hauteurFenetre, qreal part) const;
    // Places the sheet at the bottom of the window, at the current share.
    void placer();
    qreal part() const { return _part; }

    // Shows the sheet and waits until it is closed.
    int executer();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    QRect zoneFenetre() const;

    QPointer<QWidget> _hote;
    QWidget *_poignee;
    QWidget *_contenu;
    qreal _part;
    qreal _partMin;
    qreal _partMax;
    QPoint _origine;
    int _hauteurDepart = 0;
    int _plafond = -1;
};
