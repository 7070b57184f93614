#pragma once

#include "core/widgets/dialog_confirmation.h"
#include "models/stock/retrait_defectueux.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class PanneauFlottant;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class StockService;

// The journal of defective-goods withdrawals of a period: narrowed by status and product,
// one withdrawal shown with its lines beside the list or floating above it, and cancelled
// by the user who recorded it.
class JournalRetraitsTab : public QWidget {
    Q_OBJECT
public:
    // True once cancelled; on false the owner has already told the user why.
    using Annulation = std::function<bool(int retraitId)>;

    JournalRetraitsTab(StockService &service, std::optional<int> userId, Annulation onAnnuler,
                       QWidget *parent = nullptr);

    void _charger();
    void setPeriode(const QDate &debut, const QDate &fin);
    void setStatut(const QString &statut);
    void selectionner(int retraitId);
    void setFlottant(bool flottant);
    bool peutAnnuler(const RetraitDefectueux &r) const;
    void _confirmerAnnulation();

    const QList<RetraitDefectueux> &retraits() const { return _retraits; }
    std::optional<RetraitDefectueux> selection() const;
    double totalPertes() const;
    QLineEdit *recherche() const { return _recherche; }
    QTableWidget *liste() const { return _liste; }
    QPushButton *boutonAnnuler() const { return _annuler; }
    PanneauFlottant *detail() const { return _detail; }
    bool estFlottant() const { return _flottant; }

    // Replaceable so the tab can be driven without dialogs.
    std::function<bool(const DialogConfirmation::Question &)> confirmer;
    std::function<std::optional<QDate>(const QDate &courante)> choisirDate;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void construire();
    void majListe();
    void majDetail();
    void placerDetail();
    void choisirJour(bool debut);

    StockService &_service;
    std::optional<int> _userId;
    Annulation _onAnnuler;
    QList<RetraitDefectueux> _retraits;
    QString _echec; // the last read's failure, empty when it answered
    QDate _debut;
    QDate _fin;
    QString _statut = QStringLiteral("tous");
    std::optional<int> _selection;
    bool _flottant = false;

    QPushButton *_du = nullptr;
    QPushButton *_au = nullptr;
    QLineEdit *_recherche = nullptr;
    QTimer *_minuterie = nullptr;
    QComboBox *_statutCombo = nullptr;
    QCheckBox *_caseFlottant = nullptr;
    QTableWidget *_liste = nullptr;
    QWidget *_corps = nullptr;
    PanneauFlottant *_detail = nullptr;
    QLabel *_entete = nullptr;
    QLabel *_agent = nullptr;
    QTableWidget *_lignes = nullptr;
    QLabel *_perte = nullptr;
    QLabel *_etat = nullptr;
    QPushButton *_annuler = nullptr;
    QLabel *_vide = nullptr;
    QLabel *_pied = nullptr;
    QLabel *_pertes = nullptr;
};
