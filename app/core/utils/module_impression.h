#pragma once

#include "core/utils/impression_pdf.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QColor;
class QPdfDocument;
class QPrinter;
class QWidget;

// What needs Qt's PDF and printing libraries lives in a library of its own, loaded at the
// first print or preview: the program starts without those large libraries.
struct ModuleImpression {
    // The printers the system lists.
    QList<ImprimanteListee> (*imprimantes)();
    // Prints `pdf` on the named printer, without a dialog; false when nothing was printed.
    bool (*imprimerSur)(const QString &imprimante, const QByteArray &pdf, const QString &travail);
    // A view of the pages of `pdf`, made a child of `parent`, painting around the pages in
    // `fond`; `*document` is set to the document it shows, also a child of `parent`.
    QWidget *(*vue)(const QByteArray &pdf, const QColor &fond, QPdfDocument **document,
                    QWidget *parent);
    // Deletes a document, once the view that showed it has gone.
    void (*liberer)(QPdfDocument *document);
    // The pages of a document that could be read; 0 when it could not.
    int (*pages)(const QPdfDocument *document);
    // Prints `document`: a printer set to its first page's size and orientation is shown to
    // `dialogue`, then the pages go to it. Empty when the dialogue declined, else whether the
    // pages were printed.
    std::optional<bool> (*imprimer)(QPdfDocument *document, const QString &travail,
                                    const std::function<bool(QPrinter &)> &dialogue);
    // The system's print dialog over `parent`, pages 1 to `pages` offered; true to print.
    bool (*dialogueSysteme)(QPrinter &imprimante, int pages, QWidget *parent);
};

// The module, loaded at the first call. Null when its library cannot be loaded, with the
// reason in `*erreur`.
const ModuleImpression *moduleImpression(QString *erreur = nullptr);
