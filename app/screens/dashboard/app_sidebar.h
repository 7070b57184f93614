#pragma once

#include "services_partages.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;
class LabelElide;

// The drawer of a narrow window: one entry per area (refused ones dimmed with a lock), the
// help action with its choice sheet, and the user's role and company.
class AppSidebar : public QWidget {
    Q_OBJECT
public:
    AppSidebar(const ServicesPartages &services, int pageCourante,
               std::function<void(int page)> naviguer, std::function<void()> fermer,
               QWidget *parent = nullptr);

    int pageCourante() const { return _pageCourante; }
    void setPageCourante(int page);

    // Where the help sheet and the help pages are laid; the window by default.
    void setHoteCouches(QWidget *hote) { _hote = hote; }

    // Opens the sheet offering the manual, the contact page and the about page.
    void _showAideContact();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void construireEntrees();
    void majEntrees();
    void majUtilisateur();

    ServicesPartages _services;
    int _pageCourante;
    std::function<void(int)> _naviguer;
    std::function<void()> _fermer;
    QPointer<QWidget> _hote;
    QVBoxLayout *_entrees;
    QWidget *_listeEntrees;
    QLabel *_role;
    LabelElide *_cave;
};
