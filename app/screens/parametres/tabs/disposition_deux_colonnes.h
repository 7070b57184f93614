#pragma once

#include <QWidget>

class QBoxLayout;

// Two groups side by side in columns of equal width when there is room (700 logical
// pixels or more), else one above the other in a centred column at most 600 wide.
class DispositionDeuxColonnes : public QWidget {
    Q_OBJECT
public:
    DispositionDeuxColonnes(QWidget *gauche, QWidget *droite, QWidget *parent = nullptr);
    bool enColonnes() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void disposer(int largeur);

    QWidget *_cadre;
    QBoxLayout *_groupes;
};
