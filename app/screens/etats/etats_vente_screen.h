#pragma once

#include "services/ventes/etats_vente_service.h"
#include "services_partages.h"

#include <QDate>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;
class TableListe;

// "Les Etats — Vente": the four sales-state reports, one per tab. A tab loads when it is
// selected; the two dated ones reload with "Actualiser".
class EtatsVenteScreen : public QWidget {
    Q_OBJECT
public:
    explicit EtatsVenteScreen(const ServicesPartages &services, QWidget *parent = nullptr);

    void _chargerTab(int index);
    void _charger1();
    void _charger2();
    void _charger3();
    void _charger4();
    // The period of the sales tab (0) or of the expenses tab (2); nothing reloads.
    void setPeriode(int onglet, const QDate &debut, const QDate &fin);

    QTabWidget *onglets() const { return _tab; }
    TableListe *tableVentes() const { return _ventes.table; }
    TableListe *tableCreances() const { return _creances.table; }
    TableListe *tableDepenses() const { return _depenses.table; }
    TableListe *tableCompte() const { return _compte.table; }
    TableListe *tableAffinite() const { return _affinite.table; }
    QLabel *videVentes() const { return _ventes.vide; }
    // How many times each tab was loaded.
    int chargements(int onglet) const { return _chargements[onglet]; }

    // Mode keys to labels ("especes" -> "Especes").
    static QString libelleMode(const QString &mode);
    // "3", "2.5".
    static QString quantite(double q);

private:
    // A report's table, or its empty text in its place.
    struct Liste {
        QStackedWidget *pile = nullptr;
        QLabel *vide = nullptr;
        QString texteVide;
        TableListe *table = nullptr;
        // `echec`: the failure of the report's read, empty when it answered.
        void afficher(bool vide, const QString &echec);
    };
    Liste liste(const QStringList &entetes, const QList<Qt::Alignment> &alignements,
                const QList<int> &largeurs, const QString &vide);
    QWidget *filtresDate(int onglet, QPushButton *&du, QPushButton *&au);
    QWidget *barreActualiser(const QString &texte, void (EtatsVenteScreen::*charger)());
    void majDates();
    void remplirEmballages(const Liste &l, const QList<EtatEmballageClient> &detenteurs);

    ServicesPartages _services;
    EtatsVenteService *_service = nullptr;
    QTabWidget *_tab = nullptr;
    QDate _debut1, _fin1, _debut3, _fin3;
    QPushButton *_du1 = nullptr;
    QPushButton *_au1 = nullptr;
    QPushButton *_du3 = nullptr;
    QPushButton *_au3 = nullptr;
    Liste _ventes, _creances, _depenses, _compte, _affinite;
    int _chargements[4] = {0, 0, 0, 0};
};
