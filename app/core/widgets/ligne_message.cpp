#include "ligne_message.h"

#include <QLabel>

QLabel *LigneMessage::creer(QWidget *parent) {
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("ligneMessage"));
    l->setProperty("role", "fieldError");
    // The style sheet's size for messages, known once polished, gives the line's height.
    l->ensurePolished();
    l->setFixedHeight(l->fontMetrics().height() + 2);
    return l;
}
