#pragma once

#include <QString>
#include <stdexcept>

// Raised by the transfer service with a message meant for the user, shown unchanged.
class TransfertException : public std::runtime_error {
public:
    explicit TransfertException(const QString &message)
        : std::runtime_error(message.toStdString()), _message(message) {}

    const QString &message() const { return _message; }

private:
    QString _message;
};
