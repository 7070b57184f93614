#pragma once

#include <QFileInfo>
#include <QFrame>
#include <functional>

class QCheckBox;
class QToolButton;

// One backup file in a list: check box (when it can be selected), an icon (a green clock for
// the automatic dumps), the name with its time and size, and a delete or restore button.
class FichierTile : public QFrame {
    Q_OBJECT
public:
    struct Options {
        bool modeRestauration = false;
        bool selectionne = false;
        // Tap and check box; none: no check box.
        std::function<void()> onToggle;
        std::function<void()> onSupprimer;
        std::function<void()> onRestaurer;
    };

    FichierTile(const QFileInfo &fichier, Options options, QWidget *parent = nullptr);

    QCheckBox *caseACocher() const { return _case; }
    QToolButton *bouton() const { return _bouton; }

    // "1023 o", "1.5 Ko", "1.0 Mo".
    static QString _formatTaille(qint64 octets);
    // The text after the last separator of the path.
    static QString _nomFichier(const QString &chemin);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Options _options;
    QCheckBox *_case = nullptr;
    QToolButton *_bouton = nullptr;
};
