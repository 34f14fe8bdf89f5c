"""The static server that the browser tests and make serve use: what it
answers for files, for paths that try to leave its folder, for methods
other than GET and HEAD and for Host names not its own, and that a
connection kept alive stays in step after an error; and that make serve,
on a port it cannot have, says why in one line and exits non-zero, and
installs only what the page's build needs."""
import http.client
import os
import re
import socket
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from static_server import start_server  # noqa: E402


class StaticServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.TemporaryDirectory(prefix='flagdemo-server-test-')
        cls.addClassCleanup(cls.top.cleanup)
        # secret.txt lies beside the served folder, and a link inside points at it.
        with open(os.path.join(cls.top.name, 'secret.txt'), 'w') as out:
            out.write('outside')
        root = os.path.join(cls.top.name, 'bin')
        os.makedirs(os.path.join(root, 'Data'))
        files = {'flagdemo.html': b'<html>', 'flagdemo.wasm': b'\0asm', 'Data/quall.bmp': b'BM'}
        for name, content in files.items():
            with open(os.path.join(root, name), 'wb') as out:
                out.write(content)
        os.symlink(os.path.join(cls.top.name, 'secret.txt'), os.path.join(root, 'link.txt'))
        os.mkfifo(os.path.join(root, 'pipe'))
        cls.server = start_server(root)
        cls.addClassCleanup(cls.server.shut_down)

    def request(self, method, path):
        connection = http.client.HTTPConnection('127.0.0.1', self.server.server_address[1],
                                                timeout=10)
        self.addCleanup(connection.close)
        connection.request(method, path)
        response = connection.getresponse()
        return response.status, response.getheader('Content-Type'), response.read()

    def serve(self, port):
        """static_server.py as make serve runs it, on that FLAGDEMO_PORT."""
        return subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), 'static_server.py'),
                               self.server.base], env={**os.environ, 'FLAGDEMO_PORT': port},
                              capture_output=True, text=True, timeout=30)

    def test_a_port_it_cannot_have_is_said_in_one_line_and_exits_non_zero(self):
        taken = str(self.server.server_address[1])
        cases = [
            (taken, 1, f'port {taken} on 127.0.0.1 is taken by another program'),
            ('http', 2, 'FLAGDEMO_PORT=http is not a port'),
            ('70000', 2, 'FLAGDEMO_PORT=70000 is not a port'),
        ]
        for port, code, said in cases:
            with self.subTest(port=port):
                run = self.serve(port)
                self.assertEqual((run.returncode, run.stdout), (code, ''))
                self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                self.assertIn(said, run.stderr)

    def test_make_web_and_serve_install_only_the_web_group(self):
        top = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
        for target in ('web', 'serve'):
            with self.subTest(target):
                commands = subprocess.run(['make', '-n', '-C', top, target], capture_output=True,
                                          text=True, check=True).stdout
                installs = [line.split() for line in commands.splitlines() if 'install-deps' in line]
                self.assertEqual(installs, [['scripts/install-deps', 'web']])

    def test_listens_on_loopback_alone(self):
        self.assertEqual(self.server.server_address[0], '127.0.0.1')
        self.assertRegex(self.server.url, r'^http://127\.0\.0\.1:[1-9][0-9]*/$')

    def test_files_inside_the_folder_with_their_types(self):
        cases = [
            ('/', 'text/html; charset=utf-8', b'<html>'),
            ('/flagdemo.html', 'text/html; charset=utf-8', b'<html>'),
            ('/flagdemo.wasm', 'application/wasm', b'\0asm'),
            ('/Data/quall.bmp', 'image/bmp', b'BM'),
            ('/Data/%71uall.bmp?x=1', 'image/bmp', b'BM'),
        ]
        for path, kind, body in cases:
            with self.subTest(path=path):
                self.assertEqual(self.request('GET', path), (200, kind, body))

    def test_head_gives_headers_without_a_body(self):
        status, kind, body = self.request('HEAD', '/flagdemo.wasm')
        self.assertEqual((status, kind, body), (200, 'application/wasm', b''))

    def test_nothing_outside_the_folder_and_nothing_but_regular_files(self):
        for path in ['/../secret.txt', '/%2e%2e/secret.txt', '/Data/../../secret.txt',
                     '/..%2fsecret.txt', '/link.txt', '/Data', '/pipe', '/missing.html',
                     '/%ff', '/flagdemo.html%00.txt']:
            with self.subTest(path=path):
                self.assertEqual(self.request('GET', path)[0], 404)

    def test_other_methods_are_refused(self):
        for method in ['POST', 'PUT', 'DELETE', 'OPTIONS']:
            with self.subTest(method=method):
                self.assertEqual(self.request(method, '/flagdemo.html')[0], 405)

    def exchange(self, raw):
        """Sends raw bytes on one new connection and returns the status lines
        of every answer that came back before the server closed it."""
        port = self.server.server_address[1]
        with socket.create_connection(('127.0.0.1', port), timeout=10) as connection:
            connection.sendall(raw.replace(b'PORT', str(port).encode()))
            connection.shutdown(socket.SHUT_WR)
            answer = b''
            while chunk := connection.recv(1 << 16):
                answer += chunk
        # The files' bodies hold no status line of their own.
        return [line.decode() for line in re.findall(rb'HTTP/1\.1 \d{3} [^\r]*', answer)]

    def test_a_kept_connection_stays_in_step_after_an_error(self):
        page = b'GET /flagdemo.html HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n'
        body = b'x' * 8
        cases = [
            # Two requests on one connection: both answered.
            ('keep-alive', page + page, ['HTTP/1.1 200 OK'] * 2),
            # A body that holds a request of its own is never read as one.
            ('POST', b'POST /flagdemo.html HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n'
                     b'Content-Length: %d\r\n\r\n' % len(page) + page,
             ['HTTP/1.1 405 Method Not Allowed']),
            ('404 with a body', b'GET /missing HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n'
                                b'Content-Length: 8\r\n\r\n' + body + page,
             ['HTTP/1.1 404 Not Found']),
            ('404', b'GET /missing HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n' + page,
             ['HTTP/1.1 404 Not Found']),
            ('chunked', b'GET /flagdemo.html HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n'
                        b'Transfer-Encoding: chunked\r\n\r\n' + page,
             ['HTTP/1.1 200 OK']),
            ('foreign host', b'GET /flagdemo.html HTTP/1.1\r\nHost: example.com\r\n\r\n' + page,
             ['HTTP/1.1 421 Misdirected Request']),
        ]
        for name, raw, statuses in cases:
            with self.subTest(name):
                self.assertEqual(self.exchange(raw), statuses)

    def test_answers_only_the_names_of_its_own_address(self):
        port = self.server.server_address[1]
        cases = [
            (f'127.0.0.1:{port}', 200), ('127.0.0.1', 200), (f'localhost:{port}', 200),
            (f'LocalHost.:{port}', 200),
            # DNS rebinding: a name of another site pointed at 127.0.0.1.
            (f'attacker.example:{port}', 421), ('attacker.example', 421),
            (f'127.0.0.1.attacker.example:{port}', 421), (f'localhost.attacker.example', 421),
            (f'127.0.0.1:{port + 1 if port < 65535 else port - 1}', 421), (f'[::1]:{port}', 421),
            ('', 421), (None, 421),
        ]
        for host, status in cases:
            with self.subTest(host=host):
                header = b'' if host is None else b'Host: %s\r\n' % host.encode()
                raw = b'GET /flagdemo.html HTTP/1.1\r\n' + header + b'\r\n'
                self.assertEqual(self.exchange(raw), [f'HTTP/1.1 {status} '
                                                      f'{http.client.responses[status]}'])


if __name__ == '__main__':
    unittest.main(verbosity=2)
