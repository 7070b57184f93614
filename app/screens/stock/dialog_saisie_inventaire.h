#pragma once

#include "models/stock/stock_inventaire.h"

#include "core/widgets/dialog_cadre.h"

class QLineEdit;
class QTableView;
class QToolButton;
class SaisieInventaireModel;
class StockService;

// The count entry of an inventory in progress: each line's counted quantity is typed in
// its cell and saved on its own with the line's check (StockService::majLigneInventaire).
// Counts typed but not saved are dropped when the dialog closes. A failed save shows
// "Erreur" and keeps the typed text. A click outside does not close it.
class DialogSaisieInventaire : public DialogCadre {
    Q_OBJECT
public:
    DialogSaisieInventaire(const StockInventaire &inventaire, StockService &service,
                           QWidget *parent = nullptr);

    // The inventory as given, with the counts saved here set in its lines.
    const StockInventaire &inventaire() const { return _inventaire; }

    QTableView *table() const { return _table; }
    SaisieInventaireModel *modele() const { return _modele; }
    // One line's count cell and check button as widgets, made for that line on demand (the
    // table draws the others): what is set in the cell goes to the line at once, and the
    // button saves it like a click on the line's check. Null for an unknown line.
    QLineEdit *champ(int ligneId);
    QToolButton *boutonSaisir(int ligneId);

signals:
    // A count was saved.
    void ligneSaisie(int ligneId, double stockReel);

private:
    void saisirLigne(int rangee);

    StockInventaire _inventaire;
    StockService &_service;
    SaisieInventaireModel *_modele = nullptr;
    QTableView *_table = nullptr;
};
