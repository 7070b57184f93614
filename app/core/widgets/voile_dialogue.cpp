#include "voile_dialogue.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kRayon = 12;
constexpr int kOmbre = 18;
} // namespace

VoileDialogue::VoileDialogue(QWidget *hote, QWidget *dialogue)
    : QWidget(hote), _dialogue(dialogue) {
    setObjectName(QStringLiteral("voileDialogue"));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setFocusPolicy(Qt::NoFocus);
    suivre();
}

void VoileDialogue::suivre() {
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    raise();
    update();
}

void VoileDialogue::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
    if (!_dialogue || !_dialogue->isVisible())
        return;
    // The dialog is a window of its own: its place over this one comes from the screen.
    const QRect carte(mapFromGlobal(_dialogue->mapToGlobal(QPoint(0, 0))), _dialogue->size());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A soft shadow, lower than the card: rings fading outwards.
    for (int i = kOmbre; i > 0; --i) {
        const qreal t = 1.0 - qreal(i) / kOmbre;
        p.setBrush(QColor(0, 0, 0, qRound(7 * t * t)));
        QPainterPath chemin;
        chemin.addRoundedRect(QRectF(carte).adjusted(-i, -i + 6, i, i + 6), kRayon + i, kRayon + i);
        p.drawPath(chemin);
    }
}
