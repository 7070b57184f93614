#include "notice_view.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"

#include <QLabel>
#include <QVBoxLayout>

NoticeView::NoticeView(const QString &icone, const QString &titre, const QString &message,
                       QWidget *parent)
    : QWidget(parent) {
    const AppTheme &t = AppTheme::current();
    // Muted grey-blue, lighter in the dark theme; icon and message fainter than the title.
    const QColor couleur = t.isDark ? QColor(0x8FA3B1) : QColor(0x6B7C93);
    QColor pale = couleur;
    pale.setAlphaF(0.6);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *image = new QLabel(this);
    image->setPixmap(MaterialIcons::pixmap(icone, pale, 56));
    image->setAlignment(Qt::AlignCenter);
    auto *titreLabel = new QLabel(titre, this);
    titreLabel->setAlignment(Qt::AlignCenter);
    titreLabel->setStyleSheet(
        QStringLiteral("font-size: 18pt; font-weight: bold; color: %1;").arg(couleur.name()));
    auto *messageLabel = new QLabel(message, this);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setStyleSheet(
        QStringLiteral("font-size: 13pt; color: %1;").arg(pale.name(QColor::HexArgb)));
    layout->addWidget(image);
    layout->addSpacing(12);
    layout->addWidget(titreLabel);
    layout->addSpacing(6);
    layout->addWidget(messageLabel);
    layout->addStretch();
}
