#pragma once

#include <QString>
#include <stdexcept>

// A refusal raised inside an operation (an order already received, an amount above a
// total): its transaction rolls back whole and the operation answers its failure value,
// logging the text.
class Refus : public std::runtime_error {
public:
    explicit Refus(const QString &message) : std::runtime_error(message.toStdString()) {}
};
