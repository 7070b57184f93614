#pragma once

#include <QDialog>
#include <QMargins>
#include <QPointer>

class QHBoxLayout;
class QLabel;
class VoileDialogue;

// The one frame of every dialog of the program: a card with a border and rounded corners,
// centred over the window it opens from, which is dimmed under it with the card's shadow.
// Subclasses lay out their content on the dialog itself, as on any QDialog. The dialog
// grows when its content needs more room (a message appearing under a field), never
// squeezing its fields.
class DialogCadre : public QDialog {
    Q_OBJECT
public:
    explicit DialogCadre(QWidget *parent = nullptr);
    ~DialogCadre() override;

    // The margins between the card's border and the content of its top layout: wider at the
    // sides, less room under the button row than over the title.
    static constexpr QMargins kMarges{24, 20, 24, 16};

    // A click outside the dialog closes it as a refusal.
    void setFermeAuClicExterieur(bool ferme);

    // The title of a dialog, in the dialogs' title style.
    static QLabel *titre(const QString &texte, QWidget *parent = nullptr);
    // A title row: an icon (a Material icon name, none when empty) and the title.
    static QHBoxLayout *enTete(const QString &texte, const QString &icone = QString());

    // The dimmed layer under the dialog, while it is shown.
    QWidget *voile() const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    QWidget *hote() const;
    void placer();
    void retirerVoile();

    QPointer<VoileDialogue> _voile;
    QPointer<QWidget> _hote;
};
