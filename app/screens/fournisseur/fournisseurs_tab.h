#pragma once

#include "core/widgets/dialog_confirmation.h"
#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/fournisseur_transaction.h"
#include "models/fournisseurs/lignes_appro.h"
#include "models/fournisseurs/saisie_fournisseur.h"
#include "models/stock/emballage.h"
#include "services/base/reponse.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class DetailFournisseur;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// What the accounts tab asks of the supplier page, which saves and, on success, reloads
// every tab.
struct RappelsFournisseurs {
    std::function<std::optional<int>(const SaisieFournisseur &)> onSave;
    std::function<bool(int fournisseurId, const QString &type, double montant, const QString &motif,
                       const QList<RetourVide> &retours)>
        onTransaction;
    std::function<bool(int fournisseurId)> onSupprimer;
    std::function<Reponse<QList<FournisseurTransaction>>(int fournisseurId)> historique;
    // Why the last save failed, as the service tells it (empty when it has nothing to say).
    std::function<QString()> raisonEchec;
};

// "Compte Fournisseur": the active suppliers with a search and two counters, and the
// selected supplier's account. It owns no data: it shows what the page hands it and
// passes every change to the page.
class FournisseursTab : public QWidget {
    Q_OBJECT
public:
    FournisseursTab(const AuthService &auth, RappelsFournisseurs rappels,
                    QWidget *parent = nullptr);

    // The page's lists after each load; the selection and search stay while the selected
    // supplier is still listed.
    // `echec`, `echecEmballages`: the failures of the suppliers' and the packaging types'
    // reads, empty when they answered.
    void setDonnees(const QList<Fournisseur> &fournisseurs, const QList<Emballage> &emballages,
                    const QString &echec, const QString &echecEmballages);

    std::optional<Fournisseur> _selected() const;
    QList<Fournisseur> _filtres() const;
    void selectionner(std::optional<int> id);
    void _ouvrirFormFournisseur(const std::optional<Fournisseur> &fournisseur);

    QLineEdit *recherche() const { return _recherche; }
    QListWidget *liste() const { return _liste; }
    QLabel *compteur() const { return _compteur; }
    QLabel *compteurDebit() const { return _compteurDebit; }
    QPushButton *boutonNouveau() const { return _nouveau; }
    DetailFournisseur *detail() const { return _detail; }

    // Runs a dialog and answers its result; asks a yes-or-no question. Replaceable so the
    // tab can be driven without them.
    std::function<int(QDialog &)> executer;
    std::function<bool(const DialogConfirmation::Question &)> confirmer;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *construireListe();
    void majListe();
    void majDetail();
    void majDisposition();

    const AuthService &_auth;
    RappelsFournisseurs _rappels;
    QList<Fournisseur> _fournisseurs;
    QString _echec;
    QList<Emballage> _emballages;
    QString _echecEmballages;
    std::optional<int> _selectedId;
    QString _texteRecherche;

    QWidget *_panneauListe = nullptr;
    QFrame *_separateur = nullptr;
    QWidget *_cote = nullptr;
    QWidget *_barreRetour = nullptr;
    QLabel *_nomRetour = nullptr;
    QStackedWidget *_pileDetail = nullptr;
    QWidget *_aucuneSelection = nullptr;
    DetailFournisseur *_detail = nullptr;
    QLineEdit *_recherche = nullptr;
    QPushButton *_nouveau = nullptr;
    QLabel *_compteur = nullptr;
    QLabel *_compteurDebit = nullptr;
    QHBoxLayout *_compteurs = nullptr;
    QListWidget *_liste = nullptr;
    QLabel *_aucun = nullptr;
};
