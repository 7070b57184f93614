#pragma once

#include "models/comptes/performance_client.h"
#include "services_partages.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

class PerformanceClientsModel;
class QDateEdit;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

// "Performance des clients": the customers ranked by what they bought over a period, with
// the totals and the printed ranking.
class PerformanceClientsScreen : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceClientsScreen(const ServicesPartages &services, QWidget *parent = nullptr);

    // The print question ("apercu", "imprimer" or empty); replaceable for tests.
    std::function<QString(const QString &texte)> choisirImpression;

    void _charger();
    void _imprimerListe();
    void setPeriode(const QDate &du, const QDate &au);

    const QList<PerformanceClient> &lignes() const;
    double _totalGeneral() const;
    double _totalPaye() const;
    double _totalReste() const;
    double _totalSolde() const;
    QPushButton *boutonImprimer() const { return _imprimer; }
    QTableView *table() const { return _table; }
    QString textePied() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *construireFiltres();
    QWidget *construirePied();
    void majVue();
    void ajusterColonnes();

    ServicesPartages _services;
    PerformanceClientsModel *_model;
    bool _chargement = false;
    QDateTime _du;
    QString _echec; // the last read's failure, empty when it answered

    QDateTime _au;
    QDateEdit *_champDu = nullptr;
    QDateEdit *_champAu = nullptr;
    QLabel *_periode = nullptr;
    QPushButton *_imprimer = nullptr;
    QStackedWidget *_pile = nullptr;
    QLabel *_vide = nullptr;
    QTableView *_table = nullptr;
    QList<QLabel *> _pied;
};
