/*
 * Builds one checkable button per (value, text) pair in an exclusive button group, where each
 * button's id is its pair's index. valeur and setValeur translate between ids and values. _choisi
 * keeps the last choice, so a click on the segment already chosen emits nothing.
 */
#include "selecteur_segments.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/suivi_theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

SelecteurSegments::SelecteurSegments(const QList<QPair<QString, QString>> &segments,
                                     QWidget *parent)
    : QWidget(parent), _segments(segments), _groupe(new QButtonGroup(this)) {
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(0);
    for (int i = 0; i < segments.size(); ++i) {
        auto *b = new QPushButton(segments[i].second, this);
        b->setObjectName(QStringLiteral("segment_") + segments[i].first);
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        // Only the row's outer ends are rounded: with three segments, index 0 gets 8px on its left
        // corners, index 2 on its right and index 1 none; a single segment gets both.
        const QString coinsG = i == 0 ? QStringLiteral("8px") : QStringLiteral("0px");
        const QString coinsD =
            i == segments.size() - 1 ? QStringLiteral("8px") : QStringLiteral("0px");
        SuiviTheme::feuille(b, [=](const AppTheme &t) {
            // The chosen fill is the primary at 35% opacity in a dark theme and 12% in a light
            // one, and its text colour is worked out against that tint laid over the surface.
            const qreal voile = t.isDark ? 0.35 : 0.12;
            QColor fondChoisi = t.primary;
            fondChoisi.setAlphaF(voile);
            // The primary's shade that reads on the chosen segment's tint of it as well as the
            // body text would: the chosen option must never look fainter than the others.
            const qreal ratio =
                Contraste::rapport(t.text, Contraste::opaque(fondChoisi, t.surface));
            const QColor texteChoisi = Contraste::encreSurTeinte(t, t.primary, voile, ratio);
            return QStringLiteral(
                       "QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                       " border-top-left-radius: %3; border-bottom-left-radius: %3;"
                       " border-top-right-radius: %4; border-bottom-right-radius: %4;"
                       " padding: 7px 14px; font-weight: 600; }"
                       "QPushButton:checked { background: %5; color: %6; }")
                .arg(t.text.name(), t.border.name(), coinsG, coinsD,
                     fondChoisi.name(QColor::HexArgb), texteChoisi.name());
        });
        // The id is the index into _segments, which valeur, setValeur and the click handler use to
        // find the value.
        _groupe->addButton(b, i);
        ligne->addWidget(b, 1);
    }
    connect(_groupe, &QButtonGroup::idClicked, this, [this](int id) {
        // _choisi decides here, not the group, because by now the group already shows the clicked
        // button as checked.
        if (id == _choisi)
            return;
        _choisi = id;
        emit choisi(_segments.value(id).first);
    });
}

QString SelecteurSegments::valeur() const {
    const int id = _groupe->checkedId();
    return id < 0 ? QString() : _segments.value(id).first;
}

void SelecteurSegments::setValeur(const QString &valeur) {
    for (int i = 0; i < _segments.size(); ++i)
        if (_segments[i].first == valeur) {
            // A value set in code updates _choisi but emits no choisi; only a click through
            // idClicked emits.
            _groupe->button(i)->setChecked(true);
            _choisi = i;
            return;
        }
    // No chosen segment: the group must allow none for a moment.
    _groupe->setExclusive(false);
    for (QAbstractButton *b : _groupe->buttons())
        b->setChecked(false);
    _groupe->setExclusive(true);
    // -1 matches no id, so the next click on any segment emits.
    _choisi = -1;
}
