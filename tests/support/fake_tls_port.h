#pragma once

#include <QtGlobal>
#include <memory>

class QSslServer;

// A TLS port on 127.0.0.1 whose certificate (self-signed, made for these
// tests) no client trusts: a client gets as far as the certificate and
// refuses it. Counts the connections it accepted, whatever they sent.
class FakeTlsPort {
public:
    FakeTlsPort();
    ~FakeTlsPort();
    FakeTlsPort(const FakeTlsPort&) = delete;
    FakeTlsPort& operator=(const FakeTlsPort&) = delete;

    quint16 port() const;
    int connectionCount() const { return *_connections; }

private:
    std::unique_ptr<QSslServer> _server;
    std::shared_ptr<int> _connections = std::make_shared<int>(0);
};
