/*
 * Shows a check message as a floating label parented to the field's top-level window, placed just
 * below the field and over whatever lies there. afficher creates the label on first use, and again
 * when the field has moved to another window. It also installs this object as event filter on the
 * field, each ancestor and the window. eventFilter then re-places the label on a Move or Resize of
 * any of them, and hides it when one of them other than the window is hidden.
 */
#include "bulle_message.h"

#include <QEvent>
#include <QLabel>

BulleMessage::BulleMessage(QWidget *champ) : QObject(champ), _champ(champ) {}

BulleMessage::~BulleMessage() {
    delete _bulle;
}

QString BulleMessage::texte() const {
    return _bulle && !_bulle->isHidden() ? _bulle->text() : QString();
}

void BulleMessage::afficher(const QString &texte) {
    if (texte.isEmpty() || !_champ) {
        if (_bulle)
            _bulle->hide();
        return;
    }
    QWidget *fenetre = _champ->window();
    // A new label is made when the field now sits in another window, so that the bubble uses that
    // window's coordinates and draws over the field's neighbours there.
    if (!_bulle || _bulle->parentWidget() != fenetre) {
        delete _bulle;
        _bulle = new QLabel(fenetre);
        _bulle->setObjectName(QStringLiteral("bulleMessage"));
        _bulle->setProperty("role", "bubble");
        // The bubble lets mouse clicks through to the widgets it covers.
        _bulle->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The field and everything that moves it: the bubble follows a scroll or a resize.
        for (QWidget *w = _champ; w && w != fenetre; w = w->parentWidget()) {
            w->installEventFilter(this);
            _suivis.append(w);
        }
        fenetre->installEventFilter(this);
        _suivis.append(fenetre);
    }
    _bulle->setText(texte);
    _bulle->adjustSize();
    placer();
    _bulle->show();
    // raise() puts the bubble above sibling widgets of the window that would otherwise paint over
    // it.
    _bulle->raise();
}

void BulleMessage::placer() {
    if (!_bulle || !_champ)
        return;
    QWidget *fenetre = _bulle->parentWidget();
    QPoint coin = _champ->mapTo(fenetre, QPoint(0, _champ->height() + 2));
    // Only the horizontal position is clamped, so the bubble stays inside the window: a field at
    // x=600 in a 700-wide window with a 150-wide bubble gives qBound(0, 600, 550) = 550.
    coin.setX(qBound(0, coin.x(), qMax(0, fenetre->width() - _bulle->width())));
    _bulle->move(coin);
}

bool BulleMessage::eventFilter(QObject *objet, QEvent *event) {
    if (_bulle && _bulle->isVisible()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            placer();
            break;
        case QEvent::Hide:
            // A Hide of the window itself is ignored: the bubble is its child and is hidden with
            // it.
            if (objet != _bulle->parentWidget())
                _bulle->hide();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(objet, event);
}
