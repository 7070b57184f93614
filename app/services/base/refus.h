#pragma once

#include "models/base/exception_message.h"

#include <QString>

// A refusal raised inside an operation (a right, an order already received, an amount above
// a total): its transaction rolls back whole and the operation answers its failure value,
// with this French text for the screen.
class Refus : public ExceptionMessage {
public:
    explicit Refus(const QString &message) : ExceptionMessage(message) {}
};
