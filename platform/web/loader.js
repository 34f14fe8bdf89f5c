// The page's three files, fetched from the page's head, before the rest of
// the page is read: flagdemo.wasm is compiled while it streams in, and
// flagdemo.js is run as soon as it has arrived, so that neither waits for
// the page below to be parsed or for Look inside to be built. The launcher
// (launcher.js) takes what this makes from window.flagdemoLoading:
//
//   files      a promise of { create, module, bytes }: createFlagdemo, the
//              compiled module and flagdemo.data's bytes; it rejects with a
//              LoadError that names the file and what went wrong;
//   arriving   how much of flagdemo.wasm and flagdemo.data has arrived,
//              and onChange, called as it grows;
//   LoadError  the class of a file's failure, which the page says with the
//              names of the files it needs;
//   describe   an error's words, as the page says them.
//
// Nothing is fetched from disk (file:), where the browser would refuse it:
// window.flagdemoLoading is then null, and the launcher says why.
window.flagdemoLoading = (function() {
  'use strict';
  if (location.protocol === 'file:') return null;

  class LoadError extends Error {}

  function describe(error) {
    if (error instanceof Error) return error.message || error.name;
    return String(error);
  }

  function fetchFile(name) {
    return fetch(name).then((response) => {
      if (!response.ok) {
        throw new LoadError(`${name} could not be loaded: HTTP ${response.status}` +
                            (response.statusText ? ` ${response.statusText}` : '') + '.');
      }
      return response;
    }, (error) => {
      throw new LoadError(`${name} could not be loaded: ${describe(error)}.`);
    });
  }

  // The figure is whole once every file has said its length; a file sent
  // compressed says the length of what is sent, not of what its body gives,
  // so it leaves the figure unknown (sized stays below files). The bytes are
  // counted on a copy of the body: the body itself goes to the browser's
  // own reader (the compiler, the script, the array), which need not wait
  // for the page's turns between its chunks.
  const arriving = { files: 2, sized: 0, total: 0, received: 0, onChange: null };
  function changed() {
    if (arriving.onChange) arriving.onChange();
  }
  function count(response) {
    const length = Number(response.headers.get('Content-Length'));
    if (!response.body || !(length > 0) || response.headers.get('Content-Encoding')) return response;
    ++arriving.sized;
    arriving.total += length;
    changed();
    const reader = response.clone().body.getReader();
    const read = () => reader.read().then(({ done, value }) => {
      if (done) return;
      arriving.received += value.byteLength;
      changed();
      read();
    }, () => {});
    read();
    return response;
  }

  // flagdemo.js defines createFlagdemo, which makes an instance of the
  // program. It is run from its own address, so that the browser compiles
  // it while it arrives and keeps the compiled code for the next visit
  // (Chromium compiles all of it at once, as its first line asks). A
  // script's body is not the page's to read, so the figure counts the two
  // files that hold most of the bytes, which also take longest to arrive.
  // When the script fails, the server's answer is asked again to say why.
  const create = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'flagdemo.js';
    script.async = true;
    script.onload = () => {
      if (typeof createFlagdemo === 'function') resolve(createFlagdemo);
      else reject(new LoadError('flagdemo.js is not the program: it defines no createFlagdemo.'));
    };
    script.onerror = () => {
      fetchFile('flagdemo.js').then(() => {
        throw new LoadError('flagdemo.js could not be run.');
      }).catch(reject);
    };
    document.head.appendChild(script);
  });
  // Compiled once, while it downloads when the server names its type;
  // every run instantiates the one module.
  const module = fetchFile('flagdemo.wasm').then((response) => {
    const type = response.headers.get('Content-Type') || '';
    const compiled = type.split(';')[0].trim() === 'application/wasm'
      ? WebAssembly.compileStreaming(count(response))
      : count(response).arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    return compiled.catch((error) => {
      throw new LoadError('flagdemo.wasm is not a WebAssembly module that this browser can run: ' +
                          `${describe(error)}.`);
    });
  });
  const bytes = fetchFile('flagdemo.data').then((response) => count(response).arrayBuffer());
  const files = Promise.all([create, module, bytes])
    .then(([create, module, bytes]) => ({ create, module, bytes }));
  // A failure is said by the run that waits for the files; until the
  // launcher has its handlers on it, it is not reported as unhandled.
  files.catch(() => {});

  return { files, arriving, LoadError, describe };
})();
