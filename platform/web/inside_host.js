// The host's side of the page's "Look inside" panel, one for each run
// (inside.cpp is the recorder): it holds the program in SwapBuffers while
// the panel has it paused, as a busy window system would, lets it draw one
// frame at a time or at a slower pace, keeps keys from a paused program,
// and copies recorded frames out of the program's memory for the panel.
//
// The panel (inside.js, in the page) attaches to the run it looks at and
// hears from it through three calls: presented(frameNumber, recorded) after
// each frame while it is attached, held(frameNumber) when the program is
// held with that frame on screen, and resumed().
var FlagdemoInside = {
  panel: null,
  paused: false,
  // Frames a second while attached, or 0 for the page's own pacing.
  pace: 0,
  // How the program goes on from SwapBuffers, while it is held.
  held: null,
  heldFrame: 0,
  shownRecorded: false,
  lastGo: 0,
  // The keys the program has seen go down and not yet up: their key-up
  // reaches it even while it is paused, so its key state stays true.
  keysDown: new Set(),

  attach: function(panel) {
    this.panel = panel;
    this.shownRecorded = false;
    Module['_flagdemo_inside_record_frames'](1);
  },

  detach: function() {
    this.panel = null;
    this.paused = false;
    this.pace = 0;
    Module['_flagdemo_inside_record_frames'](0);
    this.go();
  },

  // From SwapBuffers, once the frame is presented; always, so a closed
  // panel costs this test.
  presented: function(recorded) {
    if (!this.panel) return;
    this.shownRecorded = !!recorded;
    this.panel.presented(this.framesPresented(), this.shownRecorded);
  },

  // From SwapBuffers, when the page's pacing would let the program draw its
  // next frame: go is how it goes on.
  release: function(go) {
    if (!this.panel) {
      go();
      return;
    }
    var self = this;
    // Held only on a frame the panel can show: one drawn before it was
    // attached lets the program draw the next, which is recorded.
    if (this.paused && this.shownRecorded) {
      this.held = go;
      this.heldFrame = this.framesPresented();
      this.panel.held(this.heldFrame);
      return;
    }
    var wait = this.pace > 0 ? this.lastGo + 1000 / this.pace - performance.now() : 0;
    var run = function() {
      self.lastGo = performance.now();
      go();
    };
    if (wait > 0) {
      this.held = run;
      setTimeout(function() {
        if (self.held !== run) return;
        self.held = null;
        self.release(go);
      }, wait);
    } else {
      run();
    }
  },

  framesPresented: function() { return Module['_flagdemo_inside_frames_presented'](); },

  isHeld: function() { return this.paused && this.held !== null; },

  // Lets a held program go on.
  go: function() {
    var held = this.held;
    this.held = null;
    if (held) held();
  },

  pause: function() { this.paused = true; },

  resume: function() {
    if (!this.paused) return;
    this.paused = false;
    if (this.panel) this.panel.resumed();
    this.go();
  },

  // The program draws one frame and is held again.
  step: function() {
    if (!this.isHeld()) return false;
    this.go();
    return true;
  },

  setPace: function(framesASecond) { this.pace = framesASecond > 0 ? framesASecond : 0; },

  // Whether a key event reaches the program: while it runs, every one; while
  // it is paused, Escape (which lets it go on, so that it can end as it
  // does) and the key-up of a key it saw go down.
  letsKeyThrough: function(event, down) {
    var code = event.code || '';
    var through = true;
    if (this.paused) {
      if (down && code === 'Escape') this.resume();
      else through = !down && this.keysDown.has(code);
    }
    if (through) {
      if (down) this.keysDown.add(code);
      else this.keysDown.delete(code);
    }
    return through;
  },

  // A record as copies the panel may keep: which is 'setUp', 'shown' or
  // 'before' (the frame before the one on screen).
  read: function(which) {
    return this.readView(Module['_flagdemo_inside_record']({ setUp: 0, shown: 1, before: 2 }[which]));
  },

  // A RecordView (inside.h) in the program's memory, copied.
  readView: function(address) {
    var view = address >> 2;
    var frame = HEAP32[view], calls = HEAP32[view + 1], functions = HEAP32[view + 2];
    var argCount = HEAP32[view + 3], args = HEAP32[view + 4];
    var quads = HEAP32[view + 5], quadFloats = HEAP32[view + 6];
    var stride = Module['_flagdemo_inside_quad_floats']();
    return {
      frame: frame,
      functions: HEAPU8.slice(functions, functions + calls),
      args: HEAPF64.slice(args >> 3, (args >> 3) + argCount),
      quadStride: stride,
      quads: HEAPF32.slice(quadFloats >> 2, (quadFloats >> 2) + quads * stride),
    };
  },

  // "glBegin(GLenum mode)", a line each, in the record's numbering.
  declarations: function() {
    return UTF8ToString(Module['_flagdemo_inside_functions']()).split('\n').filter(Boolean);
  },

  // The pixel format as the program set it, and what the canvas gave.
  pixelFormat: function() {
    var field = Module['_flagdemo_inside_pixel_format'];
    if (field(0) < 0) return null;
    var gl = FlagdemoWebGL.gl;
    return {
      doubleBuffer: field(0) === 1, depthBits: field(1), stencilBits: field(2),
      canvasDepthBits: gl ? gl.getParameter(gl.DEPTH_BITS) : 0,
      canvasStencilBits: gl ? gl.getParameter(gl.STENCIL_BITS) : 0,
    };
  },
};

Module['flagdemoInside'] = FlagdemoInside;
