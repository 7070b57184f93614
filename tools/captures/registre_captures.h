#pragma once

#include <QList>
#include <QString>
#include <functional>

class AuthService;
class DashboardScreen;
class LoginScreen;
class ReglageServeur;
class QWidget;

// What an action of a capture works on.
struct Scene {
    QWidget *fenetre = nullptr;
    AuthService *auth = nullptr;
    ReglageServeur *serveur = nullptr;
    DashboardScreen *tableau = nullptr; // signed in
    QWidget *page = nullptr;            // the dashboard page the capture starts from
    LoginScreen *connexion = nullptr;   // signed out
    // Why the action could not set its state up (the data it starts from is missing): the
    // capture is then skipped with that reason instead of a picture. Empty otherwise.
    QString sautee;
};

// One picture beyond the pages themselves: a dialog, a pop-up or a state of a page. Its
// action opens the dialog (it may wait in it) or puts the page in that state; the picture
// is taken once what it opened has been drawn, and what it opened is closed afterwards.
struct Capture {
    QString nom;
    // The dashboard page and tab the action starts from; 0 for the sign-in window.
    int page = 0;
    int onglet = 0;
    std::function<void(Scene &)> action;
    int attenteMs = 250;
};

// Every capture, one line each: a new dialog or state is added here. The pages and their
// tabs need no line: they come from the dashboard's page registry.
namespace RegistreCaptures {
// Over the sign-in window (480 × 600).
QList<Capture> connexion();
// Over the signed-in window, at every width.
QList<Capture> tableau();
} // namespace RegistreCaptures
