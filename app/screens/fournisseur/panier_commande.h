#pragma once

#include "models/stock_produit.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

// The cart of a direct order: one row per line with its purchase price (whole amounts),
// its quantity with "−" and "+", its amount and a remove button. Lines added by product are
// merged; a prefilled order may bring several lines of one product.
class PanierCommande : public QWidget {
    Q_OBJECT
public:
    struct Ligne {
        StockProduit produit;
        double quantite = 0.0;
        double prixUnitaire = 0.0;
    };

    explicit PanierCommande(QWidget *parent = nullptr);

    const QList<Ligne> &lignes() const { return _panier; }
    bool estVide() const { return _panier.isEmpty(); }
    double total() const;

    // Adds `q` to the product's first line and sets its price, or appends a line.
    void ajouter(const StockProduit &produit, double q, double prix);
    // Appends a line as it stands, never merged (an order being modified).
    void ajouterTelle(const StockProduit &produit, double q, double prix);
    void _setPanierQte(int index, double x);
    void _setPanierPrix(int index, double x);
    void _supprimerLigne(int index);
    void vider();

    QLineEdit *champQuantite(int index) const;
    QLineEdit *champPrix(int index) const;
    QLabel *vide() const { return _vide; }

signals:
    void change();

private:
    struct Rangee {
        QWidget *widget = nullptr;
        QLineEdit *prix = nullptr;
        QLineEdit *quantite = nullptr;
        QLabel *montant = nullptr;
    };

    void ajouterRangee(int index);
    int indexDe(QWidget *rangee) const;
    void majMontant(int index);

    QList<Ligne> _panier;
    QList<Rangee> _rangees;
    QWidget *_entete;
    QVBoxLayout *_liste;
    QLabel *_vide;
};
