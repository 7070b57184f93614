#pragma once

#include "models/stock/emballage.h"
#include "models/stock/stock_produit.h"
#include "saisie_produit.h"

#include <QObject>
#include <QPointer>
#include <optional>

class BulleMessage;
class ChampNombre;
class QLineEdit;
class QTableView;
class QWidget;

// The edit row of one product in the current stock table: what was typed, kept here so it
// survives the table being filtered or reloaded, and the cell widgets put over the row
// whenever it is shown. A field left as it opened gives back the stored value untouched.
class LigneEditionProduit : public QObject {
    Q_OBJECT
public:
    enum Champ { Min, Prix, Special1, Special2, Special3, Stock, NbChamps };

    LigneEditionProduit(const StockProduit &produit, const QList<Emballage> &emballages,
                        bool superAdmin, QObject *parent = nullptr);

    int produitId() const { return _produit.id; }
    double stockInitial() const { return _produit.stockActuel; }
    bool superAdmin() const { return _superAdmin; }

    // Builds the cell widgets over `ligne` (a row of the view's model).
    void installer(QTableView *vue, int ligne);
    void setEmballages(const QList<Emballage> &emballages) { _emballages = emballages; }

    void setSaving(bool saving);
    bool saving() const { return _saving; }

    // The product as typed, without the stock correction; none, with its reason under
    // each field, when the name is empty or a number is refused (unreadable, too large for
    // its column, a negative price).
    std::optional<SaisieProduit> lire();
    // The stock difference typed by the super administrator; none when the figure was
    // not touched or nobody may touch it. Call after lire().
    std::optional<double> ecartStock() const { return _ecart; }

    // The message under the name field, empty when none.
    QString erreurNom() const;

    // Direct access for tests and the tab.
    QString texte(Champ champ) const { return _textes[champ]; }
    void setTexte(Champ champ, const QString &texte);
    QString nom() const { return _nom; }
    void setNom(const QString &nom);
    QString categorie() const { return _categorie; }
    void setCategorie(const QString &code) { _categorie = code; }
    std::optional<int> emballageId() const { return _emballageId; }
    void setEmballageId(std::optional<int> id) { _emballageId = id; }

signals:
    // The save button, or Enter in any field of the row.
    void enregistrer();
    void annuler();

private:
    QWidget *celluleNom(QWidget *parent);
    QWidget *celluleEmballage(QWidget *parent);
    QWidget *celluleCategorie(QWidget *parent);
    QWidget *celluleStock(QWidget *parent);
    QWidget *celluleActions(QWidget *parent);
    ChampNombre *champ(Champ c, const QString &indication, QWidget *parent);
    void majActions();

    StockProduit _produit;
    QList<Emballage> _emballages;
    bool _superAdmin;
    QString _nom;
    QString _textes[NbChamps];
    QString _textesInitiaux[NbChamps];
    QString _categorie;
    std::optional<int> _emballageId;
    bool _saving = false;
    std::optional<double> _ecart;

    QPointer<ChampNombre> _champs[NbChamps];
    QPointer<QLineEdit> _champNom;
    QPointer<BulleMessage> _bulleNom;
    QPointer<QWidget> _boutons;
    QPointer<QWidget> _progression;
};
