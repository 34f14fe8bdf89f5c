// A static file server for the web build's folder, on 127.0.0.1 only, on a
// port the system picks (or FLAGDEMO_PORT). Serves files inside the folder
// and nothing else; the WebAssembly MIME type lets the browser compile the
// module while it downloads.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.bmp': 'image/bmp',
  '.png': 'image/png',
};

export function startServer(root, port = 0) {
  const base = path.resolve(root);
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'flagdemo.html';
    const file = path.resolve(base, '.' + path.posix.normalize('/' + name));
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const info = await fs.stat(file);
      if (!info.isFile()) throw new Error('not a file');
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': info.size,
        'Cache-Control': 'no-store',
      });
      if (request.method === 'HEAD') response.end();
      else createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const { port: chosen } = server.address();
      resolve({ server, url: `http://127.0.0.1:${chosen}/` });
    });
  });
}

// make serve: node static_server.mjs <folder>
if (import.meta.url === `file://${process.argv[1]}`) {
  const root = process.argv[2];
  if (!root) {
    console.error('usage: static_server.mjs <folder>');
    process.exit(2);
  }
  const { server, url } = await startServer(root, Number(process.env.FLAGDEMO_PORT || 0));
  console.log(`Serving ${path.resolve(root)}`);
  console.log(`Open ${url}flagdemo.html (Ctrl+C stops the server)`);
  process.on('SIGINT', () => {
    // A browser keeps its connections open; they must not hold the stop.
    server.closeAllConnections();
    server.close(() => process.exit(0));
  });
}
