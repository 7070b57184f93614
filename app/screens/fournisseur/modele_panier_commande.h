#pragma once

#include "models/stock/stock_produit.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// The direct order's cart without its widgets: the lines and the texts of their quantity and
// price fields. Fields belong to a product, not to a line: lines added by product are merged,
// and when a prefilled order brings several lines of one product they show the same fields,
// those of the later line.
class ModelePanierCommande {
public:
    struct Ligne {
        StockProduit produit;
        double quantite = 0.0;
        double prixUnitaire = 0.0;
        // The line of the received order being changed that it was loaded from; 0 for a
        // line added here.
        int ligneId = 0;
    };

    const QList<Ligne> &lignes() const { return _lignes; }
    bool estVide() const { return _lignes.isEmpty(); }
    double total() const;
    // What the line's fields show; empty when its product has no field left.
    QString texteQuantite(int index) const;
    QString textePrix(int index) const;

    // Adds `q` to the product's first line and sets its price, or appends a line.
    void ajouter(const StockProduit &produit, double q, double prix);
    // Appends a line as it stands, never merged; its fields replace the product's.
    void ajouterTelle(const StockProduit &produit, double q, double prix, int ligneId = 0);
    // The line's value, written back into its product's fields.
    void setQuantite(int index, double x);
    void setPrix(int index, double x);
    // Typing: the field takes the text; the line takes a quantity above 0, any price.
    void saisirQuantite(int index, const QString &texte);
    void saisirPrix(int index, const QString &texte);
    // Leaving a field typed in: the text is read again; a quantity not above 0 keeps the
    // line's. A field only passed through keeps the line's value, which its text may show
    // rounded (a price with cents, a quantity with three decimals).
    void quitterQuantite(int index);
    void quitterPrix(int index);
    void supprimer(int index);
    void vider();

    // A quantity as typed: a decimal comma or point; 0 when it is not a number.
    static double lireQuantite(const QString &texte);

private:
    bool valide(int index) const { return index >= 0 && index < _lignes.size(); }
    int produitDe(int index) const { return _lignes.at(index).produit.id; }

    QList<Ligne> _lignes;
    QHash<int, QString> _qteCtrls;
    QHash<int, QString> _prixCtrls;
    // The products whose fields were typed in since their texts were last written.
    QSet<int> _qteSaisies;
    QSet<int> _prixSaisis;
};
