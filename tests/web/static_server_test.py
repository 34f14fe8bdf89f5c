"""The static server that the browser tests and make serve use: what it
answers for files, for paths that try to leave its folder, and for methods
other than GET and HEAD."""
import http.client
import os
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


if __name__ == '__main__':
    unittest.main(verbosity=2)
