#pragma once

class QLabel;
class QWidget;

// The line under a form field where its check message appears: kept even while empty, so
// that a message appearing or going never moves the form.
namespace LigneMessage {
QLabel *creer(QWidget *parent = nullptr);
} // namespace LigneMessage
