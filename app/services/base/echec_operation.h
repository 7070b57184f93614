#pragma once

#include <QString>

// Why a service's last operation answered its failure, for the screen's message: a refusal
// of what it was given (its French text), or a change whose outcome could not be learnt
// (`incertain`: it may be stored; the screen shows the stored state rather than a retry).
// Empty after a success or a failure with nothing to say.
struct EchecOperation {
    bool incertain = false;
    QString message;
};
