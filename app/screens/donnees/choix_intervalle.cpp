#include "choix_intervalle.h"

#include "core/theme/app_theme.h"

ChoixIntervalle::ChoixIntervalle(const QString &label, bool selectionne, QWidget *parent)
    : QPushButton(label, parent), _selectionne(!selectionne) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSelectionne(selectionne);
}

void ChoixIntervalle::setSelectionne(bool selectionne) {
    if (selectionne == _selectionne)
        return;
    _selectionne = selectionne;
    const AppTheme &t = AppTheme::current();
    const QColor bleu = t.isDark ? QColor(0x7FA7E0) : QColor(0x1A3A6B);
    QColor teinte = bleu;
    teinte.setAlphaF(0.16);
    setStyleSheet(
        selectionne
            ? QStringLiteral("QPushButton { background: %1; border: 1.5px solid %2; color: %3; "
                             "border-radius: 14px; padding: 4px 12px; font-weight: 600; }")
                  .arg(teinte.name(QColor::HexArgb), bleu.name(), t.text.name())
            : QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; "
                             "color: %2; border-radius: 14px; padding: 4px 12px; }")
                  .arg(t.border.name(), t.text.name()));
}
