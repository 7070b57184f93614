#pragma once

#include <QIcon>
#include <QPushButton>
#include <QTimer>

// A button that shows a small spinner and is disabled while the work it started runs.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(const QString &texte, const QIcon &icone = QIcon(),
                        QWidget *parent = nullptr);

    // While busy, the label may change (e.g. "Connexion…"); empty keeps the label.
    void setBusy(bool busy, const QString &texteOccupe = QString());
    bool isBusy() const { return _busy; }

private:
    void dessinerSpinner();

    QString _texte;
    QIcon _icone;
    bool _busy = false;
    int _angle = 0;
    QTimer _timer;
};
