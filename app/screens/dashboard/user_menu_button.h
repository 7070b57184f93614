#pragma once

#include "services_partages.h"

#include <QAbstractButton>

class QMenu;

// The avatar at the right end of the signed-in window's top bar. Its pop-up offers the
// change of one's own password and the sign-out; the sign-out first makes the automatic
// local backup on the workstation that hosts the database, and happens whatever that
// backup's outcome (a failure shows in a snack bar).
class UserMenuButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit UserMenuButton(const ServicesPartages &services, QWidget *parent = nullptr);

    // Whether a successful password change is announced in a snack bar: the menu bar
    // does, the narrow layout's header does not.
    void setAnnonceChangementMdp(bool annonce) { _annonceChangementMdp = annonce; }

    QMenu *menu() const { return _menu; }

    // The two choices of the pop-up.
    void ouvrirChangementMdp();
    void deconnecter();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void _afficherMenu();

    ServicesPartages _services;
    QMenu *_menu;
    bool _annonceChangementMdp = true;
    bool _deconnexionEnCours = false;
    bool _focusClavier = false;
};
