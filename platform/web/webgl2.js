// The GL 1.1 subset's WebGL 2 backend (webgl2_backend.cpp): a program that
// takes the subset's vertices, in object coordinates, through the frame's
// matrix and draws them with one texture, and the few state calls GL 1.1
// maps onto directly.
//
// A canvas has one WebGL context for good, so each WGL context is a span of
// it: create() sets GL's initial state and makes the objects that the
// backend draws with, destroy() deletes every object of the span. A lost
// WebGL context makes create() fail, which wglCreateContext reports as GL
// does, with NULL.
var FlagdemoWebGL = {
  // The canvas's context while a WGL context lives, else null.
  gl: null,
  textures: [null],
  texturedLocation: null,
  transformLocation: null,
  // What the context has, so that a frame sends only what changes: the
  // clear values, the texture bound, the textured uniform's value, the
  // buffers' sizes.
  clearRgba: [0, 0, 0, 0],
  clearDepthValue: 1,
  boundTexture: null,
  textured: -1,
  vertexBytes: 0,
  indexBytes: 0,

  // Called by wglCreateContext. The pixel format asks for a depth buffer
  // and double buffering; alpha is not shown, so the canvas is opaque.
  create: function(canvas) {
    var gl = canvas.getContext('webgl2', {
      alpha: false, depth: true, stencil: false, antialias: false,
      premultipliedAlpha: false, preserveDrawingBuffer: false
    });
    if (!gl || gl.isContextLost()) return false;
    var vertexSource = '#version 300 es\n' +
      'in vec3 position;\nin vec2 texcoord;\nuniform mat4 transform;\nout vec2 uv;\n' +
      'void main() { gl_Position = transform * vec4(position, 1.0); uv = texcoord; }\n';
    var fragmentSource = '#version 300 es\nprecision highp float;\n' +
      'in vec2 uv;\nuniform sampler2D flagTexture;\nuniform bool textured;\n' +
      'out vec4 colour;\n' +
      'void main() { colour = textured ? texture(flagTexture, uv) : vec4(1.0); }\n';
    // A shader or program that fails on a live context is our fault, and
    // says so; on a context lost meanwhile, the creation fails.
    function check(ok, what, log) {
      if (ok) return true;
      if (gl.isContextLost()) return false;
      throw new Error('gl layer: ' + what + ': ' + log);
    }
    var program = gl.createProgram();
    var sources = [[gl.VERTEX_SHADER, vertexSource], [gl.FRAGMENT_SHADER, fragmentSource]];
    for (var i = 0; i < sources.length; ++i) {
      var shader = gl.createShader(sources[i][0]);
      gl.shaderSource(shader, sources[i][1]);
      gl.compileShader(shader);
      if (!check(gl.getShaderParameter(shader, gl.COMPILE_STATUS), 'shader',
                 gl.getShaderInfoLog(shader)))
        return false;
      gl.attachShader(program, shader);
      // Deleted with the program.
      gl.deleteShader(shader);
    }
    gl.bindAttribLocation(program, 0, 'position');
    gl.bindAttribLocation(program, 1, 'texcoord');
    gl.linkProgram(program);
    if (!check(gl.getProgramParameter(program, gl.LINK_STATUS), 'program',
               gl.getProgramInfoLog(program)))
      return false;
    gl.useProgram(program);
    gl.uniform1i(gl.getUniformLocation(program, 'flagTexture'), 0);
    this.texturedLocation = gl.getUniformLocation(program, 'textured');
    this.transformLocation = gl.getUniformLocation(program, 'transform');
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
    gl.enableVertexAttribArray(0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 20, 0);
    gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 20, 12);
    // A new GL context's state, whatever an earlier one left: GL's default
    // unpack alignment (WebGL shares it), no depth test, GL_LESS, the clear
    // values, and the viewport of the drawable.
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
    gl.disable(gl.DEPTH_TEST);
    gl.depthFunc(gl.LESS);
    gl.clearColor(0, 0, 0, 0);
    gl.clearDepth(1);
    gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
    this.gl = gl;
    this.textures = [null];
    this.clearRgba = [0, 0, 0, 0];
    this.clearDepthValue = 1;
    this.boundTexture = null;
    this.textured = -1;
    this.vertexBytes = 0;
    this.indexBytes = 0;
    return true;
  },

  // The span's objects go; the canvas keeps its context for the next one.
  destroy: function() {
    var gl = this.gl;
    if (gl && !gl.isContextLost()) {
      this.textures.forEach(function(texture) { if (texture) gl.deleteTexture(texture); });
      gl.deleteBuffer(gl.getParameter(gl.ARRAY_BUFFER_BINDING));
      gl.deleteBuffer(gl.getParameter(gl.ELEMENT_ARRAY_BUFFER_BINDING));
      gl.deleteProgram(gl.getParameter(gl.CURRENT_PROGRAM));
    }
    this.gl = null;
    this.textures = [null];
  },

  clear: function(color, depth, rgba, clearDepth) {
    var gl = this.gl;
    var mask = 0;
    var last = this.clearRgba;
    if (color) {
      if (rgba[0] !== last[0] || rgba[1] !== last[1] || rgba[2] !== last[2] || rgba[3] !== last[3]) {
        gl.clearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        this.clearRgba = [rgba[0], rgba[1], rgba[2], rgba[3]];
      }
      mask |= gl.COLOR_BUFFER_BIT;
    }
    if (depth) {
      if (clearDepth !== this.clearDepthValue) {
        gl.clearDepth(clearDepth);
        this.clearDepthValue = clearDepth;
      }
      mask |= gl.DEPTH_BUFFER_BIT;
    }
    gl.clear(mask);
  },

  viewport: function(x, y, width, height) { this.gl.viewport(x, y, width, height); },

  depthTest: function(enabled, func) {
    var gl = this.gl;
    if (enabled) gl.enable(gl.DEPTH_TEST); else gl.disable(gl.DEPTH_TEST);
    // GL 1.1 and WebGL share the comparison enumerants.
    gl.depthFunc(func);
  },

  createTexture: function() {
    this.textures.push(this.gl.createTexture());
    return this.textures.length - 1;
  },

  bind: function(texture) {
    if (texture === this.boundTexture) return;
    this.gl.bindTexture(this.gl.TEXTURE_2D, texture);
    this.boundTexture = texture;
  },

  textureImage: function(id, width, height, pixels) {
    var gl = this.gl;
    this.bind(this.textures[id]);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB8, width, height, 0, gl.RGB, gl.UNSIGNED_BYTE, pixels);
  },

  textureFilters: function(id, minFilter, magFilter) {
    var gl = this.gl;
    this.bind(this.textures[id]);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, minFilter);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, magFilter);
  },

  // A buffer's storage is made anew only when the data outgrows it; else
  // the data goes into the storage it has, which costs ANGLE no allocation.
  upload: function(target, data, sizeName) {
    var gl = this.gl;
    if (data.byteLength > this[sizeName]) {
      gl.bufferData(target, data, gl.DYNAMIC_DRAW);
      this[sizeName] = data.byteLength;
    } else {
      gl.bufferSubData(target, 0, data);
    }
  },

  // vertices and indices are null when the buffers already hold them.
  draw: function(vertices, indices, indexSize, triangleIndices, lineIndices, transform, texture) {
    var gl = this.gl;
    var type = indexSize == 2 ? gl.UNSIGNED_SHORT : gl.UNSIGNED_INT;
    if (vertices) this.upload(gl.ARRAY_BUFFER, vertices, 'vertexBytes');
    if (indices) this.upload(gl.ELEMENT_ARRAY_BUFFER, indices, 'indexBytes');
    gl.uniformMatrix4fv(this.transformLocation, false, transform);
    var textured = texture ? 1 : 0;
    if (textured !== this.textured) {
      gl.uniform1i(this.texturedLocation, textured);
      this.textured = textured;
    }
    this.bind(texture ? this.textures[texture] : null);
    if (triangleIndices) gl.drawElements(gl.TRIANGLES, triangleIndices, type, 0);
    if (lineIndices) gl.drawElements(gl.LINES, lineIndices, type, triangleIndices * indexSize);
  }
};
