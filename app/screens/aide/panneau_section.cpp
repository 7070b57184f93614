/*
 * Builds one manual section as a card: a checkable head drawn by hand and, below it, the Markdown
 * body inside a margin frame. The head's checked state is the panel's open state. Its toggled
 * signal shows or hides the body frame, and setOuvert and estOuvert only set and read that state.
 * Panels start closed.
 */
#include "panneau_section.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "vue_markdown.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The panel's head: the title in bold and a chevron that says whether it is open.
class EnteteSection : public QAbstractButton {
public:
    EnteteSection(const QString &titre, QWidget *parent) : QAbstractButton(parent) {
        setText(titre);
        setCheckable(true);
        // Makes the widget repaint when the mouse enters or leaves, so the tint drawn on
        // underMouse follows the pointer.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = font();
        f.setPointSizeF(11);
        f.setWeight(QFont::Bold);
        setFont(f);
    }
    QSize sizeHint() const override { return QSize(300, 52); }

protected:
    void paintEvent(QPaintEvent *) override {
        const AppTheme &t = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) {
            QColor survol = t.primary;
            survol.setAlpha(t.isDark ? 60 : 18);
            p.setPen(Qt::NoPen);
            p.setBrush(survol);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
        }
        // 16 px are kept on the left for the inset and 48 px on the right for the chevron. A 300
        // px head leaves 236 px before the title is elided.
        const int largeur = width() - 16 - 48;
        p.setPen(t.text);
        p.drawText(QRect(16, 0, largeur, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, largeur));
        const QString chevron =
            isChecked() ? QStringLiteral("expand_less") : QStringLiteral("expand_more");
        // The 24 px chevron sits 16 px from the right edge, centred vertically: in a 52 px head
        // its top is at 14.
        p.drawPixmap(width() - 40, (height() - 24) / 2,
                     MaterialIcons::pixmap(chevron, t.textMuted, 24));
    }
};

} // namespace

PanneauSection::PanneauSection(const ManuelSection &section, QWidget *parent)
    : QFrame(parent), _section(section), _entete(new EnteteSection(section.titre, this)),
      _corps(new VueMarkdown(section.contenu, this)) {
    setObjectName(QStringLiteral("panneauSection"));
    setProperty("card", true);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _entete->setObjectName(QStringLiteral("entete"));
    col->addWidget(_entete);

    // The body's margins go with it when the panel closes.
    auto *cadreCorps = new QWidget(this);
    auto *marges = new QVBoxLayout(cadreCorps);
    marges->setContentsMargins(18, 2, 18, 14);
    _corps->setObjectName(QStringLiteral("corps"));
    // The body is created with the panel as parent in the initialiser list, then moved into the
    // margin frame.
    _corps->setParent(cadreCorps);
    marges->addWidget(_corps);
    col->addWidget(cadreCorps);

    // toggled fires only when the checked state changes, so the frame's visibility tracks the
    // head. The frame starts hidden to match the unchecked head.
    connect(_entete, &QAbstractButton::toggled, cadreCorps, &QWidget::setVisible);
    cadreCorps->setVisible(false);
}

void PanneauSection::setOuvert(bool ouvert) {
    // The body follows through the toggled connection made in the constructor.
    _entete->setChecked(ouvert);
}

bool PanneauSection::estOuvert() const {
    return _entete->isChecked();
}
