# A small HTTP server for the update check's tests: serves the given folder on
# a free port of 127.0.0.1 and prints "PORT n" once it listens. Besides the
# files: /rinvio/<path> answers 302 to /<path>, /lento/<path> waits (a thread
# of its own) before answering, /errore answers 500, /senzafine streams a list
# line and then filler without a length until the client hangs up, /corto
# declares 1000 bytes and sends 10, /chunked/<n> sends a list line and filler,
# n bytes in all, in chunks.
import functools
import http.server
import sys
import threading

LISTA = b'Pennaverde 3=3.3.10\n'


class Gestore(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith('/rinvio/'):
            self.send_response(302)
            self.send_header('Location', self.path[len('/rinvio'):])
            self.end_headers()
            return
        if self.path.startswith('/lento/'):
            threading.Event().wait(30)
            self.path = self.path[len('/lento'):]
        if self.path == '/errore':
            self.send_error(500)
            return
        if self.path == '/senzafine':
            self.send_response(200)
            self.send_header('Content-Type', 'text/plain')
            self.end_headers()
            self.invia(LISTA + b'#' * 65536, ripeti=True)
            return
        if self.path == '/corto':
            self.send_response(200)
            self.send_header('Content-Length', '1000')
            self.end_headers()
            self.invia(LISTA[:10])
            self.close_connection = True
            return
        if self.path.startswith('/chunked/'):
            totale = int(self.path[len('/chunked/'):])
            self.protocol_version = 'HTTP/1.1'
            self.send_response(200)
            self.send_header('Transfer-Encoding', 'chunked')
            self.send_header('Connection', 'close')
            self.end_headers()
            corpo = LISTA + b'#' * max(0, totale - len(LISTA))
            for inizio in range(0, len(corpo), 65536):
                pezzo = corpo[inizio:inizio + 65536]
                if not self.invia(b'%x\r\n' % len(pezzo) + pezzo + b'\r\n'):
                    return
            self.invia(b'0\r\n\r\n')
            self.close_connection = True
            return
        super().do_GET()

    # False once the client has hung up.
    def invia(self, dati, ripeti=False):
        try:
            while True:
                self.wfile.write(dati)
                self.wfile.flush()
                if not ripeti:
                    return True
        except OSError:
            self.close_connection = True
            return False

    def log_message(self, *args):
        pass


def main():
    cartella = sys.argv[1]
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Gestore, directory=cartella))
    server.daemon_threads = True
    print('PORT %d' % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()
