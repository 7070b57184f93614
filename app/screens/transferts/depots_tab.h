#pragma once

#include "core/widgets/dialog_confirmation.h"
#include "models/transferts/depot.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TransfertService;

// The depots and cellars that stock is sent to or received from: searched, created, edited,
// deactivated (they leave the transfer forms, their notes stay) and reactivated.
class DepotsTab : public QWidget {
    Q_OBJECT
public:
    DepotsTab(TransfertService &service, AuthService &auth, QWidget *parent = nullptr);

    void _charger();
    // The depots as shown: deactivated ones only when asked for, narrowed by the search on
    // name, town and person in charge.
    QList<Depot> _filtres() const;
    void _ouvrirFormulaire(const std::optional<Depot> &depot = std::nullopt);
    void _basculerActif(const Depot &depot);

    const QList<Depot> &depots() const { return _depots; }
    QLineEdit *recherche() const { return _recherche; }
    QCheckBox *afficherInactifs() const { return _afficherInactifs; }
    QPushButton *boutonNouveau() const { return _nouveau; }
    QLabel *pied() const { return _pied; }
    QWidget *liste() const { return _liste; }

    // The question and the dialog the tab opens; replaceable to drive it without them.
    std::function<bool(const DialogConfirmation::Question &)> confirmer;
    std::function<int(QDialog &)> executer;

private:
    void afficher();
    void _snack(const QString &message, bool erreur = false);
    QWidget *ligne(const Depot &d, int position);

    TransfertService &_service;
    AuthService &_auth;
    QList<Depot> _depots;
    bool _loading = true;
    // Why the last load failed; empty once the list was read.
    QString _echecLecture;

    QLineEdit *_recherche;
    QCheckBox *_afficherInactifs;
    QPushButton *_nouveau;
    QStackedWidget *_zone;
    QWidget *_liste;
    QVBoxLayout *_lignes;
    QLabel *_vide;
    QLabel *_pied;
};
