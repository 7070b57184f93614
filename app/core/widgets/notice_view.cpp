/*
 * Stacks a 56-pixel icon at 0.6 opacity, a title and a message between two stretches, so the group
 * stays vertically centred at any height. The two labels carry object names and role properties,
 * which the style sheet can use to style them.
 */
#include "notice_view.h"

#include "image_icone.h"

#include <QLabel>
#include <QVBoxLayout>

NoticeView::NoticeView(const QString &icone, const QString &titre, const QString &message,
                       QWidget *parent)
    : QWidget(parent) {
    // Muted grey-blue, lighter in the dark theme; icon and message fainter than the title.
    auto *layout = new QVBoxLayout(this);
    // The stretch above and the one at the end share the spare height equally.
    layout->addStretch();
    layout->addWidget(new ImageIcone(icone, MaterialIcons::Teinte::Discret, 56, 0.6, this), 0,
                      Qt::AlignHCenter);
    auto *titreLabel = new QLabel(titre, this);
    titreLabel->setObjectName(QStringLiteral("titre"));
    titreLabel->setAlignment(Qt::AlignCenter);
    titreLabel->setProperty("role", "noticeTitle");
    auto *messageLabel = new QLabel(message, this);
    messageLabel->setObjectName(QStringLiteral("message"));
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setProperty("role", "noticeText");
    layout->addSpacing(12);
    layout->addWidget(titreLabel);
    layout->addSpacing(6);
    layout->addWidget(messageLabel);
    layout->addStretch();
}
