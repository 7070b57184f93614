#pragma once

#include <QWidget>

class AuthService;
class BusyButton;
class ChampTexte;
class QFrame;
class QLabel;

// Shown after signing in with the fallback password of an account whose password was
// never set: the only way on is to store a personal password.
class ForcerChangementMdpScreen : public QWidget {
    Q_OBJECT
public:
    ForcerChangementMdpScreen(AuthService &auth, const QString &motDePasseSecours,
                              QWidget *parent = nullptr);

    // The checks of the two fields; an empty text means accepted.
    static QString verifierNouveau(const QString &texte, const QString &motDePasseSecours);
    static QString verifierConfirmation(const QString &confirmation, const QString &nouveau);

private:
    void _valider();
    void afficherErreur(const QString &message);

    AuthService &_auth;
    QString _secours;
    ChampTexte *_nouveau;
    ChampTexte *_confirmation;
    QFrame *_boiteErreur;
    QLabel *_texteErreur;
    BusyButton *_bouton;
    bool _chargement = false;
};
