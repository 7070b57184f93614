/*
 * Declares a widget that keeps a loaded list of Transfert records, an optional selected record and
 * a date range from `_debut` to `_fin`, with a floating or fixed detail. Public accessors hand out
 * its child widgets, its selection and its debounce timer. Three function members let the
 * confirmation question, the list preview and the date picker be swapped. The service, the auth
 * and the print settings come in through the constructor, and the private helpers rebuild the
 * list, the detail and the footer.
 */
#pragma once

#include "core/widgets/dialog_apercu_pdf.h"
#include "core/widgets/dialog_confirmation.h"
#include "models/transferts/transfert.h"
#include "transfert_commun.h"

#include <QDate>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class DetailTransfert;
class PanneauFlottant;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TransfertService;

// The notes of one direction ("envoi" or "reception") over a period: filtered, searched,
// inspected in a fixed or floating detail, previewed, reprinted, cancelled, and printed as a
// list.
class HistoriqueTransfertsTab : public QWidget {
    Q_OBJECT
public:
    // `service` and `auth` are kept as references, so both must outlive the tab. `impression` is
    // copied into a value member, and `sens` is copied as well.
    HistoriqueTransfertsTab(TransfertService &service, AuthService &auth,
                            const ImpressionTransfert &impression, const QString &sens,
                            QWidget *parent = nullptr);

    void _charger();
    void selectionner(int transfertId);
    void _confirmerAnnulation(const Transfert &transfert);
    void _imprimerListe();
    // The width of the detail: the list area's minus 32, between 340 and 440.
    int _largeurDetail() const;

    const QList<Transfert> &transferts() const { return _transferts; }
    const std::optional<Transfert> &selection() const { return _selection; }
    QDate debut() const { return _debut; }
    QDate fin() const { return _fin; }
    void setPeriode(const QDate &debut, const QDate &fin);
    void setFlottant(bool flottant);
    bool flottant() const { return _flottant; }

    QLineEdit *recherche() const { return _recherche; }
    QComboBox *choixNature() const { return _nature; }
    QComboBox *choixStatut() const { return _statut; }
    QPushButton *boutonImprimerListe() const { return _imprimerListeBouton; }
    QTableWidget *table() const { return _table; }
    QLabel *vide() const { return _vide; }
    QLabel *piedGauche() const { return _piedGauche; }
    QLabel *piedDroite() const { return _piedDroite; }
    DetailTransfert *detail() const { return _detail; }
    PanneauFlottant *cadreDetail() const { return _cadre; }
    QWidget *zoneListe() const { return _zoneListe; }
    // Unlike the other accessors, this returns a non-const reference, so a caller can start, stop
    // or fire the debounce timer itself.
    QTimer &minuterie() { return _debounce; }

    // The question, the preview of the list, the date picker; replaceable in tests.
    std::function<bool(const DialogConfirmation::Question &)> confirmer;
    std::function<void(DialogApercuPdf &)> ouvrirApercu;
    std::function<std::optional<QDate>(const QDate &courante)> choisirDate;

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    QWidget *construireFiltres();
    void afficherListe();
    void afficherDetail();
    void placerDetail();
    void majPied();
    void _snack(const QString &message, bool erreur = false);
    bool envoi() const;

    TransfertService &_service;
    AuthService &_auth;
    ImpressionTransfert _impression;
    QString _sens;

    QList<Transfert> _transferts;
    // Starts true, so the tab counts as loading until its first read finishes.
    bool _chargement = true;
    // Why the last load failed; empty once the list was read.
    QString _echecLecture;
    QDate _debut;
    QDate _fin;
    // Holds its own copy of a Transfert, not a pointer into `_transferts`, so rebuilding the list
    // does not invalidate it.
    std::optional<Transfert> _selection;
    bool _flottant = false;
    QTimer _debounce;

    QPushButton *_du;
    QPushButton *_au;
    QLineEdit *_recherche;
    QComboBox *_nature;
    QComboBox *_statut;
    QCheckBox *_flottantCase;
    QPushButton *_imprimerListeBouton;
    QWidget *_zoneListe;
    QStackedWidget *_pile;
    QTableWidget *_table;
    QLabel *_vide;
    PanneauFlottant *_cadre;
    DetailTransfert *_detail = nullptr;
    QLabel *_piedGauche;
    QLabel *_piedDroite;
};
