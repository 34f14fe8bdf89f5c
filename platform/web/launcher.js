// The page around the program. loader.js, in the page's head, fetches
// flagdemo.js, flagdemo.wasm and flagdemo.data once, all at once, and the
// page says how much has arrived. Each run of the program is a fresh
// instance of it on a fresh canvas, so a run starts from WinMain with zeroed
// globals as a new process does, and a run that ends takes its memory and
// its GL context with it. The page gives the current run its keys and
// gestures and says on the status line how each run ended, or why none
// could start.
//
// A visitor's own picture, chosen with the file control or dropped anywhere
// on the page, starts a new run with that file as Data/quall.bmp; it stays
// the picture of every run (Run again too) until the "Back to the flag's
// own picture" button (#flag) or a reload brings back the one in
// flagdemo.data. The page speaks of it by the visitor's name for it.
//
// A visitor who asks for reduced motion gets no moving flag unasked: the
// page says what it shows and waits for its Start button.
//
// The status line is the one place the page speaks: a polite live region,
// there from the start, whose text changes while the element stays. Its
// data-state is 'ready' (waiting for Start), 'loading', 'running' (it says
// what the visitor can do), 'ended' (the program exited), 'stopped' (an
// error or a lost context ended the run) or 'failed' (the page could not
// start the program); data-run counts the runs.
//
// The page's own events, and its one setting (window.flagdemoSettings =
// {flagdemoFramePacing: 'message'}, frames back to back for measuring), are
// part of the boundary that page.js writes down.
(function() {
  'use strict';
  const PAGE_FILES = 'The page needs flagdemo.html, flagdemo.js, flagdemo.wasm and flagdemo.data ' +
    'together in one folder of the web server.';
  const status = document.getElementById('status');
  const escapeButton = document.getElementById('escape');
  const pictureInput = document.getElementById('picture');
  const flagButton = document.getElementById('flag');
  // The tab says whose run it shows: the window's title while a run lives,
  // the page's own name otherwise.
  const PAGE_NAME = document.title;
  const touch = window.matchMedia('(any-pointer: coarse)');
  function touchScreen() { return touch.matches || navigator.maxTouchPoints > 0; }
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

  // The focus never falls to the page's body: a visitor who was at the run
  // (its window, or a button of the status line that this text replaces)
  // is put on the new button, and the program's window takes the focus
  // when it is shown (page.js's focusCanvas).
  function say(state, text, action) {
    const active = document.activeElement;
    const atRun = !!active && (status.contains(active) || active.id === 'canvas');
    status.dataset.state = state;
    status.textContent = text;
    if (action) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = action.label;
      button.addEventListener('click', action.run);
      status.appendChild(button);
      if (atRun) button.focus({ preventScroll: true });
    }
  }
  const RUN_AGAIN = { label: 'Run again', run: () => startRun() };
  // The visitor's own start: a gesture, so the run may take the screen.
  const START = { label: 'Start the demo', run: () => startRun({ fullscreenAtOnce: true }) };
  const RELOAD = { label: 'Try again', run: () => location.reload() };

  // A browser loads WebAssembly and the data file only over HTTP
  // (loader.js fetches nothing from disk).
  if (!window.flagdemoLoading) {
    say('failed', 'This page was opened from disk, and a browser loads its WebAssembly and its ' +
        'data only over HTTP. From the unpacked web package: run python3 -m http.server ' +
        '--bind 127.0.0.1 8000 in its folder, then open http://127.0.0.1:8000/flagdemo.html. ' +
        'From the source tree: run make serve and open the address it gives.');
    return;
  }

  const loading = window.flagdemoLoading;
  const LoadError = loading.LoadError;
  const files = loading.files;
  const describe = loading.describe;

  // How much of the program's two largest files has arrived, on the status
  // line while a run waits for them (loader.js counts it).
  const arriving = loading.arriving;
  let arrivingShown = '';
  function sayArriving() {
    if (arriving.sized < arriving.files || status.dataset.state !== 'loading') return;
    const percent = Math.min(100, Math.floor(arriving.received * 100 / arriving.total));
    const text = `loading… ${percent} %`;
    if (text !== arrivingShown) say('loading', arrivingShown = text);
  }
  arriving.onChange = sayArriving;

  // Look inside's code (platform/look_inside) is in the page, inert, and is
  // run only when the panel is wanted: after a run's first frame, at once
  // for a link to a moment or while the page waits for its Start button,
  // or when its button is pressed before. So the
  // program starts without waiting for 87 kB of script that a visitor may
  // never use. The run already live then is handed to the panel.
  function lookInside() {
    if (!window.flagdemoInside) {
      for (const held of document.querySelectorAll('script[type="text/x-look-inside"]')) {
        const script = document.createElement('script');
        script.textContent = held.textContent;
        held.replaceWith(script);
      }
      if (current && current.page) window.flagdemoInside.takeRun(current.runDetail);
    }
    return window.flagdemoInside;
  }
  const insideButton = document.getElementById('look-inside');
  insideButton.addEventListener('click', () => {
    if (window.flagdemoInside) return;
    lookInside();
    // The panel's own handler, there now, opens it (click() would not run
    // inside a click() that is still going on).
    insideButton.dispatchEvent(new MouseEvent('click', { bubbles: true }));
  });

  let current = null;
  let runs = 0;
  // The visitor's picture, { name, bytes }, or null for the flag's own.
  let picture = null;

  // What the visitor can do while a run lives, in one short line.
  function runningHint() {
    // With "Look inside" open, a click on the flag picks a quad instead.
    if (document.body.classList.contains('inside-open'))
      return `${touchScreen() ? 'Tap' : 'Click'} the flag to pick a quad; ${touchScreen() ? 'Esc' : 'Escape'} ends the demo.`;
    const fullscreen = !!document.fullscreenEnabled;
    if (touchScreen()) return fullscreen ? 'Tap the flag for full screen; Esc ends the demo.' : 'Esc ends the demo.';
    return fullscreen ? 'Click the flag for full screen; Escape ends the demo.' : 'Escape ends the demo.';
  }

  document.addEventListener('flagdemo:insidetoggle', () => {
    if (current) current.sayRunning();
  });
  // What Look inside has to say: a link it could not open in full, an edit
  // GL refuses.
  document.addEventListener('flagdemo:insidenote', (event) => {
    if (!current) return;
    current.insideNote = event.detail.text;
    current.sayRunning();
  });

  // The loader names the file it read; the visitor knows the picture by the
  // name it had on their side.
  const TEXTURE_PATH = 'Data/quall.bmp';
  function inVisitorsWords(text, picture) {
    const program = `flagdemo: ${TEXTURE_PATH}: `;
    return picture && text.startsWith(program) ? `${picture.name}: ${text.slice(program.length)}` : text;
  }

  class Run {
    constructor(number, picture, options) {
      this.number = number;
      this.picture = picture;
      this.options = options || {};
      // 'starting', then 'running', then 'ended' or 'stopped'.
      this.state = 'starting';
      this.instance = null;
      // What the page tells Look inside of this run ('flagdemo:run').
      this.runDetail = null;
      this.lastError = '';
      this.noWebGL2 = false;
      // The program's message box is open: it has the keys, and no click
      // on the flag does anything.
      this.boxOpen = false;
      // What the run's GL could not do with the picture, said while it runs.
      this.note = '';
      this.insideNote = '';
      this.canvas = freshCanvas(picture);
      this.canvas.addEventListener('webglcontextrestored', () => {
        // The program held GL state it cannot make again: a new run.
        if (current === this && this.state === 'lost') startRun();
      });
    }

    get live() { return this.state === 'starting' || this.state === 'running'; }

    // The program's side of the page, once WinMain runs.
    get page() { return this.state === 'running' && this.instance ? this.instance.flagdemoPage : null; }

    start(files) {
      const run = this;
      const settings = window.flagdemoSettings || {};
      const instance = {
        canvas: this.canvas,
        noInitialRun: true,
        print: (text) => console.log(text),
        // The console, as the status line, names the visitor's picture by
        // their name for it.
        printErr: (text) => {
          console.warn(inVisitorsWords(text, run.picture));
          run.lastError = text;
        },
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(files.module, imports).then(
            (made) => receive(made, files.module),
            (error) => run.stop('flagdemo.wasm does not belong to this flagdemo.js: ' +
                                `${describe(error)}.`));
          return {};
        },
        // Each instance has a file system of its own; the data file is
        // fetched once and each run gets a copy.
        getPreloadedPackage: () => files.bytes.slice(0),
        onRuntimeInitialized: () => run.main(),
        onAbort: (what) => run.stop(`stopped by an error: ${run.lastError || what}`),
        flagdemoFullscreenAtOnce: !!this.options.fullscreenAtOnce,
        flagdemoFramePacing: settings.flagdemoFramePacing === 'message' ? 'message' : 'animation',
        flagdemoRun: {
          noWebGL2: () => { run.noWebGL2 = true; },
          messageBox: (open) => { run.boxOpen = open; run.sayRunning(); },
          textureTooLarge: (width, height, limit) => run.textureTooLarge(width, height, limit),
          contextLost: () => run.contextLost(),
          exited: (code) => run.exited(code),
          fault: (error) => run.fault(error),
          presented: (frame, busyMs) => run.presented(frame, busyMs),
        },
      };
      this.instance = instance;
      try {
        files.create(instance).catch((error) => run.stop(`stopped by an error: ${describe(error)}`));
      } catch (error) {
        run.stop(`stopped by an error: ${describe(error)}`);
      }
    }

    main() {
      if (current !== this || this.state !== 'starting') return;
      this.state = 'running';
      this.sayRunning();
      showEscapeButton();
      const fs = this.instance.FS;
      try {
        // The file system holds it as it is: no copy, and no run writes it.
        if (this.picture) fs.writeFile('/Data/quall.bmp', this.picture.bytes, { canOwn: true });
        // The "Look inside" panel (platform/look_inside/panel.js) looks at this run.
        this.runDetail = { module: this.instance, page: this.instance.flagdemoPage,
                           inside: this.instance.flagdemoLookInside, canvas: this.canvas };
        document.dispatchEvent(new CustomEvent('flagdemo:run', { detail: this.runDetail }));
        this.instance.callMain([]);
      } catch (error) {
        this.fault(error);
      }
    }

    presented(frame, busyMs) {
      if (current !== this || this.state !== 'running') return;
      document.dispatchEvent(new CustomEvent('flagdemo:frame', {
        detail: { frame, busyMs, page: this.instance.flagdemoPage } }));
      // Once, between the first frame and the second: from the second on,
      // the panel is there.
      if (frame === 1) lookInside();
    }

    // As GL 1.1 does, the flag is drawn untextured; the page says why.
    textureTooLarge(width, height, limit) {
      if (current !== this || this.state !== 'running') return;
      const name = this.picture ? this.picture.name : TEXTURE_PATH;
      this.note = `${name} is ${width} × ${height} pixels, larger than this browser's largest ` +
        `texture (${limit} × ${limit}), so the flag is drawn white.`;
      this.sayRunning();
    }

    // What the visitor can do now, while the run lives.
    sayRunning() {
      if (current !== this || this.state !== 'running') return;
      if (this.boxOpen) say('running', 'The demo shows a message: OK closes it.');
      else say('running', [this.note, this.insideNote, runningHint()].filter(Boolean).join(' '));
    }

    // Thrown inside the run: it ends there.
    fault(error) {
      console.warn('flagdemo: stopped by an error:', error);
      this.stop(`stopped by an error: ${this.lastError || describe(error)}`);
    }

    // The process is gone: its instance with it.
    release() {
      const instance = this.instance;
      this.instance = null;
      if (instance && instance.flagdemoPage) instance.flagdemoPage.terminate();
      if (current === this) {
        document.title = PAGE_NAME;
        showEscapeButton();
      }
      if (instance) document.dispatchEvent(new CustomEvent('flagdemo:runend'));
    }

    exited(code) {
      if (!this.live) return;
      this.state = 'ended';
      this.release();
      if (current !== this) return;
      let reason = this.lastError ? `: ${inVisitorsWords(this.lastError, this.picture)}` : '';
      if (this.noWebGL2) {
        reason = ': this browser gave the page no WebGL 2, which the demo draws with. Turn on ' +
          'hardware acceleration, or use a current Chrome, Edge, Firefox or Safari.';
      }
      // Exit code 1 with nothing to tell is the program's own end, on Escape.
      if (code === 1 && !reason) say('ended', 'the demo ended normally (exit code 1)', RUN_AGAIN);
      else say('ended', `ended, exit code ${code}${reason}`, RUN_AGAIN);
    }

    stop(text) {
      if (!this.live) return;
      this.state = 'stopped';
      this.release();
      if (current === this) say('stopped', text, RUN_AGAIN);
    }

    contextLost() {
      this.stop('stopped: the WebGL context was lost (the graphics driver was reset or ' +
                'updated), and the program\'s picture with it. It starts again when the browser ' +
                'gives the context back, or on Run again.');
      this.state = 'lost';
    }

    // Another run takes the page: this one ends as a process that is killed.
    terminate() {
      this.state = 'stopped';
      this.release();
    }
  }

  // The new canvas is the old one's copy, its accessible name saying what
  // the flag wears.
  function freshCanvas(picture) {
    const old = document.getElementById('canvas');
    const canvas = old.cloneNode(false);
    canvas.removeAttribute('style');
    canvas.width = 640;
    canvas.height = 480;
    canvas.setAttribute('aria-label', picture
      ? `A flag wearing your picture ${picture.name}, waving and turning, drawn by the demo`
      : 'A flag waving and turning, drawn by the demo');
    old.replaceWith(canvas);
    return canvas;
  }

  function startRun(options) {
    if (current) current.terminate();
    const run = new Run(++runs, picture, options);
    current = run;
    status.dataset.run = String(run.number);
    say('loading', 'loading…');
    arrivingShown = '';
    sayArriving();
    files.then((loaded) => {
      if (current === run) run.start(loaded);
    }, (error) => {
      if (current !== run) return;
      if (error instanceof LoadError) say('failed', `${error.message} ${PAGE_FILES}`, RELOAD);
      else say('failed', `The page could not start the program: ${describe(error)}`, RELOAD);
    });
  }

  // A visitor's picture: read whole, then a new run wears it.
  function usePicture(file) {
    file.arrayBuffer().then((bytes) => {
      picture = { name: file.name, bytes: new Uint8Array(bytes) };
      flagButton.hidden = false;
      startRun();
    }, (error) => {
      say('stopped', `${file.name} could not be read: ${describe(error)}`, RUN_AGAIN);
    });
  }
  pictureInput.addEventListener('change', () => {
    if (pictureInput.files.length) usePicture(pictureInput.files[0]);
  });
  flagButton.addEventListener('click', () => {
    picture = null;
    pictureInput.value = '';
    flagButton.hidden = true;
    startRun();
  });
  function carriesFiles(event) {
    return event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');
  }
  window.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    document.body.classList.add('dropping');
  });
  window.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) document.body.classList.remove('dropping');
  });
  // A file dropped anywhere is the picture, not a page to open instead.
  window.addEventListener('drop', (event) => {
    document.body.classList.remove('dropping');
    if (!carriesFiles(event)) return;
    event.preventDefault();
    const files = event.dataTransfer.files;
    if (!files.length) return;
    // The control names the file, as if it had been chosen there.
    try {
      pictureInput.files = files;
    } catch (error) {
      pictureInput.value = '';
    }
    usePicture(files[0]);
  });

  // The keys go to the run, whose key policy (page.js's route) says where
  // each goes and whether the browser may act on it too.
  function onKey(event) {
    const down = event.type === 'keydown';
    const page = current && current.page;
    if (!page) return;
    if (down && !page.browserActsOn(event)) page.enterFullscreenOnGesture(event);
    if (page.key(event, down)) event.preventDefault();
  }
  window.addEventListener('keydown', onKey);
  window.addEventListener('keyup', onKey);

  // A click (a tap on a touch screen) is a gesture that full screen may
  // start on; a click on the page's own buttons is for the button.
  document.addEventListener('click', (event) => {
    const page = current && current.page;
    if (!page || (event.target instanceof Element && event.target.closest('button, input, label')))
      return;
    page.enterFullscreenOnGesture(event);
  });

  // On a touch screen, Escape is a button: its press and its release, as
  // a key's, the release at least as long after the press as a person
  // holds a key (the page holds it further, until a frame has seen the
  // press).
  const HOLD_MS = 150;
  let escapePage = null;
  let escapeSince = 0;
  function escapeEvent(type) {
    return new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27 });
  }
  function pressEscape() {
    const page = current && current.page;
    if (!page || escapePage) return;
    page.key(escapeEvent('keydown'), true);
    escapePage = page;
    escapeSince = performance.now();
  }
  function releaseEscape() {
    const page = escapePage;
    if (!page) return;
    escapePage = null;
    setTimeout(() => page.key(escapeEvent('keyup'), false),
               Math.max(0, escapeSince + HOLD_MS - performance.now()));
  }
  escapeButton.addEventListener('pointerdown', (event) => {
    escapeButton.setPointerCapture(event.pointerId);
    pressEscape();
  });
  escapeButton.addEventListener('pointerup', releaseEscape);
  escapeButton.addEventListener('pointercancel', releaseEscape);
  // From the keyboard (Enter or Space on the focused button): a press and
  // its release at once.
  escapeButton.addEventListener('click', (event) => {
    if (event.detail !== 0) return;
    pressEscape();
    releaseEscape();
  });
  // Only a touch screen has it; it is idle while no run could take the key.
  function showEscapeButton() {
    escapeButton.hidden = !touchScreen();
    const idle = !(current && current.page);
    escapeButton.classList.toggle('idle', idle);
    escapeButton.disabled = idle;
  }
  touch.addEventListener('change', showEscapeButton);
  showEscapeButton();

  // Nothing thrown reaches the console as uncaught: an error inside a run
  // ends that run and the status line says so; one after the run has ended
  // (the error of an abort the run has already told of) is only logged.
  // emscripten's own exit() throws an ExitStatus once it has ended a run.
  function failure(event, reason) {
    event.preventDefault();
    if (reason && reason.name === 'ExitStatus') return;
    console.warn('flagdemo: stopped by an error:', reason);
    if (current && current.live)
      current.stop(`stopped by an error: ${current.lastError || describe(reason)}`);
    else if (!current)
      say('stopped', `stopped by an error: ${describe(reason)}`, RUN_AGAIN);
  }
  window.addEventListener('error', (event) => failure(event, event.error || event.message));
  window.addEventListener('unhandledrejection', (event) => failure(event, event.reason));

  // A link to a moment opens it at once: the demo waits there, paused.
  window.addEventListener('hashchange', () => {
    lookInside().readLink();
    startRun();
  });
  const opensAMoment = location.hash.length > 1 && lookInside().opensAMoment;
  if (reducedMotion.matches && !opensAMoment) {
    // No program to make wait: the panel is there at once.
    lookInside();
    say('ready', 'This page shows a flag that waves and spins without a pause. Your device asks ' +
        'for reduced motion, so it waits until you start it.', START);
  } else {
    startRun();
  }
})();
