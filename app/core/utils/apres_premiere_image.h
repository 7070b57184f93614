#pragma once

#include <functional>

class QWidget;

// Runs `suite` once the window's first frame has been drawn (from the event loop, right
// after it), for start-up work that the first frame does not need. Should no frame come (a
// window never shown), it runs after `delaiMs` all the same; never more than once, and not
// once `fenetre` is gone.
namespace ApresPremiereImage {
void executer(QWidget *fenetre, std::function<void()> suite, int delaiMs = 2000);
} // namespace ApresPremiereImage
