#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

// The one band the main window shows above the page while the database server cannot be
// reached, or while the server says the database lacks a table (or is missing whole), with a
// button to try it again. It follows EtatServeur: no page has code of its own for it.
class BandeauServeur : public QFrame {
    Q_OBJECT
public:
    // The lost server's text.
    static QString texte();

    // `reessayer` runs when the user asks to try the server again.
    explicit BandeauServeur(std::function<void()> reessayer, QWidget *parent = nullptr);

    QPushButton *boutonReessayer() const { return _reessayer; }

private:
    void suivre();

    QLabel *_icone;
    QLabel *_message;
    QPushButton *_reessayer;
};
