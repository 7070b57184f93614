#include "impression_pdf.h"

#include "core/utils/diagnostic.h"
#include "core/widgets/snack_bar.h"

#include <QBuffer>
#include <QDebug>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <optional>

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

} // namespace

QList<ImprimanteListee> imprimantesSysteme() {
    QList<ImprimanteListee> liste;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters())
        liste.append({info.printerName(), info.isDefault()});
    return liste;
}

QString choisirImprimante(const QList<ImprimanteListee> &imprimantes) {
    for (const ImprimanteListee &i : imprimantes)
        if (i.parDefaut)
            return i.nom;
    return imprimantes.isEmpty() ? QString() : imprimantes.first().nom;
}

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

bool imprimerDirect(QWidget *parent, const QByteArray &pdf, const QString &nomTravail) {
    return imprimerDirect(parent, pdf, nomTravail, imprimantesSysteme);
}

bool imprimerDirect(QWidget *parent, const QByteArray &pdf, const QString &nomTravail,
                    const ListeurImprimantes &listeur) {
    const QString nom = choisirImprimante(listeur());
    if (nom.isEmpty()) {
        if (parent)
            SnackBar::erreur(parent, QStringLiteral("Aucune imprimante détectée."));
        return false;
    }

    QBuffer tampon;
    tampon.setData(pdf);
    tampon.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&tampon);
    if (document.status() != QPdfDocument::Status::Ready) {
        qCWarning(lcImpression) << "[Impression] document illisible:" << document.error();
        return false;
    }
    const QString travail = nomTravail.isEmpty() ? QStringLiteral("Document") : nomTravail;
    const QPageSize format = formatDePage(document, 0);
    const QString media = format.id() == QPageSize::Custom ? QString() : format.key();
    if (const std::optional<bool> envoye = envoyerACups(nom, pdf, travail, media))
        return *envoye;

    QPrinter imprimante(QPrinterInfo::printerInfo(nom), QPrinter::HighResolution);
    imprimante.setDocName(travail);
    return imprimerPages(document, imprimante);
}
