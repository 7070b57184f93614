#pragma once

#include "models/stock/emballage_stock_item.h"
#include "models/stock/inventaire_entry.h"
#include "services/stock/inventaire_emballages_service.h"

#include <QList>
#include <QWidget>
#include <optional>

class EtatVide;
class AuthService;
class BusyButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QVBoxLayout;

// The "Inventaire des Emballages" page: the shop's stock of each packaging type, and the
// correction of one of them to a counted quantity with its reason and journal.
class InventaireEmballagesScreen : public QWidget {
    Q_OBJECT
public:
    explicit InventaireEmballagesScreen(InventaireEmballagesService &service,
                                        QWidget *parent = nullptr);

    void _charger();
    void _selectionner(int emballageId);
    void _valider();
    // The typed quantity: group spaces removed, comma as point; -1 when unreadable or below
    // zero (a sign, an exponent, "inf" or "nan" included).
    static double _parseQte(const QString &texte);

    const QList<EmballageStockItem> &items() const { return _items; }
    const QList<InventaireEntry> &historique() const { return _historique; }
    std::optional<EmballageStockItem> selection() const { return _selection; }
    QLineEdit *champQuantite() const { return _qteCtrl; }
    QLineEdit *champMotif() const { return _motifCtrl; }

signals:
    // The back button: the page is done with.
    void fermee();

private:
    void construire();
    void majListe();
    void majPanneau();
    void majEcart();
    void majHistorique();
    void relireHistorique();
    void _snack(const QString &texte, bool erreur);

    InventaireEmballagesService &_service;
    QList<EmballageStockItem> _items;
    QList<InventaireEntry> _historique;
    // The failures of the last reads of the stock and of the history, empty when they answered.
    QString _echec;
    QString _echecHistorique;
    EtatVide *_etatVide = nullptr;
    std::optional<EmballageStockItem> _selection;
    // The stock shown when the user last typed the count, none while the page filled it in.
    std::optional<double> _stockDuComptage;
    bool _enregistrement = false;

    QListWidget *_liste = nullptr;
    QLabel *_total = nullptr;
    QStackedWidget *_panneau = nullptr;
    QLabel *_titreCorrection = nullptr;
    QLabel *_valeur = nullptr;
    QLabel *_stockActuel = nullptr;
    QLineEdit *_qteCtrl = nullptr;
    QLabel *_ecart = nullptr;
    QLabel *_noteStock = nullptr;
    QLineEdit *_motifCtrl = nullptr;
    BusyButton *_enregistrer = nullptr;
    QLabel *_titreHisto = nullptr;
    QVBoxLayout *_histo = nullptr;
};
