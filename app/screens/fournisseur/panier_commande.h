#pragma once

#include "models/stock/stock_produit.h"
#include "screens/fournisseur/modele_panier_commande.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

// The cart of a direct order: one row per line with its purchase price (whole amounts),
// its quantity with "−" and "+", its amount and a remove button. Lines added by product are
// merged; a prefilled order may bring several lines of one product, which then show the
// same fields.
class PanierCommande : public QWidget {
    Q_OBJECT
public:
    using Ligne = ModelePanierCommande::Ligne;

    explicit PanierCommande(QWidget *parent = nullptr);

    const QList<Ligne> &lignes() const { return _modele.lignes(); }
    const ModelePanierCommande &modele() const { return _modele; }
    bool estVide() const { return _modele.estVide(); }
    double total() const { return _modele.total(); }

    // Adds `q` to the product's first line and sets its price, or appends a line.
    void ajouter(const StockProduit &produit, double q, double prix);
    // Appends a line as it stands, never merged (an order being modified, with the order
    // line it was loaded from).
    void ajouterTelle(const StockProduit &produit, double q, double prix, int ligneId = 0);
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
    // Every row shows its fields' texts and amount again, then the cart says it changed.
    void rafraichir();

    ModelePanierCommande _modele;
    QList<Rangee> _rangees;
    QWidget *_entete;
    QVBoxLayout *_liste;
    QLabel *_vide;
};
