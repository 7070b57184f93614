/*
 * A frameless, resizable scroll area whose size hint asks for its content's full height plus the
 * frame.
 */
#include "defilement_contenu.h"

DefilementContenu::DefilementContenu(QWidget *parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

QSize DefilementContenu::sizeHint() const {
    const QSize base = QScrollArea::sizeHint();
    if (!widget())
        return base;
    return {base.width(), widget()->sizeHint().height() + 2 * frameWidth()};
}
