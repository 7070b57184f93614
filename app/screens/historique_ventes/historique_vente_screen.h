#pragma once

#include "models/ventes/ligne_historique.h"
#include "models/ventes/recu_vente_data.h"
#include "screens/dashboard/page_relisible.h"
#include "services_partages.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class ActionDocument;
class DetailVente;
class HistoriqueVentesModel;
class PanneauFlottant;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;

// "Historique de vente": the sales of a period with their customer, amount, mode, status
// and packaging delivered, filtered and totalled; the detail of one sale beside the list
// or floating above it, from which it is reprinted or cancelled; and the list's printout.
class HistoriqueVenteScreen : public QWidget, public PageRelisible {
    Q_OBJECT
public:
    explicit HistoriqueVenteScreen(const ServicesPartages &services, QWidget *parent = nullptr);
    ~HistoriqueVenteScreen() override;

    void _charger();
    // The sales read again, the search, the filters and the selected sale kept.
    void relire() override;
    void _chargerDetail(const LigneHistorique &vente);
    void _onClientChanged(const QString &texte);
    void _imprimerListe();
    void _reimprimer(const LigneHistorique &vente);
    void _annulerVente(const LigneHistorique &vente);
    void setPeriode(const QDate &du, const QDate &au);
    void setFenetreFlottante(bool flottante);
    double _totalPeriode() const;

    const QList<LigneHistorique> &ventes() const;
    const std::optional<LigneHistorique> &selection() const { return _selection; }
    int chargements() const { return _chargements; }

    // The dialogs, replaceable so that a test answers them.
    std::function<bool(const LigneHistorique &)> confirmer;
    // "apercu", "imprimer", or empty.
    std::function<QString(const LigneHistorique &)> choisirReimpression;
    std::function<void(const RecuVenteData &)> apercuRecu;
    std::function<void(const RecuVenteData &)> imprimerRecu;
    std::function<void(int venteId, const QStringList &avertissements)> montrerAvertissements;

    ActionDocument *document() const { return _document; }
    QTableView *table() const { return _table; }
    QLineEdit *champRecherche() const { return _recherche; }
    QComboBox *choixStatut() const { return _statut; }
    QComboBox *choixMode() const { return _mode; }
    QPushButton *boutonImprimer() const { return _imprimer; }
    QCheckBox *caseFlottante() const { return _flottante; }
    PanneauFlottant *cadreDetail() const { return _cadre; }
    DetailVente *detail() const { return _detail; }
    QLabel *messageVide() const { return _vide; }
    QLabel *piedCompte() const { return _compte; }
    QLabel *piedTotal() const { return _total; }
    const QString &dernierMessage() const { return _dernierMessage; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void afficherListe();
    void afficherDetail();
    void disposer();
    void majLargeurs();
    int largeurEmballages() const;
    void majPied();
    void choisirDate(bool debut);
    void snack(const QString &message, bool erreur);

    ServicesPartages _services;
    HistoriqueVentesModel *_model = nullptr;
    QList<LigneDetail> _lignesDetail; // The failures of the last reads of the list and of the
                                      // detail, empty when they answered.
    QString _echec;
    QString _echecDetail;

    QList<EmballageDetailVente> _emballagesDetail;
    std::optional<LigneHistorique> _selection;
    std::optional<int> _createur;
    bool _chargementDetail = false;
    bool _fenetreFlottante = false;
    QDateTime _debut;
    QDateTime _fin;
    QString _modeFiltre = QStringLiteral("tous");
    QString _statutFiltre = QStringLiteral("tous");
    int _chargements = 0;
    QString _dernierMessage;

    QTimer *_debounce = nullptr;
    ActionDocument *_document = nullptr;
    QPushButton *_du = nullptr;
    QPushButton *_au = nullptr;
    QLineEdit *_recherche = nullptr;
    QComboBox *_statut = nullptr;
    QComboBox *_mode = nullptr;
    QPushButton *_imprimer = nullptr;
    QCheckBox *_flottante = nullptr;
    QWidget *_zone = nullptr;
    QStackedWidget *_pile = nullptr;
    QTableView *_table = nullptr;
    QLabel *_vide = nullptr;
    DetailVente *_detail = nullptr;
    PanneauFlottant *_cadre = nullptr;
    QLabel *_compte = nullptr;
    QLabel *_periode = nullptr;
    QLabel *_libelleTotal = nullptr;
    QLabel *_total = nullptr;
    QWidget *_blanc = nullptr;
};
