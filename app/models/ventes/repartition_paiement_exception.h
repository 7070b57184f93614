#pragma once

#include "models/base/exception_message.h"

// Raised by a cash sale whose split over the payment modes exceeds the amount due; the
// message gives both amounts.
class RepartitionPaiementException : public ExceptionMessage {
public:
    using ExceptionMessage::ExceptionMessage;
};
