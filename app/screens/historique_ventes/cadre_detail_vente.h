#pragma once

#include <QFrame>
#include <QPoint>

class DetailVente;
class QLabel;
class QStackedWidget;
class QToolButton;

// The frame of the sale detail: the accent strip "DÉTAIL DE LA VENTE" over the detail or a
// busy indicator. Fixed beside the list, or floating above it, where its strip drags it,
// its bottom edge changes its height and a close icon ends the selection.
class CadreDetailVente : public QFrame {
    Q_OBJECT
public:
    CadreDetailVente(DetailVente *detail, bool flottant, QWidget *parent = nullptr);

    void setChargement(bool chargement);
    void setFlottant(bool flottant);
    bool flottant() const { return _flottant; }
    // The detail is shared by both frames: the one shown holds it.
    void prendre(DetailVente *detail);

signals:
    void deplace(QPoint pas);
    void redimensionne(int pas);
    void fermer();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    bool _flottant = false;
    QWidget *_bandeau = nullptr;
    QWidget *_poignee = nullptr;
    QLabel *_deplacer = nullptr;
    QToolButton *_fermer = nullptr;
    QStackedWidget *_pile = nullptr;
    QPoint _dernier;
    bool _glisse = false;
};
