#pragma once

#include <QString>
#include <stdexcept>

// An exception that carries a French message meant for the user, shown unchanged by the
// screen that catches it. The few exceptions that cross a service boundary derive from it.
class ExceptionMessage : public std::runtime_error {
public:
    explicit ExceptionMessage(const QString &message)
        : std::runtime_error(message.toStdString()), _message(message) {}

    const QString &message() const { return _message; }

private:
    QString _message;
};
