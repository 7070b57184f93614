/*
 * Records each builder call as a block: a closure measuring its first unbreakable piece, and a
 * closure placing it on a MiseEnPagePdf, which keeps a cursor, opens pages and stores each page's
 * drawing closures. pdf() measures the footer blocks, shrinks the body's bottom margin by that
 * height, lays the footer out once, then places the body blocks in order, resolving kept-together
 * titles and flexible spaces as it goes. Only then is each page painted: its own drawings, the
 * shared footer and its page number.
 */
#include "document_pdf.h"

#include "mise_en_page_pdf.h"
#include "pdf_font.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace {
const QColor couleurPied(0x6B, 0x7C, 0x93);
constexpr qreal taillePied = 8;
} // namespace

DocumentPdf::DocumentPdf(const FormatPdf &format)
    : _format(format), _normale(loadPdfFont(false)), _grasse(loadPdfFont(true)),
      _taillePied(taillePied), _couleurPied(couleurPied) {}

// The faces are read only when pdf() builds its layouts, so this may come before or after the
// blocks are added.
void DocumentPdf::setPolices(const QFont &normale, const QFont &grasse) {
    _normale = normale;
    _grasse = grasse;
}

DocumentPdf &DocumentPdf::titre(const QString &texte, Qt::Alignment alignement, qreal taille) {
    StyleTexte style;
    style.taille = taille;
    style.gras = true;
    style.alignement = alignement;
    style.espaceApres = 8;
    this->texte(texte, style);
    // Flags the block texte() just appended; placer then moves the title to a new page when its
    // first line and the next block's first piece do not fit together.
    _blocs.last().garderAvecSuivant = true;
    return *this;
}

DocumentPdf &DocumentPdf::texte(const QString &texte, const StyleTexte &style) {
    // Wrapping is redone for each layout it is given, since the fonts and the writing width come
    // from that layout.
    auto lignes = [texte, style](const MiseEnPagePdf &mp) {
        return mp.couper(texte, mp.police(style.gras, style.taille), mp.zone().width());
    };
    Bloc b;
    b.hauteurDebut = [lignes](const MiseEnPagePdf &mp) {
        const auto l = lignes(mp);
        return l.isEmpty() ? 0 : l.first().hauteur;
    };
    b.placer = [lignes, style](MiseEnPagePdf &mp) {
        const QFont police = mp.police(style.gras, style.taille);
        // Line by line, so that a long text carries on over the page break.
        for (const MiseEnPagePdf::LigneTexte &l : lignes(mp)) {
            // The top-of-page test lets a line taller than a whole page be drawn anyway instead of
            // opening empty pages.
            if (l.hauteur > mp.restant() && !mp.enHautDePage())
                mp.nouvellePage();
            const QRectF cadre(mp.zone().left(), mp.y(), mp.zone().width(), l.hauteur);
            mp.tracer([l, police, style, cadre](QPainter &p) {
                MiseEnPagePdf::dessiner(p, {l}, police, style.couleur, cadre, style.alignement);
            });
            mp.avancer(l.hauteur);
        }
        mp.avancer(style.espaceApres);
    };
    _blocs.append(b);
    return *this;
}

DocumentPdf &DocumentPdf::cleValeur(const QString &cle, const QString &valeur, qreal largeurCle,
                                    qreal taille) {
    // The two columns wrap on their own and the row takes the taller: a key on 2 lines beside a
    // 1-line value gets the 2-line height.
    auto hauteur = [=](const MiseEnPagePdf &mp) {
        const qreal largeurValeur = mp.zone().width() - largeurCle;
        return qMax(
            MiseEnPagePdf::hauteur(mp.couper(cle, mp.police(true, taille), largeurCle)),
            MiseEnPagePdf::hauteur(mp.couper(valeur, mp.police(false, taille), largeurValeur)));
    };
    Bloc b;
    b.hauteurDebut = hauteur;
    b.placer = [=](MiseEnPagePdf &mp) {
        const qreal h = hauteur(mp);
        // The whole row moves to a new page when it does not fit, so a key and its value are never
        // split.
        if (h > mp.restant() && !mp.enHautDePage())
            mp.nouvellePage();
        const QFont gras = mp.police(true, taille);
        const QFont normal = mp.police(false, taille);
        const QRectF cadreCle(mp.zone().left(), mp.y(), largeurCle, h);
        const QRectF cadreValeur(cadreCle.right(), mp.y(), mp.zone().width() - largeurCle, h);
        const auto lignesCle = mp.couper(cle, gras, largeurCle);
        const auto lignesValeur = mp.couper(valeur, normal, cadreValeur.width());
        mp.tracer([=](QPainter &p) {
            const QColor couleur = StyleTexte().couleur;
            MiseEnPagePdf::dessiner(p, lignesCle, gras, couleur, cadreCle, Qt::AlignLeft);
            MiseEnPagePdf::dessiner(p, lignesValeur, normal, couleur, cadreValeur, Qt::AlignLeft);
        });
        mp.avancer(h + 3);
    };
    _blocs.append(b);
    return *this;
}

DocumentPdf &DocumentPdf::image(const QImage &image, const QSizeF &taille,
                                Qt::Alignment alignement) {
    Bloc b;
    // An image is one unbreakable piece, so keep-with-next sees its whole box height.
    b.hauteurDebut = [taille](const MiseEnPagePdf &) { return taille.height(); };
    b.placer = [=](MiseEnPagePdf &mp) {
        if (taille.height() > mp.restant() && !mp.enHautDePage())
            mp.nouvellePage();
        qreal x = mp.zone().left();
        if (alignement & Qt::AlignRight)
            x = mp.zone().right() - taille.width();
        else if (alignement & Qt::AlignHCenter)
            x = mp.zone().center().x() - taille.width() / 2;
        const QRectF cadre(QPointF(x, mp.y()), taille);
        mp.tracer([image, cadre](QPainter &p) {
            // Scaled inside its box, keeping its proportions.
            QSizeF s = image.size().toSizeF();
            // For example a 200×100 image in a 100×100 box is drawn 100×50, centred, leaving 25
            // points blank above and below.
            s.scale(cadre.size(), Qt::KeepAspectRatio);
            QRectF r(QPointF(), s);
            r.moveCenter(cadre.center());
            p.drawImage(r, image);
        });
        mp.avancer(taille.height() + 4);
    };
    _blocs.append(b);
    return *this;
}

DocumentPdf &DocumentPdf::espace(qreal points) {
    Bloc b;
    b.hauteurDebut = [](const MiseEnPagePdf &) { return 0.0; };
    b.placer = [points](MiseEnPagePdf &mp) {
        // Skipped at the top of a page so no page starts with a gap, and clamped to the room left
        // so a space alone never forces a new page.
        if (!mp.enHautDePage())
            mp.avancer(qMin(points, mp.restant()));
    };
    _blocs.append(b);
    return *this;
}

DocumentPdf &DocumentPdf::filet(qreal epaisseur, const QColor &couleur) {
    Bloc b;
    b.hauteurDebut = [epaisseur](const MiseEnPagePdf &) { return epaisseur; };
    b.placer = [epaisseur, couleur](MiseEnPagePdf &mp) {
        if (epaisseur > mp.restant() && !mp.enHautDePage())
            mp.nouvellePage();
        // The pen is centred on the block's middle, so a stroke of thickness e covers exactly y to
        // y + e.
        const qreal y = mp.y() + epaisseur / 2;
        const qreal gauche = mp.zone().left();
        const qreal droite = mp.zone().right();
        mp.tracer([=](QPainter &p) {
            p.setPen(QPen(couleur, epaisseur, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(gauche, y), QPointF(droite, y));
        });
        mp.avancer(epaisseur);
    };
    _blocs.append(b);
    return *this;
}

DocumentPdf &DocumentPdf::sautDePage() {
    Bloc b;
    b.hauteurDebut = [](const MiseEnPagePdf &) { return 0.0; };
    b.placer = [](MiseEnPagePdf &mp) {
        // A no-op at the top of a page, so consecutive breaks, or a break after an overflow, leave
        // no blank page.
        if (!mp.enHautDePage())
            mp.nouvellePage();
    };
    _blocs.append(b);
    return *this;
}

DocumentPdf &DocumentPdf::ressort() {
    Bloc b;
    b.hauteurDebut = [](const MiseEnPagePdf &) { return 0.0; };
    // Places nothing: DocumentPdf::placer reads the ressort flag and does the pushing.
    b.placer = [](MiseEnPagePdf &) {};
    b.ressort = true;
    _blocs.append(b);
    return *this;
}

DocumentPdf &DocumentPdf::table(const TablePdf &table) {
    Bloc b;
    b.hauteurDebut = [table](const MiseEnPagePdf &mp) { return table.hauteurDebut(mp); };
    b.placer = [table](MiseEnPagePdf &mp) { table.placer(mp); };
    _blocs.append(b);
    return *this;
}

DocumentPdf &
DocumentPdf::dessin(std::function<qreal(const MiseEnPagePdf &)> hauteur,
                    std::function<Dessin(const MiseEnPagePdf &, const QRectF &)> preparer) {
    Bloc b;
    b.hauteurDebut = hauteur;
    b.placer = [hauteur, preparer](MiseEnPagePdf &mp) {
        const qreal h = hauteur(mp);
        if (h > mp.restant() && !mp.enHautDePage())
            mp.nouvellePage();
        const QRectF cadre(mp.zone().left(), mp.y(), mp.zone().width(), h);
        // preparer runs here with the final box, and its drawing is recorded, not painted;
        // painting waits until every page is known.
        mp.tracer(preparer(mp, cadre));
        mp.avancer(h);
    };
    _blocs.append(b);
    return *this;
}

DocumentPdf &DocumentPdf::piedDePages(const std::function<void(DocumentPdf &)> &pied) {
    // A scratch document with the same format collects the footer blocks; only its blocks are
    // kept, so fonts, numbering or headers set on it are dropped.
    DocumentPdf blocs(_format);
    pied(blocs);
    _blocsPied = blocs._blocs;
    return *this;
}

void DocumentPdf::placer(MiseEnPagePdf &mp, qsizetype debut, const FormatPdf &corps) const {
    for (qsizetype i = debut; i < _blocs.size(); ++i) {
        const Bloc &b = _blocs[i];
        if (b.ressort) {
            // Measured by a trial layout of everything after the ressort, with the body format so
            // the footer's reserve is respected.
            const qreal fin = hauteurDeLaFin(mp.device(), i + 1, corps);
            if (fin > mp.zone().height())
                continue; // longer than a page: it simply flows on
            // When the rest fits on a page but not in what is left here, it starts a new page and
            // is pushed to that page's foot.
            if (fin > mp.restant())
                mp.nouvellePage();
            // At least a hair down, so that the blocks below keep their leading spaces.
            mp.avancer(qMax<qreal>(mp.restant() - fin, 0.01));
            continue;
        }
        // Compares the first pieces of this block and the next with the room left; skipped at the
        // top of a page, where moving could not help.
        if (b.garderAvecSuivant && i + 1 < _blocs.size() && !mp.enHautDePage() &&
            b.hauteurDebut(mp) + _blocs[i + 1].hauteurDebut(mp) > mp.restant())
            mp.nouvellePage();
        b.placer(mp);
    }
}

// The height the blocks from `debut` on take when laid out below other content; more
// than a page when they do not fit on one.
qreal DocumentPdf::hauteurDeLaFin(const QPaintDevice *appareil, qsizetype debut,
                                  const FormatPdf &corps) const {
    // A throwaway layout on the same device measures without touching the real pages; starting
    // 0.01 down means not at the top, so leading spaces count as they would below content.
    MiseEnPagePdf essai(corps, appareil, _normale, _grasse);
    essai.avancer(0.01);
    const qreal haut = essai.y();
    placer(essai, debut, corps);
    // Spilling onto a second page returns more than the writing area, which placer reads as too
    // long to push down.
    if (essai.pages().size() > 1)
        return essai.zone().height() + 1;
    return essai.y() - haut;
}

// The height the page footer's blocks take, their leading spaces included.
qreal DocumentPdf::hauteurPied(const QPaintDevice *appareil) const {
    if (_blocsPied.isEmpty())
        return 0;
    MiseEnPagePdf essai(_format, appareil, _normale, _grasse);
    essai.avancer(0.01);
    const qreal haut = essai.y();
    for (const Bloc &b : _blocsPied)
        b.placer(essai);
    return essai.y() - haut;
}

// The page footer's drawing, laid out once against the bottom of the writing area.
QList<DocumentPdf::Dessin> DocumentPdf::tracerPied(const QPaintDevice *appareil,
                                                   qreal hauteur) const {
    if (_blocsPied.isEmpty())
        return {};
    FormatPdf pied = _format;
    // The top margin makes the footer end on the bottom margin: on an 842-point page with a
    // 40-point margin and a 60-point footer it is 741.99, so after the 0.01 step the footer runs
    // 742 to 802.
    pied.marges.setTop(_format.taillePoints().height() - _format.marges.bottom() - hauteur - 0.01);
    MiseEnPagePdf mp(pied, appareil, _normale, _grasse);
    mp.avancer(0.01);
    for (const Bloc &b : _blocsPied)
        b.placer(mp);
    return mp.pages().first();
}

QByteArray DocumentPdf::pdf() const {
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    {
        // The painter and the writer both end inside this scope, which completes the file in the
        // buffer before data() reads it.
        QPdfWriter ecrivain(&tampon);
        // One unit per point: the layout, the fonts and the page sizes share one scale.
        ecrivain.setResolution(72);
        ecrivain.setPageLayout(_format.miseEnPageEcrivain());
        ecrivain.setTitle(_titre);
        ecrivain.setCreator(QStringLiteral("KORVANEL"));

        // The content stops above the page footer.
        const qreal piedDePage = hauteurPied(&ecrivain);
        FormatPdf corps = _format;
        corps.marges.setBottom(_format.marges.bottom() + piedDePage);
        const QList<Dessin> pied = tracerPied(&ecrivain, piedDePage);

        MiseEnPagePdf mp(corps, &ecrivain, _normale, _grasse);
        if (_blocsEnTete > 0)
            mp.setEnTetePages([this](MiseEnPagePdf &page) {
                for (qsizetype i = 0; i < _blocsEnTete; ++i)
                    _blocs[i].placer(page);
            });
        placer(mp, 0, corps);

        const auto &pages = mp.pages();
        const QFont policePied = mp.police(false, _taillePied);
        const QSizeF page = _format.taillePoints();
        QPainter p(&ecrivain);
        p.setRenderHint(QPainter::Antialiasing);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0)
                ecrivain.newPage();
            for (const QList<Dessin> &traces : {pages[i], pied})
                for (const Dessin &trace : traces) {
                    // save and restore keep one drawing's pen, font or transform from leaking into
                    // the next.
                    p.save();
                    trace(p);
                    p.restore();
                }
            if (!_numerotation)
                continue;
            const int n = static_cast<int>(i + 1);
            const int total = static_cast<int>(pages.size());
            const QString pied = _textePied ? _textePied(n, total)
                                            : QStringLiteral("Page %1 / %2").arg(n).arg(total);
            const auto lignes = mp.couper(pied, policePied, mp.zone().width());
            const qreal h = MiseEnPagePdf::hauteur(lignes);
            // The number is centred in the full bottom margin, below any footer blocks: a 40-point
            // margin on an 842-point page puts its middle at 822.
            const qreal milieu = page.height() - _format.marges.bottom() / 2;
            if (_filetPied > 0) {
                // The rule sits 4 points plus half its thickness above the text, so its lower edge
                // clears the text by 4 points.
                const qreal y = milieu - h / 2 - 4 - _filetPied / 2;
                p.setPen(QPen(_couleurPied, _filetPied));
                p.drawLine(QPointF(mp.zone().left(), y), QPointF(mp.zone().right(), y));
            }
            MiseEnPagePdf::dessiner(p, lignes, policePied, _couleurPied,
                                    QRectF(mp.zone().left(), milieu - h / 2, mp.zone().width(), h),
                                    _textePied ? _alignementPied : Qt::AlignHCenter);
        }
    }
    return tampon.data();
}
