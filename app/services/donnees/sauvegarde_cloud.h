#pragma once

class GoogleDriveBackupService;

// What the cloud backup is told by the rest of the program, through the one service the
// composition root registers here; nothing happens while none is registered.
namespace SauvegardeCloud {
void enregistrer(GoogleDriveBackupService *service);
// A cash closing was stored: the upload after each closing hooks in here, unawaited.
void notifierArretCaisse();
} // namespace SauvegardeCloud
