#include "dashboard_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/snack_bar.h"
#include "services/auth_service.h"
#include "services/sauvegarde_service.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

DashboardScreen::DashboardScreen(const ServicesPartages &services,
                                 std::function<void()> toggleTheme, bool isDark, QWidget *parent)
    : QWidget(parent), _services(services) {
    setProperty("page", true);
    const AppTheme &t = AppTheme::current();
    auto *carte = new QFrame;
    carte->setProperty("card", true);
    carte->setMaximumWidth(460);
    auto *col = new QVBoxLayout(carte);
    col->setContentsMargins(32, 32, 32, 32);
    col->setSpacing(12);
    auto *icone = new QLabel;
    icone->setPixmap(MaterialIcons::pixmap(QStringLiteral("storefront"), t.primary, 48));
    icone->setAlignment(Qt::AlignCenter);
    col->addWidget(icone);
    AuthService &auth = *_services.auth;
    auto *titre = new QLabel(auth.caveNom().value_or(QStringLiteral("KORVANEL")));
    titre->setProperty("role", "title");
    titre->setAlignment(Qt::AlignCenter);
    col->addWidget(titre);
    auto *nom = new QLabel(QStringLiteral("%1 — %2").arg(auth.userNomComplet(), auth.roleLabel()));
    nom->setProperty("role", "subtitle");
    nom->setAlignment(Qt::AlignCenter);
    col->addWidget(nom);
    auto *theme = new QCheckBox(QStringLiteral("Thème sombre"));
    theme->setChecked(isDark);
    connect(theme, &QCheckBox::toggled, this, [toggleTheme] { toggleTheme(); });
    col->addWidget(theme, 0, Qt::AlignHCenter);
    auto *sortir = new QPushButton(MaterialIcons::icone(QStringLiteral("logout"), t.onPrimary),
                                   QStringLiteral("Déconnexion"));
    sortir->setObjectName(QStringLiteral("deconnexion"));
    connect(sortir, &QPushButton::clicked, this, &DashboardScreen::deconnecter);
    col->addWidget(sortir);

    auto *racine = new QVBoxLayout(this);
    racine->addStretch();
    racine->addWidget(carte, 0, Qt::AlignHCenter);
    racine->addStretch();
}

void DashboardScreen::deconnecter() {
    if (_deconnexionEnCours)
        return;
    _deconnexionEnCours = true;
    SauvegardeService *sauvegarde = _services.sauvegarde;
    AuthService *auth = _services.auth;
    QPointer<DashboardScreen> encore(this);
    // On the server workstation the automatic backup comes first; the sign-out happens
    // whatever its outcome.
    auto fin = [auth, sauvegarde, encore](bool ok) {
        if (!ok && encore && sauvegarde)
            SnackBar::erreur(encore->window(), sauvegarde->dernierMessage().value_or(QStringLiteral(
                                                   "La sauvegarde automatique a échoué.")));
        auth->deconnecter();
    };
    if (sauvegarde && sauvegarde->estDisponibleLocalement())
        sauvegarde->sauvegarderAuto(fin);
    else
        fin(true);
}
