#pragma once

#include <QList>
#include <QString>
#include <optional>

class DatabaseService;

// An account offered on the sign-in screen: its login and the name shown for it.
struct UtilisateurChoix {
    QString login;
    QString nom;
};

// The shop's name and logo address as the sign-in screen shows them.
struct IdentiteCave {
    QString nom;
    QString logoUrl;
};

// The two reads of the sign-in screen, made before anybody is signed in. Both answer
// none while the database is not connected or when the read fails, so the screen keeps
// what it shows.
class LoginDonneesService {
public:
    explicit LoginDonneesService(DatabaseService &db);

    // Active accounts other than super administrators, by surname then first name.
    std::optional<QList<UtilisateurChoix>> utilisateursActifs() const;
    // The first shop row; none also when there is no row.
    std::optional<IdentiteCave> nomEtLogoCave() const;

private:
    DatabaseService &_db;
};
