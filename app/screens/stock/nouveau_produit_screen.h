#pragma once

#include "models/stock/emballage.h"
#include "saisie_produit.h"

#include <QWidget>

class BusyButton;
class ChampNombre;
class ChampTexte;
struct BornesNombre;
class QComboBox;

// The form that creates a product: name, category, packaging, four sale prices and the
// minimum stock. It has no stock or purchase price: a new product starts with the
// database's defaults. The save goes through `onSave`, which reports the creation itself.
class NouveauProduitScreen : public QWidget {
    Q_OBJECT
public:
    // `echecEmballages`: the failure of the packaging types' read, empty when it answered;
    // the form then shows it in their place and creates nothing.
    NouveauProduitScreen(const QList<Emballage> &emballages, const QString &echecEmballages,
                         EnregistrerProduit onSave, QWidget *parent = nullptr);

    // Runs "Créer".
    void _valider();
    bool saving() const { return _saving; }

signals:
    // The form asks its host to close it; `cree` after a successful save.
    void fermer(bool cree);

protected:
    void showEvent(QShowEvent *event) override;

private:
    ChampNombre *champ(const QString &libelle, const QString &nomObjet, const BornesNombre &bornes);
    // Reads a number field; none, with its reason under the field, when refused.
    std::optional<double> _parse(ChampNombre *champ);
    void _snack(const QString &texte);

    QList<Emballage> _emballages;
    QString _echecEmballages; // the text said in their place, empty when they were read
    EnregistrerProduit _onSave;
    bool _saving = false;
    bool _focusDonne = false;

    ChampTexte *_designation;
    ChampNombre *_min;
    ChampNombre *_pv;
    ChampNombre *_pv1;
    ChampNombre *_pv2;
    ChampNombre *_pv3;
    QComboBox *_categorie;
    QComboBox *_emballage = nullptr;
    BusyButton *_creer;
};
