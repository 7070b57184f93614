/*
 * Draws the daily turnover chart. The list of days is first thinned, then the turnover is drawn as
 * a gradient-filled area under a line, and packaging amounts, when any day has some, as a dashed
 * orange line. Bottom labels are spread to about five, and colours follow the theme in use and
 * change whenever it changes. Hovering either line shows that point's amounts in a tooltip.
 * _points, _sommet, _emballages and _etiquettes record the result for later reading.
 */
#include "graphique_ca.h"

#include "core/theme/app_theme.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"

#include <QLinearGradient>
#include <QLocale>
#include <QToolTip>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QList<int> GraphiqueCa::indicesGardes(int n) {
    QList<int> out;
    if (n <= 0)
        return out;
    // Up to 30 days every index is kept; above that, every pas-th index is kept. For n=100, pas=4
    // keeps 0, 4, …, 96, and then 99 is added, which makes 26 points. The result never exceeds 31
    // points.
    const int pas = n > 30 ? n / 30 + 1 : 1;
    for (int i = 0; i < n; i += pas)
        out << i;
    // out is not empty here because n>0. The last day is always appended, so the most recent day
    // is always plotted.
    if (out.last() != n - 1)
        out << n - 1;
    return out;
}

QList<int> GraphiqueCa::positionsEtiquettes(int n) {
    QList<int> out;
    if (n <= 0)
        return out;
    // k is n/5 rounded up. For n=12, k=3 gives 0, 3, 6, 9, and then 11 is added. For n=1 the
    // result is just [0].
    const int k = std::max(1, (n + 4) / 5);
    for (int i = 0; i < n; i += k)
        out << i;
    if (out.last() != n - 1)
        out << n - 1;
    return out;
}

GraphiqueCa::GraphiqueCa(const QList<StatCaveJour> &jours, bool sombre, QWidget *parent)
    : QChartView(parent) {
    setObjectName(u"graphiqueCa"_s);
    setRenderHint(QPainter::Antialiasing);
    setFixedHeight(140);
    const QColor couleurEmb(0xE6, 0x7E, 0x22);

    QList<StatCaveJour> gardes;
    for (int i : indicesGardes(int(jours.size())))
        gardes << jours.at(i);
    _points = int(gardes.size());

    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(4, 4, 4, 0));
    chart->setBackgroundRoundness(0);

    double max = 0.0;
    for (const StatCaveJour &j : gardes)
        max = std::max(max, j.caTtc + j.caEmb);
    // Adds 20 % headroom above the highest day. For a peak of 500 the top is 600. With no points
    // or all zeros the top is 1.0, so the axis range is never empty.
    _sommet = max > 0.0 ? max * 1.2 : 1.0;

    // The area's two edges belong to the view; the line drawn over it carries the dots and
    // the pointer.
    auto *bord = new QLineSeries(this);
    auto *bas = new QLineSeries(this);
    auto *haut = new QLineSeries;
    auto *emb = new QLineSeries;
    for (int i = 0; i < _points; ++i) {
        bord->append(i, gardes.at(i).caTtc);
        haut->append(i, gardes.at(i).caTtc);
        bas->append(i, 0);
        // Days with no packaging amount are skipped. The dashed line joins only the days that have
        // one, and it is absent when no day has one.
        if (gardes.at(i).caEmb > 0.0)
            emb->append(i, gardes.at(i).caEmb);
    }
    _emballages = emb->count() > 0;

    auto *aire = new QAreaSeries(bord, bas);
    aire->setPen(Qt::NoPen);
    chart->addSeries(aire);
    // Dots are drawn only when there are fewer than 15 points.
    haut->setPointsVisible(_points < 15);
    chart->addSeries(haut);
    if (_emballages) {
        QPen tirets(couleurEmb, 2);
        tirets.setDashPattern({4, 3});
        emb->setPen(tirets);
        emb->setPointsVisible(_points < 15);
        chart->addSeries(emb);
    } else {
        // emb was never added to the chart, so nothing else owns it. Setting it to null also skips
        // the hover connection at the end.
        delete emb;
        emb = nullptr;
    }

    auto *axeX = new QCategoryAxis;
    axeX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // With one point the range would collapse to 0..0, so it is kept at 0..1 at least.
    axeX->setRange(0, std::max(1, _points - 1));
    axeX->setGridLineVisible(false);
    axeX->setLineVisible(false);
    QFont petite = axeX->labelsFont();
    petite.setPointSizeF(7.5);
    axeX->setLabelsFont(petite);
    const QLocale fr(QLocale::French, QLocale::France);
    for (int p : positionsEtiquettes(_points)) {
        const QDate d = gardes.at(p).jour.date();
        const QString e =
            _points > 10 ? u"%1/%2"_s.arg(d.day()).arg(d.month()) : fr.toString(d, u"ddd"_s);
        _etiquettes << e;
        // Category labels must be unique: invisible blanks keep equal weekdays apart.
        axeX->append(e + QString(_etiquettes.size(), QChar(0x200B)), p);
    }
    auto *axeY = new QValueAxis;
    axeY->setRange(0, _sommet);
    axeY->setTickCount(5);
    axeY->setLabelsVisible(false);
    axeY->setLineVisible(false);
    chart->addAxis(axeX, Qt::AlignBottom);
    chart->addAxis(axeY, Qt::AlignLeft);
    // Each series added to the chart, the area and one or two lines, is attached to both axes.
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(axeX);
        s->attachAxis(axeY);
    }
    setChart(chart);
    setStyleSheet(u"background: transparent;"_s);

    // The colours of the theme the chart is made in, then of each theme switched to.
    const auto colorer = [aire, haut, axeX, axeY](bool sombre) {
        const QColor couleurCa = sombre ? QColor(0x5D, 0xAD, 0xE2) : QColor(0x1A, 0x3A, 0x5C);
        QLinearGradient degrade(QPointF(0, 0), QPointF(0, 1));
        degrade.setCoordinateMode(QGradient::ObjectBoundingMode);
        QColor c1 = couleurCa;
        c1.setAlpha(90);
        QColor c2 = couleurCa;
        c2.setAlpha(0);
        degrade.setColorAt(0, c1);
        degrade.setColorAt(1, c2);
        aire->setBrush(degrade);
        haut->setPen(QPen(couleurCa, 2));
        axeX->setLabelsColor(sombre ? QColor(0xB0, 0xBC, 0xC8) : AppTheme::light().textMuted);
        axeY->setGridLineColor(sombre ? QColor(0x3A, 0x47, 0x57) : QColor(0xE1, 0xE6, 0xEC));
    };
    colorer(sombre);
    connect(&SuiviTheme::instance(), &SuiviTheme::change, this,
            [colorer] { colorer(AppTheme::current().isDark); });

    // The amounts of the position under the pointer.
    const auto bulle = [this, gardes](const QPointF &point, bool survol) {
        if (!survol) {
            QToolTip::hideText();
            return;
        }
        // The hovered x is rounded to the nearest point and clamped into range. For example, 2.6
        // gives point 3.
        const int i = std::clamp(int(std::lround(point.x())), 0, int(gardes.size()) - 1);
        QString t = u"CA : "_s + Formatters::montant(gardes.at(i).caTtc);
        // The packaging line appears in the tooltip only for a day with a positive amount.
        if (gardes.at(i).caEmb > 0.0)
            t += u"\nEmballages : "_s + Formatters::montant(gardes.at(i).caEmb);
        QToolTip::showText(QCursor::pos(), t, this);
    };
    connect(haut, &QLineSeries::hovered, this, bulle);
    if (emb)
        connect(emb, &QLineSeries::hovered, this, bulle);
}
