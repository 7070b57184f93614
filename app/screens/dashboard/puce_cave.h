#pragma once

#include <QFrame>

class AuthService;
class QLabel;

// The company's name on the menu bar, followed as the signed-in user changes.
class PuceCave : public QFrame {
    Q_OBJECT
public:
    explicit PuceCave(AuthService &auth, QWidget *parent = nullptr);

    // The name as read, before any eliding.
    const QString &nom() const { return _nom; }

private:
    void _maj();

    AuthService &_auth;
    QString _nom;
    QLabel *_texte;
};
