#pragma once

#include "models/caisse/depense.h"
#include "screens/caisse/ecran_liste_periode.h"

#include <QList>

class DepensesService;
class DialogDepense;
class ParametresService;
class QComboBox;
class QLabel;

// "Gestion des depenses caisse": the till and accounting expenses of a period, by kind, with
// their totals; recording and deleting an expense, and the printed list.
class DepensesCaisseScreen : public EcranListePeriode {
    Q_OBJECT
public:
    DepensesCaisseScreen(DepensesService &service, ParametresService &parametres,
                         QWidget *parent = nullptr);

    void _charger() override;
    void setType(const QString &type);
    void _ouvrirDialog();
    void _supprimer(const Depense &d);
    void _imprimerListe() override;

    const QList<Depense> &depenses() const { return _depenses; }
    double _totalCaisse() const;
    double _totalComptable() const;
    QComboBox *choixType() const { return _choixType; }
    QPushButton *boutonNouvelle() const { return _nouvelle; }
    QLabel *resume() const { return _resume; }
    QLabel *totalCaisse() const { return _lTotalCaisse; }
    QLabel *totalComptable() const { return _lTotalComptable; }
    QLabel *total() const { return _lTotal; }

    std::function<bool(DialogDepense &dialog)> executerDialog;

private:
    QWidget *construireFiltres();
    QWidget *construirePied();
    void periodeChangee() override;
    void majListe();

    DepensesService &_service;
    ParametresService &_parametres;
    QList<Depense> _depenses;
    QString _echec; // the last read's failure, empty when it answered

    QString _type = QStringLiteral("tous");

    QComboBox *_choixType;
    QPushButton *_nouvelle;
    QLabel *_resume;
    QLabel *_lTotalCaisse;
    QLabel *_lTotalComptable;
    QLabel *_lTotal;
};
