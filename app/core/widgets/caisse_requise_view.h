#pragma once

#include "core/widgets/notice_view.h"

// Shown by the money-taking screens instead of their content when the signed-in user
// has no cash register.
class CaisseRequiseView : public NoticeView {
    Q_OBJECT
public:
    explicit CaisseRequiseView(QWidget *parent = nullptr);
};
