#pragma once

#include "core/widgets/dialog_cadre.h"

class AuthService;
class BusyButton;
class ChampTexte;
class QPushButton;

// The signed-in user's own change of password: the old one, the new one twice. A click
// outside closes it, even while the change runs; the change then still completes but
// its outcome is not shown. A refusal shows in a red snack bar and leaves the dialog
// open as it was.
class DialogChangerMotDePasse : public DialogCadre {
    Q_OBJECT
public:
    explicit DialogChangerMotDePasse(AuthService &auth, QWidget *parent = nullptr);

    // Opens a dialog that deletes itself once closed.
    static DialogChangerMotDePasse *ouvrir(AuthService &auth, QWidget *parent);

    bool enregistrement() const { return _enregistrement; }

signals:
    // The change went through; `message` is the service's.
    void motDePasseModifie(const QString &message);

private:
    bool _verifier();
    void _modifier();
    void _fermerApresTrace(bool accepte);
    void _setAfficher(bool afficher);
    void _setEnregistrement(bool enregistrement);
    QWidget *_hoteMessages();

    AuthService &_auth;
    ChampTexte *_ancien;
    ChampTexte *_nouveau;
    ChampTexte *_confirmation;
    QPushButton *_boutonAnnuler;
    BusyButton *_boutonModifier;
    bool _enregistrement = false;
};
