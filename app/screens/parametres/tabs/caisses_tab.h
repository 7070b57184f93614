#pragma once

#include "interactions_parametres.h"
#include "models/caisse/caisse.h"
#include "services/base/resultat.h"

#include <QList>
#include <QWidget>
#include <functional>

class AuthService;
class QVBoxLayout;

// The settings tab "Caisse de vente": the cash registers, created in one click under the
// next free name, renamed or switched off in a dialog, or switched on and off in the list.
class CaissesTab : public QWidget {
    Q_OBJECT
public:
    CaissesTab(const AuthService &auth, const QList<Caisse> &caisses,
               std::function<Resultat(const Caisse &, const Caisse &)> onSave,
               std::function<Resultat(int, bool)> onToggleActif,
               InteractionsParametres &interactions, QWidget *parent = nullptr);

    void setCaisses(const QList<Caisse> &caisses);

    void _creerCaisse();
    void _ouvrirFormulaire(const Caisse &caisse);
    void _toggleActif(const Caisse &caisse, bool actif);

    // "Caisse n" with the smallest n from 1 that no register listed bears.
    static QString nomNouvelleCaisse(const QList<Caisse> &caisses);

private:
    void redessiner();
    QWidget *ligne(const Caisse &caisse, bool peutModifier);

    const AuthService &_auth;
    QList<Caisse> _caisses;
    std::function<Resultat(const Caisse &, const Caisse &)> _onSave;
    std::function<Resultat(int, bool)> _onToggleActif;
    InteractionsParametres &_interactions;
    QWidget *_ajouter;
    QVBoxLayout *_liste;
};
