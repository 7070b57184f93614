/*
 * Renders a Markdown text through a private QTextDocument that the widget paints itself, restyled
 * with the theme's colours. Layouts call heightForWidth, which lays the document out at whatever
 * width they try. resizeEvent and paintEvent therefore set the widget's own width back before
 * drawing.
 */
#include "vue_markdown.h"

#include "core/theme/app_theme.h"
#include "core/theme/suivi_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QtMath>

namespace {
// The manual's sizes are given in logical pixels; the document works in points.
constexpr double kPointsParPixel = 0.75;
// 13.5 px gives 10.125 pt and 13 px gives 9.75 pt.
constexpr double kTitre = 13.5 * kPointsParPixel;
constexpr double kParagraphe = 13 * kPointsParPixel;
// A percentage for ProportionalHeight: paragraph lines stand at 155% of their normal height.
constexpr int kInterligne = 155;
} // namespace

VueMarkdown::VueMarkdown(const QString &markdown, QWidget *parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    _document.setDocumentMargin(0);
    _document.setDefaultFont(font());
    _document.setMarkdown(markdown);
    // The colours of the theme in force, made again after each switch.
    SuiviTheme::suivre(this, [this](const AppTheme &t) {
        mettreEnForme(t);
        update();
    });
}

void VueMarkdown::mettreEnForme(const AppTheme &t) {
    const QColor bleu = t.isDark ? t.primary.lighter(160) : t.primary;
    QTextCursor curseur(&_document);
    for (QTextBlock bloc = _document.begin(); bloc.isValid(); bloc = bloc.next()) {
        curseur.setPosition(bloc.position());
        // Selects the block's text without its trailing separator, so the character format covers
        // only the block's own characters.
        curseur.setPosition(bloc.position() + bloc.length() - 1, QTextCursor::KeepAnchor);
        QTextBlockFormat forme = bloc.blockFormat();
        QTextCharFormat car;
        if (forme.headingLevel() == 3) {
            car.setFontWeight(QFont::Bold);
            car.setFontPointSize(kTitre);
            car.setForeground(bleu);
            // The heading's own size step would be added to the size set here.
            car.setProperty(QTextFormat::FontSizeAdjustment, 0);
            // A heading that opens the document gets no top margin, so the text starts at the
            // widget's top edge.
            forme.setTopMargin(bloc == _document.begin() ? 0 : 10);
            forme.setBottomMargin(4);
        } else {
            car.setFontPointSize(kParagraphe);
            car.setForeground(t.text);
            forme.setLineHeight(kInterligne, QTextBlockFormat::ProportionalHeight);
            forme.setBottomMargin(6);
        }
        // Merging keeps what the Markdown gave each span, such as italics, and only sets the
        // properties named above.
        curseur.mergeCharFormat(car);
        curseur.setBlockFormat(forme);
    }
}

int VueMarkdown::heightForWidth(int largeur) const {
    // The document is mutable so this const query can lay it out at the width asked. qCeil turns a
    // height of 120.3 into 121, so the last line is not clipped.
    _document.setTextWidth(largeur);
    return qCeil(_document.size().height());
}

QSize VueMarkdown::sizeHint() const {
    // Before the first resize the width is 0, so the hint is computed at 600 px.
    const int largeur = width() > 0 ? width() : 600;
    return QSize(largeur, heightForWidth(largeur));
}

void VueMarkdown::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    _document.setTextWidth(width());
}

void VueMarkdown::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    // A heightForWidth call since the last resize may have left the document at another width.
    _document.setTextWidth(width());
    _document.drawContents(&p, event->rect());
}
