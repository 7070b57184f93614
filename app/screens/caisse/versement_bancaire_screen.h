#pragma once

#include "models/caisse/versement_bancaire.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class ActionDocument;
class DialogFormVersement;
class ParametresService;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class TableListe;
class VersementBancaireService;

// "Versement bancaire": the bank deposits of a period, by bank and account, with their total;
// recording, correcting and deleting a deposit, and the printed list.
class VersementBancaireScreen : public QWidget {
    Q_OBJECT
public:
    VersementBancaireScreen(VersementBancaireService &service, ParametresService &parametres,
                            QWidget *parent = nullptr);

    // Loads the banks, then the list (run once when the page opens).
    void _init();
    // Reloads the list with the filters as chosen.
    void _charger();
    void setPeriode(const QDate &du, const QDate &au);
    void setBanque(std::optional<int> banqueId);
    void setCompte(std::optional<int> compteId);
    void _ouvrirFormulaire();
    void _ouvrirModifier(const VersementBancaire &v);
    void _confirmerSupprimer(const VersementBancaire &v);
    void _imprimerListe();

    const QList<VersementBancaire> &versements() const { return _versements; }
    double _totalMontant() const;
    TableListe *table() const { return _table; }
    QLabel *total() const { return _total; }
    QComboBox *choixBanque() const { return _choixBanque; }
    QComboBox *choixCompte() const { return _choixCompte; }
    QPushButton *boutonImprimer() const { return _imprimer; }
    ActionDocument *document() const { return _document; }

    // The date picker, the yes-or-no question and the form's run (true once saved);
    // replaceable so the page can be driven without them.
    std::function<std::optional<QDate>(const QDate &initial)> choisirDate;
    std::function<bool(const QString &texte)> confirmer;
    std::function<bool(DialogFormVersement &form)> executerFormulaire;

private:
    QWidget *construireFiltres();
    void majFiltres();
    void majListe();
    void ouvrir(const std::optional<VersementBancaire> &v);

    VersementBancaireService &_service;
    ParametresService &_parametres;
    QList<VersementBancaire> _versements;
    QList<BanqueVersement> _banques;
    QDate _du;
    QDate _au;
    std::optional<int> _banqueId;
    std::optional<int> _compteId;
    bool _loading = false;

    QPushButton *_puceDu;
    QPushButton *_puceAu;
    QLabel *_libBanque;
    QComboBox *_choixBanque;
    QLabel *_libCompte;
    QComboBox *_choixCompte;
    QPushButton *_imprimer;
    QStackedWidget *_pile;
    TableListe *_table;
    QLabel *_total;
    ActionDocument *_document;
};
