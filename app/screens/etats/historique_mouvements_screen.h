#pragma once

#include "screens/dashboard/page_relisible.h"
#include "services/comptes/historique_mouvements_service.h"
#include "services_partages.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class ActionDocument;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;
class TableListe;

// "Historique des mouvements client": a searchable list of account customers on the left;
// on the right the chosen customer's sales, payments and drink returns over a period, with
// the totals, the balance and deposit, the packaging held and the printout.
class HistoriqueMouvementsScreen : public QWidget, public PageRelisible {
    Q_OBJECT
public:
    explicit HistoriqueMouvementsScreen(const ServicesPartages &services,
                                        QWidget *parent = nullptr);

    void _chargerClients();
    void _chargerMouvements();
    // The customers and the selected one's movements read again, the search, the period and
    // the selection kept.
    void relire() override;
    void _selectionnerClient(const ClientSolde &client);
    void _imprimerMouvements();
    void _afficherEmballagesDus();
    void setPeriode(const QDate &debut, const QDate &fin);
    void setTypeFiltre(const QString &type);

    double _totalCommande() const;
    double _totalVerse() const;
    const QList<ClientSolde> &clients() const { return _clients; }
    const QList<MouvementClient> &mouvements() const { return _mouvements; }
    const std::optional<ClientSolde> &clientSelectionne() const { return _clientSelectionne; }
    // Whether the selected customer's balance and deposit come from the last read of the
    // customer list (it answered and held the customer).
    bool soldeLu() const { return _soldeLu; }

    QLineEdit *champRecherche() const { return _recherche; }
    QTableWidget *tableClients() const { return _tableClients; }
    TableListe *tableMouvements() const { return _tableMouvements; }
    QPushButton *boutonImprimer() const { return _imprimer; }
    QLabel *messageMouvements() const { return _messageMouvements; }
    QPushButton *chipArdoise() const { return _ardoise; }
    QPushButton *chipConsigne() const { return _consigne; }
    QLabel *pied() const { return _nbMouvements; }
    ActionDocument *document() const { return _document; }
    // The packaging-owed dialog, replaceable so that a test reads what it would show.
    // `echec`: the failure of the list's read, empty when it answered.
    std::function<void(const QString &titre, const QList<EmballageDuClient> &,
                       const QString &echec)>
        montrerEmballages;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *construirePanneauClients();
    QWidget *construirePanneauMouvements();
    void afficherClients();
    void afficherMouvements();
    void afficherInfoClient();
    void choisirDate(bool debut);
    void dialogEmballages(const QString &titre, const QList<EmballageDuClient> &liste,
                          const QString &echec);

    ServicesPartages _services;
    HistoriqueMouvementsService *_service = nullptr;
    QList<ClientSolde> _clients;
    QList<MouvementClient> _mouvements;
    // The failures of the last reads of each list, empty when they answered.
    QString _echecClients;
    QString _echecMouvements;
    std::optional<ClientSolde> _clientSelectionne;
    bool _soldeLu = false;
    QDateTime _debut;
    QDateTime _fin;
    QString _typeFiltre = QStringLiteral("tous");

    QTimer *_debounce = nullptr;
    QWidget *_panneauClients = nullptr;
    QLineEdit *_recherche = nullptr;
    QTableWidget *_tableClients = nullptr;
    QLabel *_aucunClient = nullptr;
    QPushButton *_du = nullptr;
    QPushButton *_au = nullptr;
    QComboBox *_type = nullptr;
    QPushButton *_imprimer = nullptr;
    QWidget *_infoClient = nullptr;
    QLabel *_nomClient = nullptr;
    QPushButton *_ardoise = nullptr;
    QPushButton *_consigne = nullptr;
    QStackedWidget *_pile = nullptr;
    QLabel *_messageMouvements = nullptr;
    TableListe *_tableMouvements = nullptr;
    QLabel *_nbMouvements = nullptr;
    QLabel *_totalCommandeLabel = nullptr;
    QLabel *_totalVerseLabel = nullptr;
    ActionDocument *_document = nullptr;
};
