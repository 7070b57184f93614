#pragma once

// The boundary of a public service operation: inner pieces throw, the public operation
// turns any failure into its neutral answer and logs it once.

#include "models/exception_message.h"

#include <QDebug>
#include <QString>
#include <exception>

namespace protection {

// Runs an operation and turns any failure into `echec`, with the debug line
// `prefixe` + error when the operation has one.
template <typename T, typename Work> T proteger(const char *prefixe, T echec, Work &&work) {
    try {
        return work();
    } catch (const std::exception &e) {
        if (prefixe)
            qDebug().noquote() << QString::fromUtf8(prefixe) + QString::fromUtf8(e.what());
        return echec;
    }
}

// Like proteger, for an operation whose work may refuse with a message for the user
// (ExceptionMessage, raised inside its transaction so that nothing stays written): the
// refusal is answered by `refus(message)` without a log line.
template <typename T, typename Refus, typename Work>
T protegerRefus(const char *prefixe, T echec, Refus &&refus, Work &&work) {
    try {
        return work();
    } catch (const ExceptionMessage &e) {
        return refus(e.message());
    } catch (const std::exception &e) {
        if (prefixe)
            qDebug().noquote() << QString::fromUtf8(prefixe) + QString::fromUtf8(e.what());
        return echec;
    }
}

} // namespace protection
