#include "anneau_modes.h"

#include <QGraphicsLayout>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

using namespace Qt::StringLiterals;

namespace {
// The ring is 120 pixels wide: a section reaches 42 pixels, 50 under the pointer, around an
// empty centre of 32.
constexpr qreal kCote = 120;
constexpr qreal kRayon = 42;
constexpr qreal kRayonTouche = 50;
constexpr qreal kCentre = 32;
} // namespace

AnneauModes::AnneauModes(const QList<StatModePaiement> &modes, std::optional<int> touche,
                         QWidget *parent)
    : QChartView(parent), _serie(new QPieSeries) {
    setObjectName(u"anneauModes"_s);
    setRenderHint(QPainter::Antialiasing);
    setFixedSize(int(kCote) + 8, int(kCote) + 8);
    setStyleSheet(u"background: transparent;"_s);
    double total = 0.0;
    for (const StatModePaiement &m : modes)
        total += m.montant;
    for (const StatModePaiement &m : modes) {
        const double part = total > 0.0 ? m.montant / total : 0.0;
        auto *s = _serie->append(part >= 0.08 ? u"%1%"_s.arg(std::lround(part * 100)) : QString(),
                                 m.montant);
        s->setColor(m.couleur());
        // The gap between sections.
        s->setBorderColor(Qt::transparent);
        s->setBorderWidth(2);
        s->setLabelVisible(part >= 0.08);
        s->setLabelPosition(QPieSlice::LabelInsideNormal);
        s->setLabelColor(Qt::white);
        QFont f = s->labelFont();
        f.setPointSizeF(7);
        f.setBold(true);
        s->setLabelFont(f);
    }
    // Sizes are shares of the chart's square; the pushed-out section still fits.
    _serie->setPieSize(2 * kRayon / kCote);
    _serie->setHoleSize(2 * kCentre / kCote);
    auto *chart = new QChart;
    chart->addSeries(_serie);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    setChart(chart);

    const QList<QPieSlice *> sections = _serie->slices();
    for (int i = 0; i < sections.size(); ++i)
        connect(sections.at(i), &QPieSlice::hovered, this, [this, i](bool dessus) {
            const std::optional<int> t = dessus ? std::optional<int>(i) : std::nullopt;
            toucher(t);
            if (onTouche)
                onTouche(t);
        });
    toucher(touche);
}

void AnneauModes::toucher(std::optional<int> index) {
    // Qt Charts gives every section the same radius: the touched one is pushed out by the
    // difference instead, which reads the same way.
    const QList<QPieSlice *> sections = _serie->slices();
    for (int i = 0; i < sections.size(); ++i) {
        const bool t = index && *index == i;
        sections.at(i)->setExplodeDistanceFactor((kRayonTouche - kRayon) / kRayon);
        sections.at(i)->setExploded(t);
    }
}
