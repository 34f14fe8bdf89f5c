// Look inside's replay, one for each run (replay_page.cpp is its C++
// side): the edits a reader makes to the recorded calls, each checked by
// the program's own rules as it is made; drawing the frame on screen again
// with them, or as it was recorded, on the paused canvas, and reading back
// what was drawn; and running the program to a frame without drawing the
// frames on the way, each let go at once (hurried). The panel reaches it as
// the run's flagdemoLookInside.replay.
var FlagdemoReplay = {
  // Every argument's rule, by function name and argument index:
  // { kind: 'fixed'|'float'|'double'|'int'|'size'|'choice', reason,
  //   choices: [{ name, value, drawn }], byParameter: { value: choices } }.
  rules: function() {
    if (this.ruleCache) return this.ruleCache;
    var rules = {};
    UTF8ToString(Module['_flagdemo_replay_rules']()).split('\n').forEach(function(line) {
      if (!line) return;
      var words = line.split(' ');
      var name = words[0], arg = Number(words[1]), kind = words[2];
      var rule = rules[name + ' ' + arg] || (rules[name + ' ' + arg] = { kind: kind.split('@')[0] });
      if (rule.kind === 'fixed') {
        rule.reason = words.slice(3).join(' ');
        return;
      }
      if (rule.kind !== 'choice') return;
      // A name may hold spaces ("GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT"):
      // each choice ends with "=<value>" or "=<value>*".
      var choices = [];
      var pattern = / ([^=]+)=(\d+)(\*?)/g, match;
      var rest = ' ' + words.slice(3).join(' ');
      while ((match = pattern.exec(rest))) {
        choices.push({ name: match[1].trim(), value: Number(match[2]), drawn: match[3] !== '*' });
      }
      if (kind.indexOf('@') > 0) {
        rule.byParameter = rule.byParameter || {};
        rule.byParameter[Number(kind.split('@')[1])] = choices;
      } else {
        rule.choices = choices;
      }
    });
    this.ruleCache = rules;
    return rules;
  },
  ruleCache: null,

  // list: 'setUp' or 'frame'. Returns '' when taken, else GL's reason.
  edit: function(list, call, arg, value) {
    return UTF8ToString(Module['_flagdemo_replay_edit'](list === 'setUp' ? 0 : 1, call, arg, value));
  },
  unedit: function(list, call, arg) { Module['_flagdemo_replay_unedit'](list === 'setUp' ? 0 : 1, call, arg); },
  clear: function() { Module['_flagdemo_replay_clear'](); },

  // Draws the frame on screen again, with the edits or as recorded, and
  // reads the picture back before the browser presents it: '' and the
  // pixels (RGBA, bottom row first), or the reason nothing was drawn.
  draw: function(withEdits) {
    var refused = UTF8ToString(Module['_flagdemo_replay_draw'](withEdits ? 1 : 0));
    if (refused) return { refused: refused, pixels: null };
    var gl = FlagdemoWebGL.gl;
    var pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
    gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    return { refused: '', pixels: pixels, width: gl.drawingBufferWidth, height: gl.drawingBufferHeight };
  },

  // The frame as the last draw drew it, as FlagdemoInside.read gives one.
  read: function() { return FlagdemoLookInside.readView(Module['_flagdemo_replay_record']()); },

  // Before the program starts: it runs to frame n without drawing the
  // frames before it.
  goTo: function(frame) { Module['_flagdemo_replay_go_to'](frame); },
  going: function() { return !!Module['_flagdemo_replay_going'](); },
};

FlagdemoLookInside.replay = FlagdemoReplay;
// On the way to a linked frame the page's hold asks for each next frame at
// once, not at the display's pace: those frames are not drawn.
FlagdemoLookInside.hurried = function() { return FlagdemoReplay.going(); };
