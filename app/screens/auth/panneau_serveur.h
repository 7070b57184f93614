#pragma once

#include <QFrame>

// Shown by the sign-in screen instead of its form while the database cannot be reached:
// says so and offers the server dialog.
class PanneauServeur : public QFrame {
    Q_OBJECT
public:
    explicit PanneauServeur(QWidget *parent = nullptr);

signals:
    void configurerDemande();
};
