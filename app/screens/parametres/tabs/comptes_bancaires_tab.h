#pragma once

#include "interactions_parametres.h"
#include "models/caisse/banque.h"
#include "models/caisse/compte_bancaire.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"

#include <QList>
#include <QSet>
#include <QWidget>
#include <functional>

class QVBoxLayout;
class QLabel;

// The bank operations of the settings, handed down by the settings page.
struct OperationsBanques {
    std::function<Reponse<QList<Banque>>()> getBanques;
    std::function<Reponse<QList<CompteBancaire>>()> getComptesBancaires;
    std::function<Resultat(const Banque &, const Banque &)> onSauvegarderBanque;
    std::function<Resultat(int)> onSupprimerBanque;
    std::function<Resultat(const CompteBancaire &, const CompteBancaire &)> onSauvegarderCompte;
    std::function<Resultat(int)> onSupprimerCompte;
};

// The shop's banks, each folding out its accounts: create, rename and delete banks,
// create, edit and delete accounts. Everything saved from here is stored as active.
class ComptesBancairesTab : public QWidget {
    Q_OBJECT
public:
    ComptesBancairesTab(OperationsBanques operations, InteractionsParametres &interactions,
                        QWidget *parent = nullptr);

    // Reads both lists again and redraws.
    void _chargerBanques();
    // Bank absent: a new one.
    void _showBanqueDialog(const std::optional<Banque> &banque = std::nullopt);
    void _showCompteDialog(int banqueId,
                           const std::optional<CompteBancaire> &compte = std::nullopt);
    void _supprimerBanque(const Banque &banque);
    void _supprimerCompte(const CompteBancaire &compte);
    void basculer(int banqueId);

    const QList<Banque> &banques() const { return _banques; }
    const QList<CompteBancaire> &comptes() const { return _comptes; }
    const QSet<int> &banquesOuvertes() const { return _banquesOuvertes; }
    QList<CompteBancaire> comptesDe(int banqueId) const;

signals:
    // The number of banks changed (the sub-tab's label shows it).
    void nombreBanquesChange(int nombre);

private:
    void redessiner();
    QWidget *carteBanque(const Banque &banque);
    QWidget *ligneCompte(const CompteBancaire &compte);
    void message(bool succes, const QString &texte);

    OperationsBanques _op;
    InteractionsParametres &_interactions;
    QList<Banque> _banques;
    QList<CompteBancaire> _comptes;
    QSet<int> _banquesOuvertes;
    // The failure of the last read of both lists, empty when they answered.
    QString _echec;
    QLabel *_entete;
    QVBoxLayout *_liste;
};
