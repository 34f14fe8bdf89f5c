// The GL 1.1 subset's WebGL 2 backend (webgl2_backend.cpp): a pass-through
// program that draws clip-space vertices with one texture, and the few state
// calls GL 1.1 maps onto directly.
var FlagdemoWebGL = {
  gl: null,
  program: null,
  buffer: null,
  textures: [null],
  texturedLocation: null,
  transformLocation: null,

  // Called by wglCreateContext. The pixel format asks for a depth buffer
  // and double buffering; alpha is not shown, so the canvas is opaque.
  create: function(canvas) {
    var gl = canvas.getContext('webgl2', {
      alpha: false, depth: true, stencil: false, antialias: false,
      premultipliedAlpha: false, preserveDrawingBuffer: false
    });
    if (!gl) return false;
    var vertexSource = '#version 300 es\n' +
      'in vec3 position;\nin vec2 texcoord;\nuniform mat4 transform;\nout vec2 uv;\n' +
      'void main() { gl_Position = transform * vec4(position, 1.0); uv = texcoord; }\n';
    var fragmentSource = '#version 300 es\nprecision highp float;\n' +
      'in vec2 uv;\nuniform sampler2D flagTexture;\nuniform bool textured;\n' +
      'out vec4 colour;\n' +
      'void main() { colour = textured ? texture(flagTexture, uv) : vec4(1.0); }\n';
    function compile(type, source) {
      var shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS))
        throw new Error('gl layer: shader: ' + gl.getShaderInfoLog(shader));
      return shader;
    }
    var program = gl.createProgram();
    gl.attachShader(program, compile(gl.VERTEX_SHADER, vertexSource));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER, fragmentSource));
    gl.bindAttribLocation(program, 0, 'position');
    gl.bindAttribLocation(program, 1, 'texcoord');
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS))
      throw new Error('gl layer: program: ' + gl.getProgramInfoLog(program));
    gl.useProgram(program);
    gl.uniform1i(gl.getUniformLocation(program, 'flagTexture'), 0);
    this.texturedLocation = gl.getUniformLocation(program, 'textured');
    this.transformLocation = gl.getUniformLocation(program, 'transform');
    var buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.enableVertexAttribArray(0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 20, 0);
    gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 20, 12);
    // GL's default unpack alignment, which WebGL shares.
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
    this.gl = gl;
    this.program = program;
    this.buffer = buffer;
    this.textures = [null];
    return true;
  },

  destroy: function() {
    var lose = this.gl && this.gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    this.gl = null;
    this.textures = [null];
  },

  clear: function(color, depth, rgba, clearDepth) {
    var gl = this.gl;
    var mask = 0;
    if (color) {
      gl.clearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
      mask |= gl.COLOR_BUFFER_BIT;
    }
    if (depth) {
      gl.clearDepth(clearDepth);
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

  textureImage: function(id, width, height, pixels) {
    var gl = this.gl;
    gl.bindTexture(gl.TEXTURE_2D, this.textures[id]);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB8, width, height, 0, gl.RGB, gl.UNSIGNED_BYTE, pixels);
  },

  textureFilters: function(id, minFilter, magFilter) {
    var gl = this.gl;
    gl.bindTexture(gl.TEXTURE_2D, this.textures[id]);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, minFilter);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, magFilter);
  },

  // vertices is null when the buffer already holds them.
  draw: function(vertices, triangleVertices, lineVertices, transform, texture) {
    var gl = this.gl;
    if (vertices) gl.bufferData(gl.ARRAY_BUFFER, vertices, gl.STREAM_DRAW);
    gl.uniformMatrix4fv(this.transformLocation, false, transform);
    gl.uniform1i(this.texturedLocation, texture ? 1 : 0);
    gl.bindTexture(gl.TEXTURE_2D, texture ? this.textures[texture] : null);
    if (triangleVertices) gl.drawArrays(gl.TRIANGLES, 0, triangleVertices);
    if (lineVertices) gl.drawArrays(gl.LINES, triangleVertices, lineVertices);
  }
};
