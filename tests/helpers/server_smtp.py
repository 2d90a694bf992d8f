#!/usr/bin/python3
# A local SMTP server for the mail tests, on aiosmtpd: it listens on a free
# port of 127.0.0.1 (or the one asked for), prints "PORT <n>" on its standard output once it accepts
# connections, and stores every message it accepts as <n>.eml (the bytes as
# received) and <n>.json (envelope) in the given folder. The faults a test
# asks for: a refused recipient, a connection dropped after the message, a
# message refused after its data, a server that never answers.
import argparse
import asyncio
import json
import os
import socket
import ssl
import sys

parser = argparse.ArgumentParser()
parser.add_argument("--cartella", required=True)
parser.add_argument("--modo", choices=["starttls", "tls", "chiaro", "muto"], default="starttls")
parser.add_argument("--certificato")
parser.add_argument("--chiave")
parser.add_argument("--utente", default="")
parser.add_argument("--password", default="")
parser.add_argument("--porta", type=int, default=0)
parser.add_argument("--guasto", choices=["", "rifiuta", "chiudi", "respingi"], default="")
args = parser.parse_args()


def annuncia(porta):
    sys.stdout.write("PORT %d\n" % porta)
    sys.stdout.flush()


if args.modo == "muto":
    # Accepts connections and never says a word.
    ascolto = socket.socket()
    ascolto.bind(("127.0.0.1", 0))
    ascolto.listen(8)
    annuncia(ascolto.getsockname()[1])
    aperte = []
    while True:
        conn, _ = ascolto.accept()
        aperte.append(conn)

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword  # noqa: E402


class Gestore:
    def __init__(self):
        self.numero = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if args.guasto == "rifiuta" and address.startswith("rifiutato"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if args.guasto == "chiudi":
            os._exit(0)  # the connection drops with the process
        if args.guasto == "respingi":
            return "554 5.7.1 Messaggio respinto: contenuto non ammesso"
        self.numero += 1
        base = os.path.join(args.cartella, str(self.numero))
        with open(base + ".tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".tmp", base + ".eml")
        with open(base + ".tmp", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, f)
        os.rename(base + ".tmp", base + ".json")
        return "250 Message accepted for delivery"


def autentica(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.utente
          and auth_data.password.decode() == args.password)
    return AuthResult(success=ok, handled=False)


contesto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
contesto.load_cert_chain(args.certificato, args.chiave)
gestore = Gestore()


def fabbrica():
    opzioni = dict(hostname="localhost", authenticator=autentica, auth_required=bool(args.utente),
                   auth_require_tls=args.modo != "tls")  # over TLS from the start it cannot tell
    if args.modo == "starttls":
        opzioni.update(tls_context=contesto, require_starttls=True)
    return SMTP(gestore, **opzioni)


async def principale():
    ciclo = asyncio.get_running_loop()
    server = await ciclo.create_server(fabbrica, "127.0.0.1", args.porta,
                                       ssl=contesto if args.modo == "tls" else None)
    annuncia(server.sockets[0].getsockname()[1])
    await server.serve_forever()


asyncio.run(principale())
