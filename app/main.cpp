#include "main.h"

#include "services/credentials_service.h"
#include "services/database_service.h"
#include "services/sauvegarde_service.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

int korvanelAppMain(QWidget *window) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));

    // Services live as long as the program.
    static CredentialsService credentials;
    credentials.init();
    DatabaseService::instance().init(credentials.userPwd());
    auto *sauvegarde =
        new SauvegardeService(&credentials, EmplacementsSauvegarde::parDefaut(), window);
    // Only the workstation that hosts the server has the dump tool and backs up on a timer.
    if (sauvegarde->estDisponibleLocalement())
        sauvegarde->init();

    // Until the sign-in screen exists the root view only says where the program stands.
    auto *layout = new QVBoxLayout(window);
    auto *title = new QLabel(QStringLiteral("KORVANEL"), window);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSize(24);
    f.setBold(true);
    title->setFont(f);
    auto *status = new QLabel(window);
    status->setAlignment(Qt::AlignCenter);
    status->setWordWrap(true);
    const DatabaseService &db = DatabaseService::instance();
    status->setText(db.connecte()
                        ? QStringLiteral("Connecté à la base de données (%1).").arg(db.hote())
                        : QStringLiteral("Base de données inaccessible (%1).").arg(db.hote()));
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(status);
    layout->addStretch();
    window->setWindowTitle(QStringLiteral("KORVANEL"));
    window->show();
    window->raise();
    window->activateWindow();
    return 0;
}
