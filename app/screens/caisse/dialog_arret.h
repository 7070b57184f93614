#pragma once

#include "arret_snapshot.h"
#include "core/widgets/dialog_cadre.h"
#include "models/caisse/caisse_arret_data.h"

#include <QList>
#include <functional>
#include <optional>

class AuthService;
class BusyButton;
class CaisseService;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The counting of a closing: the system figures of the period, what the drawer and the other
// channels hold per mode with the gap to what the system expects, and the notes. Confirming
// stores the closing; on success the dialog closes and keeps what was confirmed
// (snapshot()), on failure it stays open with what was typed.
class DialogArret : public DialogCadre {
    Q_OBJECT
public:
    DialogArret(const CaisseArretData &data, CaisseService &service, AuthService &auth,
                int caisseId, const QString &caisseNom, QWidget *parent = nullptr);

    void _confirmer();
    // The closing as stored; none until a save succeeded.
    const std::optional<ArretSnapshot> &snapshot() const { return _snapshot; }

    // Told after a stored closing, before the dialog closes (the cloud backup's notice).
    std::function<void()> apresEnregistrement;

    double _cntEsp() const;
    double _cntMob() const;
    double _cntCar() const;
    double _cntChq() const;

private:
    struct Champ {
        QLineEdit *edit;
        QLabel *ecart;
        double attendu;
    };
    QWidget *_champComptage(const QString &cle, const QString &libelle, double attendu);
    void majEcart(const Champ &c);

    CaisseArretData _data;
    CaisseService &_service;
    AuthService &_auth;
    int _caisseId;
    QString _caisseNom;
    QList<Champ> _champs;
    QPlainTextEdit *_notes;
    QPushButton *_annuler;
    BusyButton *_enregistrer;
    std::optional<ArretSnapshot> _snapshot;
};
