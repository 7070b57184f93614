#pragma once

#include <QToolButton>

class ReglageServeur;

// The server settings button of the sign-in screen: its tint, icon, status dot and
// tooltip follow the database connection; a click opens the server dialog.
class BoutonConfigServeur : public QToolButton {
    Q_OBJECT
public:
    explicit BoutonConfigServeur(ReglageServeur &serveur, QWidget *parent = nullptr);

    // Reads the connection state again; the connection does not notify when a
    // statement finds the server gone, so the screen calls this after such attempts.
    void actualiser();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ReglageServeur &_serveur;
    bool _connecte = false;
    bool _enAttente = false;
};
