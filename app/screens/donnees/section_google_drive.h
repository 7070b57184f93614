#pragma once

#include <QFrame>
#include <optional>

class GoogleDriveBackupService;
class QVBoxLayout;

// The cloud-drive card of the backup tab: the account, the workstation that uploads, the
// interval, the upload after each closing, the last upload and the upload by hand. It is
// drawn again at each notification of the service.
class SectionGoogleDrive : public QFrame {
    Q_OBJECT
public:
    explicit SectionGoogleDrive(GoogleDriveBackupService &service, QWidget *parent = nullptr);

    bool connexionEnCours() const { return _connexionEnCours; }
    const std::optional<QString> &posteMaitre() const { return _posteMaitre; }

    void _rafraichirPosteMaitre();
    void _connecter();
    void _deconnecter();
    void _designerPosteMaitre();
    void _sauvegarderMaintenant();

private:
    void dessiner();
    void dessinerConnecte();

    GoogleDriveBackupService &_service;
    bool _connexionEnCours = false;
    bool _designationEnCours = false;
    std::optional<QString> _posteMaitre;
    QString _echecPoste; // its last read's failure: unread, no workstation is not "none"
    QVBoxLayout *_zone;
    QVBoxLayout *_corps = nullptr;
};
