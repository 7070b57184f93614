/*
 * Draws one backup-file row: an optional checkbox, an icon, the name, the date and size, and one
 * action button. The options chosen by the caller decide which parts appear and which callback
 * each control calls; callbacks that are not set are skipped. A left-click released inside the row
 * toggles the selection just as the checkbox does. The static helpers format sizes and take the
 * name from a path, and other screens use them as well.
 */
#include "fichier_tile.h"

#include "core/theme/app_theme.h"
#include "core/widgets/elements_page.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

QString FichierTile::_formatTaille(qint64 octets) {
    // Binary steps: 1023 gives "1023 o", 1536 gives "1.5 Ko", 1048576 gives "1.0 Mo"; anything
    // larger stays in Mo.
    if (octets < 1024)
        return QString::number(octets) + u" o"_s;
    if (octets < 1048576)
        return QString::number(octets / 1024.0, 'f', 1) + u" Ko"_s;
    return QString::number(octets / 1048576.0, 'f', 1) + u" Mo"_s;
}

QString FichierTile::_nomFichier(const QString &chemin) {
    // Either separator counts, so both "C:\x\b.csv" and "/x/b.csv" give "b.csv"; a path with no
    // separator is returned as it is.
    const qsizetype i = std::max(chemin.lastIndexOf(u'\\'), chemin.lastIndexOf(u'/'));
    return i < 0 ? chemin : chemin.mid(i + 1);
}

FichierTile::FichierTile(const QFileInfo &fichier, Options options, QWidget *parent)
    : QFrame(parent), _options(std::move(options)) {
    setObjectName(u"fichierTile"_s);
    const AppTheme &t = AppTheme::current();
    // Only a selected row gets a style sheet: a primary tint at 10% opacity.
    if (_options.selectionne) {
        QColor teinte = t.primary;
        teinte.setAlphaF(0.10);
        setStyleSheet(u"QFrame#fichierTile { background: %1; border-radius: 8px; }"_s.arg(
            teinte.name(QColor::HexArgb)));
    }
    setCursor(Qt::PointingHandCursor);
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(6, 4, 6, 4);
    // The checkbox exists only when a toggle callback is given; otherwise an 8-pixel space keeps
    // the icons in line.
    if (_options.onToggle) {
        _case = new QCheckBox(this);
        _case->setChecked(_options.selectionne);
        connect(_case, &QCheckBox::clicked, this, [this] { _options.onToggle(); });
        ligne->addWidget(_case);
    } else {
        ligne->addSpacing(8);
    }
    const QString nom = fichier.fileName();
    // A name containing "_auto" is shown as an automatic backup: a clock icon in the success
    // colour instead of a document in the accent colour.
    const bool automatique = nom.contains(u"_auto"_s);
    ligne->addWidget(ElementsPage::icone(
        automatique ? u"schedule"_s : u"description"_s,
        [automatique](const AppTheme &th) { return automatique ? th.success : th.accent; }, 22,
        this));
    auto *textes = new QVBoxLayout;
    textes->setSpacing(1);
    auto *titre = new QLabel(nom, this);
    titre->setObjectName(u"nomFichier"_s);
    auto *detail = new QLabel(fichier.lastModified().toString(u"dd/MM/yyyy HH:mm"_s) + u"  •  "_s +
                                  _formatTaille(fichier.size()),
                              this);
    detail->setProperty("role", "muted");
    textes->addWidget(titre);
    textes->addWidget(detail);
    ligne->addLayout(textes, 1);
    // Restore mode swaps the delete button for an orange restore button; a row has only one of the
    // two.
    if (_options.modeRestauration) {
        _bouton = ElementsPage::boutonIcone(u"restore"_s, QColor(0xE67E22),
                                            u"Restaurer depuis ce fichier"_s, u"restaurer"_s, this);
        connect(_bouton, &QToolButton::clicked, this, [this] {
            if (_options.onRestaurer)
                _options.onRestaurer();
        });
    } else {
        _bouton = ElementsPage::boutonIcone(u"delete"_s, t.error, u"Supprimer ce fichier"_s,
                                            u"supprimer"_s, this);
        connect(_bouton, &QToolButton::clicked, this, [this] {
            if (_options.onSupprimer)
                _options.onSupprimer();
        });
    }
    ligne->addWidget(_bouton);
}

void FichierTile::mouseReleaseEvent(QMouseEvent *event) {
    // The release must fall inside the row, so pressing and then dragging out of it does not
    // toggle.
    if (event->button() == Qt::LeftButton && _options.onToggle && rect().contains(event->pos()))
        _options.onToggle();
    QFrame::mouseReleaseEvent(event);
}
