#pragma once

#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/stock_appro.h"
#include "screens/fournisseur/detail_commande.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class ModeleAppros;
class PanneauFlottant;
class ParametresService;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// "Historique Commandes": the loaded orders narrowed in memory by period, supplier and
// state, one row each with a column per packaging type delivered, the selected order in a
// fixed column or a floating panel with the actions its state and the rights allow, the
// listed total, and the printing of the list.
class ApprosTab : public QWidget {
    Q_OBJECT
public:
    ApprosTab(const AuthService &auth, ParametresService &parametres,
              const QList<StockAppro> &appros, const QString &echec,
              const QList<Fournisseur> &fournisseurs, const DetailCommande::Actions &actions,
              QWidget *parent = nullptr);

    // The orders that pass the filters, in list order. The order's day, at local midnight,
    // must lie within [debut, fin], the stored moments; when the end is a picked day its
    // whole day counts.
    static QList<StockAppro> filtrer(const QList<StockAppro> &appros, const QDateTime &debut,
                                     const QDateTime &fin, const QString &statut,
                                     std::optional<int> fournisseurId);
    // Names of the packaging delivered with these orders, once each, sorted.
    static QStringList colonnesEmb(const QList<StockAppro> &commandes);
    // The blank after the footer's total, which lines the total up under the amount column
    // when the list is wide: the footer's width, the summed widths of its four texts, the
    // packaging columns' summed width and the width of the fixed detail (0 when none).
    static int ecartPied(int largeurPied, int largeurTextes, int largeurEmb, int largeurDetail);

    // The page's lists read again, in place: the filters stay, and the selected order is
    // taken again from the new read by its id (none when it is no longer listed).
    void setDonnees(const QList<StockAppro> &appros, const QString &echec,
                    const QList<Fournisseur> &fournisseurs);

    QList<StockAppro> _filtered() const;
    double _totalPeriode() const;
    int _largeurDetailAuto(int largeurDisponible) const;
    void _rechercher();
    void _imprimerListe();

    void setDebutSaisie(const QDate &jour);
    void setFinSaisie(const QDate &jour);
    void setStatut(const QString &statut);
    void setFournisseur(std::optional<int> id);
    void setFlottant(bool flottant);
    void selectionner(int approId);
    void fermerSelection();

    QTableView *table() const { return _table; }
    ModeleAppros *modele() const { return _modele; }
    DetailCommande *detail() const { return _detail; }
    PanneauFlottant *panneauFlottant() const { return _cadre; }
    QPushButton *boutonImprimer() const { return _imprimer; }
    QLabel *compte() const { return _compte; }
    QLabel *total() const { return _total; }
    QLabel *vide() const { return _vide; }
    int ecartPiedActuel() const;
    QComboBox *choixStatut() const { return _choixStatut; }
    QComboBox *choixFournisseur() const { return _choixFournisseur; }
    QCheckBox *caseFlottant() const { return _caseFlottant; }
    QDateTime debut() const { return _debut; }
    QDateTime fin() const { return _fin; }

    std::function<std::optional<QDate>(const QDate &, const QDate &, const QDate &)> choisirDate;
    std::function<QString(int nombre)> choisirImpression;
    std::function<void(const QByteArray &pdf, const QString &nomTravail)> imprimer;
    std::function<void(const std::function<QByteArray(const QString &format)> &construire,
                       const QString &formatInitial)>
        apercu;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void listerFournisseurs();
    void appliquer();
    void majDetail();
    void placerPanneau();
    void majLargeurs();
    // A packaging column: wide enough for its whole heading, never under 44.
    int largeurColonneEmb(int colonne) const;
    int largeurEmb() const;
    void majPied();

    const AuthService &_auth;
    ParametresService &_parametres;
    QList<StockAppro> _appros;
    QString _echec; // the failure of the orders' read, empty when it answered
    QList<Fournisseur> _fournisseurs;
    DetailCommande::Actions _actions;

    std::optional<StockAppro> _selection;
    bool _flottant = false;
    QDateTime _debut;
    QDateTime _fin;
    QString _statut = QStringLiteral("tous");
    std::optional<int> _fournisseurId;
    QDateTime _debutSaisie;
    QDateTime _finSaisie;
    QList<StockAppro> _liste;
    QStringList _colonnes;

    QPushButton *_puceDebut;
    QPushButton *_puceFin;
    QComboBox *_choixFournisseur;
    QComboBox *_choixStatut;
    QPushButton *_imprimer;
    QCheckBox *_caseFlottant;
    QWidget *_zone;
    QTableView *_table;
    ModeleAppros *_modele;
    QLabel *_vide;
    PanneauFlottant *_cadre;
    DetailCommande *_detail = nullptr;
    QLabel *_compte;
    QLabel *_periode;
    QLabel *_total;
    QLabel *_libelleTotal;
    QWidget *_ecartPied;
};
