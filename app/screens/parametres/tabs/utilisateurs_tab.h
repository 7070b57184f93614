#pragma once

#include "interactions_parametres.h"
#include "models/acces/utilisateur.h"
#include "models/caisse/caisse.h"
#include "services/base/resultat.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

// What the settings page hands the users tab; each answers the outcome and its message.
struct OperationsUtilisateurs {
    std::function<Resultat(const Utilisateur &, const Utilisateur &,
                           const std::optional<QString> &)>
        onSave;
    std::function<Resultat(int)> onSupprimer;
    std::function<Resultat(int, bool)> onToggleActif;
};

// The settings tab "Utilisateurs": the shop's accounts as cards under three counters,
// filtered by a search text; created and edited in the user sheet, deleted after a
// question, switched on and off from their card, each as the signed-in user's rights allow.
class UtilisateursTab : public QWidget {
    Q_OBJECT
public:
    UtilisateursTab(const AuthService &auth, const QList<Utilisateur> &utilisateurs,
                    const QList<Caisse> &caisses, OperationsUtilisateurs operations,
                    InteractionsParametres &interactions, QWidget *parent = nullptr);

    void setUtilisateurs(const QList<Utilisateur> &utilisateurs);
    void setCaisses(const QList<Caisse> &caisses) { _caisses = caisses; }

    void _ouvrirFormulaire(const std::optional<Utilisateur> &utilisateur = std::nullopt);
    void _confirmerSuppression(const Utilisateur &utilisateur);
    void _toggleActif(const Utilisateur &utilisateur, bool actif);
    QList<Utilisateur> _filtres() const;
    void setRecherche(const QString &texte);

    // "Jamais connecté", "En ligne", "Il y a 5 min", "Il y a 3h" or "5 mars".
    static QString _connexionLabel(const std::optional<QDateTime> &derniere,
                                   const QDateTime &maintenant);
    // The three counters' texts.
    QStringList compteurs() const;

    // The clock of the last-connection lines; tests replace it.
    std::function<QDateTime()> horloge;

private:
    void redessiner();
    QWidget *carte(const Utilisateur &u);

    const AuthService &_auth;
    QList<Utilisateur> _utilisateurs;
    QList<Caisse> _caisses;
    OperationsUtilisateurs _op;
    InteractionsParametres &_interactions;
    QString _recherche;
    QHBoxLayout *_pilules;
    QLineEdit *_champRecherche;
    QPushButton *_ajouter;
    QVBoxLayout *_liste;
};
