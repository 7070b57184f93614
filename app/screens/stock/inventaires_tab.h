#pragma once

#include "models/stock/stock_inventaire.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class ActionDocument;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The "Inventaire" tab: the recent inventories as cards with their progress and the
// actions that fit their state, the counted lines of a closed one, and its report. The
// actions are the stock screen's, which reloads and hands the tab its new list.
class InventairesTab : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onCreer;
        std::function<void(const StockInventaire &)> onSaisir;
        std::function<void(const StockInventaire &)> onCloturer;
        std::function<void(const StockInventaire &)> onAnnuler;
    };

    explicit InventairesTab(Actions actions, QWidget *parent = nullptr);

    // `echec`: the failure of their read, empty when it answered.
    void setInventaires(const QList<StockInventaire> &inventaires, const QString &echec);
    void _voirDetail(const StockInventaire &inventaire);
    void _exporterPdf(const StockInventaire &inventaire);
    ActionDocument *document() const { return _document; }
    // Replaceable so the tab can be driven without showing the detail.
    std::function<void(QDialog &)> montrer;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *carte(const StockInventaire &inventaire);
    void redessiner();

    Actions _actions;
    QList<StockInventaire> _inventaires;
    QString _echec;
    ActionDocument *_document;
    QLabel *_nombre = nullptr;
    QLabel *_badge = nullptr;
    QPushButton *_nouveau = nullptr;
    QVBoxLayout *_cartes = nullptr;
    // The open inventory's card, whose buttons the detail sheet leaves in reach.
    QPointer<QWidget> _carteEnCours;
    bool _etroit = false;
};
