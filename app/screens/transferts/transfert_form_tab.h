#pragma once

#include "models/transferts/article_transfert.h"
#include "models/transferts/depot.h"
#include "transfert_commun.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class BusyButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TransfertService;

// The form that records one kind of note (sending or receiving products or empty
// packaging): the other depot, the day, the received note's number on a reception, the
// carrier, and a cart filled from the catalogue. The service numbers the note and moves the
// stock; the form then starts afresh and offers to print the note.
class TransfertFormTab : public QWidget {
    Q_OBJECT
public:
    TransfertFormTab(TransfertService &service, const ImpressionTransfert &impression,
                     const QString &sens, const QString &nature, QWidget *parent = nullptr);

    // One article of the cart with its quantity (above 0) and its quantity box. The
    // article is as the last read of the catalogue gave it; `stockLu` is false when that
    // read failed or no longer listed it: its stock is then unknown to the form.
    struct Ligne {
        ArticleTransfert article;
        double quantite = 0;
        QLineEdit *edit = nullptr;
        bool stockLu = true;
    };

    QString _titre() const;
    bool _produits() const;
    bool _envoi() const;
    QList<ArticleTransfert> _filtres() const;
    double _dansPanier(int articleId) const;
    double _total() const;

    void _charger();
    void _selectionner(const ArticleTransfert &article);
    void _ajouter();
    bool _stockSuffisant(const ArticleTransfert &article, double total);
    void _setQte(int index, double quantite);
    void _retirer(int index);
    void _valider();

    // Reading of the quantity texts: "," as ".", unreadable as 0.
    static double lireQuantite(const QString &texte);

    const QList<ArticleTransfert> &catalogue() const { return _catalogue; }
    const QList<Depot> &depots() const { return _depots; }
    const std::optional<Depot> &depotChoisi() const { return _depot; }
    const QList<Ligne> &panier() const { return _panier; }
    QDate date() const { return _date; }
    void setDate(const QDate &date);
    void choisirDepot(int depotId);

    QComboBox *choixDepot() const { return _choixDepot; }
    QLabel *aucunDepot() const { return _aucunDepot; }
    QLineEdit *champOrigine() const { return _origine; }
    QLineEdit *champChauffeur() const { return _chauffeur; }
    QLineEdit *champRecherche() const { return _recherche; }
    QLineEdit *champQuantite() const { return _qteRapide; }
    QLabel *libelleSelection() const { return _libelleSelection; }
    QPushButton *boutonAjouter() const { return _ajouterBouton; }
    QPushButton *boutonDate() const { return _dateBouton; }
    BusyButton *boutonValider() const { return _validerBouton; }
    QTableWidget *tableCatalogue() const { return _tableCatalogue; }
    QTableWidget *tablePanier() const { return _tablePanier; }
    QLabel *bandePleins() const { return _bandePleins; }
    QLabel *resume() const { return _resume; }
    QString dernierMessage() const { return _dernierMessage; }

    // The date picker (none when dismissed); replaceable to drive the form without it.
    std::function<std::optional<QDate>(const QDate &courante)> choisirDate;

signals:
    // The cart has lines (the user's unsaved input) or is empty again.
    void saisieChangee(bool enCours);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *construireEntete();
    QWidget *construireCatalogue();
    QWidget *construireDroite();
    void afficherCatalogue();
    void afficherPanier();
    void majSelection();
    void majDate();
    void majPied();
    void majStockApres(int index);
    // The selection and the cart's articles taken again from the catalogue just read.
    void suivreCatalogue();
    void _snack(const QString &message);

    TransfertService &_service;
    ImpressionTransfert _impression;
    QString _sens;
    QString _nature;

    QList<ArticleTransfert> _catalogue;
    QList<Depot> _depots;
    // Why the catalogue's last read failed; empty when it answered.
    QString _echecLecture;
    bool _loading = true;
    bool _busy = false;
    std::optional<Depot> _depot;
    QDate _date;
    QList<Ligne> _panier;
    std::optional<ArticleTransfert> _selection;
    QString _dernierMessage;

    QStackedWidget *_pile;
    QWidget *_boiteDepot;
    QComboBox *_choixDepot;
    QLabel *_aucunDepot;
    QLineEdit *_origine = nullptr;
    QLineEdit *_chauffeur;
    QPushButton *_dateBouton;
    QWidget *_catalogueBloc;
    QLineEdit *_recherche;
    QTableWidget *_tableCatalogue;
    QLabel *_libelleSelection;
    QLineEdit *_qteRapide;
    QPushButton *_ajouterBouton;
    QTableWidget *_tablePanier;
    QLabel *_panierVide;
    QLabel *_bandePleins;
    QLabel *_resume;
    BusyButton *_validerBouton;
};
