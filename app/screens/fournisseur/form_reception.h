#pragma once

#include "core/widgets/dialog_cadre.h"
#include "models/fournisseurs/lignes_appro.h"
#include "models/fournisseurs/stock_appro.h"
#include "models/stock/emballage_disponible.h"
#include "services/base/reponse.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

class BusyButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The delivery of a pending order: per line the quantity received and the unit price, the
// reception day, and the empties handed back to the supplier from the shop's stock. It
// stores nothing itself: the page's receive action does, and the form closes when it
// answers true.
class FormReception : public DialogCadre {
    Q_OBJECT
public:
    using Valider = std::function<bool(const QString &date, const QList<LigneRecue> &lignes,
                                       const QList<RetourVide> &emballages)>;
    using ChargerEmballages =
        std::function<Reponse<QList<EmballageDisponible>>(const QList<int> &ligneIds)>;

    FormReception(const StockAppro &appro, ChargerEmballages charger, Valider onValider,
                  QWidget *parent = nullptr);

    double _qte(int ligneId) const;
    double _prix(int ligneId) const;
    double _total() const;
    int _rendu(int emballageId) const;
    QList<EmballageDisponible> _emballagesFiltres() const;
    void _submit();
    void setDate(const QDate &date);

    QLineEdit *champQuantite(int ligneId) const { return _qteCtrl.value(ligneId); }
    QLineEdit *champPrix(int ligneId) const { return _prixCtrl.value(ligneId); }
    QLineEdit *champRendu(int emballageId) const { return _renduCtrls.value(emballageId); }
    QCheckBox *caseTous() const { return _caseTous; }
    QLabel *total() const { return _totalLabel; }
    QLabel *videEmballages() const { return _videEmballages; }
    BusyButton *boutonConfirmer() const { return _confirmer; }
    QPushButton *boutonDate() const { return _boutonDate; }
    QDate date() const { return _date; }
    // Rows of packaging shown under the current filter.
    int nombreEmballagesAffiches() const;

    std::function<std::optional<QDate>(const QDate &, const QDate &, const QDate &)> choisirDate;
    // Why the last reception failed, as the service tells it.
    std::function<QString()> raisonEchec;

private:
    void majMontants();
    void majEmballages();

    StockAppro _appro;
    Valider _onValider;
    QHash<int, QLineEdit *> _qteCtrl;
    QHash<int, QLineEdit *> _prixCtrl;
    QHash<int, QLabel *> _montants;
    QDate _date;
    QList<EmballageDisponible> _emballages;
    QString _echecEmballages; // their read's failure, empty when it answered
    QHash<int, QLineEdit *> _renduCtrls;
    QHash<int, QWidget *> _rangeesEmballages;
    QHash<int, QLabel *> _resteras;
    bool _tous = false;
    bool _enregistrement = false;

    QPushButton *_boutonDate;
    QLabel *_totalLabel;
    QCheckBox *_caseTous;
    QVBoxLayout *_listeEmballages;
    QLabel *_videEmballages;
    BusyButton *_confirmer;
};
