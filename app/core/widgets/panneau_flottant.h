#pragma once

#include "core/theme/app_theme.h"

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <optional>

class QLabel;
class QStackedWidget;
class QToolButton;

// The frame of a detail shown beside a list or floating above it: an accent strip with its
// title over the content (or a busy indicator while the content loads). Floating, the strip
// drags the panel, a grip along its bottom edge changes its height and a close icon asks to
// end the selection; the position and height the user gave it are kept and held inside the
// area at every placement, so that it can never leave it.
class PanneauFlottant : public QFrame {
    Q_OBJECT
public:
    // `hauteurMin` and `hauteurDefaut` bound and start the floating height.
    PanneauFlottant(const QString &titre, const QString &icone, int hauteurMin, int hauteurDefaut,
                    QWidget *parent = nullptr);

    // The content shown under the strip, which the panel holds. A new content replaces the
    // one before and none takes it away; the old one is deleted once control returns to the
    // event loop, since its own button may be what asked for the change.
    void setContenu(QWidget *contenu);
    void setChargement(bool chargement);
    // The strip's colours: its background, and its text and icons (the theme's primary and
    // white until set); colours of the theme follow a switch of theme.
    void setTeinte(CouleurTheme fond, CouleurTheme texte);
    void setFlottant(bool flottant);
    bool flottant() const { return _flottant; }

    // The heading row of the list the panel floats over (a widget inside its parent): the
    // panel's area starts under it, so that the columns stay named whatever the panel hides.
    void setEntete(QWidget *entete);
    // Places the floating panel, `largeur` wide, in an area of `zone` (its parent's size)
    // less the heading row: where the user left it, else in the top right corner, 16 from
    // the edges.
    void placer(const QSize &zone, int largeur);
    std::optional<QPoint> position() const { return _position; }
    std::optional<int> hauteur() const { return _hauteur; }
    int hauteurMin() const { return _hauteurMin; }

signals:
    // A drag step of the strip, and of the bottom grip (vertical only).
    void deplace(QPoint pas);
    void redimensionne(int pas);
    void fermer();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void deplacer(QPoint pas);
    void redimensionner(int pas);
    int xMax(int largeur) const;
    int yMin() const;
    int yMax() const;
    int hauteurMax(int y) const;

    int _hauteurMin;
    int _hauteurDefaut;
    QString _icone;
    bool _flottant = false;
    bool _chargement = false;
    QSize _zone;
    std::optional<QPoint> _position;
    std::optional<int> _hauteur;
    QPointer<QWidget> _entete;
    QWidget *_bandeau = nullptr;
    QWidget *_poignee = nullptr;
    QLabel *_deplacer = nullptr;
    QLabel *_symbole = nullptr;
    QLabel *_libelle = nullptr;
    QToolButton *_fermer = nullptr;
    QStackedWidget *_pile = nullptr;
    QPoint _dernier;
    bool _glisse = false;
};
