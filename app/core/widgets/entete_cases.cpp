/*
 * Draws a check box in chosen sections of a horizontal header and reports clicks on it. _cases
 * maps a logical section to its ticked state, and only sections passed to setCase carry a box. A
 * click never changes that state itself. It emits caseBasculee with the opposite value, and the
 * owner answers with setCase, which repaints.
 */
#include "entete_cases.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {
constexpr int kCase = 18;
}

EnteteCases::EnteteCases(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
}

void EnteteCases::setCase(int section, bool cochee) {
    _cases.insert(section, cochee);
    viewport()->update();
}

QRect EnteteCases::rectCase(const QRect &section, int logicalIndex) const {
    const bool titre =
        !model() || !model()->headerData(logicalIndex, orientation()).toString().isEmpty();
    // With a title, the box sits 4 px above the bottom. For a section at y 0 to 49, that is y = 49
    // - 18 - 4 = 27. With no title, the box is centred.
    const int y = titre ? section.bottom() - kCase - 4 : section.center().y() - kCase / 2;
    return QRect(section.center().x() - kCase / 2, y, kCase, kCase);
}

void EnteteCases::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    if (!_cases.contains(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The model puts the title of such a section at its top, leaving the bottom to the box.
    painter->save();
    // The painter is saved and restored around the base painting, so whatever state that painting
    // leaves does not reach the box.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    QStyleOptionButton box;
    box.rect = rectCase(rect, logicalIndex);
    box.state =
        QStyle::State_Enabled | (_cases.value(logicalIndex) ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

void EnteteCases::mousePressEvent(QMouseEvent *event) {
    const int section = logicalIndexAt(event->position().toPoint());
    if (_cases.contains(section)) {
        // The section's rectangle is rebuilt in viewport coordinates, so the zone tested is the
        // one paintSection drew.
        const QRect r(sectionViewportPosition(section), 0, sectionSize(section), height());
        if (rectCase(r, section).contains(event->position().toPoint())) {
            emit caseBasculee(section, !_cases.value(section));
            // The press is consumed and not passed on to the base header as a section click.
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}
