#pragma once

#include "models/ventes/stat_cave_jour.h"
#include "models/ventes/stat_emballage_vendu.h"
#include "models/ventes/stat_kpis.h"
#include "models/ventes/stat_mode_paiement.h"
#include "models/ventes/stat_produit.h"
#include "screens/dashboard/page_avec_onglet.h"
#include "services_partages.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class ActionDocument;
class ParametresService;
class StatistiquesService;
class FiltreChip;
class KpiTab;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TopProduitsTab;
struct ConfigCave;
struct RapportStatsArgs;

// "Statistiques": the figures of a period of whole days chosen by preset or by range, in two
// tabs, "KPIs" and "Rapport", and printed as the statistics report. Only reads.
class StatistiquesScreen : public QWidget, public PageAvecOnglet {
    Q_OBJECT
public:
    enum class Preset { today, week, month, year, custom };

    // `ongletInitial` is kept within 0 ("KPIs") .. 1 ("Rapport").
    StatistiquesScreen(const ServicesPartages &services, int ongletInitial,
                       QWidget *parent = nullptr);

    // Sets the period of a preset (custom: nothing at all) and loads it.
    void _applyPreset(Preset preset);
    // Asks for a range; a range chosen becomes the custom period and loads.
    void _pickCustom();
    // Loads the period's five result sets, one after the other, each step on its own turn of
    // the event loop so that the window stays alive; a newer load makes an older one stop.
    void _load();
    void _imprimer();
    // The dashboard's change of tab, kept within 0 .. 1.
    void setOnglet(int onglet) override;

    // "3 mars", "1 mars – 15 mars".
    static QString textePeriode(const QDate &debut, const QDate &fin);
    // The first day of a preset's period ending `aujourdhui`.
    static QDate debutPreset(Preset preset, const QDate &aujourdhui);

    // Replaceable so that tests choose the day and the range.
    std::function<QDate()> aujourdhui = [] { return QDate::currentDate(); };
    std::function<std::optional<std::pair<QDate, QDate>>(const QDate &debut, const QDate &fin)>
        choisirPeriode;

    Preset preset() const { return _preset; }
    QDate debut() const { return _debut; }
    QDate fin() const { return _fin; }
    bool loading() const { return _loading; }
    const std::optional<StatKpis> &kpis() const { return _kpis; }
    const QList<StatCaveJour> &jours() const { return _jours; }
    QTabWidget *onglets() const { return _tabCtrl; }
    KpiTab *kpiTab() const { return _kpiTab; }
    TopProduitsTab *topProduitsTab() const { return _topTab; }
    QPushButton *boutonImprimer() const { return _imprimerBtn; }
    FiltreChip *chip(Preset preset) const;
    ActionDocument *action() const { return _action; }
    // The report as it would be built now, under the shop's settings `cave`.
    RapportStatsArgs argsRapport(const ConfigCave &cave) const;

signals:
    // A load has stored its figures.
    void charge();

private:
    // The figures of the load under way, stored together when its last step ends.
    struct Chargement {
        QDate debut;
        QDate fin;
        QList<StatCaveJour> jours;
        StatKpis kpis;
        QList<StatModePaiement> modes;
        QList<StatProduit> produits;
        QList<StatEmballageVendu> emballages;
        QString echec;
    };
    void etape(int generation, int i);
    void majEntete();
    void majOnglets();

    StatistiquesService &_svc;
    ParametresService &_parametres;
    Preset _preset = Preset::month;
    QDate _debut;
    QDate _fin;
    bool _loading = false;
    int _generation = 0;
    QList<StatCaveJour> _jours;
    QList<StatModePaiement> _modes;
    QList<StatProduit> _topProduits;
    QList<StatEmballageVendu> _topEmballages;
    std::optional<StatKpis> _kpis;
    QString _echec; // the last load's first failure, empty when every read answered

    Chargement _enCours;

    QLabel *_periode;
    QProgressBar *_progression;
    QToolButton *_calendrier;
    QList<FiltreChip *> _chips;
    FiltreChip *_chipCustom;
    QPushButton *_imprimerBtn;
    QTabWidget *_tabCtrl;
    KpiTab *_kpiTab;
    TopProduitsTab *_topTab;
    ActionDocument *_action;
};
