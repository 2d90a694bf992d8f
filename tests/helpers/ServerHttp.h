// A real HTTP server for the update check's tests (tests/helpers/server_http.py,
// run with /usr/bin/python3): serves a folder on a free port of 127.0.0.1,
// ready once it has printed its port, stopped and reaped when the object goes.
#pragma once

#include "tests/helpers/ServerLocale.h"

#include <string>

namespace testsupport {

class ServerHttp {
public:
    explicit ServerHttp(const std::string& cartella) : server_("server_http.py", {cartella}) {}

    int Porta() const { return server_.Porta(); }
    std::string Indirizzo(const std::string& percorso) const
    {
        return "http://127.0.0.1:" + std::to_string(Porta()) + percorso;
    }

private:
    ServerLocale server_;
};

} // namespace testsupport
