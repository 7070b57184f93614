#pragma once

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

// Whether a field shows its whole text without scrolling it: the room the style leaves for
// the text (padding, border and a suffix's margin taken off) holds the text's advance.
namespace TexteVisible {

inline int place(const QLineEdit *e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->contentsRect();
    opt.lineWidth =
        e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins tm = e->textMargins();
    // QLineEdit keeps 2 pixels on each side of the text.
    return r.width() - tm.left() - tm.right() - 4;
}

inline bool entier(const QLineEdit *e) {
    return e->fontMetrics().horizontalAdvance(e->text()) < place(e);
}

} // namespace TexteVisible
