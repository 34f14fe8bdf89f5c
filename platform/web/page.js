// The program's side of the page (page.cpp), one for each run: the run's
// canvas as the window, full screen once a gesture allows it, the in-page
// message box, frame pacing, the keyboard and the end of the run. The page
// around it (flagdemo.html) makes a fresh instance of the program for each
// run and hands the current one the page's keys and gestures through
// Module.flagdemoPage (key, enterFullscreenOnGesture, terminate);
// Module.flagdemoRun is the page's side, which hears how the run goes.
// Module.flagdemoFullscreenAtOnce says the run was started by the
// visitor's own gesture, which the display switch may use at once.
//
// Settings a test may give through window.flagdemoSettings, which the
// launcher copies into each run's Module:
//   flagdemoFramePacing: 'animation' (the default) or 'message', frames
//     back to back on message-channel turns, for runs that must not depend
//     on the display's animation frames;
//   flagdemoOnFrame(frameNumber, gl, busyMs): called before each frame is
//     presented, with the time the program ran since its previous frame was
//     presented (its loop, the scene and the GL layer); returning true ends
//     the run (the window gets WM_CLOSE);
//   flagdemoRecordGlFrames, flagdemoOnGlTranscript(text): the GL calls of
//     set-up and of that many frames, as text;
//   flagdemoOnKey(event, taken): after each key event given to the
//     program, whether it became a key message.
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
  framesPresented: 0,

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
    // The page stays a page while its "Look inside" panel is open beside it.
    if (FlagdemoInside.panel) return;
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

  nextFrame: function(recorded) {
    var self = this;
    // An observer's error ends the run as a fault inside the program does;
    // the program waits here for good.
    try {
      this.observeFrame();
    } catch (error) {
      this.run.fault(error);
      return new Promise(function() {});
    }
    FlagdemoInside.presented(recorded);
    var resume = function(resolve) {
      return function() {
        if (self.ended) return;
        FlagdemoInside.release(function() {
          if (self.ended) return;
          self.busySince = performance.now();
          resolve();
        });
      };
    };
    if (Module['flagdemoFramePacing'] === 'message') {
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

  // Before the frame is presented; the observer's true closes the window,
  // as its user would.
  observeFrame: function() {
    var frameNumber = ++this.framesPresented;
    var observer = Module['flagdemoOnFrame'];
    if (!observer) return;
    var busy = this.busySince ? performance.now() - this.busySince : 0;
    if (observer(frameNumber, FlagdemoWebGL.gl, busy)) Module['_flagdemo_close_window']();
  },

  glRecordFrames: function() { return Module['flagdemoRecordGlFrames'] | 0; },

  deliverGlTranscript: function(text) {
    var receiver = Module['flagdemoOnGlTranscript'];
    if (receiver) receiver(text);
  },

  // Returns whether the key became a message of the program's.
  key: function(event, down) {
    if (this.ended || !FlagdemoInside.letsKeyThrough(event, down)) return false;
    var buffers = Module['_flagdemo_key_buffers']();
    this.writeKeyText(buffers, event.code || '');
    this.writeKeyText(buffers + 32, event.key || '');
    var numLock = event.getModifierState && event.getModifierState('NumLock');
    var taken = !!Module['_flagdemo_key_event'](down ? 1 : 0, event.repeat ? 1 : 0,
                                                event.shiftKey ? 1 : 0, event.ctrlKey ? 1 : 0,
                                                event.altKey ? 1 : 0, numLock ? 1 : 0);
    this.wake();
    if (Module['flagdemoOnKey']) Module['flagdemoOnKey'](event, taken);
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

// A fault inside the program (a trap, an abort, an error thrown by a hook)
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
