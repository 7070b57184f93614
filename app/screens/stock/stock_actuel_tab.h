#pragma once

#include "core/widgets/action_document.h"
#include "core/widgets/dialog_confirmation.h"
#include "ligne_edition_produit.h"
#include "models/stock/emballage.h"
#include "models/stock/stock_produit.h"
#include "produits_stock_filtre.h"
#include "saisie_produit.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class ParametresService;
class EnteteCases;
class FiltreChip;
class ProduitsStockDelegate;
class ProduitsStockModel;
class QComboBox;
class QFrame;
class EtatVide;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// What the current stock tab asks of the stock screen, which carries out every change
// and then hands the tab fresh lists.
struct RappelsStockActuel {
    EnregistrerProduit onSave;
    std::function<void(const StockProduit &)> onDefectueux;
    // Asks its own confirmation. `parSelection`: one product of the selection mode's bulk
    // deactivation, which has a right of its own.
    std::function<void(const StockProduit &, bool parSelection)> onSupprimer;
    std::function<void(int id, bool valeur)> onToggleDecouvert;
    std::function<void(bool valeur)> onTousDecouvert;
};

// The "Stock" tab: the active products with their alerts, filter chips, category and name
// filters, the sell-short switches, the row editor (with the super administrator's stock
// correction), bulk deactivation, the new product form and the printed list.
class StockActuelTab : public QWidget {
    Q_OBJECT
public:
    StockActuelTab(AuthService &auth, ParametresService &parametres, RappelsStockActuel rappels,
                   QWidget *parent = nullptr);
    ~StockActuelTab() override;

    // A reload: filters, search, selection and the open editor stay.
    // `echec`, `echecEmballages`: the failures of the products' and the packaging types'
    // reads, empty when they answered.
    void setDonnees(const QList<StockProduit> &produits, const QList<Emballage> &emballages,
                    const QString &echec, const QString &echecEmballages);

    QList<StockProduit> _filtres() const;
    bool _tousDecouvert() const;
    void _toggleSelection(int id, bool selectionne);
    void _toggleModeSelection();
    void _confirmerSupprimerSelection();
    void _supprimerSelection();
    void _ouvrirNouveauProduit();
    void _startEditing(const StockProduit &produit);
    void _cancelEditing();
    void _saveEditing(int id);
    void _imprimerListe();

    const QList<int> &selection() const { return _selection; }
    bool modeSelection() const { return _modeSelection; }
    std::optional<int> editingId() const;
    LigneEditionProduit *edition() const { return _edition; }
    QTableView *table() const { return _table; }
    ProduitsStockFiltre *filtre() const { return _filtre; }
    void setCriteres(const ProduitsStockFiltre::Criteres &criteres);

    // The dialogs the tab asks; replaceable so the tab can be driven without them.
    // "Traçable" answers true, "Directe" false, a dialog closed without a choice none.
    std::function<std::optional<bool>()> demanderTracabilite;
    std::function<bool(const DialogConfirmation::Question &)> confirmer;
    // Previews and prints the list (its dialogs are replaceable too).
    ActionDocument &document() const { return *_document; }

signals:
    // A product's row was opened for editing or closed: editingId() changed.
    void editionChangee();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *construireBarre();
    QWidget *construireBarreSelection();
    void construireTable();
    // Redraws everything that depends on the lists, the filters or the rights.
    void majVue();
    void majChips();
    void majEntete();
    void majLargeurs();
    void placerEdition();
    void retirerEdition();
    void appliquerCriteres();
    QString criteres() const;

    AuthService &_auth;
    ParametresService &_parametres;
    RappelsStockActuel _rappels;
    QList<Emballage> _emballages;
    QString _echec;
    QString _echecEmballages;
    EtatVide *_etatVide = nullptr;
    QList<int> _selection;
    bool _modeSelection = false;
    QPointer<LigneEditionProduit> _edition;
    QPersistentModelIndex _ligneEdition;

    ProduitsStockModel *_model;
    ProduitsStockFiltre *_filtre;
    ProduitsStockDelegate *_delegate;
    EnteteCases *_entete;
    QTableView *_table = nullptr;
    QLineEdit *_recherche = nullptr;
    QComboBox *_categorie = nullptr;
    FiltreChip *_chipAlerte = nullptr;
    FiltreChip *_chipRupture = nullptr;
    FiltreChip *_chipEnStock = nullptr;
    QLabel *_nbBoissons = nullptr;
    QPushButton *_nouveau = nullptr;
    QPushButton *_imprimer = nullptr;
    QPushButton *_boutonSelection = nullptr;
    QFrame *_barreSelection = nullptr;
    QLabel *_nbSelection = nullptr;
    QPushButton *_toutSelectionner = nullptr;
    QPushButton *_supprimerSelectionBouton = nullptr;
    ActionDocument *_document;
};
