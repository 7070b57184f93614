#pragma once

#include "core/theme/app_theme.h"
#include "models/ventes/ligne_historique.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QGridLayout;

// The content of the detail panel of one sale: its header, its product lines, the
// packaging returned and still out, the deposit, the amounts due and paid, and the two
// actions "Annuler" and "Réimprimer".
class DetailVente : public QWidget {
    Q_OBJECT
public:
    explicit DetailVente(QWidget *parent = nullptr);

    // `echecLignes`: the failure of the lines' read, empty when it answered.
    void afficher(const LigneHistorique &vente, const QList<LigneDetail> &lignes,
                  const QString &echecLignes, const QList<EmballageDetailVente> &emballages);

    // The panel's width for a list area `disponible` wide.
    static int largeurAuto(int disponible, const LigneHistorique *vente,
                           const QList<LigneDetail> &lignes);
    // "Emballage 12" -> "Emb 12".
    static QString abregeNomEmb(const QString &nom);

    QPushButton *boutonAnnuler() const { return _annuler; }
    QPushButton *boutonReimprimer() const { return _reimprimer; }
    // The totals as shown, "label : value" one per line (for tests and captures).
    QStringList totaux() const;

signals:
    void annulerDemande();
    void reimprimerDemande();

private:
    void ligneTotal(const QString &label, const QString &valeur, const CouleurTheme &couleur,
                    bool gras = false);

    QLabel *_numero = nullptr;
    QLabel *_date = nullptr;
    QWidget *_ligneClient = nullptr;
    QLabel *_client = nullptr;
    QTableWidget *_lignes = nullptr;
    QLabel *_aucune = nullptr;
    QWidget *_emballages = nullptr;
    QGridLayout *_grilleEmb = nullptr;
    QLabel *_consigne = nullptr;
    QVBoxLayout *_totaux = nullptr;
    QStringList _textesTotaux;
    QPushButton *_annuler = nullptr;
    QPushButton *_reimprimer = nullptr;
};
