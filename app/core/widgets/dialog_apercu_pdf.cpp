/*
 * Runs a modal PDF preview. The caller's builder produces the PDF bytes for a page format (A4 or
 * A5) and an orientation. reconstruire() rebuilds those bytes and swaps in a fresh page view from
 * the print module whenever a segment button changes either setting. The bottom bar prints the
 * loaded document through the module or saves the raw bytes with QSaveFile, each through a
 * replaceable std::function dialog hook. ouvrirApercuPdf builds the dialog on the stack and runs
 * it with exec().
 */
#include "dialog_apercu_pdf.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/module_impression.h"
#include "core/widgets/label_elide.h"
#include "core/widgets/snack_bar.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The wait cursor while a document is built, restored even when the builder throws.
struct CurseurAttente {
    CurseurAttente() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CurseurAttente() { QGuiApplication::restoreOverrideCursor(); }
};

// A checkable segment button; its "segment" property ("debut" or "fin") selects the rounded
// corners in styleSegments. It has no parent until a layout takes it.
QPushButton *boutonSegment(const QString &texte, const QString &nom, const QString &position) {
    auto *b = new QPushButton(texte);
    b->setObjectName(nom);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("segment", position);
    return b;
}

// Segments are outlined in the accent colour and the checked one is filled with the primary
// colour; the "fin" segment drops its left border so the pair shares one dividing line.
QString styleSegments(const AppTheme &t) {
    const QColor accent = t.accent;
    return QStringLiteral(
               "QPushButton[segment] { background: transparent; color: %4; border: 1px solid %1;"
               " border-radius: 0; padding: 6px 14px; font-weight: 600; }"
               "QPushButton[segment=\"debut\"] { border-top-left-radius: 8px;"
               " border-bottom-left-radius: 8px; }"
               "QPushButton[segment=\"fin\"] { border-top-right-radius: 8px;"
               " border-bottom-right-radius: 8px; border-left: none; }"
               "QPushButton[segment]:checked { background: %2; color: %3; }"
               "QPdfView { border: none; }")
        .arg(accent.name(), t.primary.name(), t.onPrimary.name(), t.text.name());
}

QWidget *segments(QPushButton *premier, QPushButton *second) {
    auto *boite = new QWidget;
    auto *l = new QHBoxLayout(boite);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(premier);
    l->addWidget(second);
    // A QButtonGroup is exclusive by default, so checking one segment unchecks the other; parented
    // to the box, it lives as long as the buttons.
    auto *groupe = new QButtonGroup(boite);
    groupe->addButton(premier);
    groupe->addButton(second);
    return boite;
}

} // namespace

// Any format other than "A5" after trimming and upper-casing is taken as A4: "a5 " gives A5,
// "Letter" gives A4.
DialogApercuPdf::DialogApercuPdf(ConstructeurPdf construire, const QString &titre,
                                 const QString &formatInitial, const QString &nomFichier,
                                 bool paysageInitial, QWidget *parent, const OptionsApercu &options)
    : DialogCadre(parent), _construire(std::move(construire)), _nomFichier(nomFichier),
      _format(formatInitial.trimmed().toUpper() == QLatin1String("A5") ? QStringLiteral("A5")
                                                                       : QStringLiteral("A4")),
      _paysage(paysageInitial), _racine(new QVBoxLayout(this)), _pages(new QLabel(this)) {
    const AppTheme &t = AppTheme::current();
    setWindowTitle(titre);
    setModal(true);
    setStyleSheet(styleSegments(t));

    _racine->setContentsMargins(0, 0, 0, 0);
    _racine->setSpacing(0);

    auto *entete = new QHBoxLayout;
    entete->setContentsMargins(16, 10, 8, 10);
    entete->setSpacing(10);
    auto *icone = new QLabel;
    icone->setPixmap(MaterialIcons::pixmap(QStringLiteral("picture_as_pdf"), t.error, 22));
    auto *titreLabel = new LabelElide;
    titreLabel->setObjectName(QStringLiteral("titre"));
    titreLabel->setProperty("role", "dialogTitle");
    titreLabel->setComplet(titre);
    auto *fermer = new QToolButton;
    fermer->setObjectName(QStringLiteral("fermer"));
    fermer->setIcon(
        MaterialIcons::icone(QStringLiteral("close"), MaterialIcons::Teinte::Discret, 20));
    fermer->setToolTip(QStringLiteral("Fermer"));
    fermer->setCursor(Qt::PointingHandCursor);
    // Closing from the header rejects the dialog.
    connect(fermer, &QToolButton::clicked, this, &QDialog::reject);
    entete->addWidget(icone);
    entete->addWidget(titreLabel, 1);
    entete->addWidget(fermer);
    _racine->addLayout(entete);

    auto *trait = new QFrame;
    trait->setProperty("divider", true);
    _racine->addWidget(trait);

    // reconstruire() puts the page view here, between the two dividers.

    auto *trait2 = new QFrame;
    trait2->setProperty("divider", true);
    _racine->addWidget(trait2);

    auto *barre = new QHBoxLayout;
    barre->setContentsMargins(16, 10, 16, 10);
    barre->setSpacing(8);
    _imprimer = new QPushButton(MaterialIcons::icone(QStringLiteral("print"), t.onPrimary, 18),
                                QStringLiteral("Imprimer"));
    _imprimer->setObjectName(QStringLiteral("imprimer"));
    // Copie::Aucune hides the copy button; Enregistrer labels it "Enregistrer" with a download
    // icon, any other value "Partager" with a share icon.
    const bool enregistrer = options.copie == OptionsApercu::Copie::Enregistrer;
    _partager = new QPushButton(
        MaterialIcons::icone(enregistrer ? QStringLiteral("download") : QStringLiteral("share"),
                             MaterialIcons::Teinte::Accent, 18),
        enregistrer ? QStringLiteral("Enregistrer") : QStringLiteral("Partager"));
    _partager->setObjectName(QStringLiteral("partager"));
    _partager->setProperty("variant", QStringLiteral("outlined"));
    _partager->setToolTip(QStringLiteral("Enregistrer une copie du PDF"));
    _partager->setVisible(options.copie != OptionsApercu::Copie::Aucune);
    _pages->setObjectName(QStringLiteral("pages"));
    _pages->setProperty("role", QStringLiteral("muted"));
    _a4 = boutonSegment(QStringLiteral("A4"), QStringLiteral("formatA4"), QStringLiteral("debut"));
    _a5 = boutonSegment(QStringLiteral("A5"), QStringLiteral("formatA5"), QStringLiteral("fin"));
    _portrait = boutonSegment(QStringLiteral("Portrait"), QStringLiteral("portrait"),
                              QStringLiteral("debut"));
    _paysageBouton =
        boutonSegment(QStringLiteral("Paysage"), QStringLiteral("paysage"), QStringLiteral("fin"));
    _a4->setToolTip(QStringLiteral("Format de page A4"));
    _a5->setToolTip(QStringLiteral("Format de page A5"));
    for (QPushButton *b : {_imprimer, _partager})
        b->setCursor(Qt::PointingHandCursor);
    barre->addWidget(_imprimer);
    barre->addWidget(_partager);
    barre->addSpacing(8);
    barre->addWidget(_pages);
    barre->addStretch(1);
    _choixFormat = segments(_a4, _a5);
    _choixOrientation = segments(_portrait, _paysageBouton);
    _choixFormat->setVisible(options.choixFormat);
    _choixOrientation->setVisible(options.choixOrientation);
    barre->addWidget(_choixFormat);
    barre->addSpacing(8);
    barre->addWidget(_choixOrientation);
    _racine->addLayout(barre);

    (_format == QLatin1String("A5") ? _a5 : _a4)->setChecked(true);
    (_paysage ? _paysageBouton : _portrait)->setChecked(true);
    // The buttons go through the setters, which rebuild only when the value really changes.
    connect(_a4, &QPushButton::clicked, this, [this] { setFormat(QStringLiteral("A4")); });
    connect(_a5, &QPushButton::clicked, this, [this] { setFormat(QStringLiteral("A5")); });
    connect(_portrait, &QPushButton::clicked, this, [this] { setPaysage(false); });
    connect(_paysageBouton, &QPushButton::clicked, this, [this] { setPaysage(true); });
    connect(_imprimer, &QPushButton::clicked, this, &DialogApercuPdf::imprimer);
    connect(_partager, &QPushButton::clicked, this, &DialogApercuPdf::partager);

    // The default print hook opens the module's system print dialog for the loaded page count and
    // answers false when there is no module. The default save hook asks for a path filtered to PDF
    // files. Both are members, so they can be replaced before imprimer or partager run.
    dialogueImpression = [this](QPrinter &imprimante) {
        const ModuleImpression *module = moduleImpression();
        return module && module->dialogueSysteme(imprimante, module->pages(_document), this);
    };
    dialogueEnregistrement = [this](const QString &propose) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer une copie"), propose,
                                            QStringLiteral("Documents PDF (*.pdf)"));
    };

    // At most 720 wide (or the size asked), as tall as the window it opens over allows,
    // 24 pixels from its edges.
    const QWidget *fenetre = parent ? parent->window() : nullptr;
    // The size is measured against the parent's window when there is one, else the primary
    // screen's available area, else a 1280×900 area.
    const QRect dispo = fenetre ? fenetre->geometry()
                        : QGuiApplication::primaryScreen()
                            ? QGuiApplication::primaryScreen()->availableGeometry()
                            : QRect(0, 0, 1280, 900);
    const QSize voulu = options.taille.isEmpty() ? QSize(720, 960) : options.taille;
    // The width is the requested width, capped at the area minus 48, a cap never below 480. The
    // height is the area minus 48, held between min(420, requested) and the requested height. With
    // the default 720×960 over a 1000×700 window, this gives min(720, 952) = 720 by qBound(420,
    // 652, 960) = 652.
    resize(qMin(voulu.width(), qMax(480, dispo.width() - 48)),
           qBound(qMin(420, voulu.height()), dispo.height() - 48, voulu.height()));

    // This builds the first document and puts its view between the dividers, which are empty until
    // then.
    reconstruire();
}

QString DialogApercuPdf::nomTravail() const {
    const QString nom = _nomFichier.trimmed();
    // A blank name falls back to "Document" as the print job name.
    return nom.isEmpty() ? QStringLiteral("Document") : nom;
}

QString DialogApercuPdf::nomFichierPdf() const {
    QString nom = nomTravail();
    // Characters not allowed in file names become underscores: "Facture 12/03" gives "Facture
    // 12_03.pdf".
    nom.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("_"));
    // The extension is added unless the name already ends in ".pdf" in any case, so "x.PDF" is
    // kept as is.
    if (!nom.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        nom += QStringLiteral(".pdf");
    return nom;
}

void DialogApercuPdf::setFormat(const QString &format) {
    const QString f = format == QLatin1String("A5") ? QStringLiteral("A5") : QStringLiteral("A4");
    (f == QLatin1String("A5") ? _a5 : _a4)->setChecked(true);
    // The segment is checked before this early return, so a call with the current value still
    // leaves the buttons in step.
    if (f == _format)
        return;
    _format = f;
    reconstruire();
}

void DialogApercuPdf::setPaysage(bool paysage) {
    (paysage ? _paysageBouton : _portrait)->setChecked(true);
    if (paysage == _paysage)
        return;
    _paysage = paysage;
    reconstruire();
}

void DialogApercuPdf::reconstruire() {
    {
        const CurseurAttente attente;
        // The builder runs under the wait cursor; the block closes, restoring the cursor, before
        // the view is built.
        _pdf = _construire(_format, _paysage);
    }

    // A new document in a new view each time: the view renders pages on a thread of its
    // own and would otherwise keep, and show, pages of the document it had before.
    const AppTheme &t = AppTheme::current();
    QString erreur;
    const ModuleImpression *module = moduleImpression(&erreur);
    QPdfDocument *document = nullptr;
    QWidget *vue = nullptr;
    if (module) {
        // The page background is the theme background in the dark theme and a fixed grey-blue
        // otherwise.
        vue =
            module->vue(_pdf, t.isDark ? t.background : QColor(0xD5, 0xDB, 0xE3), &document, this);
    } else {
        // Without the print module, the error it reported takes the view's place, so the dialog
        // still opens and can still save the bytes.
        auto *message = new QLabel(erreur, this);
        message->setObjectName(QStringLiteral("vue"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        vue = message;
    }
    if (_vue) {
        // The old view is swapped out of the layout and deleted first; its document is released
        // through the module only afterwards.
        _racine->replaceWidget(_vue, vue);
        delete _vue; // waits for its rendering thread, which may still read the old document
        if (module && _document)
            module->liberer(_document);
    } else {
        // First build: layout index 2 lies between the first and second dividers (0 is the
        // header), and stretch 1 gives the view the spare height.
        _racine->insertWidget(2, vue, 1);
    }
    _vue = vue;
    _document = document;

    const int n = module ? module->pages(_document) : 0;
    // A document the module cannot read counts 0 pages: the label says "Document illisible" and
    // printing is disabled, while saving only needs non-empty bytes.
    const bool pret = n > 0;
    _pages->setText(pret ? (n > 1 ? QStringLiteral("%1 pages").arg(n) : QStringLiteral("1 page"))
                         : QStringLiteral("Document illisible"));
    _imprimer->setEnabled(pret);
    _partager->setEnabled(!_pdf.isEmpty());
}

// Hides both segment groups, so format and orientation can no longer be changed from the dialog.
void DialogApercuPdf::figerFormat() {
    _choixFormat->hide();
    _choixOrientation->hide();
}

void DialogApercuPdf::imprimer() {
    const ModuleImpression *module = moduleImpression();
    // Nothing is printed without the module or without at least one loaded page.
    if (!module || module->pages(_document) <= 0)
        return;
    const std::optional<bool> imprime =
        module->imprimer(_document, nomTravail(), dialogueImpression);
    // Only an explicit false reports a failure; an empty result shows nothing.
    if (imprime && !*imprime)
        SnackBar::erreur(this, QStringLiteral("L'impression a échoué."));
}

void DialogApercuPdf::partager() {
    if (_pdf.isEmpty() || !dialogueEnregistrement)
        return;
    // The proposed path is the Documents folder, or the home folder if none is known, joined with
    // the cleaned file name.
    QString dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dossier.isEmpty())
        dossier = QDir::homePath();
    const QString chemin = dialogueEnregistrement(QDir(dossier).filePath(nomFichierPdf()));
    // An empty path, as QFileDialog returns on cancel, ends the save with no message.
    if (chemin.isEmpty())
        return;
    QSaveFile fichier(chemin);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves any existing file as it was and shows the same
    // error.
    if (fichier.open(QIODevice::WriteOnly) && fichier.write(_pdf) == _pdf.size() &&
        fichier.commit())
        SnackBar::succes(this, QStringLiteral("PDF enregistré."));
    else
        SnackBar::erreur(this, QStringLiteral("Impossible d'enregistrer le PDF."));
}

void ouvrirApercuPdf(QWidget *parent, ConstructeurPdf construire, const QString &titre,
                     const QString &formatInitial, const QString &nomFichier, bool paysageInitial,
                     const OptionsApercu &options) {
    // The dialog lives on the stack and runs with exec(), so the call blocks until it closes and
    // the dialog is destroyed on return.
    DialogApercuPdf dialogue(std::move(construire), titre, formatInitial, nomFichier,
                             paysageInitial, parent, options);
    dialogue.exec();
}
