#pragma once

#include "models/donnees/korvanel_import.h"

#include <QWidget>
#include <memory>
#include <optional>

class AuthService;
class BusyButton;
class KorvanelImportService;
class LabelElide;
class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
struct InteractionsDonnees;

// The legacy migration tab: points at the previous generation's Access database, has it
// analysed, lets the user choose the phases, runs them with a progress display and shows a
// summary. All the work is the service's.
class KorvanelImportTab : public QWidget {
    Q_OBJECT
public:
    KorvanelImportTab(KorvanelImportService &service, InteractionsDonnees &interactions,
                      QWidget *parent = nullptr);
    ~KorvanelImportTab() override;

    KorvanelImportService &service() { return _service; }
    const QString &chemin() const { return _chemin; }
    const KorvanelImportOptions &options() const { return _options; }
    const std::optional<KorvanelAnalyse> &analyse() const { return _analyse; }
    bool _toutCoche() const { return _options.toutCoche(); }

    void _parcourir();
    void _analyser();
    void _toggleTout();
    void _importer();
    // Sets one phase, switching the products on with the phases that need them.
    void basculerPhase(int index, bool valeur);

    // The result dialog of a run; "Fermer" accepts it.
    static QDialog *dialogResultat(const KorvanelImportResult &r, QWidget *parent);

signals:
    // After each redraw of the state (for the tests).
    void etatChange();

private:
    void _afficherResultat(const KorvanelImportResult &r);
    void majAffichage();
    void majProgression();

    InteractionsDonnees &_interactions;
    KorvanelImportService &_service;
    QString _chemin;
    bool _analyseEnCours = false;
    bool _importEnCours = false;
    std::optional<QString> _erreur;
    std::optional<KorvanelAnalyse> _analyse;
    KorvanelImportOptions _options;
    QString _progressionPhase;
    int _progressionFait = 0;
    int _progressionTotal = 0;

    LabelElide *_libelleChemin = nullptr;
    QLineEdit *_motDePasse = nullptr;
    BusyButton *_boutonAnalyser = nullptr;
    QLabel *_boiteErreur = nullptr;
    QFrame *_cartePhases = nullptr;
    QList<QCheckBox *> _cases;
    QList<QLabel *> _sousTitres;
    QCheckBox *_caseTout = nullptr;
    QLabel *_libelleTout = nullptr;
    QWidget *_blocProgression = nullptr;
    QLabel *_libellePhase = nullptr;
    QLabel *_libelleCompte = nullptr;
    QProgressBar *_barre = nullptr;
    BusyButton *_boutonImporter = nullptr;
};
