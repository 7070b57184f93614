/*
 * Collects a debt amount and a reason for a supplier and hands them to the caller's callback
 * through the shared action frame. Input that does not read as a positive number leaves the dialog
 * open and shows no message.
 */
#include "screens/fournisseur/dialog_debit.h"

#include "screens/fournisseur/elements_fournisseur.h"

#include <QFormLayout>
#include <QLineEdit>
#include <cmath>

using namespace Qt::StringLiterals;

DialogDebit::DialogDebit(Validation onValider, QWidget *parent)
    : DialogAction(u"Ajouter une dette"_s, u"add"_s, ElementsFournisseur::kRouge, u"Ajouter"_s, 420,
                   parent),
      _onValider(std::move(onValider)), _montant(new QLineEdit), _motif(new QLineEdit) {
    _montant->setObjectName(u"montant"_s);
    _montant->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _motif->setObjectName(u"motif"_s);
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(u"Montant (FCFA) *"_s, _montant);
    form->addRow(u"Motif (optionnel)"_s, _motif);
    corps()->addLayout(form);
    _montant->setFocus();
}

void DialogDebit::valider() {
    // A plain decimal number with a point; grouping blanks make it unreadable.
    bool ok = false;
    const double montant = _montant->text().trimmed().toDouble(&ok);
    // Unreadable, infinite, zero or negative amounts return silently: "2500" goes on, while "0",
    // "-5" or "abc" does nothing.
    if (!ok || !std::isfinite(montant) || montant <= 0)
        return;
    const QString motif = _motif->text().trimmed();
    executer([&] { return _onValider(montant, motif); },
             u"Erreur lors de l'enregistrement de la dette"_s, 4000);
}
