#pragma once

#include <QWidget>

// A centred notice: a large icon, a bold title and a message, in muted colours.
class NoticeView : public QWidget {
    Q_OBJECT
public:
    NoticeView(const QString &icone, const QString &titre, const QString &message,
               QWidget *parent = nullptr);
};
