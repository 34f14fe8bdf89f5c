"""A static file server for the web build's folder, on 127.0.0.1 only, on a
port the system picks (or FLAGDEMO_PORT). Serves regular files inside the
folder and nothing else, to GET and HEAD alone; the WebAssembly MIME type
lets the browser compile the module while it downloads. It answers only
requests addressed to it by a name of its own address (127.0.0.1 or
localhost), so that a page of another site whose name an attacker points
at 127.0.0.1 (DNS rebinding) cannot read it.

    python3 static_server.py <folder>      (make serve)
"""
import errno
import http.server
import os
import posixpath
import sys
import threading
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.bmp': 'image/bmp',
    '.png': 'image/png',
}
CHUNK = 1 << 16
# The names of the address the server is bound to, as a Host header gives them.
LOCAL_NAMES = ('127.0.0.1', 'localhost')


def resolve(base, request_path):
    """The file that a request's path names inside base, or None."""
    try:
        name = urllib.parse.unquote(urllib.parse.urlsplit(request_path).path,
                                    errors='strict')
    except UnicodeDecodeError:
        return None
    if '\0' in name:
        return None
    if name.endswith('/'):
        name += 'flagdemo.html'
    # Normalised as an absolute path first, so that no '..' climbs out.
    relative = posixpath.normpath('/' + name).lstrip('/')
    file = os.path.realpath(os.path.join(base, *relative.split('/')))
    if not file.startswith(base + os.sep):
        return None
    return file


def host_is_local(host, port):
    """Whether a Host header names the server's own address and port."""
    if not host:
        return False
    name, colon, given_port = host.strip().rpartition(':')
    if not colon:
        name, given_port = host.strip(), ''
    if given_port and given_port != str(port):
        return False
    return name.lower().rstrip('.') in LOCAL_NAMES


class Handler(http.server.BaseHTTPRequestHandler):
    # Every answer says its length, so a connection can carry the page's
    # several requests.
    protocol_version = 'HTTP/1.1'
    # An answer's headers and its body are separate writes: with Nagle's
    # algorithm on, the body waits for the browser's delayed acknowledgement
    # of the headers, 40 ms on Linux, now and then on a page's later files.
    disable_nagle_algorithm = True

    def version_string(self):
        return 'flagdemo'

    def do_GET(self):
        self.answer(lambda: self.send_file(body=True))

    def do_HEAD(self):
        self.answer(lambda: self.send_file(body=False))

    def refuse_method(self):
        self.answer(lambda: self.refuse(405, Allow='GET, HEAD'))

    do_POST = do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_TRACE = do_CONNECT = refuse_method

    def answer(self, respond):
        # A body the server never reads would be taken for the next request
        # on the connection, so a request that has one ends its connection.
        if self.headers.get('Content-Length', '0').strip() != '0' or \
                'Transfer-Encoding' in self.headers:
            self.close_connection = True
        if not host_is_local(self.headers.get('Host'), self.server.server_address[1]):
            self.refuse(421)
            return
        respond()

    def refuse(self, code, **headers):
        """An error, without a body; the connection ends with it, so that
        nothing left of the request can be read as the next one."""
        self.send_response(code)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header('Content-Length', '0')
        self.send_header('Connection', 'close')
        self.end_headers()

    def send_file(self, body):
        file = resolve(self.server.base, self.path)
        # Regular files only: opening a pipe or a device would hang or worse.
        if file is None or not os.path.isfile(file):
            self.refuse(404)
            return
        try:
            stream = open(file, 'rb')
        except PermissionError:
            self.refuse(403)
            return
        except OSError:
            self.refuse(404)
            return
        with stream:
            info = os.fstat(stream.fileno())
            self.send_response(200)
            self.send_header('Content-Type', TYPES.get(os.path.splitext(file)[1],
                                                       'application/octet-stream'))
            self.send_header('Content-Length', str(info.st_size))
            self.send_header('Cache-Control', 'no-store')
            if self.close_connection:
                self.send_header('Connection', 'close')
            self.end_headers()
            if body:
                try:
                    while chunk := stream.read(CHUNK):
                        self.wfile.write(chunk)
                except (BrokenPipeError, ConnectionResetError):
                    # The browser went away mid-file (a reload): nothing to say.
                    self.close_connection = True

    def log_request(self, code='-', size='-'):
        self.server.requests.append((self.command, self.path, int(code)))
        super().log_request(code, size)

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    # A browser keeps its connections open; they must not hold the stop.
    daemon_threads = True

    def __init__(self, root, port=0, verbose=False):
        self.base = os.path.realpath(root)
        self.verbose = verbose
        # (method, path, status) of every request answered, for the tests.
        self.requests = []
        super().__init__(('127.0.0.1', port), Handler)

    @property
    def url(self):
        return f'http://127.0.0.1:{self.server_address[1]}/'


def start_server(root, port=0):
    """A server for root, answering on a thread of its own until shut_down()."""
    server = Server(root, port)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()

    def shut_down():
        server.shutdown()
        server.server_close()
        thread.join()

    server.shut_down = shut_down
    return server


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print('usage: static_server.py <folder>', file=sys.stderr)
        return 2
    given = os.environ.get('FLAGDEMO_PORT') or '0'
    if not given.isdigit() or int(given) > 65535:
        print(f'static_server.py: FLAGDEMO_PORT={given} is not a port (0 to 65535; 0 lets the '
              'system pick one)', file=sys.stderr)
        return 2
    port = int(given)
    try:
        server = Server(argv[1], port, verbose=True)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            print(f'static_server.py: port {port} on 127.0.0.1 is taken by another program; stop '
                  'it, or choose another port: FLAGDEMO_PORT=<port> make serve', file=sys.stderr)
        else:
            print(f'static_server.py: cannot listen on 127.0.0.1 port {port}: '
                  f'{error.strerror or error}', file=sys.stderr)
        return 1
    print(f'Serving {server.base}')
    print(f'Open {server.url}flagdemo.html (Ctrl+C stops the server)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
