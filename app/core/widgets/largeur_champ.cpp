#include "largeur_champ.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// What QLineEdit keeps around its text on each side, beyond the style's frame.
constexpr int kMargeInterne = 2;
// Room for the caret after the last digit.
constexpr int kCurseur = 3;

} // namespace

QString LargeurChamp::quantiteType() {
    return QStringLiteral("9 999,99");
}

QString LargeurChamp::montantType() {
    return QStringLiteral("99 999 999");
}

int LargeurChamp::pour(QLineEdit *edit, const QString &texte) {
    edit->ensurePolished();
    const QFontMetrics fm(edit->font());
    const QMargins tm = edit->textMargins();
    const int l =
        fm.horizontalAdvance(texte) + kCurseur + 2 * kMargeInterne + tm.left() + tm.right();
    const int h = fm.height() + tm.top() + tm.bottom();
    // As the field describes itself to its style.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->contentsRect();
    opt.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        opt.state |= QStyle::State_ReadOnly;
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(l, h), edit).width();
}

void LargeurChamp::ajuster(QLineEdit *edit, const QString &texte, bool fixe) {
    const int l = pour(edit, texte);
    if (fixe)
        edit->setFixedWidth(l);
    else
        edit->setMinimumWidth(l);
}
