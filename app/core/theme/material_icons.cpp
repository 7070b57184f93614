/*
 * Draws glyphs of the Material icon font, which charger() loads once for the whole run. A glyph
 * comes either as a cached pixmap in a fixed colour, or as a QIcon whose IconeTheme engine asks
 * the current theme for its colour at every paint. pixmap() stores each drawing in CacheImages,
 * keyed by name, colour, size and screen density. A theme switch therefore needs only a repaint,
 * not new icons. icone() turns a colour matching the theme in force into a theme-following Teinte.
 */
#include "material_icons.h"

#include "app_theme.h"
#include "core/utils/cache_images.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

namespace MaterialIcons {

namespace {
// Holds the family name set by charger(). It is empty before then, and stays empty when the font
// cannot be found.
QString &famille() {
    static QString f;
    return f;
}

void dessiner(QPainter &p, const QRect &zone, const QString &nom, const QColor &couleur,
              int pixels) {
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(police(pixels));
    p.setPen(couleur);
    // The font maps each icon name to its glyph by a ligature.
    p.drawText(zone, Qt::AlignCenter, nom);
    p.restore();
}

// An icon whose colour is looked up in the theme each time it is drawn.
class IconeTheme : public QIconEngine {
public:
    IconeTheme(const QString &nom, CouleurTheme couleur, int pixels)
        : _nom(nom), _couleur(std::move(couleur)), _pixels(pixels) {}

    // In the Disabled mode the chosen colour is ignored in favour of the secondary text at 60%
    // opacity. The icon is a square on the smaller side of rect, centred, so a 40 by 20 rect gets
    // a 20 by 20 icon.
    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        QColor c = _couleur(AppTheme::current());
        if (mode == QIcon::Disabled) {
            c = AppTheme::current().textMuted;
            c.setAlphaF(0.6);
        }
        const int taille = qMin(rect.width(), rect.height());
        const QPixmap image = MaterialIcons::pixmap(_nom, c, taille > 0 ? taille : _pixels);
        p->drawPixmap(QRect(rect.center() - QPoint(taille, taille) / 2, QSize(taille, taille)),
                      image);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The pixmap holds size times scale device pixels, yet paint draws in logical units through
    // the device pixel ratio.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }

    // A request with an empty side gets the default square of _pixels. Any other request gets the
    // size asked for, even above _pixels.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        return size.boundedTo(QSize(_pixels, _pixels)).isEmpty() ? QSize(_pixels, _pixels) : size;
    }

    QIconEngine *clone() const override { return new IconeTheme(_nom, _couleur, _pixels); }
    QString key() const override { return QStringLiteral("korvanel-material"); }

private:
    QString _nom;
    CouleurTheme _couleur;
    int _pixels;
};
} // namespace

QColor couleur(Teinte teinte) {
    const AppTheme &t = AppTheme::current();
    switch (teinte) {
    case Teinte::Texte:
        return t.text;
    case Teinte::Discret:
        return t.textMuted;
    case Teinte::Accent:
        return t.accent;
    case Teinte::SurPrimaire:
        return t.onPrimary;
    case Teinte::Erreur:
        return t.error;
    case Teinte::Succes:
        return t.success;
    case Teinte::Avertissement:
        return t.warning;
    case Teinte::Primaire:
        return t.primary;
    }
    return t.text;
}

bool charger() {
    // Runs once per run. It first tries the font file at a fixed system path, then an installed
    // family named Material Icons, and the outcome is kept even if the font appears later.
    static const bool ok = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
        if (id >= 0) {
            const QStringList familles = QFontDatabase::applicationFontFamilies(id);
            if (!familles.isEmpty())
                famille() = familles.first();
        }
        if (famille().isEmpty() && QFontDatabase::hasFamily(QStringLiteral("Material Icons")))
            famille() = QStringLiteral("Material Icons");
        return !famille().isEmpty();
    }();
    return ok;
}

QFont police(int pixels) {
    charger();
    QFont f(famille());
    f.setPixelSize(pixels);
    // Font merging is off, so a name the font lacks is not drawn in letters from a fallback font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QPixmap pixmap(const QString &nom, const QColor &couleur, int pixels) {
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Drawn once per name, colour and size: the font is set up only for an icon never
    // drawn before (see CacheImages).
    const QString cle = QStringLiteral("icone|%1|%2|%3|%4")
                            .arg(nom, couleur.name(QColor::HexArgb))
                            .arg(pixels)
                            .arg(dpr);
    // A cached image is reused as is. The blank pixmap returned when the font is missing is never
    // stored.
    if (const std::optional<QImage> deja = CacheImages::trouver(cle))
        return QPixmap::fromImage(*deja);
    QPixmap pm(QSize(pixels, pixels) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    if (!charger())
        return pm;
    {
        QPainter p(&pm);
        dessiner(p, QRect(0, 0, pixels, pixels), nom, couleur, pixels);
    }
    CacheImages::ranger(cle, pm.toImage());
    return pm;
}

QColor surSurface(const AppTheme &t, const QColor &couleur) {
    // Colours are compared by exact rgba, so a primary with a different alpha is returned as
    // given.
    return couleur.rgba() == t.primary.rgba() ? t.accent : couleur;
}

QIcon icone(const QString &nom, const QColor &couleur, int pixels) {
    // An icon asked in the primary sits on a card or a page: drawn in the accent, which is
    // the primary in the light theme and reads on the dark cards where the primary does not.
    if (couleur.rgba() == MaterialIcons::couleur(Teinte::Primaire).rgba())
        return icone(nom, Teinte::Accent, pixels);
    // The primary is tested first because in the light theme it equals the accent. Among the rest,
    // the first listed teinte whose current colour matches wins. A colour that matches none gives
    // a fixed pixmap that does not follow a theme switch.
    for (const Teinte teinte : {Teinte::Texte, Teinte::Discret, Teinte::SurPrimaire, Teinte::Erreur,
                                Teinte::Succes, Teinte::Avertissement, Teinte::Accent})
        if (couleur.rgba() == MaterialIcons::couleur(teinte).rgba())
            return icone(nom, teinte, pixels);
    return QIcon(pixmap(nom, couleur, pixels));
}

QIcon icone(const QString &nom, Teinte teinte, int pixels) {
    // The lambda ignores its argument and reads the theme in force through couleur().
    return icone(nom, CouleurTheme([teinte](const AppTheme &) { return couleur(teinte); }), pixels);
}

QIcon icone(const QString &nom, CouleurTheme couleur, int pixels) {
    // QIcon takes ownership of the engine.
    return QIcon(new IconeTheme(nom, std::move(couleur), pixels));
}

} // namespace MaterialIcons
