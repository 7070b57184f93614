#pragma once

#include "models/caisse/depense.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class ActionDocument;
class DepensesService;
class DialogDepense;
class ParametresService;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class TableListe;

// "Gestion des depenses caisse": the till and accounting expenses of a period, by kind, with
// their totals; recording and deleting an expense, and the printed list.
class DepensesCaisseScreen : public QWidget {
    Q_OBJECT
public:
    DepensesCaisseScreen(DepensesService &service, ParametresService &parametres,
                         QWidget *parent = nullptr);

    void _charger();
    // The period fields: they change the footer and the printout at once, the rows at the
    // next reload.
    void setPeriode(const QDate &du, const QDate &au);
    void setType(const QString &type);
    void _ouvrirDialog();
    void _supprimer(const Depense &d);
    void _imprimerListe();

    const QList<Depense> &depenses() const { return _depenses; }
    double _totalCaisse() const;
    double _totalComptable() const;
    TableListe *table() const { return _table; }
    QComboBox *choixType() const { return _choixType; }
    QPushButton *boutonImprimer() const { return _imprimer; }
    QPushButton *boutonNouvelle() const { return _nouvelle; }
    QLabel *resume() const { return _resume; }
    QLabel *totalCaisse() const { return _lTotalCaisse; }
    QLabel *totalComptable() const { return _lTotalComptable; }
    QLabel *total() const { return _lTotal; }
    ActionDocument *document() const { return _document; }

    std::function<std::optional<QDate>(const QDate &initial)> choisirDate;
    std::function<bool(const QString &texte)> confirmer;
    std::function<bool(DialogDepense &dialog)> executerDialog;

private:
    QWidget *construireFiltres();
    QWidget *construirePied();
    void majPeriode();
    void majListe();

    DepensesService &_service;
    ParametresService &_parametres;
    QList<Depense> _depenses;
    bool _loading = false;
    QDate _du;
    QDate _au;
    QString _type = QStringLiteral("tous");

    QPushButton *_puceDu;
    QPushButton *_puceAu;
    QComboBox *_choixType;
    QPushButton *_imprimer;
    QPushButton *_nouvelle;
    QStackedWidget *_pile;
    TableListe *_table;
    QLabel *_resume;
    QLabel *_lTotalCaisse;
    QLabel *_lTotalComptable;
    QLabel *_lTotal;
    ActionDocument *_document;
};
