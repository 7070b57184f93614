#pragma once

#include "models/comptes/versement_historique.h"
#include "screens/dashboard/page_relisible.h"
#include "services_partages.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class EnteteGroupes;
class HistoriqueVersementsModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

// "Historique des versements": customer and partner payments of a period in one table,
// with the packaging returned in each, and the cancellation of the selected one.
class HistoriqueVersementsScreen : public QWidget, public PageRelisible {
    Q_OBJECT
public:
    explicit HistoriqueVersementsScreen(const ServicesPartages &services,
                                        QWidget *parent = nullptr);

    void _charger();
    // The payments read again, the period and the selection kept.
    void relire() override { _charger(); }
    void setPeriode(const QDate &du, const QDate &au);
    // The payments matching the search text, in list order.
    QList<VersementHistorique> _versementsFiltres() const;
    double _totalVerse() const;
    double _totalConsig() const;
    // Selects the row, or clears the selection when it already is the selected one.
    void _toucherLigne(int row);
    void _annulerSelection();
    const std::optional<VersementHistorique> &selection() const { return _selection; }

    // The confirmation, replaceable so that a test answers it.
    std::function<bool(const VersementHistorique &)> confirmer;

    QTableView *table() const { return _table; }
    QLineEdit *champRecherche() const { return _recherche; }
    QPushButton *boutonAnnuler() const { return _annuler; }
    QLabel *messageVide() const { return _vide; }
    QLabel *pied() const { return _pied; }
    const QString &dernierMessage() const { return _dernierMessage; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *cible, QEvent *event) override;

private:
    void afficher();
    void majLargeurs();
    void majSelection();
    void choisirDate(bool debut);
    void snack(const QString &message, bool erreur);

    ServicesPartages _services;
    QList<VersementHistorique> _versements;
    QString _echec; // the last read's failure, empty when it answered
    QDateTime _debut;
    QDateTime _fin;
    std::optional<VersementHistorique> _selection;
    QString _dernierMessage;

    QPushButton *_du = nullptr;
    QPushButton *_au = nullptr;
    QLineEdit *_recherche = nullptr;
    QPushButton *_annuler = nullptr;
    QLabel *_interdit = nullptr;
    QStackedWidget *_pile = nullptr;
    QTableView *_table = nullptr;
    EnteteGroupes *_entete = nullptr;
    HistoriqueVersementsModel *_model = nullptr;
    QLabel *_vide = nullptr;
    QLabel *_pied = nullptr;
};
