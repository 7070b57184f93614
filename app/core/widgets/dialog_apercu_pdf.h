#pragma once

#include "dialog_cadre.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QLabel;
class QPdfDocument;
class QPrinter;
class QPushButton;
class QVBoxLayout;

// Builds a document's PDF for a page format ("A4" or "A5") and an orientation.
using ConstructeurPdf = std::function<QByteArray(const QString &format, bool paysage)>;

// What the preview offers besides printing: only what the document can do.
struct OptionsApercu {
    bool choixFormat = true;      // A4 or A5, the document built again
    bool choixOrientation = true; // portrait or landscape, built again
    // A copy of the PDF: shared (saved where the user says), saved with a download
    // icon, or not offered.
    enum class Copie { Partager, Enregistrer, Aucune } copie = Copie::Partager;
    // The dialog's size; empty: at most 720 wide, as tall as the window allows.
    QSize taille;
};

// The preview of a document: its pages, then print, a copy of the file, the A4/A5
// choice and the portrait/landscape switch (those two build the document again), each
// as the document's options say.
class DialogApercuPdf : public DialogCadre {
    Q_OBJECT
public:
    DialogApercuPdf(ConstructeurPdf construire, const QString &titre,
                    const QString &formatInitial = QStringLiteral("A4"),
                    const QString &nomFichier = QString(), bool paysageInitial = false,
                    QWidget *parent = nullptr, const OptionsApercu &options = OptionsApercu());

    // The system's print and save dialogs; replaceable so the preview can be driven
    // without them. The first answers whether to print, the second the chosen path
    // (empty: cancelled).
    std::function<bool(QPrinter &)> dialogueImpression;
    std::function<QString(const QString &cheminPropose)> dialogueEnregistrement;

    QString format() const { return _format; }
    bool paysage() const { return _paysage; }
    QByteArray pdf() const { return _pdf; }
    QPdfDocument *document() const { return _document; }
    // The job name and the file name the document is printed and shared under.
    QString nomTravail() const;
    QString nomFichierPdf() const;

    void setFormat(const QString &format);
    void setPaysage(bool paysage);
    // Keeps the document in the format and orientation it was opened with: the two choices
    // are hidden (a document whose layout belongs to its format, such as a transfer note).
    void figerFormat();
    void imprimer();
    void partager();

private:
    void reconstruire();

    ConstructeurPdf _construire;
    QString _nomFichier;
    QString _format;
    bool _paysage;
    QByteArray _pdf;
    QPdfDocument *_document = nullptr; // a child of this dialog, deleted after its view
    QWidget *_vue = nullptr;
    QVBoxLayout *_racine;
    QLabel *_pages;
    QPushButton *_imprimer;
    QPushButton *_partager;
    QPushButton *_a4;
    QPushButton *_a5;
    QPushButton *_portrait;
    QPushButton *_paysageBouton;
    QWidget *_choixFormat;
    QWidget *_choixOrientation;
};

// Opens the preview over `parent` and returns when it is closed. `nomFichier` names the
// print job and the shared copy ("Document" when empty).
void ouvrirApercuPdf(QWidget *parent, ConstructeurPdf construire, const QString &titre,
                     const QString &formatInitial = QStringLiteral("A4"),
                     const QString &nomFichier = QString(), bool paysageInitial = false,
                     const OptionsApercu &options = OptionsApercu());
