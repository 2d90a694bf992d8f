# A small HTTP server for the update check's tests: serves the given folder on
# a free port of 127.0.0.1 and prints "PORT n" once it listens. Besides the
# files: /rinvio/<path> answers 302 to /<path>, /lento/<path> waits (a thread
# of its own) before answering, /errore answers 500.
import functools
import http.server
import sys
import threading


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
        super().do_GET()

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
