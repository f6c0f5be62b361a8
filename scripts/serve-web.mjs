// A static file server for the web build, on 127.0.0.1 only.
//   node scripts/serve-web.mjs [DIR]      DIR defaults to build/web; PORT=N picks the port (0: any free one)
// Also imported by the browser test and the web figures, which serve a folder for the length of a run.
import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  // WebAssembly.instantiateStreaming refuses any other type.
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

// Serves `root` until close(); resolves once listening, with the address to open.
export async function serve(root, { port = 0, host = '127.0.0.1', log = null } = {}) {
  const base = path.resolve(root);
  const stat = await fs.stat(base).catch(() => null);
  if (!stat || !stat.isDirectory()) throw new Error(`serve-web: ${root} is not a folder (run make web first?)`);

  const server = createServer(async (request, response) => {
    const finish = (status, text) => {
      response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end(request.method === 'HEAD' ? undefined : text + '\n');
      if (log) log(`${request.method} ${request.url} ${status}`);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') return finish(405, 'only GET and HEAD');
    let relative;
    try {
      relative = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      return finish(400, 'bad path');
    }
    if (relative.includes('\0')) return finish(400, 'bad path');
    if (relative.endsWith('/')) relative += 'index.html';
    const file = path.join(base, path.normalize(relative));
    // Nothing outside the folder, however the path is spelt.
    if (file !== base && !file.startsWith(base + path.sep)) return finish(403, 'outside the served folder');
    const info = await fs.stat(file).catch(() => null);
    if (!info || !info.isFile()) return finish(404, `no ${relative}`);
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
      'Content-Length': info.size,
      // A rebuilt game is what the next load gets.
      'Cache-Control': 'no-cache',
    });
    if (log) log(`${request.method} ${request.url} 200`);
    if (request.method === 'HEAD') return response.end();
    createReadStream(file)
      .on('error', () => response.destroy())
      .pipe(response);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const address = server.address();
  return {
    url: `http://${host}:${address.port}/`,
    port: address.port,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] ?? 'build/web';
  const port = Number(process.env.PORT ?? 0);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve-web: PORT must be a port number, got '${process.env.PORT}'`);
    process.exit(2);
  }
  try {
    const { url } = await serve(root, { port });
    console.log(`serving ${root} at ${url} (Ctrl+C stops)`);
  } catch (error) {
    console.error(error.code === 'EADDRINUSE' ? `serve-web: port ${port} is in use` : error.message);
    process.exit(1);
  }
}
