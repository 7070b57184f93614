#pragma once

#include "models/ventes/stat_emballage_vendu.h"
#include "models/ventes/stat_produit.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;

// "Rapport": the period's best-selling drinks and the packaging sold, each ranked with its
// share of its table's total. It reads nothing: the statistics screen hands it its lists.
class TopProduitsTab : public QWidget {
    Q_OBJECT
public:
    explicit TopProduitsTab(QWidget *parent = nullptr);

    // `echec`: the failure of the load's reads, empty when they answered.
    void setDonnees(const QList<StatProduit> &produits, const QList<StatEmballageVendu> &emballages,
                    const QString &echec, bool loading);

    // The colour of a drink category, lower-cased before it is compared.
    static QColor _couleurCat(const QString &categorie);
    // "12", "2.5".
    static QString _fmtQte(double quantite);
    // "42.7 %": the share of `montant` in `total`, 0 when the total is not above 0.
    static QString part(double montant, double total);

    // 0 busy, 1 empty, 2 the tables.
    int etat() const;
    QWidget *contenu() const;

private:
    void reconstruire();

    QList<StatProduit> _produits;
    QList<StatEmballageVendu> _emballages;
    bool _loading = false;
    QString _echec;

    QStackedWidget *_pile;
    QLabel *_vide;
    QScrollArea *_defile;
};
