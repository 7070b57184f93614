/*
 * A frameless dialog pinned to the bottom of its host window. Its height is a share of the
 * window's height, kept between _partMin and _partMax. The grip strip at its top is watched by the
 * event filter, which turns a vertical drag into a new share and places the sheet again. executer
 * places the sheet and then runs it through FermetureAuClicExterieur, so a press elsewhere in the
 * program closes it.
 */
#include "core/widgets/feuille_bas.h"

#include "core/widgets/fermeture_au_clic_exterieur.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

FeuilleBas::FeuilleBas(QWidget *parent, qreal part, qreal partMin, qreal partMax)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      _hote(parent ? parent->window() : nullptr), _poignee(new QWidget), _contenu(new QWidget),
      _part(part), _partMin(partMin), _partMax(partMax) {
    setObjectName(QStringLiteral("feuilleBas"));
    auto *cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    cadre->setSpacing(0);
    auto *fond = new QFrame;
    fond->setObjectName(QStringLiteral("fondFeuille"));
    fond->setFrameShape(QFrame::StyledPanel);
    cadre->addWidget(fond);
    auto *v = new QVBoxLayout(fond);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The grip: a short bar in the middle of a strip that resizes the sheet.
    _poignee->setObjectName(QStringLiteral("poigneeFeuille"));
    _poignee->setFixedHeight(18);
    _poignee->setCursor(Qt::SizeVerCursor);
    _poignee->installEventFilter(this);
    auto *hp = new QHBoxLayout(_poignee);
    hp->setContentsMargins(0, 6, 0, 6);
    auto *barre = new QFrame;
    barre->setFixedSize(40, 5);
    barre->setStyleSheet(QStringLiteral("background: palette(mid); border-radius: 2px;"));
    hp->addStretch();
    hp->addWidget(barre);
    hp->addStretch();
    v->addWidget(_poignee);
    v->addWidget(_contenu, 1);
}

QRect FeuilleBas::zoneFenetre() const {
    if (!_hote)
        return QRect(QPoint(0, 0), size());
    // Global coordinates are used because the sheet is a window of its own and is placed on the
    // screen.
    return QRect(_hote->mapToGlobal(QPoint(0, 0)), _hote->size());
}

int FeuilleBas::hauteurPour(int hauteurFenetre, qreal part) const {
    const qreal p = std::clamp(part, _partMin, _partMax);
    // Example: a window 800 high with a share of 0.5 gives 400. A non-negative _plafond of 500
    // then caps this to 800 - 500 = 300, but never below the grip's height.
    const int h = qRound(hauteurFenetre * p);
    if (_plafond < 0)
        return h;
    // The grip at least, to be dragged or pressed away.
    return std::min(h, std::max(hauteurFenetre - _plafond, _poignee->height()));
}

void FeuilleBas::placer() {
    const QRect z = zoneFenetre();
    const int h = hauteurPour(z.height(), _part);
    // QRect::bottom() is top + height - 1, hence the +1. A host at y 100 and 800 high gives bottom
    // 899, and a 400 px sheet starts at y 500.
    setGeometry(z.left(), z.bottom() + 1 - h, z.width(), h);
}

int FeuilleBas::executer() {
    placer();
    return FermetureAuClicExterieur::executer(this);
}

bool FeuilleBas::eventFilter(QObject *objet, QEvent *event) {
    if (objet != _poignee)
        return QDialog::eventFilter(objet, event);
    auto *m = static_cast<QMouseEvent *>(event);
    if (event->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
        _origine = m->globalPosition().toPoint();
        _hauteurDepart = height();
        return true;
    }
    if (event->type() == QEvent::MouseMove && (m->buttons() & Qt::LeftButton)) {
        // The floor of 1 keeps the division below defined for a window with no height.
        const int hauteurFenetre = std::max(1, zoneFenetre().height());
        // Dragging up raises the sheet.
        const int voulue = _hauteurDepart - (m->globalPosition().toPoint().y() - _origine.y());
        // The share is stored rather than the height, so the next placement keeps it even if the
        // window's size has changed.
        _part = std::clamp(qreal(voulue) / hauteurFenetre, _partMin, _partMax);
        placer();
        return true;
    }
    return QDialog::eventFilter(objet, event);
}
