/*
 * Records a payment and any returned empties through the shared action frame. The constructor
 * shows the current balance, the amount and reason fields, then one return field per packaging
 * type with units still out. It keeps those fields in _embCtrl by id and in _ordre in the
 * supplier's order. valider() reads the amount and the positive return counts and hands them to
 * the callback.
 */
#include "screens/fournisseur/dialog_paiement.h"

#include "core/theme/contraste.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "core/utils/montant_formatter.h"
#include "screens/fournisseur/elements_fournisseur.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace ElementsFournisseur;

DialogPaiement::DialogPaiement(const Fournisseur &fournisseur, Validation onValider,
                               QWidget *parent)
    : DialogAction(u"Enregistrer un paiement"_s, u"payment"_s, kVert, u"Enregistrer"_s, 460,
                   parent),
      _onValider(std::move(onValider)), _montant(new QLineEdit), _motif(new QLineEdit) {
    // The balance is escaped before it goes into the rich-text label, as is each packaging name
    // below.
    auto *solde = new QLabel(u"Solde actuel : <b>%1</b>"_s.arg(
        Formatters::montant(fournisseur.soldeCredit).toHtmlEscaped()));
    solde->setObjectName(u"soldeActuel"_s);
    // The debt's red on its pale tint, in the shade that reads on it.
    SuiviTheme::feuille(solde, [](const AppTheme &t) {
        return u"QLabel { color: %1; background: rgba(229, 57, 53, 20); "
               "border-radius: 6px; padding: 8px; }"_s.arg(
                   Contraste::encreSurTeinte(t, kRouge, 20 / 255.0).name());
    });
    corps()->addWidget(solde);

    _montant->setObjectName(u"montant"_s);
    _montant->setAlignment(Qt::AlignRight);
    _montant->setInputMethodHints(Qt::ImhDigitsOnly);
    MontantFormatter::attach(_montant);
    _motif->setObjectName(u"motif"_s);
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(u"Montant payé (FCFA) *"_s, _montant);
    form->addRow(u"Motif (optionnel)"_s, _motif);
    corps()->addLayout(form);

    QGridLayout *grille = nullptr;
    int ligne = 0;
    for (const FournisseurEmballage &fe : fournisseur.emballages) {
        const int enCours = fe.qteEnvoyees - fe.qteRetournees;
        // Only types with units still out get a field. A type with 6 sent and 6 returned, or with
        // more returned than sent, shows nothing.
        if (enCours <= 0)
            continue;
        if (!grille) {
            auto *titre = new QLabel(u"Emballages retournés"_s);
            titre->setStyleSheet(u"font-weight: bold; margin-top: 4px;"_s);
            corps()->addWidget(titre);
            grille = new QGridLayout;
            corps()->addLayout(grille);
        }
        auto *nom = new QLabel(u"%1<br><small>En cours : %2</small>"_s.arg(
            fe.nom.toHtmlEscaped(), QString::number(enCours)));
        auto *champ = new QLineEdit;
        champ->setObjectName(u"retour_%1"_s.arg(fe.emballageId));
        champ->setPlaceholderText(u"0"_s);
        champ->setAlignment(Qt::AlignCenter);
        champ->setInputMethodHints(Qt::ImhDigitsOnly);
        champ->setFixedWidth(90);
        grille->addWidget(nom, ligne, 0);
        grille->addWidget(new QLabel(u"Qté retour"_s), ligne, 1, Qt::AlignRight);
        grille->addWidget(champ, ligne, 2);
        ++ligne;
        // _ordre keeps the supplier's listing order, which the map keyed by id would lose, so the
        // returns reach the callback in that order.
        _ordre.append(fe.emballageId);
        _embCtrl.insert(fe.emballageId, champ);
    }
    _montant->setFocus();
}

void DialogPaiement::valider() {
    const double montant = MontantFormatter::parse(_montant->text());
    QList<RetourVide> retours;
    for (int id : _ordre) {
        bool ok = false;
        const int n = _embCtrl.value(id)->text().trimmed().toInt(&ok);
        // Blank, zero, negative or unreadable return fields are left out of the list.
        if (ok && n >= 1)
            retours.append({id, double(n)});
    }
    // Nothing happens only when the amount is 0 or less and no empties are returned. An amount of
    // 0 with 3 units of one type still goes to the callback.
    if (montant <= 0 && retours.isEmpty())
        return;
    const QString motif = _motif->text().trimmed();
    executer([&] { return _onValider(montant, motif, retours); },
             u"Erreur lors de l'enregistrement du paiement"_s, 4000);
}
