#pragma once

#include "screens/stock/ligne_retrait.h"

#include "models/stock/stock_produit.h"

#include <QList>
#include <QWidget>

#include <functional>

class EtatVide;
class BulleMessage;
class BusyButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The "Retrait défectueux" tab: products are picked from a searchable list into a basket
// (quantity, unit value, optional reason) whose whole content is recorded as one
// defective-goods withdrawal through `onValider`.
class DefectueuxTab : public QWidget {
    Q_OBJECT
public:
    // `onValider` records the basket and answers true when it was recorded; the caller
    // reports the outcome. The basket is emptied only on true. While it runs the basket
    // and the entry row cannot be edited, so no line is lost.
    using Validation = std::function<bool(const QList<LigneRetrait> &panier)>;

    DefectueuxTab(const QList<StockProduit> &produits, Validation onValider,
                  QWidget *parent = nullptr);

    // A reload of the stock screen: the list changes, the basket and entry row stay.
    // `echec`: the failure of the products' read, empty when it answered.
    void setProduits(const QList<StockProduit> &produits, const QString &echec);

    const QList<LigneRetrait> &panier() const { return _panier; }
    bool isSaving() const { return _saving; }
    double totalPerte() const;
    // Lines whose quantity is above 0.
    int nbValides() const;

signals:
    // The basket changed: its lines are the user's unsaved input while it is not empty.
    void panierChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void construire();
    void majListeProduits();
    void selectionnerProduit(int produitId);
    void ajouterLigne();
    void majMontant();
    void majPanier();
    void majPied();
    void setQte(int index, double quantite);
    void retirerDuPanier(int index);
    void valider();
    void setSaving(bool saving);
    const StockProduit *produit(int produitId) const;

    QList<StockProduit> _produits;
    EtatVide *_etatVideProduits = nullptr;
    Validation _onValider;
    QList<LigneRetrait> _panier;
    bool _saving = false;
    int _produitSelectionne = 0; // 0: none

    QWidget *_carte = nullptr;
    BulleMessage *_bulleQte = nullptr;
    BulleMessage *_bullePrix = nullptr;
    QWidget *_gauche = nullptr;
    QLineEdit *_rechercheEdit = nullptr;
    QTableWidget *_listeProduits = nullptr;
    QLabel *_nomSelection = nullptr;
    QLineEdit *_prixEdit = nullptr;
    QLineEdit *_qteEdit = nullptr;
    QLabel *_montant = nullptr;
    QLineEdit *_motifEdit = nullptr;
    QPushButton *_ajouter = nullptr;
    QTableWidget *_tablePanier = nullptr;
    QLabel *_total = nullptr;
    BusyButton *_valider = nullptr;
    QWidget *_zoneSaisie = nullptr;
};
