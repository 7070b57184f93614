#pragma once

#include "core/widgets/dialog_cadre.h"

#include <optional>

class AuthService;
class ChampTexte;
class QLabel;
class QPushButton;

// Asks for a super administrator's login and password before a restore; accepted only
// once AuthService has recognised them, and then names that account (compteVerifie), which
// the restore checks again as stored. A refusal keeps the dialog open with both fields as
// typed, so the user can try again or cancel.
class DialogRestaurationSuperAdmin : public DialogCadre {
    Q_OBJECT
public:
    explicit DialogRestaurationSuperAdmin(AuthService &auth, QWidget *parent = nullptr);

    std::optional<int> compteVerifie() const { return _compte; }

private:
    void _valider();

    AuthService &_auth;
    ChampTexte *_login;
    ChampTexte *_motDePasse;
    QLabel *_erreur;
    QPushButton *_boutonValider;
    bool _verification = false;
    std::optional<int> _compte;
};
