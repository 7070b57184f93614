#pragma once

#include "core/utils/facture_emballage_pdf.h"
#include "models/ventes/vente_emballage_record.h"
#include "services_partages.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// The "Historique" tab of the packaging sale: the recorded sales, newest first, filtered by
// buyer name, status and period, each with its invoice reprint and, while active, its
// cancellation.
class HistoriqueVentesEmballageTab : public QWidget {
    Q_OBJECT
public:
    HistoriqueVentesEmballageTab(const ServicesPartages &services,
                                 std::function<void(const QString &, bool)> snack,
                                 QWidget *parent = nullptr);

    void _charger();
    // The page's sale counter: a new value (a sale was recorded) reloads the list.
    void setVersion(int version);
    void _reimprimer(const VenteEmballageRecord &vente);
    void _annuler(const VenteEmballageRecord &vente);
    void setPeriode(const std::optional<QDate> &du, const std::optional<QDate> &au);

    // Replaceable so that a test drives the tab without dialogs.
    std::function<bool(const VenteEmballageRecord &)> confirmerAnnulation;
    std::function<void(const FactureEmballageData &, const QString &format)> apercu;

    const QList<VenteEmballageRecord> &ventes() const { return _ventes; }
    QLineEdit *champRecherche() const { return _rechercheCtrl; }
    QComboBox *choixStatut() const { return _statutChoix; }
    QTableWidget *table() const { return _table; }

private:
    void _pickDate(bool debut);
    void afficher();

    ServicesPartages _services;
    std::function<void(const QString &, bool)> _snack;
    QList<VenteEmballageRecord> _ventes;
    QString _echec; // the last read's failure, empty when it answered

    bool _loading = true;
    int _version = 0;
    std::optional<QDate> _du;
    std::optional<QDate> _au;

    QLineEdit *_rechercheCtrl = nullptr;
    QComboBox *_statutChoix = nullptr;
    QPushButton *_duBtn = nullptr;
    QPushButton *_auBtn = nullptr;
    QPushButton *_effacerDates = nullptr;
    QLabel *_compte = nullptr;
    QStackedWidget *_pile = nullptr;
    QLabel *_vide = nullptr;
    QTableWidget *_table = nullptr;
};
