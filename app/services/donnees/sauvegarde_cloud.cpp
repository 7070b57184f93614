/*
 * Keeps a guarded pointer to one registered backup service and forwards cash-closing notices to
 * it; once the pointer is unset or the service is destroyed, nothing is forwarded.
 */
#include "sauvegarde_cloud.h"

#include "services/donnees/google_drive_backup_service.h"

#include <QPointer>

namespace {
QPointer<GoogleDriveBackupService> &service() {
    static QPointer<GoogleDriveBackupService> s;
    return s;
}
} // namespace

namespace SauvegardeCloud {

void enregistrer(GoogleDriveBackupService *s) {
    service() = s;
}

void notifierArretCaisse() {
    if (service())
        service()->notifierArretCaisse();
}

} // namespace SauvegardeCloud
