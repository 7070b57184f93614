#pragma once

#include "screens/dashboard/page_relisible.h"
#include "services/ventes/historique_retour_service.h"
#include "services_partages.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class PanneauFlottant;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;

// "Journal des retours de boisson": the drink returns of a period, narrowed by status and
// customer name, one return in detail beside the list (or in a floating window above it),
// and its cancellation by its author or a manager.
class HistoriqueRetourScreen : public QWidget, public PageRelisible {
    Q_OBJECT
public:
    explicit HistoriqueRetourScreen(const ServicesPartages &services, QWidget *parent = nullptr);

    void _charger();
    // The returns read again, the period, the status and the selection kept.
    void relire() override { _charger(); }
    void setPeriode(const QDate &debut, const QDate &fin);
    void setStatut(const QString &statut);
    QList<RetourHistorique> _retoursFiltres() const;
    void _selectionner(int ligne);
    void _confirmerAnnulation();
    bool peutAnnuler(const RetourHistorique &retour) const;
    void setFlottant(bool flottant);

    // The confirmation, replaceable so that a test answers it.
    std::function<bool(const RetourHistorique &)> confirmer;

    const std::optional<RetourHistorique> &selection() const { return _selection; }
    QTableWidget *table() const { return _table; }
    QLineEdit *champRecherche() const { return _recherche; }
    QLabel *pied() const { return _pied; }
    QLabel *total() const { return _total; }
    QLabel *messageVide() const { return _vide; }
    QPushButton *boutonAnnuler() const { return _annuler; }
    QWidget *detail() const { return _detail; }
    // The detail's frame: beside the list, or the floating window above it.
    PanneauFlottant *fenetreFlottante() const { return _cadre; }
    const QString &dernierMessage() const { return _dernierMessage; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *construireDetail();
    void afficher();
    void afficherDetail();
    void placerDetail();
    void choisirDate(bool debut);

    ServicesPartages _services;
    HistoriqueRetourService *_service = nullptr;
    QList<RetourHistorique> _retours;
    QString _echec; // the last read's failure, empty when it answered

    QDateTime _debut;
    QDateTime _fin;
    QString _statut = QStringLiteral("tous");
    QString _rechercheEnVigueur;
    std::optional<RetourHistorique> _selection;
    bool _flottant = false;
    QString _dernierMessage;

    QTimer *_minuterie = nullptr;
    QPushButton *_du = nullptr;
    QPushButton *_au = nullptr;
    QLineEdit *_recherche = nullptr;
    QComboBox *_statutChoix = nullptr;
    QCheckBox *_flottantChoix = nullptr;
    QWidget *_corps = nullptr;
    QStackedWidget *_pile = nullptr;
    QTableWidget *_table = nullptr;
    QLabel *_vide = nullptr;
    PanneauFlottant *_cadre = nullptr;
    QWidget *_detail = nullptr;
    QLabel *_detailTitre = nullptr;
    QLabel *_detailDate = nullptr;
    QLabel *_detailPersonnes = nullptr;
    QTableWidget *_detailLignes = nullptr;
    QLabel *_detailRepartition = nullptr;
    QLabel *_detailTotal = nullptr;
    QLabel *_detailAnnule = nullptr;
    QPushButton *_annuler = nullptr;
    QLabel *_pied = nullptr;
    QLabel *_total = nullptr;
};
