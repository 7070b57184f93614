#pragma once

#include "core/widgets/dialog_confirmation.h"
#include "screens/clients/comptes_table_model.h"
#include "services/base/resultat.h"

#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class ComptesDelegate;
class QDialog;
class DispositionBarre;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

// What the customer and the partner account lists share: the title band, the search, the
// count and "Nouveau client", the table with its totals row, the row menu (edit, delete),
// and the messages. Each kind adds its own filters and print buttons and says how its
// accounts are read, edited and removed. Every change is checked against the right to
// manage the accounts again before it runs, whatever the menu showed.
class ComptesScreen : public QWidget {
    Q_OBJECT
public:
    ~ComptesScreen() override;

    // Answers the deletion question; replaceable so tests can answer it.
    std::function<bool(const DialogConfirmation::Question &)> confirmer;
    // Runs an edit dialog (true: saved) and the print question ("apercu", "imprimer" or
    // empty); replaceable so tests can drive them.
    std::function<bool(QDialog &)> executer;
    std::function<QString(const QString &titre, const QString &texte)> choisirImpression;

    ComptesTableModel *model() const { return _model; }
    QTableView *table() const { return _table; }
    void setRecherche(const QString &texte);
    QString compteur() const;
    // The row menu's two entries, for the row of an account id.
    void modifier(int id);
    void supprimer(int id);
    void nouveau();
    void charger(bool silencieux = true);

protected:
    ComptesScreen(AuthService *auth, bool avecType, const QString &titre, const QString &aucun,
                  QWidget *parent);
    // Builds the view; the subclass calls it once its own members are ready.
    void construire();

    // Reads the accounts; the read's failure text, empty when it answered.
    virtual QString lire(QList<LigneCompteEcran> &comptes, QList<Emballage> &emballages) = 0;
    // Opens the edit dialog (no id: a new account); true when it saved.
    virtual bool editer(std::optional<int> id) = 0;
    virtual Resultat retirer(int id) = 0;
    // The kind's own controls: filters join the search, print buttons the right group.
    virtual void ajouterFiltres(DispositionBarre *) {}
    virtual void ajouterImpressions(DispositionBarre *) {}
    virtual QString typeFiltre() const { return QStringLiteral("tous"); }
    // The filtered list changed: the print buttons follow it.
    virtual void filtreApplique(bool vide) { Q_UNUSED(vide); }

    void appliquerFiltre();
    void snack(const QString &message, bool erreur = false);
    QList<int> idsFiltres() const;

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool autorise();
    void menu(const QPoint &global, int row);
    void ajusterColonnes();
    void majVue();

    AuthService *_auth;
    QString _aucun;
    QString _titre;
    bool _chargement = true;
    QString _echec; // the last load's failure, empty when it answered
    ComptesTableModel *_model;
    ComptesDelegate *_delegate;
    QLineEdit *_recherche = nullptr;
    QLabel *_compteur = nullptr;
    QPushButton *_nouveau = nullptr;
    QStackedWidget *_pile = nullptr;
    QTableView *_table = nullptr;
    QLabel *_aucunResultat = nullptr;
    QLabel *_aucunCompte = nullptr;
};
