/*
 * A plain-text field that resizes itself to fit its text between one and _lignesMax lines,
 * recomputed on each text change and each change of the layout's document size.
 */
#include "champ_texte_long.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QTextBlock>

ChampTexteLong::ChampTexteLong(int lignesMax, const QString &indication, QWidget *parent)
    : QPlainTextEdit(parent), _lignesMax(lignesMax) {
    setPlaceholderText(indication);
    setAccessibleName(indication);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &ChampTexteLong::ajuster);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ChampTexteLong::ajuster);
    ajuster();
}

void ChampTexteLong::ajuster() {
    // The plain text layout counts visual lines, wrapped ones included.
    const int lignes = qBound(1, static_cast<int>(document()->size().height()), _lignesMax);
    const int hauteur = QFontMetrics(font()).lineSpacing() * lignes;
    const QMargins m = contentsMargins();
    setFixedHeight(hauteur + static_cast<int>(document()->documentMargin() * 2) + m.top() +
                   m.bottom() + 16);
}
