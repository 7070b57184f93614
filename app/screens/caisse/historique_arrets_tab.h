#pragma once

#include "core/widgets/action_document.h"
#include "core/widgets/dialog_confirmation.h"
#include "models/caisse/arret_historique.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class CaisseService;
class DialogDetailArret;
class ParametresService;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// "Historique": the stored closings of every register over a period, narrowed to an agent;
// columns that do not fit can be hidden (remembered for this workstation's user); a closing
// opens in full, is reprinted, and the newest one of its register can be cancelled.
class HistoriqueArretsTab : public QWidget {
    Q_OBJECT
public:
    // The columns of the table, in order; the optional ones carry their key.
    enum Colonne {
        ColDate,
        ColNet,
        ColCaisseTotal,
        ColEcart,
        ColEspeces,
        ColMobile,
        ColCarte,
        ColVirement,
        ColCheque,
        ColEspace,
        ColAgent,
        ColCaisse,
        ColChevron,
        NbColonnes
    };
    static constexpr auto kCleColonnes = "historique_arrets_colonnes_masquees";

    HistoriqueArretsTab(CaisseService &service, ParametresService &parametres, AuthService &auth,
                        QWidget *parent = nullptr);

    void _charger();
    void _chargerColonnesMasquees();
    void _onAgentChanged(const QString &texte);
    void _setColonneVisible(const QString &cle, bool visible);
    void _showGestionColonnes();
    int _tableWidth() const;
    // The narrowest width of a column that cuts neither its header nor its cells, at most its
    // natural width.
    int _largeurContenu(int colonne) const;
    bool _estDernierActif(const ArretHistorique &arret) const;
    void _ouvrirDetail(const ArretHistorique &arret);
    void _confirmerAnnulation(const ArretHistorique &arret);
    void _imprimerListe();
    void _imprimerArretHistorique(const ArretHistorique &arret);
    void setPeriode(const QDate &du, const QDate &au);

    const QList<ArretHistorique> &arrets() const { return _arrets; }
    const QStringList &colonnesMasquees() const { return _colonnesMasquees; }
    QTableWidget *table() const { return _table; }
    QTableWidget *pied() const { return _pied; }
    QLineEdit *agent() const { return _agentCtrl; }
    QTimer &debounce() { return _debounce; }
    ActionDocument &document() { return _document; }

    // Replaceable so the tab can be driven without the dialogs' own event loops.
    std::function<void(DialogDetailArret &)> ouvrirDialogDetail;
    std::function<bool(const DialogConfirmation::Question &)> confirmer;
    std::function<std::optional<QDate>(const QDate &courante)> choisirDate;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_buildFiltres();
    void remplir();
    void appliquerColonnes();
    static QString cleColonne(int colonne);

    CaisseService &_service;
    ParametresService &_parametres;
    AuthService &_auth;
    ActionDocument _document;
    QList<ArretHistorique> _arrets;
    QString _echec; // the last read's failure, empty when it answered

    bool _chargement = false;
    QDateTime _dateDebut;
    QDateTime _dateFin;
    QLineEdit *_agentCtrl;
    QTimer _debounce;
    QStringList _colonnesMasquees;
    QPushButton *_du;
    QPushButton *_au;
    QPushButton *_imprimerBouton;
    QStackedWidget *_pile;
    QTableWidget *_table;
    QTableWidget *_pied;
    QLabel *_vide;
};
