#pragma once

#include "models/ventes/stat_cave_jour.h"

#include <QList>
#include <QtCharts/QChartView>

// "Évolution du CA": the sales amount of each kept day as a shaded line, the packaging sales
// as a dashed one, evenly spaced whatever the dates between the days.
class GraphiqueCa : public QChartView {
    Q_OBJECT
public:
    explicit GraphiqueCa(const QList<StatCaveJour> &jours, bool sombre, QWidget *parent = nullptr);

    // The positions kept out of `n` days: every step-th from the first, step = n / 30 + 1, and
    // always the last.
    static QList<int> indicesGardes(int n);
    // The bottom labels of `n` kept points: every k-th position (k = ceil(n / 5), at least 1)
    // with the first and the last.
    static QList<int> positionsEtiquettes(int n);

    // What the chart shows, for the tests.
    int nombrePoints() const { return _points; }
    bool aLigneEmballages() const { return _emballages; }
    bool aPoints() const { return _points < 15; }
    QStringList etiquettes() const { return _etiquettes; }
    double sommet() const { return _sommet; }

private:
    int _points = 0;
    bool _emballages = false;
    QStringList _etiquettes;
    double _sommet = 1.0;
};
