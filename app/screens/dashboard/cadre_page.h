#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

// How a page sits in the dashboard's page area: filling it, or in a card of its own size on
// a tinted backdrop.
struct CadrePage {
    enum class Type { ZoneEntiere, Carte, Aide };
    // Full: the window less 48, clamped to [min, 1600]; reduced: the same clamped to
    // [min, 1460]; area: the area less the card's margins.
    enum class Largeur { Pleine, Reduite, Zone };
    // Fixed (capped by the area), the area less the margins, or the page's own height.
    enum class Hauteur { Fixe, Zone, Contenu };

    Type type = Type::ZoneEntiere;
    Largeur largeur = Largeur::Zone;
    int largeurMin = 0;
    Hauteur hauteur = Hauteur::Zone;
    int hauteurFixe = 0;

    static constexpr int kMarge = 24;
    static constexpr int kMargeHautAide = 8;

    static CadrePage zoneEntiere() { return {}; }
    static CadrePage carte(Largeur largeur, int largeurMin, Hauteur hauteur, int hauteurFixe = 0) {
        return {Type::Carte, largeur, largeurMin, hauteur, hauteurFixe};
    }
    // A card filling the area less its margins.
    static CadrePage bordure() { return {Type::Carte, Largeur::Zone, 0, Hauteur::Zone, 0}; }
    static CadrePage aide() { return {Type::Aide, Largeur::Zone, 0, Hauteur::Zone, 0}; }

    static int largeurAdaptative(int largeurFenetre, int min);
    static int largeurAdaptativeReduite(int largeurFenetre, int min);

    // The card's place in an area of size `zone`, the window being `largeurFenetre` wide;
    // `hauteurContenu` is the page's preferred height, used by cards without a fixed one.
    QRect rectCarte(const QSize &zone, int largeurFenetre, int hauteurContenu) const;
};

// A page in its frame. For a card, paints the backdrop and the card's shadow and clips the
// page to the card's rounded corners.
class PageEncadree : public QWidget {
    Q_OBJECT
public:
    PageEncadree(QWidget *page, const CadrePage &cadre, std::function<int()> largeurFenetre,
                 QWidget *parent = nullptr);

    QWidget *page() const { return _page; }
    const CadrePage &cadre() const { return _cadre; }
    // The card holding the page; null for a page filling the area.
    QWidget *carte() const { return _carte; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *cible, QEvent *event) override;

private:
    void placer();

    QPointer<QWidget> _page;
    CadrePage _cadre;
    std::function<int()> _largeurFenetre;
    QWidget *_carte = nullptr;
};
