#pragma once

#include "models/ventes/stat_mode_paiement.h"

#include <QList>
#include <QtCharts/QChartView>
#include <functional>
#include <optional>

class QPieSeries;

// The payment-mode ring: one section per mode, sized by its amount, in the mode's colour;
// the section under the pointer stands out, and a section of at least 8 % carries its share.
class AnneauModes : public QChartView {
    Q_OBJECT
public:
    // `touche` is the position under the pointer kept by the tab across reloads.
    AnneauModes(const QList<StatModePaiement> &modes, std::optional<int> touche,
                QWidget *parent = nullptr);

    // Called with the position of the section under the pointer (-1 none), or none when the
    // pointer left the ring.
    std::function<void(std::optional<int>)> onTouche;

    QPieSeries *serie() const { return _serie; }
    // Shows the section at `index` as touched (or none), as the pointer would.
    void toucher(std::optional<int> index);

private:
    QPieSeries *_serie;
};
