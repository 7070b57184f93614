#pragma once

#include "models/base/exception_message.h"

// Raised by every save that takes money into a register or pays it out while that
// register is being closed; the message names the user who closes it.
class CaisseVerrouilleeException : public ExceptionMessage {
public:
    using ExceptionMessage::ExceptionMessage;
};
