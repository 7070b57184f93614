#pragma once

#include "models/acces/utilisateur.h"
#include "models/caisse/caisse.h"
#include "services/base/resultat.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class ArbrePermissions;
class BusyButton;
class ChampTexte;
class Interrupteur;
class QComboBox;
class QLabel;
class QWidget;

// The sheet in which a user account is created or edited: name, login, role, the register
// of a cashier, the permission tree, the password and the active flag. It rises from the
// bottom of the window. Saving hands the account and the password typed (none when empty)
// to `onSave`; the sheet closes once the account is stored and otherwise stays open with
// the reason and what was typed.
class DialogUtilisateur : public QDialog {
    Q_OBJECT
public:
    // The account as loaded (empty for a new one), the form's values, the password typed.
    using Enregistrement = std::function<Resultat(const Utilisateur &, const Utilisateur &,
                                                  const std::optional<QString> &)>;

    // `gereDroits`: the editor may change roles and permissions (an administrator); else
    // the role and the tree are shown but fixed, and the account keeps its stored ones.
    DialogUtilisateur(const std::optional<Utilisateur> &utilisateur, const QList<Caisse> &caisses,
                      bool gereDroits, Enregistrement onSave, QWidget *parent = nullptr);

    void _sauvegarder();
    // The record the form describes: for an edit, the account as loaded with the user's
    // changes.
    Utilisateur _construire() const;

    ChampTexte *champNom() const { return _nom; }
    ChampTexte *champLogin() const { return _login; }
    ChampTexte *champMdp() const { return _mdp; }
    ChampTexte *champConfirmation() const { return _confirmation; }
    QComboBox *choixRole() const { return _role; }
    QComboBox *choixCaisse() const { return _caisse; }
    QWidget *blocCaisse() const { return _blocCaisse; }
    QString erreurCaisse() const;
    ArbrePermissions *arbre() const { return _arbre; }
    Interrupteur *actif() const { return _actif; }
    BusyButton *boutonEnregistrer() const { return _enregistrer; }
    QString message() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *construireFormulaire();
    void choisirRole(RoleUtilisateur role);
    void remplirCaisses();
    bool verifier();
    void placer();

    std::optional<Utilisateur> _utilisateur;
    QList<Caisse> _caisses;
    bool _gereDroits;
    Enregistrement _onSave;
    RoleUtilisateur _roleCourant;
    std::optional<int> _caisseId;

    ChampTexte *_nom = nullptr;
    ChampTexte *_login = nullptr;
    QComboBox *_role = nullptr;
    QWidget *_blocCaisse = nullptr;
    QComboBox *_caisse = nullptr;
    QLabel *_erreurCaisse = nullptr;
    ArbrePermissions *_arbre = nullptr;
    ChampTexte *_mdp = nullptr;
    ChampTexte *_confirmation = nullptr;
    Interrupteur *_actif = nullptr;
    QLabel *_message = nullptr;
    BusyButton *_enregistrer = nullptr;
    bool _place = false;
};
