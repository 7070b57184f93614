#pragma once

#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/lignes_appro.h"
#include "models/stock/stock_produit.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class BusyButton;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// "Faire un bon de commande": one purchase order (supplier, order day, notes, product
// lines with their quantities) handed to the page's place-order action. It has no prices:
// they are entered at the reception.
class SaisieCommandeTab : public QWidget {
    Q_OBJECT
public:
    // The supplier id, the order day "yyyy-MM-dd", the trimmed notes and the lines whose
    // quantity is above 0. Throws, with the text to show, when the order is not stored.
    using PasserCommande =
        std::function<void(int fournisseurId, const QString &date, const QString &notes,
                           const QList<LigneCommande> &lignes)>;

    SaisieCommandeTab(const QList<Fournisseur> &fournisseurs, const QList<StockProduit> &produits,
                      PasserCommande onPasserCommande, QWidget *parent = nullptr);

    void _ajouterLigne();
    void _supprimerLigne(int position);
    void _valider();
    void setDateCommande(const QDate &date);

    int nombreLignes() const { return static_cast<int>(_lignes.size()); }
    QComboBox *choixFournisseur() const { return _choixFournisseur; }
    QComboBox *choixProduit(int ligne) const;
    QLineEdit *champQuantite(int ligne) const;
    QLineEdit *champNotes() const { return _notes; }
    QPushButton *boutonDate() const { return _boutonDate; }
    QPushButton *boutonAjouter() const { return _ajouter; }
    BusyButton *boutonValider() const { return _valider_; }
    QDate dateCommande() const { return _dateCommande; }
    // A line has a quantity: the user's unsaved input.
    bool saisieEnCours() const;

    // The date picker (initial day, first and last day allowed); replaceable in tests.
    std::function<std::optional<QDate>(const QDate &, const QDate &, const QDate &)> choisirDate;

signals:
    // A quantity was typed or a line removed: saisieEnCours() may have changed.
    void saisieChangee();

private:
    struct LigneSaisie {
        int produitId = 0;
        double quantite = 0.0;
        QWidget *rangee = nullptr;
        QComboBox *produit = nullptr;
        QLineEdit *quantiteEdit = nullptr;
    };

    void majBouton();
    void majDate();
    void reinitialiser();

    QList<Fournisseur> _fournisseurs;
    QList<StockProduit> _produits;
    PasserCommande _onPasserCommande;
    std::optional<int> _fournisseurId;
    QDate _dateCommande;
    QList<LigneSaisie> _lignes;
    bool _saving = false;

    QComboBox *_choixFournisseur;
    QPushButton *_boutonDate;
    QLineEdit *_notes;
    QVBoxLayout *_rangees;
    QPushButton *_ajouter;
    BusyButton *_valider_;
};
