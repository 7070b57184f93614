#pragma once

#include <QSslConfiguration>

// A self-signed certificate for 127.0.0.1, made with openssl once per test program. Asking
// for the server's configuration also makes every TLS client of the program trust it.
namespace CertificatDeTest {
QSslConfiguration configurationServeur();
} // namespace CertificatDeTest
