// The program's side of the page (page.cpp), one for each run, and the
// boundary between the program's instance and the page around it
// (launcher.js), written here once.
//
// What the launcher gives the instance it creates (createFlagdemo(Module)):
//   Module.canvas                the run's canvas, which is the window;
//   Module.flagdemoRun           the launcher's side, which hears how the run
//     goes: noWebGL2(), messageBox(open), textureTooLarge(width, height,
//     limit), contextLost(), exited(code), fault(error), and
//     presented(frame, busyMs) after each frame is shown (busyMs: how long
//     the program ran since its previous frame: its loop, the scene and the
//     GL layer);
//   Module.flagdemoFullscreenAtOnce  the run was started by the visitor's
//     own gesture, which the display switch may use at once;
//   Module.flagdemoFramePacing   'animation' (the default), frames on the
//     display's animation frames, or 'message', frames back to back on
//     message-channel turns, for measuring (the page's flagdemoSettings).
//
// What the instance offers, as Module.flagdemoPage (FlagdemoPage below):
//   key(event, down)             a key event for the run, sent where the
//     key policy (route) says; returns whether the page should keep the
//     browser from acting on it;
//   enterFullscreenOnGesture(event)  a user gesture, which full screen may
//     start on;
//   closeWindow()                the window's close button: WM_CLOSE is
//     posted, and the program decides;
//   setHold(hold)                the one hold in Present, for whoever asks
//     (Look inside's, platform/look_inside/hold.js): hold.presented(frame)
//     when a frame is shown, hold.release(frame, go) when the page's pacing
//     would let the program go on (go() lets it), hold.paused while it
//     keeps the program's keys, hold.hurried() when it wants the next frame
//     at once rather than at the display's pace; null gives it up;
//   frame                        the last frame presented, counted by the
//     host (platform/web/frames.h), the number every frame is named by;
//   terminate()                  the run ends from outside, as a killed
//     process ends.
// Module.flagdemoLookInside is Look inside's side of the run (hold.js).
// The rest of FlagdemoPage is what the host calls (page.h is their
// contract). The program's own exports that these scripts call:
// _flagdemo_key_buffers and _flagdemo_key_event (a key, events.cpp),
// _flagdemo_close_window (events.cpp), and Look inside's
// _flagdemo_look_inside_* (look_inside.cpp).
//
// The events, on document, for whoever watches a run (the Look inside
// panel, a test, a benchmark):
//   'flagdemo:run'     the launcher's: a run is about to enter WinMain;
//     detail { module, page, inside, canvas }: its Module, its
//     Module.flagdemoPage, its Module.flagdemoLookInside, its canvas;
//   'flagdemo:frame'   the launcher's, from presented: a frame was shown;
//     detail { frame, busyMs, page };
//   'flagdemo:key'     page.js's: where the key policy sent a key, when it
//     got there; detail { type ('keydown', 'keyup'), code, to ('program',
//     'browser', 'box', 'panel', 'none'), taken (it became a key message) };
//   'flagdemo:runend'  the launcher's: the run is over;
//   'flagdemo:insidetoggle'  the panel's (inside.js): it opened or closed.
// The page's one setting, window.flagdemoSettings = { flagdemoFramePacing:
// 'message' }, which the launcher passes on as Module.flagdemoFramePacing.
//
// The heap views: page.js writes a key's text into HEAPU8 at
// _flagdemo_key_buffers(); hold.js copies records out of HEAPU8, HEAP32,
// HEAPF32 and HEAPF64 at the addresses the program gives (record.h). Both
// read them while the program waits, never while it runs.
var FlagdemoPage = {
  run: Module['flagdemoRun'],
  // The program holds the display mode: the canvas goes full screen on
  // every gesture that finds it otherwise (the visitor may have left with
  // the browser's own Escape); requesting says a request is under way.
  fullscreenWanted: false,
  fullscreenRequesting: false,
  ended: false,
  eventWaiters: [],
  channel: null,
  channelWaiters: [],
  busySince: 0,
  dialog: null,
  onContextLost: null,
  frame: 0,
  hold: null,
  // The codes of the keys whose key-down reached the program, each with
  // the frame on screen then; and the key events that wait for a frame.
  keysDown: new Map(),
  keyUps: [],

  canvas: function() { return Module['canvas']; },

  setTitle: function(title) { document.title = title; },

  setCanvas: function(width, height, visible) {
    var canvas = this.canvas();
    if (width > 0 && height > 0 && (canvas.width !== width || canvas.height !== height)) {
      canvas.width = width;
      canvas.height = height;
    }
    canvas.style.visibility = visible ? 'visible' : 'hidden';
  },

  // Not from a control of the page's that the visitor is using (the file
  // chooser, say); from the page's body, or from nothing.
  focusCanvas: function() {
    var active = document.activeElement;
    if (active && active !== document.body && active.isConnected) return;
    this.canvas().focus({ preventScroll: true });
  },

  fullscreenAvailable: function() {
    return !!(document.fullscreenEnabled && this.canvas().requestFullscreen);
  },

  requestFullscreen: function() {
    this.fullscreenWanted = true;
    if (Module['flagdemoFullscreenAtOnce']) this.enterFullscreenOnGesture(null);
  },

  // On each user gesture while the program holds the display mode and the
  // canvas is not full screen: a request refused (the page had no focus
  // yet, say) is made again on the next one. Escape as that gesture is the
  // program's key, not a reason to go full screen.
  enterFullscreenOnGesture: function(event) {
    if (!this.fullscreenWanted || this.fullscreenRequesting || this.ended) return;
    if (document.fullscreenElement === this.canvas()) return;
    // The page stays a page while Look inside holds the run.
    if (this.hold) return;
    if (event && event.type === 'keydown' && event.code === 'Escape') return;
    var self = this;
    var canvas = this.canvas();
    this.fullscreenRequesting = true;
    var request;
    try {
      request = Promise.resolve(canvas.requestFullscreen());
    } catch (error) {
      request = Promise.reject(error);
    }
    request.then(function() {
      self.fullscreenRequesting = false;
      if (!self.fullscreenWanted || self.ended) {
        self.exitFullscreen();
        return;
      }
      // Without the lock the browser takes Escape to leave full screen and
      // the program never sees it.
      if (navigator.keyboard && navigator.keyboard.lock)
        return navigator.keyboard.lock(['Escape']).catch(function() {});
    }, function() {
      self.fullscreenRequesting = false;
    });
  },

  leaveFullscreen: function() {
    this.fullscreenWanted = false;
    this.exitFullscreen();
  },

  exitFullscreen: function() {
    if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    if (document.fullscreenElement === this.canvas()) document.exitFullscreen().catch(function() {});
  },

  messageBox: function(caption, text) {
    var self = this;
    return new Promise(function(resolve) {
      var dialog = document.createElement('dialog');
      dialog.className = 'flagdemo-box';
      var title = document.createElement('h1');
      title.id = 'flagdemo-box-caption';
      title.textContent = caption;
      var body = document.createElement('p');
      body.id = 'flagdemo-box-text';
      body.textContent = text;
      // Named by its caption and described by its text, as a screen reader
      // reads a Windows message box.
      dialog.setAttribute('aria-labelledby', title.id);
      dialog.setAttribute('aria-describedby', body.id);
      var form = document.createElement('form');
      form.method = 'dialog';
      var ok = document.createElement('button');
      ok.textContent = 'OK';
      form.appendChild(ok);
      dialog.append(title, body, form);
      // Keys go to the box while it is open, as to a modal box on Windows.
      dialog.addEventListener('keydown', function(event) { event.stopPropagation(); });
      dialog.addEventListener('keyup', function(event) { event.stopPropagation(); });
      dialog.addEventListener('close', function() {
        dialog.remove();
        self.dialog = null;
        self.run.messageBox(false);
        resolve();
      });
      self.dialog = dialog;
      document.body.appendChild(dialog);
      dialog.showModal();
      ok.focus();
      self.run.messageBox(true);
    });
  },

  setHold: function(hold) { this.hold = hold; },

  nextFrame: function(frame) {
    var self = this;
    this.frame = frame;
    if (this.hold) this.hold.presented(frame);
    this.run.presented(frame, this.busySince ? performance.now() - this.busySince : 0);
    // Key-ups that waited for this frame reach the program once it waits.
    if (this.keyUps.length) Promise.resolve().then(function() { self.sendKeyUps(); });
    var resume = function(resolve) {
      return function() {
        if (self.ended) return;
        var go = function() {
          if (self.ended) return;
          self.busySince = performance.now();
          resolve();
        };
        if (self.hold) self.hold.release(frame, go);
        else go();
      };
    };
    // A hold may want the next frame at once (Look inside on its way to a
    // frame, which it does not draw).
    var hurried = this.hold && this.hold.hurried && this.hold.hurried();
    if (hurried || Module['flagdemoFramePacing'] === 'message') {
      if (!this.channel) {
        this.channel = new MessageChannel();
        this.channel.port1.onmessage = function() {
          var waiters = self.channelWaiters;
          self.channelWaiters = [];
          waiters.forEach(function(resolve) { resolve(); });
        };
      }
      return new Promise(function(resolve) {
        self.channelWaiters.push(resume(resolve));
        self.channel.port2.postMessage(0);
      });
    }
    return new Promise(function(resolve) { requestAnimationFrame(resume(resolve)); });
  },

  // A hidden page gets no animation frames; the timeout keeps a waiting
  // GetMessageA from depending on them.
  waitForEvent: function() {
    var self = this;
    return new Promise(function(resolve) {
      self.eventWaiters.push(resolve);
      setTimeout(function() { self.wake(); }, 100);
    });
  },

  wake: function() {
    if (this.ended) return;
    var waiters = this.eventWaiters;
    this.eventWaiters = [];
    waiters.forEach(function(resolve) { resolve(); });
  },

  createGlContext: function() {
    var canvas = this.canvas();
    if (!FlagdemoWebGL.create(canvas)) {
      if (!canvas.getContext('webgl2')) this.run.noWebGL2();
      return false;
    }
    if (!this.onContextLost) {
      var self = this;
      this.onContextLost = function(event) {
        if (self.ended) return;
        // Without this the browser never gives the context back.
        event.preventDefault();
        self.run.contextLost();
      };
      canvas.addEventListener('webglcontextlost', this.onContextLost);
    }
    return true;
  },

  destroyGlContext: function() { FlagdemoWebGL.destroy(); },

  textureTooLarge: function(width, height, maxSize) {
    if (!this.ended) this.run.textureTooLarge(width, height, maxSize);
  },

  // The run's canvas is never drawn on again: its WebGL context goes now,
  // not when the canvas is collected (a browser keeps only so many), and
  // nothing of the canvas's holds on to this instance.
  releaseCanvas: function() {
    this.canvas().removeEventListener('webglcontextlost', this.onContextLost);
    this.onContextLost = null;
    var gl = this.canvas().getContext('webgl2');
    var lose = gl && !gl.isContextLost() && gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
  },

  closeWindow: function() {
    if (!this.ended) Module['_flagdemo_close_window']();
  },

  // The one key policy: where a key event goes. To the box while the
  // program's message box is open (the dialog has the keys, as a modal box
  // on Windows); to the browser alone when it is typed into a text field
  // of the page's (Look inside's filter), but for Escape; to the panel
  // while Look inside holds the program paused, but for Escape, which lets
  // it go on so that it can end as it does, and the key-up of a key the
  // program saw go down, so that its key state stays true; otherwise to
  // the program. Nowhere once the run is over.
  route: function(event, down) {
    if (this.ended) return 'none';
    if (this.dialog) return 'box';
    var code = event.code || '';
    if (code !== 'Escape' && FlagdemoPage.typedIntoText(event) && !this.keysDown.has(code))
      return 'browser';
    if (this.hold && this.hold.paused) {
      if (down && code === 'Escape') return 'program';
      if (!down && this.keysDown.has(code)) return 'program';
      return 'panel';
    }
    return 'program';
  },

  // Whether the browser acts on a key as well: the page keeps it from
  // acting only when the key means nothing to the browser here, or when
  // the program must own it (Escape, which in full screen the browser
  // would take).
  browserActsOn: function(event) {
    // Reload, the address bar, back, the developer tools, tabs and windows.
    if (event.ctrlKey || event.metaKey || event.altKey) return true;
    if (/^F\d+$/.test(event.code || '')) return true;
    if (event.code === 'Escape') return false;
    // Typing into the page's own controls.
    if (typeof Element !== 'undefined' && event.target instanceof Element &&
        event.target.closest('button, input, select, textarea, a'))
      return true;
    // Focus and scrolling.
    return FlagdemoPage.BROWSER_KEYS.has(event.key);
  },
  typedIntoText: function(event) {
    var target = event.target;
    if (typeof Element === 'undefined' || !(target instanceof Element)) return false;
    if (target.isContentEditable || target.closest('textarea')) return true;
    var input = target.closest('input');
    return !!input && ['text', 'search', 'number', 'email', 'url', 'tel', 'password']
      .indexOf(input.type) >= 0;
  },

  BROWSER_KEYS: new Set(['Tab', ' ', 'PageUp', 'PageDown', 'Home', 'End', 'ArrowUp',
                         'ArrowDown', 'ArrowLeft', 'ArrowRight', 'ContextMenu']),

  // Returns whether the page should keep the browser from acting on the
  // key: the program took it, and the browser has no use for it.
  key: function(event, down) {
    var to = this.route(event, down);
    if (to !== 'program') {
      this.tell(event.code || '', down, to, false);
      return false;
    }
    if (down && event.code === 'Escape' && this.hold && this.hold.paused) this.hold.resume();
    return this.sendKey(this.keyOf(event), down) && !this.browserActsOn(event);
  },

  // The page's 'flagdemo:key' event: where a key went, when it went there.
  tell: function(code, down, to, taken) {
    document.dispatchEvent(new CustomEvent('flagdemo:key', {
      detail: { type: down ? 'keydown' : 'keyup', code: code, to: to, taken: taken } }));
  },

  keyOf: function(event) {
    return {
      code: event.code || '', key: event.key || '', repeat: !!event.repeat,
      shift: !!event.shiftKey, ctrl: !!event.ctrlKey, alt: !!event.altKey,
      numLock: !!(event.getModifierState && event.getModifierState('NumLock')),
    };
  },

  // The program looks at its keys once a frame: a key-up waits until a
  // frame has been presented since its key-down reached the program, at
  // whatever pace, so that a short press is seen; what comes of the same
  // key meanwhile waits behind it, in order.
  sendKey: function(key, down) {
    var since = this.keysDown.get(key.code);
    var behind = this.keyUps.some(function(waiting) { return waiting.key.code === key.code; });
    if (behind || (!down && since !== undefined && since >= this.frame)) {
      this.keyUps.push({ key: key, down: down });
      return true;
    }
    if (!down) this.keysDown.delete(key.code);
    var taken = this.deliver(key, down);
    if (down) this.keysDown.set(key.code, this.frame);
    return taken;
  },

  sendKeyUps: function() {
    var waiting = this.keyUps;
    this.keyUps = [];
    var self = this;
    waiting.forEach(function(w) { if (!self.ended) self.sendKey(w.key, w.down); });
  },

  deliver: function(key, down) {
    var buffers = Module['_flagdemo_key_buffers']();
    this.writeKeyText(buffers, key.code);
    this.writeKeyText(buffers + 32, key.key);
    var taken = !!Module['_flagdemo_key_event'](down ? 1 : 0, key.repeat ? 1 : 0, key.shift ? 1 : 0,
                                                key.ctrl ? 1 : 0, key.alt ? 1 : 0,
                                                key.numLock ? 1 : 0);
    this.wake();
    this.tell(key.code, down, 'program', taken);
    return taken;
  },

  // UTF-8, cut to 31 bytes and a zero: no name that means a key is longer.
  writeKeyText: function(buffer, text) {
    var bytes = new TextEncoder().encode(text).subarray(0, 31);
    HEAPU8.set(bytes, buffer);
    HEAPU8[buffer + bytes.length] = 0;
  },

  // The window goes with the process, as on Windows: no more events, the
  // canvas hidden.
  end: function() {
    this.ended = true;
    this.eventWaiters = [];
    this.channelWaiters = [];
    this.keyUps = [];
    this.hold = null;
    if (this.channel) {
      this.channel.port1.close();
      this.channel.port2.close();
      this.channel = null;
    }
    this.canvas().style.visibility = 'hidden';
    if (this.onContextLost) this.releaseCanvas();
  },

  // ExitProcess: the run is over, and the page drops this instance.
  exit: function(code) {
    this.end();
    this.run.exited(code);
  },

  // The page ends the run from outside, as Windows ends a process: what the
  // process held (the display mode, the GL context, its box) goes with it.
  terminate: function() {
    if (this.ended) return;
    this.leaveFullscreen();
    if (this.dialog) this.dialog.remove();
    this.end();
  }
};

Module['flagdemoPage'] = FlagdemoPage;

// A fault inside the program (a trap, an abort, an error thrown in a wait)
// surfaces where it resumes after a wait, in a promise reaction of
// emscripten's own that would reject with nobody to handle it. Every resume
// goes through this catch instead, and the fault ends the run on the
// status line. (emscripten's handleAsync sleeps through handleSleep.)
Module['preRun'].push(function() {
  var handleSleep = Asyncify.handleSleep;
  Asyncify.handleSleep = function(startAsync) {
    return handleSleep(function(wakeUp) {
      startAsync(function(value) {
        try {
          wakeUp(value);
        } catch (error) {
          FlagdemoPage.run.fault(error);
        }
      });
    });
  };
});
