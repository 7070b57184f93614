/*
 * Draws the round choice chips of the data page and lays out the backup-interval picker. A chip
 * keeps its chosen state and swaps between two theme-driven style sheets when that state changes.
 * The interval table sets both the order and the keys of the chips. grille builds one chip per
 * table entry in rows of six, and hands the clicked key to the caller's callback.
 */
#include "choix_intervalle.h"

#include "core/theme/app_theme.h"
#include "core/theme/suivi_theme.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

ChoixIntervalle::ChoixIntervalle(const QString &label, bool selectionne, QWidget *parent)
    : QPushButton(label, parent), _selectionne(!selectionne) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSelectionne(selectionne);
}

void ChoixIntervalle::setSelectionne(bool selectionne) {
    // Setting the same state again does not rebuild the style sheet.
    if (selectionne == _selectionne)
        return;
    _selectionne = selectionne;
    SuiviTheme::feuille(this, [selectionne](const AppTheme &t) {
        // Each theme gets its own blue; the chosen chip's background is that blue at 16% opacity,
        // written as #AARRGGBB so the alpha is kept.
        const QColor bleu = t.isDark ? QColor(0x7FA7E0) : QColor(0x1A3A6B);
        QColor teinte = bleu;
        teinte.setAlphaF(0.16);
        return selectionne
                   ? QStringLiteral(
                         "QPushButton { background: %1; border: 1.5px solid %2; color: %3; "
                         "border-radius: 14px; padding: 4px 12px; font-weight: 600; }")
                         .arg(teinte.name(QColor::HexArgb), bleu.name(), t.text.name())
                   : QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; "
                                    "color: %2; border-radius: 14px; padding: 4px 12px; }")
                         .arg(t.border.name(), t.text.name());
    });
}

const QList<std::pair<QString, QString>> &ChoixIntervalle::intervalles() {
    static const QList<std::pair<QString, QString>> table = {
        {u"5min"_s, u"5 min"_s},          {u"10min"_s, u"10 min"_s},
        {u"quart_heure"_s, u"15 min"_s},  {u"demi_heure"_s, u"30 min"_s},
        {u"horaire"_s, u"1 heure"_s},     {u"3h"_s, u"3 heures"_s},
        {u"6h"_s, u"6 heures"_s},         {u"12h"_s, u"12 heures"_s},
        {u"quotidien"_s, u"Quotidien"_s}, {u"hebdomadaire"_s, u"Hebdomadaire"_s},
        {u"desactive"_s, u"Désactivé"_s}};
    return table;
}

void ChoixIntervalle::grille(QBoxLayout *cible, const QString &courant, const QString &prefixe,
                             QWidget *parent, const std::function<void(const QString &)> &choisir) {
    QHBoxLayout *rangee = nullptr;
    int n = 0;
    for (const auto &[cle, label] : intervalles()) {
        // A new row starts at entries 0 and 6; the 11 intervals give a row of six and a row of
        // five. Each row that is finished gets a trailing stretch, so its chips stay packed to the
        // left.
        if (n++ % 6 == 0) {
            if (rangee)
                rangee->addStretch(1);
            rangee = new QHBoxLayout;
            rangee->setSpacing(6);
            cible->addLayout(rangee);
        }
        auto *c = new ChoixIntervalle(label, cle == courant, parent);
        c->setObjectName(prefixe + cle);
        c->setProperty("cle", cle);
        // The key is copied into the lambda, and the connection's context is `parent`, so the
        // connection ends when `parent` is destroyed.
        QObject::connect(c, &QPushButton::clicked, parent, [choisir, cle = cle] { choisir(cle); });
        rangee->addWidget(c);
    }
    if (rangee)
        rangee->addStretch(1);
}
