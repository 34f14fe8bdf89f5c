// The page's WGL context as emscripten's legacy GL emulation wants it: a
// WebGL 1 context made by emscripten's GL object. In its place of
// webgl2.js, with the names page.js calls.
//
// emscripten sets up its immediate mode (matrices, the client attributes)
// only in the callbacks that Browser.createContext runs, which SDL, GLUT
// and GLFW call. A context made any other way leaves GLImmediate.matrix
// null, and the first glMatrixMode or glLoadIdentity throws "Cannot read
// properties of null (reading '0')". So the callbacks are run here, after
// the context is current.
//
// emscripten's glTexImage2D hands GL 1.1's internal format 3 (three
// components) to WebGL, which refuses it: the texture stays incomplete and
// samples black, so the whole flag is drawn black on black. The one change
// a porter would make to the program, GL_RGB for 3, is made here instead,
// so that what is left to compare is the emulation's drawing.
var FlagdemoWebGL = {
  gl: null,
  handle: 0,

  create: function(canvas) {
    var handle = GL.createContext(canvas, {
      majorVersion: 1, minorVersion: 0, alpha: false, depth: true, stencil: false,
      antialias: false, premultipliedAlpha: false, preserveDrawingBuffer: false
    });
    if (!handle) return false;
    GL.makeContextCurrent(handle);
    Module.ctx = GLctx;
    Module.useWebGL = true;
    Browser.moduleContextCreatedCallbacks.forEach(function(callback) { callback(); });
    var gl = GLctx;
    var texImage2D = gl.texImage2D;
    gl.texImage2D = function(target, level, internalFormat) {
      var args = Array.prototype.slice.call(arguments);
      if (internalFormat === 3) args[2] = gl.RGB;
      return texImage2D.apply(gl, args);
    };
    this.handle = handle;
    this.gl = gl;
    return true;
  },

  destroy: function() {
    if (this.handle) GL.deleteContext(this.handle);
    this.handle = 0;
    this.gl = null;
  }
};
