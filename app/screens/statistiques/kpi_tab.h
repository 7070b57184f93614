#pragma once

#include "models/ventes/stat_cave_jour.h"
#include "models/ventes/stat_kpis.h"
#include "models/ventes/stat_mode_paiement.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;

// "KPIs": the period's seventeen indicator cards (three with a trend against the previous
// period), the net cash card, the payment-mode split with its ring, the sales curve and a
// recap. It reads nothing: the statistics screen hands it its figures.
class KpiTab : public QWidget {
    Q_OBJECT
public:
    explicit KpiTab(QWidget *parent = nullptr);

    // No figures yet: a busy indicator while loading, `echec` (the failure of the load's
    // reads, empty when they answered) otherwise.
    void setDonnees(const std::optional<StatKpis> &kpis, const QList<StatCaveJour> &jours,
                    const QList<StatModePaiement> &modes, const QString &echec, bool loading);

    // "+50.0%", "-25.0%": rising from 0 on.
    static QString texteTendance(double pct);
    // The day with the highest sales amount, the later one on equal amounts; none when empty.
    static std::optional<StatCaveJour> bestDay(const QList<StatCaveJour> &jours);

    QWidget *contenu() const;
    std::optional<int> toucheIndex() const { return _touchedIndex; }

private:
    void reconstruire();
    QWidget *sectionModes(QWidget *parent);
    QWidget *recap(QWidget *parent);

    std::optional<StatKpis> _kpis;
    QLabel *_echec = nullptr;

    QList<StatCaveJour> _jours;
    QList<StatModePaiement> _modes;
    bool _loading = false;
    std::optional<int> _touchedIndex;
    QStackedWidget *_pile;
    QScrollArea *_defile;
};
