#pragma once

#include <QFrame>
#include <optional>

class QLabel;

// Shown by the sign-in screen instead of its form while the database cannot be reached:
// says so (a server out of reach, or one that answers without the program's database) and
// offers the server dialog.
class PanneauServeur : public QFrame {
    Q_OBJECT
public:
    explicit PanneauServeur(QWidget *parent = nullptr);

    // The database `base` is missing from a server that answers; none: the server is not
    // reached.
    void montrerBaseAbsente(const std::optional<QString> &base);

signals:
    void configurerDemande();

private:
    QLabel *_titre;
    QLabel *_texte;
};
