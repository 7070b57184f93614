#include "ligne_message.h"

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QLabel>

QLabel *LigneMessage::creer(QWidget *parent) {
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("ligneMessage"));
    l->setProperty("role", "fieldError");
    // One line of the messages' size in the style sheet, measured without polishing the
    // label before it is in its window (it would be polished twice).
    QFont f = QApplication::font();
    f.setPointSizeF(AppTheme::kTailleMessage);
    l->setFixedHeight(QFontMetrics(f).height() + 2);
    return l;
}
