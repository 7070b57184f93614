#pragma once

#include <functional>

// The application's exit: before the main window's close goes on, the handler that a
// screen registered may do its work (e.g. a backup) and then allow or refuse the exit.
class ApplicationLifecycle {
public:
    using Reponse = std::function<void(bool autorise)>;
    using Gestionnaire = std::function<void(Reponse)>;

    static ApplicationLifecycle &instance();

    void setGestionnaireSortie(Gestionnaire gestionnaire) {
        _gestionnaire = std::move(gestionnaire);
    }
    void retirerGestionnaireSortie() { _gestionnaire = nullptr; }
    // Asks the registered handler, or allows at once when none is registered.
    void demanderSortie(Reponse reponse) {
        if (_gestionnaire)
            _gestionnaire(std::move(reponse));
        else
            reponse(true);
    }

private:
    Gestionnaire _gestionnaire;
};
