#pragma once

#include "core/theme/app_theme.h"
#include "models/parametres/config_cave.h"
#include "models/stock/stock_mouvement.h"
#include "models/stock/stock_produit.h"
#include "screens/stock/mouvements_pdf.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class ActionDocument;
class FiltreChip;
class ParametresService;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class StockService;

// The "Mouvements" tab: the stock journal, newest first (at most 1 000 rows), narrowed by
// period, product and type, counted by type in its footer, and printed or saved as
// "MOUVEMENTS DE STOCK".
class MouvementsTab : public QWidget {
    Q_OBJECT
public:
    MouvementsTab(StockService &service, ParametresService &parametres,
                  const QList<StockProduit> &produits, QWidget *parent = nullptr);

    // The stock screen's reload: only the product list changes.
    void setProduits(const QList<StockProduit> &produits);

    void _charger();
    // Reads the journal again when it was read (it is first read when shown).
    void relire();
    void _resetFiltres();
    void setPeriode(std::optional<QDate> du, std::optional<QDate> au);
    void setProduit(std::optional<int> produitId);
    // The chip's key; tapping the selected one (or "Tout", none) shows every type.
    void toucherType(const std::optional<QString> &type);
    void _pickDate(bool debut);
    void _imprimerListe();
    void _exporterPdf();
    // The shop's page format unless `format` is given; landscape unless the preview asks.
    QByteArray _genererPdf(const ConfigCave &cave, const QString &format = QString(),
                           bool paysage = true) const;

    const QList<StockMouvement> &mouvements() const { return _mouvements; }
    int _nbEntrees() const;
    int _nbSorties() const;
    int _nbDefectueux() const;
    int _nbInventaires() const;
    // The count of each kind of movement, each in its colour in the theme `t`.
    QString textePied(const AppTheme &t = AppTheme::current()) const;
    ActionDocument *document() const { return _document; }
    // Replaceable so the tab can be driven without dialogs.
    std::function<std::optional<QDate>(const QDate &courante, const QDate &max)> choisirDate;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void construire();
    // What the printout shows, copied from the list and filters on screen.
    MouvementsPdfArgs _argsPdf(const ConfigCave &cave) const;
    void majFiltres();
    void majListe();
    int compter(const QString &type) const;

    StockService &_service;
    ParametresService &_parametres;
    QList<StockProduit> _produits;
    QList<StockMouvement> _mouvements;
    QString _echec; // the last read's failure, empty when it answered
    bool _charge = false;
    std::optional<QDate> _du;
    std::optional<QDate> _au;
    std::optional<int> _produitId;
    // The chosen product's name as last read, kept when the products' read fails.
    QString _produitNom;
    std::optional<QString> _type;

    ActionDocument *_document;
    QPushButton *_chipDu = nullptr;
    QPushButton *_chipAu = nullptr;
    QComboBox *_produit = nullptr;
    QPushButton *_reset = nullptr;
    QPushButton *_exporter = nullptr;
    QPushButton *_imprimer = nullptr;
    QList<FiltreChip *> _chips;
    QStackedWidget *_corps = nullptr;
    QTableWidget *_liste = nullptr;
    QLabel *_pied = nullptr;
    QLabel *_vide = nullptr;
};
