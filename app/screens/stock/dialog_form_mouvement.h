#pragma once

#include "models/stock/stock_produit.h"

#include "core/widgets/dialog_cadre.h"

#include <functional>

class BulleMessage;
class BusyButton;
class QLineEdit;
class QPlainTextEdit;

// Takes one product out of stock: a quantity above 0 and a reason are required. It only
// collects the input; `onSave` writes it.
class DialogFormMouvement : public DialogCadre {
    Q_OBJECT
public:
    // Answers true when the movement was saved; the dialog then closes as accepted.
    // On false it shows "Erreur" and stays open with what was typed.
    using Enregistrement = std::function<bool(double quantite, const QString &motif)>;

    DialogFormMouvement(const StockProduit &produit, Enregistrement onSave,
                        const QString &titre = QStringLiteral("Retrait produit défectueux"),
                        QWidget *parent = nullptr);

    QLineEdit *champQuantite() const { return _qte; }
    QPlainTextEdit *champMotif() const { return _motif; }
    BusyButton *boutonEnregistrer() const { return _enregistrer; }

private:
    void soumettre();

    Enregistrement _onSave;
    QLineEdit *_qte = nullptr;
    BulleMessage *_bulle = nullptr;
    QPlainTextEdit *_motif = nullptr;
    BusyButton *_enregistrer = nullptr;
};
