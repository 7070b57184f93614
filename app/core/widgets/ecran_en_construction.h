#pragma once

#include "core/widgets/notice_view.h"

// The notice of a page that has no screen yet.
class EcranEnConstruction : public NoticeView {
    Q_OBJECT
public:
    explicit EcranEnConstruction(const QString &titre, QWidget *parent = nullptr);
    const QString &titre() const { return _titre; }

private:
    QString _titre;
};
