// The printing and PDF preview pieces that need Qt's PDF and printing libraries, built as a
// library of their own that the program loads at its first print or preview.
#include "core/utils/diagnostic.h"
#include "core/utils/module_impression.h"

#include <QBuffer>
#include <QColor>
#include <QDebug>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A rendered A4 page is 35 MB at 300 dpi and four times that at 600: past 300 the page
// costs memory without showing on paper for text and tables.
constexpr int resolutionMaxRendu = 300;

// A CUPS queue is handed the PDF file itself through `lp`: the printer gets the vector
// pages and their text rather than page pictures. No answer when there is no `lp`
// (no CUPS, as on Windows): the pages are then rendered through QPrinter.
std::optional<bool> envoyerACups(const QString &imprimante, const QByteArray &pdf,
                                 const QString &nomTravail, const QString &media) {
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        return std::nullopt;
    QStringList arguments{QStringLiteral("-d"), imprimante, QStringLiteral("-t"), nomTravail};
    if (!media.isEmpty())
        arguments << QStringLiteral("-o") << QStringLiteral("media=") + media;
    QProcess lpProcess;
    lpProcess.start(lp, arguments);
    if (!lpProcess.waitForStarted(5000))
        return std::nullopt;
    lpProcess.write(pdf);
    lpProcess.closeWriteChannel();
    // lp returns as soon as the scheduler has queued the job.
    const bool fini = lpProcess.waitForFinished(30000);
    if (!fini || lpProcess.exitStatus() != QProcess::NormalExit || lpProcess.exitCode() != 0) {
        qCWarning(lcImpression).noquote()
            << "[Impression] lp:" << lpProcess.readAllStandardError().trimmed();
        if (!fini)
            lpProcess.kill();
        return false;
    }
    return true;
}

QPageSize formatDePage(const QPdfDocument &document, int page) {
    const QSizeF points = document.pagePointSize(page);
    const QPageSize::PageSizeId id =
        QPageSize::id(points, QPageSize::Point, QPageSize::FuzzyOrientationMatch);
    return id != QPageSize::Custom
               ? QPageSize(id)
               : QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

QPageLayout::Orientation orientation(const QPdfDocument &document, int page) {
    const QSizeF s = document.pagePointSize(page);
    return s.width() > s.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Draws every page of `document` (or the range chosen in a print dialog) on `imprimante`,
// each page rendered at the printer's resolution and laid over the whole sheet.
bool imprimerPages(QPdfDocument &document, QPrinter &imprimante) {
    const int nombre = document.pageCount();
    if (nombre <= 0)
        return false;
    int premiere = 0;
    int derniere = nombre - 1;
    if (imprimante.printRange() == QPrinter::PageRange && imprimante.fromPage() > 0) {
        premiere = qBound(0, imprimante.fromPage() - 1, nombre - 1);
        derniere = qBound(premiere, imprimante.toPage() - 1, nombre - 1);
    }
    // The document carries its own margins: the pages go edge to edge on the sheet.
    imprimante.setFullPage(true);
    imprimante.setPageSize(formatDePage(document, premiere));
    imprimante.setPageOrientation(orientation(document, premiere));

    QPainter p;
    if (!p.begin(&imprimante))
        return false;
    const int dpi = qMin(imprimante.resolution(), resolutionMaxRendu);
    for (int page = premiere; page <= derniere; ++page) {
        if (page > premiere) {
            imprimante.setPageSize(formatDePage(document, page));
            imprimante.setPageOrientation(orientation(document, page));
            if (!imprimante.newPage())
                return false;
        }
        const QSizeF points = document.pagePointSize(page);
        const QImage image = document.render(page, (points * dpi / 72.0).toSize());
        const QRectF feuille = imprimante.pageLayout().fullRectPixels(imprimante.resolution());
        QSizeF taille = points;
        taille.scale(feuille.size(), Qt::KeepAspectRatio);
        QRectF cible(QPointF(), taille);
        cible.moveCenter(feuille.center());
        p.drawImage(cible, image);
    }
    return p.end();
}

QList<ImprimanteListee> imprimantes() {
    QList<ImprimanteListee> liste;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters())
        liste.append({info.printerName(), info.isDefault()});
    return liste;
}

bool imprimerSur(const QString &nom, const QByteArray &pdf, const QString &travail) {
    QBuffer tampon;
    tampon.setData(pdf);
    tampon.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&tampon);
    if (document.status() != QPdfDocument::Status::Ready) {
        qCWarning(lcImpression) << "[Impression] document illisible:" << document.error();
        return false;
    }
    const QPageSize format = formatDePage(document, 0);
    const QString media = format.id() == QPageSize::Custom ? QString() : format.key();
    if (const std::optional<bool> envoye = envoyerACups(nom, pdf, travail, media))
        return *envoye;

    QPrinter imprimante(QPrinterInfo::printerInfo(nom), QPrinter::HighResolution);
    imprimante.setDocName(travail);
    return imprimerPages(document, imprimante);
}

QWidget *vue(const QByteArray &pdf, const QColor &fond, QPdfDocument **document, QWidget *parent) {
    auto *v = new QPdfView(parent);
    v->setObjectName(QStringLiteral("vue"));
    // Not a child of the view: closing a document tells its view, which must not be half
    // destroyed by then. The caller deletes the view first, then the document.
    auto *d = new QPdfDocument(parent);
    auto *tampon = new QBuffer(d);
    tampon->setData(pdf);
    tampon->open(QIODevice::ReadOnly);
    d->load(tampon);
    v->setPageMode(QPdfView::PageMode::MultiPage);
    v->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    v->setPageSpacing(12);
    v->setDocumentMargins(QMargins(16, 16, 16, 16));
    v->setDocument(d);
    // The view paints around the pages with the palette's Dark role.
    QPalette palette = v->palette();
    palette.setColor(QPalette::Dark, fond);
    v->setPalette(palette);
    *document = d;
    return v;
}

void liberer(QPdfDocument *document) {
    delete document;
}

int pages(const QPdfDocument *document) {
    return document && document->status() == QPdfDocument::Status::Ready ? document->pageCount()
                                                                         : 0;
}

std::optional<bool> imprimer(QPdfDocument *document, const QString &travail,
                             const std::function<bool(QPrinter &)> &dialogue) {
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(travail);
    const QSizeF page = document->pagePointSize(0);
    const QPageSize::PageSizeId id =
        QPageSize::id(page, QPageSize::Point, QPageSize::FuzzyOrientationMatch);
    if (id != QPageSize::Custom)
        imprimante.setPageSize(QPageSize(id));
    imprimante.setPageOrientation(page.width() > page.height() ? QPageLayout::Landscape
                                                               : QPageLayout::Portrait);
    if (!dialogue || !dialogue(imprimante))
        return std::nullopt;
    return imprimerPages(*document, imprimante);
}

bool dialogueSysteme(QPrinter &imprimante, int nombre, QWidget *parent) {
    QPrintDialog dialogue(&imprimante, parent);
    dialogue.setWindowTitle(QStringLiteral("Imprimer"));
    dialogue.setMinMax(1, qMax(1, nombre));
    return dialogue.exec() == QDialog::Accepted;
}

const ModuleImpression module{imprimantes, imprimerSur,    vue, liberer, pages,
                              imprimer,    dialogueSysteme};

} // namespace

extern "C" __attribute__((visibility("default"))) const ModuleImpression *
korvanel_module_impression() {
    return &module;
}
