// Look inside's side of a run, one for each (look_inside.cpp keeps the
// records): while the panel is attached it is the hold in Present
// (page.js's setHold), so it holds the program in SwapBuffers while the
// panel has it paused, as a busy window system would, lets it draw one
// frame at a time or at a slower pace, and keeps keys from a paused program
// (page.js's key policy asks it whether it is paused). It copies recorded
// frames out of the program's memory for the panel, reading their layout
// from the program's own description of it (README.md).
//
// Recording a frame costs about three times the program's own work on it,
// so while the program runs at its own pace only a pair of frames (one and
// the one before it, for what changed) is recorded every SAMPLE_MS, more
// often than the panel reads them; paused, paced or on its way to a frame,
// every frame is.
//
// The panel (panel.js, in the page) attaches to the run it looks at and
// hears from it through three calls: presented(frame, recorded) after each
// frame while it is attached, held(frame) when the program is held with
// that frame on screen, and resumed().
var FlagdemoLookInside = {
  panel: null,
  paused: false,
  // Frames a second while attached, or 0 for the page's own pacing.
  pace: 0,
  // How the program goes on from SwapBuffers, while it is held.
  held: null,
  heldFrame: 0,
  shownRecorded: false,
  lastGo: 0,
  described: null,
  SAMPLE_MS: 100,
  lastSample: 0,
  // Frames still to record of the pair begun; whether the program records
  // the frame it draws next; whether the frame on screen, and the one
  // before it, were left out to save time.
  toRecord: 0,
  recordingNext: true,
  drawingSkipped: false,
  shownSkipped: false,
  beforeSkipped: false,

  attach: function(panel) {
    this.panel = panel;
    this.shownRecorded = false;
    Module['_flagdemo_look_inside_record_frames'](1);
    // The frames from the one the program draws next are recorded, the
    // first a pair's; the program is told at that frame's start.
    this.recordingNext = null;
    this.drawingSkipped = this.shownSkipped = this.beforeSkipped = false;
    this.toRecord = 1;
    this.lastSample = performance.now();
    Module['flagdemoPage'].setHold(this);
  },

  detach: function() {
    this.panel = null;
    this.paused = false;
    this.pace = 0;
    Module['_flagdemo_look_inside_record_frames'](0);
    Module['flagdemoPage'].setHold(null);
    this.go();
  },

  // The page's one frame count: the frame on screen.
  frame: function() { return Module['flagdemoPage'].frame; },

  // From Present, once frame is shown.
  presented: function(frame) {
    if (!this.panel) return;
    var view = Module['_flagdemo_look_inside_record'](1);
    this.beforeSkipped = this.shownSkipped;
    this.shownSkipped = this.drawingSkipped;
    // A frame the panel can show is recorded, and so is the one before it
    // unless that one could not be (the first after the panel opened, or
    // the one that a link's frame follows).
    this.shownRecorded = HEAP32[(view + this.description().recordView.frame) >> 2] === frame &&
                         !this.beforeSkipped;
    this.panel.presented(frame, this.shownRecorded);
  },

  // From Present, when the page's pacing would let the program draw its
  // next frame: go is how it goes on.
  release: function(frame, go) {
    if (!this.panel) {
      go();
      return;
    }
    this.chooseRecorded();
    var self = this;
    // Held only on a frame the panel can show: one drawn before it was
    // attached lets the program draw the next, which is recorded.
    if (this.paused && this.shownRecorded) {
      this.held = go;
      this.heldFrame = frame;
      this.panel.held(frame);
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
        self.release(frame, go);
      }, wait);
    } else {
      run();
    }
  },

  // Whether the frame the program draws once it goes on is recorded, and
  // the program told when that changes.
  chooseRecorded: function() {
    var every = this.paused || this.pace > 0 || (this.hurried ? this.hurried() : false);
    var now = performance.now();
    if (!every && this.toRecord === 0 && now - this.lastSample >= this.SAMPLE_MS) {
      this.toRecord = 2;
      this.lastSample = now;
    }
    var on = every || this.toRecord > 0;
    if (this.toRecord > 0) --this.toRecord;
    this.drawingSkipped = !on;
    if (on !== this.recordingNext) {
      this.recordingNext = on;
      Module['_flagdemo_look_inside_record_next'](on ? 1 : 0);
    }
  },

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

  // The program's description of its records (record.h's Description()):
  // functions, the quad's offsets (quad), RecordView's byte offsets
  // (recordView) and the enumerants' names (enums, name to value).
  description: function() {
    if (!this.described)
      this.described = JSON.parse(UTF8ToString(Module['_flagdemo_look_inside_description']()));
    return this.described;
  },

  // The bytes GL reads of a width × height RGB image, by the subset's own rule.
  imageBytes: function(width, height) {
    return Module['_flagdemo_look_inside_image_bytes'](width, height);
  },

  // A record as copies the panel may keep: which is 'setUp', 'shown' or
  // 'before' (the frame before the one on screen).
  read: function(which) {
    return this.readView(Module['_flagdemo_look_inside_record']({ setUp: 0, shown: 1, before: 2 }[which]));
  },

  // A RecordView (record.h) in the program's memory, copied.
  readView: function(view) {
    var layout = this.description().recordView;
    var at = function(field) { return HEAP32[(view + layout[field]) >> 2]; };
    var calls = at('calls'), functions = at('functions');
    var argCount = at('argCount'), args = at('args');
    var quads = at('quads'), quadFloats = at('quadFloats');
    var stride = this.description().quad.floats;
    return {
      frame: at('frame'),
      functions: HEAPU8.slice(functions, functions + calls),
      args: HEAPF64.slice(args >> 3, (args >> 3) + argCount),
      quadStride: stride,
      quads: HEAPF32.slice(quadFloats >> 2, (quadFloats >> 2) + quads * stride),
    };
  },

  // "glBegin(GLenum mode)", a line each, in the record's numbering.
  declarations: function() { return this.description().functions.slice(); },

  // The pixel format as the program set it, and what the canvas gave.
  pixelFormat: function() {
    var field = Module['_flagdemo_look_inside_pixel_format'];
    if (field(0) < 0) return null;
    var gl = FlagdemoWebGL.gl;
    return {
      doubleBuffer: field(0) === 1, depthBits: field(1), stencilBits: field(2),
      canvasDepthBits: gl ? gl.getParameter(gl.DEPTH_BITS) : 0,
      canvasStencilBits: gl ? gl.getParameter(gl.STENCIL_BITS) : 0,
    };
  },
};

Module['flagdemoLookInside'] = FlagdemoLookInside;
