#pragma once

#include "arret_snapshot.h"
#include "core/widgets/action_document.h"
#include "core/widgets/dialog_confirmation.h"
#include "models/caisse/caisse.h"
#include "models/caisse/caisse_arret_data.h"
#include "services/base/reponse.h"

#include <QList>
#include <QMap>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class CaisseService;
class DialogArret;
class ParametresService;
class QVBoxLayout;

// "En cours": the totals of one register's open period, locked, counted and closed from here;
// for a user without a register of their own, first a view of every active register, where a
// manager can also release a lock that someone else left. The tab remembers the register it
// locked and acts on that one only; it releases it when the user leaves that register or the
// tab.
class EnCoursTab : public QWidget {
    Q_OBJECT
public:
    EnCoursTab(CaisseService &service, ParametresService &parametres, AuthService &auth,
               QWidget *parent = nullptr);
    ~EnCoursTab() override;

    void _charger();
    void _chargerCaissesActives();
    void _chargerVueGlobale();
    void _selectionnerCaisse(std::optional<int> id);
    QString _nomCaisseAffichee() const;
    void _bloquerCaisse();
    void _debloquerCaisse();
    void _faireLArret();
    void _imprimerArret(const ArretSnapshot &snapshot);
    // A manager releases the lock someone else holds on that register, after a confirmation.
    void _libererCaisse(int caisseId);

    std::optional<int> caisse() const;
    bool bloqueeParMoi() const;
    const std::optional<CaisseArretData> &totaux() const { return _totaux; }
    const QList<Caisse> &caissesActives() const { return _caissesActives; }
    ActionDocument &document() { return _document; }

    // Replaceable so the tab can be driven without the dialogs' own event loops.
    std::function<void(DialogArret &)> ouvrirDialogArret;
    std::function<bool(const DialogConfirmation::Question &)> confirmer;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void afficher();
    QWidget *vueGlobale();
    // How many overview cards a row of a tab this wide holds.
    int colonnesCartes(int largeurOnglet) const;
    QWidget *vueCaisse();
    QWidget *barreActions();
    QWidget *chiffres();
    bool estGestionnaire() const;

    CaisseService &_service;
    ParametresService &_paramService;
    AuthService &_auth;
    ActionDocument _document;
    std::optional<int> _caisseUtilisateurId;
    std::optional<int> _caisseChoisieId;
    std::optional<CaisseArretData> _totaux;
    // The failure of the totals' last read, empty when it answered.
    QString _echecTotaux;
    bool _chargement = false;
    QList<Caisse> _caissesActives;
    // The failure of the registers' last read, empty when it answered.
    QString _echecCaisses;
    // Per register, its totals' answer (the failure's text when they could not be read).
    QMap<int, Reponse<CaisseArretData>> _totauxParCaisse;
    QMap<int, QString> _verrousParCaisse;
    bool _chargementVueGlobale = false;
    // The register whose lock this tab took.
    std::optional<int> _caisseBloquee;
    bool _blocageEnCours = false;
    // The lock sentence of the register shown when someone else holds it.
    QString _verrouAutre;
    QWidget *_contenu = nullptr;
    QVBoxLayout *_zone;
    int _colonnes = 0;
    // The overview cards' width, set by their content when they are built.
    int _largeurCarte = 0;
    bool _large = true;
};
