#pragma once

#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/saisie_fournisseur.h"
#include "models/stock/emballage.h"
#include "screens/fournisseur/dialog_action.h"

#include <QMap>
#include <functional>
#include <optional>

class QLineEdit;
class QTextEdit;

// Creates or edits a supplier: identity, the debt owed to it and, per deliverable packaging
// type, the units of it still held. It hands what was typed to `onSave`, which answers
// the supplier's id, or none when nothing was stored.
class DialogFormFournisseur : public DialogAction {
    Q_OBJECT
public:
    using Enregistrement = std::function<std::optional<int>(const SaisieFournisseur &)>;

    // `echecEmballages`: the failure of the packaging types' read, empty when it answered.
    DialogFormFournisseur(const std::optional<Fournisseur> &fournisseur,
                          const QList<Emballage> &emballages, const QString &echecEmballages,
                          Enregistrement onSave, QWidget *parent = nullptr);

    QLineEdit *champNom() const { return _nom; }
    QLineEdit *champCredit() const { return _credit; }
    // Every packaging type's field, shown or not, by packaging id.
    const QMap<int, QLineEdit *> &champsEmballages() const { return _embCtrl; }
    // What the save button would hand now.
    SaisieFournisseur saisie() const;

    // The credit as typed: blanks dropped, "," read as "."; anything unreadable is 0.
    static double lireCredit(const QString &texte);

protected:
    void valider() override;

private:
    std::optional<Fournisseur> _fournisseur;
    Enregistrement _onSave;
    QLineEdit *_nom;
    QLineEdit *_telephone;
    QLineEdit *_email;
    QLineEdit *_adresse;
    QTextEdit *_notes;
    QLineEdit *_credit;
    QString _creditCharge;
    QMap<int, QLineEdit *> _embCtrl;
    QMap<int, QString> _embCharges;
};
