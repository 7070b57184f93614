#pragma once

#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/fournisseur_transaction.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class ParametresService;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// "Versements": the debts and payments of every supplier, newest first, narrowed in memory
// by a period, a supplier and a type, with their totals and the balance still due, and
// the printing of the shown list.
class VersementsTab : public QWidget {
    Q_OBJECT
public:
    VersementsTab(const AuthService &auth, ParametresService &parametres,
                  QWidget *parent = nullptr);

    // The page's lists after each load; the filters stay.
    // `echec`: the failure of the entries' read, empty when it answered.
    void setDonnees(const QList<FournisseurTransaction> &transactions,
                    const QList<Fournisseur> &fournisseurs, const QString &echec);

    void setDebut(std::optional<QDate> jour);
    void setFin(std::optional<QDate> jour);
    void setFournisseur(std::optional<int> id);
    void setType(std::optional<QString> type);
    void _reset();
    QList<FournisseurTransaction> _filtered() const;
    void _imprimerListe();

    QPushButton *boutonImprimer() const { return _imprimer; }
    QPushButton *puceDebut() const { return _puceDebut; }
    QPushButton *puceFin() const { return _puceFin; }
    QComboBox *choixFournisseur() const { return _choixFournisseur; }
    QComboBox *choixType() const { return _choixType; }
    QLabel *compte() const { return _compte; }
    QLabel *vide() const { return _vide; }
    QLabel *totalDebits() const { return _totalDebits; }
    QLabel *totalPaiements() const { return _totalPaiements; }
    QLabel *solde() const { return _solde; }
    int nombreCartes() const;

    // The date picker, the print choice ("apercu", "imprimer" or empty), the direct print
    // and the preview; replaceable so the tab can be driven without them.
    std::function<std::optional<QDate>(const QDate &initial)> choisirDate;
    std::function<QString(int nombre)> choisirImpression;
    std::function<void(const QByteArray &pdf, const QString &nomTravail)> imprimer;
    std::function<void(const std::function<QByteArray(const QString &format)> &construire,
                       const QString &formatInitial)>
        apercu;

private:
    void majFiltres();
    void majListe();

    const AuthService &_auth;
    ParametresService &_parametres;
    QList<FournisseurTransaction> _transactions;
    QString _echec;
    QList<Fournisseur> _fournisseurs;
    std::optional<QDate> _debut;
    std::optional<QDate> _fin;
    std::optional<int> _fournisseurId;
    std::optional<QString> _type;

    QPushButton *_puceDebut;
    QPushButton *_puceFin;
    QComboBox *_choixFournisseur;
    QComboBox *_choixType;
    QToolButton *_effacer;
    QLabel *_compte;
    QPushButton *_imprimer;
    QWidget *_liste;
    QScrollArea *_defile;
    QVBoxLayout *_cartes;
    QLabel *_vide;
    QLabel *_totalDebits;
    QLabel *_totalPaiements;
    QLabel *_solde;
};
