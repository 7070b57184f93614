#include "filet.h"

#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

Filet::Filet(Qt::Orientation orientation, QWidget *parent) : QFrame(parent) {
    setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    setFrameShadow(QFrame::Plain);
    setStyleSheet(u"color: %1;"_s.arg(AppTheme::current().border.name()));
}
