#pragma once

#include "models/base/exception_message.h"

// Raised by the transfer service with a message meant for the user, shown unchanged.
class TransfertException : public ExceptionMessage {
public:
    using ExceptionMessage::ExceptionMessage;
};
