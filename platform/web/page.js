// The page side of the web layer (page.cpp): the canvas as the window, full
// screen on the first gesture, the in-page message box, frame pacing and the
// keyboard. Settings a test may give through Module before the run:
//   flagdemoFramePacing: 'animation' (the default) or 'message', frames
//     back to back on message-channel turns, for runs that must not depend
//     on the display's animation frames;
//   flagdemoOnFrame(frameNumber, gl, busyMs): called before each frame is
//     presented, with the time the program ran since its previous frame was
//     presented (its loop, the scene and the GL layer); returning true ends
//     the run (the window gets WM_CLOSE);
//   flagdemoRecordGlFrames, flagdemoOnGlTranscript(text): the GL calls of
//     set-up and of that many frames, as text.
var FlagdemoPage = {
  fullscreenWanted: false,
  ended: false,
  eventWaiters: [],
  channel: null,
  channelWaiters: [],
  busySince: 0,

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

  requestFullscreen: function() { this.fullscreenWanted = true; },

  // On a user gesture. Escape as that gesture is the program's key, not a
  // reason to go full screen.
  enterFullscreenOnGesture: function(event) {
    if (!this.fullscreenWanted || this.ended) return;
    if (event && event.type === 'keydown' && event.code === 'Escape') return;
    this.fullscreenWanted = false;
    var canvas = this.canvas();
    canvas.requestFullscreen().then(function() {
      // Without the lock the browser takes Escape to leave full screen and
      // the program never sees it.
      if (navigator.keyboard && navigator.keyboard.lock)
        return navigator.keyboard.lock(['Escape']);
    }).catch(function() {});
  },

  leaveFullscreen: function() {
    this.fullscreenWanted = false;
    if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
  },

  messageBox: function(caption, text) {
    return new Promise(function(resolve) {
      var dialog = document.createElement('dialog');
      dialog.className = 'flagdemo-box';
      var title = document.createElement('h1');
      title.textContent = caption;
      var body = document.createElement('p');
      body.textContent = text;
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
        resolve();
      });
      document.body.appendChild(dialog);
      dialog.showModal();
      ok.focus();
    });
  },

  nextFrame: function() {
    var self = this;
    var resume = function(resolve) {
      return function() {
        self.busySince = performance.now();
        resolve();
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
    var waiters = this.eventWaiters;
    this.eventWaiters = [];
    waiters.forEach(function(resolve) { resolve(); });
  },

  observeFrame: function(frameNumber, gl) {
    var observer = Module['flagdemoOnFrame'];
    if (!observer) return false;
    var busy = this.busySince ? performance.now() - this.busySince : 0;
    return !!observer(frameNumber, gl, busy);
  },

  glRecordFrames: function() { return Module['flagdemoRecordGlFrames'] | 0; },

  deliverGlTranscript: function(text) {
    var receiver = Module['flagdemoOnGlTranscript'];
    if (receiver) receiver(text);
  },

  key: function(event, down) {
    if (this.ended) return;
    if (down) this.enterFullscreenOnGesture(event);
    var buffers = Module['_flagdemo_key_buffers']();
    this.writeKeyText(buffers, event.code || '');
    this.writeKeyText(buffers + 32, event.key || '');
    var numLock = event.getModifierState && event.getModifierState('NumLock');
    if (Module['_flagdemo_key_event'](down ? 1 : 0, event.repeat ? 1 : 0, event.shiftKey ? 1 : 0,
                                      event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0,
                                      numLock ? 1 : 0))
      event.preventDefault();
    this.wake();
  },

  // UTF-8, cut to 31 bytes and a zero: no name that means a key is longer.
  writeKeyText: function(buffer, text) {
    var bytes = new TextEncoder().encode(text).subarray(0, 31);
    HEAPU8.set(bytes, buffer);
    HEAPU8[buffer + bytes.length] = 0;
  },

  listen: function() {
    var self = this;
    window.addEventListener('keydown', function(event) { self.key(event, true); });
    window.addEventListener('keyup', function(event) { self.key(event, false); });
    window.addEventListener('pointerdown', function(event) {
      self.enterFullscreenOnGesture(event);
    });
  },

  // The window goes with the process, as on Windows; the page stays to
  // say how the run ended.
  end: function() {
    this.ended = true;
    this.canvas().style.visibility = 'hidden';
    this.wake();
  }
};

FlagdemoPage.listen();
