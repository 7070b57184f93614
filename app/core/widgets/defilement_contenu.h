#pragma once

#include <QScrollArea>

// A scroll area that asks for its content's whole height (the plain one caps its size hint
// at a few hundred pixels): a card sized to its page then grows with the content up to the
// area, and only the remainder scrolls.
class DefilementContenu : public QScrollArea {
public:
    explicit DefilementContenu(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
