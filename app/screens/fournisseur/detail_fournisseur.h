#pragma once

#include "core/widgets/dialog_confirmation.h"
#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/fournisseur_transaction.h"
#include "models/fournisseurs/lignes_appro.h"
#include "services/base/reponse.h"

#include <QWidget>
#include <functional>

class AuthService;
class QBoxLayout;
class QDialog;
class QGridLayout;
class QPushButton;

// What the detail view of a supplier may ask of its tab.
struct RappelsDetailFournisseur {
    std::function<void()> onModifier;
    // Type, amount, reason and the empties handed back; true once recorded.
    std::function<bool(const QString &type, double montant, const QString &motif,
                       const QList<RetourVide> &retours)>
        onTransaction;
    std::function<bool()> onSupprimer;
    // The supplier's movements for the history dialog.
    std::function<Reponse<QList<FournisseurTransaction>>()> historique;
    // Why the last movement failed, as the service tells it.
    std::function<QString()> raisonEchec;
    // Runs a dialog and answers its result; asks a yes-or-no question.
    std::function<int(QDialog &)> executer;
    std::function<bool(const DialogConfirmation::Question &)> confirmer;
};

// One supplier's account: contact details, what the depot owes it ("Solde dû") with the
// payment and debt actions, and the packaging received from it and not yet returned.
class DetailFournisseur : public QWidget {
    Q_OBJECT
public:
    DetailFournisseur(const Fournisseur &fournisseur, const AuthService &auth,
                      RappelsDetailFournisseur rappels, QWidget *parent = nullptr);

    const Fournisseur &fournisseur() const { return _fournisseur; }

    void _dialogHistorique();
    void _dialogInformations();
    void _dialogDebit();
    void _dialogPaiement();
    void _confirmerSupprimer();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *carteCompte();
    QWidget *carteEmballages();

    Fournisseur _fournisseur;
    RappelsDetailFournisseur _rappels;
    QBoxLayout *_cartes = nullptr;
    QGridLayout *_entete = nullptr;
    QWidget *_actions = nullptr;
};
