/*
 * Lays a page either directly over the whole area or inside a rounded card centred on a tinted
 * backdrop with a soft shadow. CadrePage::rectCarte turns the available zone, the window width and
 * the content height into the card's rectangle according to the frame type, width mode and height
 * mode. PageEncadree::placer applies that rectangle on each resize and, for content-height frames,
 * whenever the page requests a new layout. The page is inset one pixel inside the card and masked
 * to its rounded shape, so the card's border shows all around it.
 */
#include "cadre_page.h"

#include "core/theme/app_theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtGlobal>

namespace {

// Corner radius of the card; the page's mask uses one pixel less to match its one-pixel inset.
constexpr int kRayon = 12;
constexpr int kLargeurMax = 1600;
constexpr int kLargeurMaxReduite = 1460;

// The card's surface and border; the page sits one pixel inside so the border stays visible.
class Carte : public QWidget {
public:
    // The card paints its surface and border itself, so Qt's background fill is switched off.
    explicit Carte(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("carte"));
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const AppTheme &t = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.border, 1));
        p.setBrush(t.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRayon, kRayon);
    }
};

// Dark theme: the background darkened to 115. Light theme: 95% background plus 5% primary per
// channel; for example a channel at 1.0 with primary 0.2 gives 0.95 + 0.01 = 0.96.
QColor fondTeinte(const AppTheme &t) {
    if (t.isDark)
        return t.background.darker(115);
    QColor c = t.background;
    // A touch of the primary colour, so the white card stands out from the backdrop.
    const qreal f = 0.05;
    return QColor::fromRgbF(c.redF() * (1 - f) + t.primary.redF() * f,
                            c.greenF() * (1 - f) + t.primary.greenF() * f,
                            c.blueF() * (1 - f) + t.primary.blueF() * f);
}

} // namespace

// The window width minus a margin on each side, kept between min and 1600.
int CadrePage::largeurAdaptative(int largeurFenetre, int min) {
    return qBound(min, largeurFenetre - 2 * kMarge, kLargeurMax);
}

int CadrePage::largeurAdaptativeReduite(int largeurFenetre, int min) {
    return qBound(min, largeurFenetre - 2 * kMarge, kLargeurMaxReduite);
}

// Full-zone frames take the whole zone. Help frames are anchored kMargeHautAide from the top and
// centred across. Other frames are centred both ways, using the adaptive width for Pleine or
// Reduite and the whole free width otherwise, and a fixed, content or whole free height.
QRect CadrePage::rectCarte(const QSize &zone, int largeurFenetre, int hauteurContenu) const {
    if (type == Type::ZoneEntiere)
        return QRect(QPoint(0, 0), zone);
    if (type == Type::Aide) {
        const int maxL = qMax(0, zone.width() - 2 * kMarge);
        const int maxH = qMax(0, zone.height() - kMarge - kMargeHautAide);
        // Help cards take 85% of the zone but at least 1200×700, and never more than the zone
        // minus its margins; in a 1000-wide zone 850 is raised to 1200, then cut back to the free
        // width.
        const int l = qMin(qMax(qRound(zone.width() * 0.85), 1200), maxL);
        const int h = qMin(qMax(qRound(zone.height() * 0.85), 700), maxH);
        return QRect((zone.width() - l) / 2, kMargeHautAide, l, h);
    }
    // Clamping at zero keeps the size from going negative in a zone smaller than its margins.
    const int maxL = qMax(0, zone.width() - 2 * kMarge);
    const int maxH = qMax(0, zone.height() - 2 * kMarge);
    int l = maxL;
    if (largeur == Largeur::Pleine)
        l = qMin(largeurAdaptative(largeurFenetre, largeurMin), maxL);
    else if (largeur == Largeur::Reduite)
        l = qMin(largeurAdaptativeReduite(largeurFenetre, largeurMin), maxL);
    int h = maxH;
    if (hauteur == Hauteur::Fixe)
        h = qMin(hauteurFixe, maxH);
    else if (hauteur == Hauteur::Contenu)
        h = qMin(hauteurContenu, maxH);
    return QRect((zone.width() - l) / 2, (zone.height() - h) / 2, l, h);
}

PageEncadree::PageEncadree(QWidget *page, const CadrePage &cadre,
                           std::function<int()> largeurFenetre, QWidget *parent)
    : QWidget(parent), _page(page), _cadre(cadre), _largeurFenetre(std::move(largeurFenetre)) {
    if (_cadre.type == CadrePage::Type::ZoneEntiere) {
        setAttribute(Qt::WA_NoSystemBackground);
        if (_page)
            _page->setParent(this);
    } else {
        _carte = new Carte(this);
        if (_page) {
            _page->setParent(_carte);
            // A page of no fixed height follows its own size hint.
            _page->installEventFilter(this);
        }
    }
    placer();
}

void PageEncadree::placer() {
    if (!_carte) {
        if (_page)
            _page->setGeometry(rect());
        return;
    }
    int hauteurContenu = 0;
    if (_page && _cadre.hauteur == CadrePage::Hauteur::Contenu) {
        // The width does not depend on the height, so the card is measured once with a height of
        // 0; the 2 border pixels are taken off the width, the page is asked for its height at that
        // width (or its size hint), and the 2 pixels are added back.
        const int l = _cadre.rectCarte(size(), _largeurFenetre(), 0).width() - 2;
        hauteurContenu =
            (_page->hasHeightForWidth() ? _page->heightForWidth(l) : _page->sizeHint().height()) +
            2;
    }
    const QRect r = _cadre.rectCarte(size(), _largeurFenetre(), hauteurContenu);
    _carte->setGeometry(r);
    if (_page) {
        const QRect interieur = QRect(QPoint(0, 0), r.size()).adjusted(1, 1, -1, -1);
        _page->setGeometry(interieur);
        QPainterPath chemin;
        chemin.addRoundedRect(QRectF(QPoint(0, 0), interieur.size()), kRayon - 1, kRayon - 1);
        // Clips the page's square corners so they don't cover the card's rounded border.
        _page->setMask(QRegion(chemin.toFillPolygon().toPolygon()));
    }
    // Repaints the backdrop, because the shadow follows the card's new place.
    update();
}

void PageEncadree::resizeEvent(QResizeEvent *) {
    placer();
}

// The page's LayoutRequest is only watched, not consumed, and only content-height frames react to
// it.
bool PageEncadree::eventFilter(QObject *cible, QEvent *event) {
    if (cible == _page && event->type() == QEvent::LayoutRequest &&
        _cadre.hauteur == CadrePage::Hauteur::Contenu)
        placer();
    return QWidget::eventFilter(cible, event);
}

// Full-zone frames paint nothing here. The shadow is drawn from the widest ring (12) to the
// narrowest, each shifted 4 pixels down; with the same faint brush, the overlaps build up, so the
// shade is darkest next to the card (up to 12 × 3 alpha in the light theme).
void PageEncadree::paintEvent(QPaintEvent *) {
    if (!_carte)
        return;
    const AppTheme &t = AppTheme::current();
    QPainter p(this);
    p.fillRect(rect(), fondTeinte(t));
    // A soft shadow: widening, fainter rounded rectangles under the card, a little lower.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF carte = _carte->geometry();
    const int couches = 12;
    p.setBrush(QColor(0, 0, 0, t.isDark ? 9 : 3));
    for (int i = couches; i >= 1; --i)
        p.drawRoundedRect(carte.adjusted(-i, -i + 4, i, i + 4), kRayon + i, kRayon + i);
}
