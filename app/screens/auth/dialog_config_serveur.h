#pragma once

#include <QDialog>
#include <optional>

class BusyButton;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class ReglageServeur;

// Tests a database server address and stores it. Follows the connection: its status
// box changes as soon as the connection does. A click outside closes it.
class DialogConfigServeur : public QDialog {
    Q_OBJECT
public:
    explicit DialogConfigServeur(ReglageServeur &serveur, QWidget *parent = nullptr);

    // Opens a dialog that deletes itself once closed.
    static DialogConfigServeur *ouvrir(ReglageServeur &serveur, QWidget *parent);

private:
    void _tester();
    void _enregistrer();
    void _majStatut();
    void _majResultat();
    void _majBoutons();

    ReglageServeur &_serveur;
    QLabel *_iconeStatut;
    QLabel *_texteStatut;
    QFrame *_statut;
    QLineEdit *_ctrl;
    BusyButton *_boutonTester;
    QLabel *_iconeResultat;
    QLabel *_texteResultat;
    QPushButton *_boutonAnnuler;
    BusyButton *_boutonEnregistrer;

    bool _testEnCours = false;
    bool _enregistrement = false;
    // None until a test has answered; true for a success.
    std::optional<bool> _resultatTest;
    QString _messageTest;
};
