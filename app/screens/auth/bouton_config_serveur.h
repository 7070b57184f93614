#pragma once

#include <QToolButton>

// The server settings button of the sign-in screen: its tint, icon, status dot and
// tooltip follow the database connection; a click opens the server dialog.
class BoutonConfigServeur : public QToolButton {
    Q_OBJECT
public:
    explicit BoutonConfigServeur(QWidget *parent = nullptr);

    // Reads the connection state again; DatabaseService does not notify when a
    // statement finds the server gone, so the screen calls this after such attempts.
    void actualiser();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _connecte = false;
};
