// "Look inside": a panel beside the canvas that pauses the program, steps it
// a frame at a time, lists the GL calls that drew the frame on screen and
// picks the quad under a point of the canvas. This file is the panel's page:
// its elements, the list, the keyboard. What a record means is the model's
// (record_model.js), what the panel says of it the words' (words.js); the
// run's side of Look inside (the hold in the program's Present) copies the
// records out of the program, which itself knows nothing of the panel.
//
// The page runs this code once the panel is wanted (launcher.js's
// lookInside), and tells it of each run with a 'flagdemo:run' event on
// document (detail: { inside, canvas }) as the run's program starts, or,
// for the run already live when this code ran, with
// window.flagdemoInside.takeRun(detail); and with 'flagdemo:runend' when
// the run is over. Its button, #look-inside, is the page's own, there
// from the start so that nothing moves when the panel comes. It tells the
// page with
// 'flagdemo:insidetoggle' that it opened or closed (body.inside-open), and
// with 'flagdemo:insidenote' (detail: { text }) what the status line should
// add: a link it could not open in full, an edit GL refuses.
//
// While the program is paused, a call's arguments can be edited and the
// frame drawn again with them (replay_host.js); the page's address can name
// a moment to open (#frame=N&quad=Q&f12.1=GL_FILL).
(function() {
  'use strict';

  const { createModel } = window.FlagdemoLookInside.model;
  const { createWords } = window.FlagdemoLookInside.words;

  // A line of the list; a call longer than the list is wide takes more
  // lines, broken after its commas.
  const LINE_HEIGHT = 22;
  // Longer than any call or group the list shows: a list whose lines hold
  // this many characters breaks none of its rows.
  const LONGEST_ROW = 100;
  // The list is read again at most this often while the program runs.
  const RUNNING_REFRESH_MS = 500;

  const panel = {
    inside: null,     // the run's side of Look inside, while a run is attached
    canvas: null,
    model: null,
    words: null,
    open: false,
    paused: false,
    heldFrame: 0,
    presentedFrame: 0,
    ended: false,
    frame: null,      // the frame the list shows
    before: null,     // the frame before it, when recorded
    setUp: null,
    pixelFormat: null,
    tab: 'frame',
    filter: '',
    expanded: new Set(),
    rows: [],         // a group's header (-1 - group) or a call (its index)
    rowGroups: [],
    rowTops: [0],     // each row's top in the list, and the list's height last
    active: 0,
    picked: null,     // { quad, hit, frame } on the frame shown
    clickNote: null,  // what a click found when it found no quad
    pendingPick: null, // { px, py }: a click waiting for the frame paused on
    lastRefresh: 0,
  };
  let ui = null;

  function element(tag, props, children) {
    const e = document.createElement(tag);
    Object.assign(e, props || {});
    for (const child of children || []) e.append(child);
    return e;
  }

  function button(id, text, label) {
    const b = element('button', { type: 'button', id, textContent: text });
    if (label) b.setAttribute('aria-label', label);
    return b;
  }

  function build() {
    const toggle = document.getElementById('look-inside');

    const pause = button('inside-pause', 'Pause');
    const step = button('inside-step', 'Step', 'Step one frame');
    const pace = element('select', { id: 'inside-pace' });
    for (const [value, text] of [[0, 'full speed'], [15, '15 frames a second'],
                                 [5, '5 frames a second'], [1, '1 frame a second']])
      pace.append(element('option', { value: String(value), textContent: text }));
    const paceLabel = element('label', { htmlFor: 'inside-pace', textContent: 'Pace ' });
    const frameText = element('span', { id: 'inside-frame', className: 'inside-frame' });
    const close = button('inside-close', '×', 'Close Look inside');
    const time = element('div', { className: 'inside-time' },
                         [pause, step, paceLabel, pace, frameText, close]);

    const explain = element('div', { id: 'inside-explain', className: 'inside-explain' });
    const explainBox = element('details', { open: true, className: 'inside-explain-box' },
                               [element('summary', { textContent: 'What this frame shows' }), explain]);

    const tabs = element('div', { className: 'inside-tabs' });
    tabs.setAttribute('role', 'tablist');
    tabs.setAttribute('aria-label', 'Calls');
    const frameTab = button('inside-tab-frame', "This frame's calls");
    const setUpTab = button('inside-tab-setup', 'Set-up calls');
    for (const tab of [frameTab, setUpTab]) {
      tab.setAttribute('role', 'tab');
      tab.setAttribute('aria-controls', 'inside-calls');
      tabs.append(tab);
    }
    const search = element('input', { type: 'search', id: 'inside-search',
                                      placeholder: 'Filter by call name', autocomplete: 'off' });
    search.setAttribute('aria-label', 'Filter the calls by name');
    const expandAll = button('inside-expand', 'Unfold all');
    const copy = button('inside-copy', 'Copy', 'Copy the listed calls as text');
    const tools = element('div', { className: 'inside-tools' }, [search, expandAll, copy]);
    const summary = element('p', { id: 'inside-summary', className: 'inside-summary' });
    // The rows are the tree's own children, so that every engine's
    // accessibility sees them as its items; the spacer, hidden from it,
    // gives the list the height of all its rows.
    const spacer = element('div', { className: 'inside-spacer' });
    // WebKit takes a tree with any other child for a generic element.
    spacer.setAttribute('role', 'presentation');
    spacer.setAttribute('aria-hidden', 'true');
    const list = element('div', { id: 'inside-list', className: 'inside-list', tabIndex: 0 }, [spacer]);
    list.setAttribute('role', 'tree');
    list.setAttribute('aria-label', 'GL calls');
    const calls = element('div', { id: 'inside-calls', className: 'inside-calls' }, [tools, summary, list]);
    calls.setAttribute('role', 'tabpanel');
    const quad = element('div', { id: 'inside-quad', className: 'inside-quad' });
    const announce = element('div', { id: 'inside-announce', className: 'inside-announce' });
    announce.setAttribute('aria-live', 'polite');
    announce.setAttribute('role', 'status');

    const heading = element('h2', { id: 'inside-heading', textContent: 'Look inside', tabIndex: -1 });
    // The explanation comes after the controls and the list, so that its
    // text, which changes length from frame to frame, moves none of them.
    const section = element('section', { id: 'inside', className: 'inside', hidden: true },
                            [heading, time, tabs, calls, quad, explainBox, announce]);
    section.setAttribute('aria-labelledby', 'inside-heading');
    // After the window's stage in the page: beside it where the screen is
    // wide enough, under it where it is not.
    (document.getElementById('page') || document.body).append(section);

    // Hidden until a quad is picked: an empty canvas still takes its
    // default 300 × 150 of the page.
    const overlay = element('canvas', { id: 'inside-overlay', className: 'inside-overlay', hidden: true });
    overlay.setAttribute('aria-hidden', 'true');
    document.body.append(overlay);

    ui = { toggle, pause, step, pace, frameText, close, heading, explain, frameTab, setUpTab, search,
           expandAll, copy, summary, list, spacer, quad, announce, section, overlay,
           rowElements: new Map(), explainWidth: 0, explainHeight: 0, lineChars: 0 };
    section.insertBefore(buildReplay(), quad);

    toggle.addEventListener('click', () => setOpen(!panel.open));
    close.addEventListener('click', () => {
      setOpen(false);
      toggle.focus();
    });
    pause.addEventListener('click', () => (panel.paused ? resumeRun() : pauseRun()));
    step.addEventListener('click', stepFrame);
    pace.addEventListener('change', () => {
      if (panel.inside) panel.inside.setPace(Number(pace.value));
    });
    frameTab.addEventListener('click', () => showTab('frame'));
    setUpTab.addEventListener('click', () => showTab('setup'));
    tabs.addEventListener('keydown', (event) => {
      if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
      event.preventDefault();
      const next = panel.tab === 'frame' ? 'setup' : 'frame';
      showTab(next);
      (next === 'frame' ? frameTab : setUpTab).focus();
    });
    search.addEventListener('input', () => {
      panel.filter = search.value.trim();
      panel.active = 0;
      rebuildRows();
    });
    expandAll.addEventListener('click', () => {
      const groups = currentGroups();
      const all = panel.expanded.size < groups.length;
      panel.expanded = all ? new Set(groups.map((g, i) => i)) : new Set();
      expandAll.textContent = all ? 'Fold all' : 'Unfold all';
      rebuildRows();
    });
    copy.addEventListener('click', () => {
      const text = listedText();
      // The clipboard is there only for a page served from a secure origin
      // (https, or this machine's own address).
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(text).then(() => say('Calls copied'), () => say('Could not copy'));
      else
        say('This page may not use the clipboard here: it is served over plain http from another machine');
    });
    list.addEventListener('scroll', renderRows);
    list.addEventListener('keydown', onListKey);
    list.addEventListener('click', (event) => {
      const row = event.target.closest('[data-row]');
      if (!row) return;
      panel.active = Number(row.dataset.row);
      activateRow(panel.active, true);
    });
    window.addEventListener('resize', () => {
      drawOverlay();
      if (!panel.open) return;
      ui.explainHeight = 0;
      explainFrame();
      layOutRows();
    });
    showTab('frame');
  }

  function setOpen(open) {
    panel.open = open;
    ui.section.hidden = !open;
    ui.toggle.setAttribute('aria-expanded', String(open));
    document.body.classList.toggle('inside-open', open);
    document.dispatchEvent(new CustomEvent('flagdemo:insidetoggle'));
    if (open) {
      if (panel.inside) attachRun();
      refresh(true);
      // Where the panel opened, below the fold on a short screen or a
      // phone's: the visitor is taken there, and so is the focus.
      ui.heading.focus({ preventScroll: true });
      ui.section.scrollIntoView({ block: 'start', behavior: 'auto' });
    } else {
      panel.picked = null;
      panel.paused = false;
      // Closed on the way to a linked frame: the program draws from now on.
      if (edit.going && panel.inside) panel.inside.replay.goTo(0);
      edit.going = null;
      if (panel.inside) panel.inside.detach();
      drawOverlay();
    }
  }

  function attachRun() {
    panel.inside.attach(hooks);
    panel.inside.setPace(Number(ui.pace.value));
    edit.rules = panel.inside.replay.rules();
    panel.model = createModel(withEditNames(panel.inside.description(), edit.rules),
                              (width, height) => panel.inside.imageBytes(width, height));
    panel.words = createWords(panel.model);
    panel.setUp = null;
    panel.clickNote = null;
    panel.pendingPick = null;
    readSetUp();
    updateTime();
  }

  // The set-up is the run's from its context's creation to its first
  // frame: read until it has its calls, since a run attached as it starts
  // has made none yet.
  function readSetUp() {
    if (!panel.inside || (panel.setUp && panel.setUp.callCount)) return;
    panel.setUp = panel.model.frame(panel.inside.read('setUp'));
    // Asked now, while the run is there to answer.
    panel.setUp.textures();
    panel.pixelFormat = panel.inside.pixelFormat();
  }

  // What the run's side tells the panel.
  const hooks = {
    presented(frameNumber, recorded) {
      panel.presentedFrame = frameNumber;
      if (edit.going) {
        ui.frameText.textContent = `going to frame ${edit.going.frame.toLocaleString('en')}: ` +
          `${frameNumber.toLocaleString('en')}`;
      }
      if (panel.paused) return;
      const now = performance.now();
      if (recorded && now - panel.lastRefresh >= RUNNING_REFRESH_MS) {
        panel.lastRefresh = now;
        readFrames();
        refresh(false);
      }
    },
    held(frameNumber) {
      dropEdits();
      panel.heldFrame = frameNumber;
      readFrames();
      refresh(true);
      const pending = panel.pendingPick;
      panel.pendingPick = null;
      if (pending) {
        if (panel.frame && panel.frame.number === panel.presentedFrame) pickAt(panel.frame, pending.px, pending.py);
        else noteClick('The frame on screen was drawn before Look inside opened: the next one is recorded.');
      }
      say(`Paused at frame ${frameNumber}`);
      arriveAtMoment(frameNumber);
    },
    resumed() {
      panel.paused = false;
      panel.clickNote = null;
      dropEdits();
      updateTime();
      showEditor();
    },
  };

  function readFrames() {
    readSetUp();
    const shown = panel.inside.read('shown');
    const before = panel.inside.read('before');
    panel.frame = shown.frame ? panel.model.frame(shown) : null;
    panel.before = before.frame && before.frame === shown.frame - 1 ? panel.model.frame(before) : null;
    // A quad picked stays picked in the next frame, as the same quad of the
    // program's drawing; the point it was picked at belonged to its frame.
    if (panel.picked && panel.frame && panel.picked.frame !== panel.frame.number) {
      if (panel.picked.quad < panel.frame.quadCount)
        panel.picked = { quad: panel.picked.quad, hit: null, frame: panel.frame.number };
      else panel.picked = null;
    }
  }

  function pauseRun() {
    if (!panel.inside || panel.ended) return;
    panel.paused = true;
    panel.inside.pause();
    updateTime();
  }

  function resumeRun() {
    if (!panel.inside) return;
    panel.clickNote = null;
    panel.pendingPick = null;
    panel.inside.resume();
    panel.paused = false;
    updateTime();
    say('Running');
  }

  function stepFrame() {
    if (!panel.inside || !panel.paused) return;
    panel.clickNote = null;
    panel.inside.step();
  }

  // The header names the frame the panel shows, the one its text explains.
  function updateTime() {
    const running = !!panel.inside && !panel.ended;
    ui.pause.textContent = panel.paused ? 'Resume' : 'Pause';
    ui.pause.setAttribute('aria-label', panel.paused ? 'Resume the demo' : 'Pause the demo');
    ui.pause.disabled = !running;
    ui.step.disabled = !running || !panel.paused;
    ui.pace.disabled = !running;
    const number = panel.frame ? panel.frame.number : 0;
    let text = number ? `frame ${number}` : '';
    if (!running) text = number ? `frame ${number}, the run has ended` : '';
    else if (panel.paused && number && panel.heldFrame === number) text += ', paused';
    ui.frameText.textContent = text;
  }

  // A polite announcement: screen readers read the live region's new text,
  // so the same words twice are told apart by a space.
  function say(text) {
    ui.announce.textContent = ui.announce.textContent === text ? text + '\u00a0' : text;
  }

  function showTab(tab) {
    panel.tab = tab;
    if (tab === 'setup') readSetUp();
    ui.frameTab.setAttribute('aria-selected', String(tab === 'frame'));
    ui.setUpTab.setAttribute('aria-selected', String(tab === 'setup'));
    ui.frameTab.tabIndex = tab === 'frame' ? 0 : -1;
    ui.setUpTab.tabIndex = tab === 'setup' ? 0 : -1;
    ui.section.querySelector('.inside-calls').setAttribute('aria-labelledby',
      tab === 'frame' ? 'inside-tab-frame' : 'inside-tab-setup');
    panel.expanded = new Set(tab === 'setup' ? [0, 1, 2, 3, 4, 5, 6, 7] : [0]);
    ui.expandAll.textContent = 'Unfold all';
    panel.active = 0;
    // A hidden list has no scroll position to reset, and setting one would
    // lay out the page.
    if (!ui.section.hidden) ui.list.scrollTop = 0;
    rebuildRows();
  }

  // ---- The list ---------------------------------------------------------------

  function currentFrame() { return panel.tab === 'setup' ? panel.setUp : panel.frame; }

  function currentGroups() {
    const frame = currentFrame();
    return frame ? frame.groups(panel.tab) : [];
  }

  // The calls the list shows (every call of the tab, or those the filter
  // keeps), a line each: what Copy copies.
  function listedText() {
    const frame = currentFrame();
    return frame ? frame.listedText(panel.filter) : '';
  }

  function rebuildRows() {
    const frame = currentFrame();
    const groups = currentGroups();
    const rows = [];
    const rowGroups = [];
    const kept = panel.filter && frame ? new Set(frame.listed(panel.filter)) : null;
    for (let g = 0; g < groups.length; ++g) {
      const group = groups[g];
      if (kept) {
        const matches = [];
        for (let c = group.start; c < group.end; ++c) if (kept.has(c)) matches.push(c);
        if (!matches.length) continue;
        rows.push(-1 - g);
        rowGroups.push(g);
        for (const c of matches) {
          rows.push(c);
          rowGroups.push(g);
        }
        continue;
      }
      rows.push(-1 - g);
      rowGroups.push(g);
      if (panel.expanded.has(g)) {
        for (let c = group.start; c < group.end; ++c) {
          rows.push(c);
          rowGroups.push(g);
        }
      }
    }
    panel.rows = rows;
    panel.rowGroups = rowGroups;
    if (panel.active >= rows.length) panel.active = Math.max(0, rows.length - 1);
    updateSummary();
    layOutRows();
  }

  // A row's text, and its lines at the list's width: a call is broken
  // after a comma (or anywhere, for a word longer than a line), its later
  // lines indented, so that nothing of it is cut off.
  function rowText(i) {
    const frame = currentFrame();
    const r = panel.rows[i];
    if (r >= 0) return isEdited(listOfTab(), r) ? `✎ ${callText(frame, listOfTab(), r)}` : frame.text(r);
    const g = panel.rowGroups[i];
    const group = currentGroups()[g];
    const open = panel.filter ? true : panel.expanded.has(g);
    return `${open ? '▾' : '▸'} ${panel.words.groupLabel(frame, group)}` +
      (group.kind !== 'quad' ? ` (${group.end - group.start})` : '');
  }

  function rowLines(text, width) {
    if (!width || text.length <= width) return [text];
    const lines = [];
    let line = '';
    for (const word of text.split(/(?<=, )|(?<=\()/)) {
      if (line && line.length + word.length > width) {
        lines.push(line.trimEnd());
        line = '';
      }
      line += word;
      while (line.length > width) {
        lines.push(line.slice(0, width));
        line = line.slice(width);
      }
    }
    if (line) lines.push(line.trimEnd());
    return lines;
  }

  // Characters a line of the list holds: its rows are monospace. The
  // calls' rows are indented by 2.2em, which the width allows for.
  function measureLineChars() {
    const list = ui.list;
    if (!list.clientWidth) return 0;
    const probe = element('span', { className: 'inside-probe', textContent: '0'.repeat(40) });
    list.append(probe);
    const charWidth = probe.getBoundingClientRect().width / 40;
    probe.remove();
    const style = getComputedStyle(list);
    const fontSize = parseFloat(style.fontSize) || 12;
    // Padding 6px each side and the call's indent.
    const usable = list.clientWidth - 12 - 2.2 * fontSize;
    return charWidth > 0 ? Math.max(8, Math.floor(usable / charWidth)) : 0;
  }

  // Each row's place: lines are counted only where a line is too short
  // for the longest call the list may hold.
  function layOutRows() {
    if (!ui || ui.section.hidden) return;
    ui.lineChars = measureLineChars();
    const tops = new Float64Array(panel.rows.length + 1);
    const wraps = ui.lineChars && ui.lineChars < LONGEST_ROW;
    for (let i = 0; i < panel.rows.length; ++i) {
      const lines = wraps ? rowLines(rowText(i), ui.lineChars).length : 1;
      tops[i + 1] = tops[i] + lines * LINE_HEIGHT;
    }
    panel.rowTops = tops;
    // The list's height, and its rows' elements, change only where they
    // must: WebKit shows a list's overlay scroll bar again whenever they do.
    const spacerTop = `${Math.max(0, tops[panel.rows.length] - 1)}px`;
    if (ui.spacer.style.top !== spacerTop) ui.spacer.style.top = spacerTop;
    renderRows();
  }

  // The row at a height in the list.
  function rowAt(y) {
    const tops = panel.rowTops;
    let lo = 0, hi = panel.rows.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (tops[mid] <= y) lo = mid;
      else hi = mid - 1;
    }
    return Math.max(0, lo);
  }

  function updateSummary() {
    const frame = currentFrame();
    if (!frame) {
      ui.summary.textContent = panel.inside ? 'The calls appear with the next frame.' : 'No run.';
      return;
    }
    let shown = 0;
    for (const r of panel.rows) if (r >= 0) ++shown;
    ui.summary.textContent = panel.words.summary(frame, panel.tab, panel.filter, shown,
                                                 panel.tab === 'setup' ? panel.pixelFormat : null);
  }

  function renderRows() {
    if (!ui || ui.section.hidden || !currentFrame()) {
      if (ui) {
        for (const row of ui.rowElements.values()) row.remove();
        ui.rowElements.clear();
        ui.list.removeAttribute('aria-activedescendant');
      }
      return;
    }
    const groups = currentGroups();
    const list = ui.list;
    const top = list.scrollTop;
    const height = list.clientHeight || 300;
    const count = panel.rows.length;
    const first = count ? Math.max(0, rowAt(top) - 4) : 0;
    const last = count ? Math.min(count, rowAt(top + height) + 5) : 0;
    // A row's element stays while the row is in view, so that a pointer or
    // a reader holding it keeps it as the list scrolls.
    for (const [i, row] of ui.rowElements) {
      if (i < first || i >= last) {
        row.remove();
        ui.rowElements.delete(i);
      }
    }
    const pickedQuad = panel.picked && panel.tab === 'frame' ? panel.picked.quad : -1;
    const wraps = ui.lineChars && ui.lineChars < LONGEST_ROW;
    for (let i = first; i < last; ++i) {
      const r = panel.rows[i];
      const g = panel.rowGroups[i];
      const group = groups[g];
      let row = ui.rowElements.get(i);
      if (!row) {
        row = document.createElement('div');
        row.id = `inside-row-${i}`;
        row.dataset.row = String(i);
        row.setAttribute('role', 'treeitem');
        ui.rowElements.set(i, row);
        list.append(row);
      }
      const top = `${panel.rowTops[i]}px`, height = `${panel.rowTops[i + 1] - panel.rowTops[i]}px`;
      if (row.style.top !== top) row.style.top = top;
      if (row.style.height !== height) row.style.height = height;
      row.className = 'inside-row';
      if (r < 0) {
        row.classList.add('inside-group');
        row.setAttribute('aria-level', '1');
        row.setAttribute('aria-expanded', String(panel.filter ? true : panel.expanded.has(g)));
      } else {
        row.setAttribute('aria-level', '2');
        row.removeAttribute('aria-expanded');
        row.classList.add('inside-call');
        if (isEdited(listOfTab(), r)) row.classList.add('inside-edited');
      }
      const text = rowText(i);
      // The row's name is its whole text; what it shows is its lines.
      const shown = wraps ? rowLines(text, ui.lineChars).join('\n') : text;
      if (row.textContent !== shown) row.textContent = shown;
      if (shown !== text) row.setAttribute('aria-label', text);
      else row.removeAttribute('aria-label');
      if (group.quad >= 0 && group.quad === pickedQuad) row.classList.add('inside-picked');
      if (i === panel.active) {
        row.classList.add('inside-active');
        row.setAttribute('aria-selected', 'true');
      } else {
        row.removeAttribute('aria-selected');
      }
    }
    if (count) list.setAttribute('aria-activedescendant', `inside-row-${panel.active}`);
    else list.removeAttribute('aria-activedescendant');
  }

  function scrollToRow(i) {
    const list = ui.list;
    const top = panel.rowTops[i], bottom = panel.rowTops[i + 1];
    if (top < list.scrollTop) list.scrollTop = top;
    else if (bottom > list.scrollTop + list.clientHeight) list.scrollTop = bottom - list.clientHeight;
    renderRows();
  }

  function onListKey(event) {
    const count = panel.rows.length;
    if (!count) return;
    const page = Math.max(1, Math.floor(ui.list.clientHeight / LINE_HEIGHT) - 1);
    let next = panel.active;
    const r = panel.rows[panel.active];
    const g = panel.rowGroups[panel.active];
    switch (event.key) {
      case 'ArrowDown': next = Math.min(count - 1, next + 1); break;
      case 'ArrowUp': next = Math.max(0, next - 1); break;
      case 'PageDown': next = Math.min(count - 1, next + page); break;
      case 'PageUp': next = Math.max(0, next - page); break;
      case 'Home': next = 0; break;
      case 'End': next = count - 1; break;
      case 'ArrowRight':
        if (r < 0 && !panel.expanded.has(g)) toggleGroup(g);
        break;
      case 'ArrowLeft':
        if (r < 0 && panel.expanded.has(g)) toggleGroup(g);
        else if (r >= 0) next = panel.rows.indexOf(-1 - g);
        break;
      case 'Enter': case ' ':
        activateRow(panel.active, true);
        break;
      default:
        return;
    }
    event.preventDefault();
    panel.active = Math.min(next, panel.rows.length - 1);
    scrollToRow(panel.active);
  }

  function toggleGroup(g) {
    if (panel.filter) return;
    if (panel.expanded.has(g)) panel.expanded.delete(g);
    else panel.expanded.add(g);
    const header = panel.rows.indexOf(-1 - g);
    rebuildRows();
    panel.active = Math.max(0, panel.rows.indexOf(-1 - g, Math.max(0, header - 1)));
    renderRows();
  }

  // A click or Enter on a row: a group's header folds or unfolds, and a
  // quad's row picks its quad.
  function activateRow(i, fromUser) {
    const r = panel.rows[i];
    const g = panel.rowGroups[i];
    const group = currentGroups()[g];
    if (!group) return;
    if (r >= 0 && fromUser) {
      edit.target = { list: listOfTab(), call: r };
      showEditor();
    }
    if (group.quad >= 0) pickQuad(group.quad, null, false);
    if (r < 0 && fromUser) toggleGroup(g);
    else renderRows();
  }

  // ---- Picking ----------------------------------------------------------------

  // The quad's details are brought into view; picked on the canvas, the
  // focus goes to them too (picked in the list, it stays on the list, where
  // the keyboard is working).
  function pickQuad(quad, hit, focus) {
    panel.picked = { quad, hit, frame: panel.frame ? panel.frame.number : 0 };
    ui.link.value = momentLink();
    drawOverlay();
    showQuad();
    renderRows();
    const frame = panel.frame;
    if (frame) say(panel.words.picked(frame, quad));
    revealQuad(focus);
  }

  function revealQuad(focus) {
    const heading = ui.quad.querySelector('h3') || ui.quad.firstElementChild;
    if (focus && heading) heading.focus({ preventScroll: true });
    ui.quad.scrollIntoView({ block: 'nearest', behavior: 'auto' });
  }

  // The group of the quad unfolded and its calls brought into the list.
  function openQuadInList(quad) {
    if (panel.tab !== 'frame') showTab('frame');
    const groups = currentGroups();
    const g = groups.findIndex((group) => group.quad === quad);
    if (g < 0) return;
    if (panel.filter) {
      panel.filter = '';
      ui.search.value = '';
    }
    panel.expanded.add(g);
    rebuildRows();
    panel.active = panel.rows.indexOf(-1 - g);
    ui.list.scrollTop = panel.rowTops[panel.active];
    renderRows();
  }

  function onCanvasClick(event) {
    if (!panel.open || !panel.inside) return;
    const canvas = panel.canvas;
    const box = canvas.getBoundingClientRect();
    if (!box.width || !box.height) return;
    // The pixel under the pointer, in window coordinates (origin at the
    // bottom left), sampled at its centre as GL samples it.
    const px = Math.floor((event.clientX - box.left) * canvas.width / box.width) + 0.5;
    const py = canvas.height - 1 - Math.floor((event.clientY - box.top) * canvas.height / box.height) + 0.5;
    const wasRunning = !panel.paused;
    if (wasRunning) pauseRun();
    // The frame on screen, read now if the list shows an older one.
    if (!panel.frame || panel.frame.number !== panel.presentedFrame) {
      readFrames();
      refresh(false);
    }
    const target = panel.frame;
    if (!target || target.number !== panel.presentedFrame) {
      // While it runs, the program records a frame now and then, and the
      // frame it pauses on; the pick waits for that one (held).
      if (wasRunning) panel.pendingPick = { px, py };
      else noteClick('The frame on screen was drawn before Look inside opened: the next one is recorded.');
      return;
    }
    pickAt(target, px, py);
  }

  // A click's pick on the frame on screen: the quad GL kept at the pixel's
  // centre (px, py), in window coordinates.
  function pickAt(target, px, py) {
    const hit = target.pick(px, py);
    if (!hit) {
      noteClick(`Nothing was drawn at pixel (${px - 0.5}, ${py - 0.5}): the clear colour shows.`);
      say('Nothing drawn there');
      return;
    }
    hit.x = px;
    hit.y = py;
    openQuadInList(hit.quad);
    pickQuad(hit.quad, hit, true);
  }

  function drawOverlay() {
    const overlay = ui.overlay;
    const canvas = panel.canvas;
    const frame = panel.frame;
    const show = panel.open && canvas && frame && (panel.picked || (edit.showChanges && edit.changed)) &&
      canvas.style.visibility !== 'hidden';
    overlay.hidden = !show;
    if (!show) return;
    const box = canvas.getBoundingClientRect();
    overlay.style.left = `${box.left + window.scrollX}px`;
    overlay.style.top = `${box.top + window.scrollY}px`;
    overlay.style.width = `${box.width}px`;
    overlay.style.height = `${box.height}px`;
    const ratio = window.devicePixelRatio || 1;
    overlay.width = Math.round(box.width * ratio);
    overlay.height = Math.round(box.height * ratio);
    const context = overlay.getContext('2d');
    context.clearRect(0, 0, overlay.width, overlay.height);
    drawChanges(context, overlay);
    if (!panel.picked) return;
    const sx = overlay.width / canvas.width, sy = overlay.height / canvas.height;
    const { points } = frame.drawnPolygon(panel.picked.quad);
    if (points.length < 3) return;
    const path = () => {
      context.beginPath();
      points.forEach((p, i) => {
        const x = p[0] * sx, y = (canvas.height - p[1]) * sy;
        if (i) context.lineTo(x, y); else context.moveTo(x, y);
      });
      context.closePath();
    };
    context.lineJoin = 'round';
    path();
    context.strokeStyle = 'rgba(0, 0, 0, 0.8)';
    context.lineWidth = 4 * ratio;
    context.stroke();
    path();
    context.strokeStyle = '#ffd400';
    context.lineWidth = 2 * ratio;
    context.stroke();
  }

  // What a click on the canvas found when it found no quad stays said
  // until the program moves on (Resume, Step) or a quad is picked: the
  // program reaches its hold after the click, a frame or two on, and the
  // refresh that comes with it must not put the hint back.
  function noteClick(message) {
    panel.picked = null;
    panel.clickNote = message;
    drawOverlay();
    renderRows();
    showQuad(message);
    revealQuad(true);
  }

  // The box is made again as frames come; the focus, when it was in it,
  // stays in it.
  function showQuad(message) {
    const box = ui.quad;
    const focused = box.contains(document.activeElement);
    if (panel.picked) panel.clickNote = null;
    else if (!message && panel.clickNote) message = panel.clickNote;
    fillQuad(box, message);
    const first = box.firstElementChild;
    if (focused && first && first.tabIndex === -1) first.focus({ preventScroll: true });
  }

  function fillQuad(box, message) {
    box.textContent = '';
    const frame = panel.frame;
    if (message) {
      box.append(element('p', { textContent: message, tabIndex: -1 }));
      return;
    }
    if (!frame || !panel.picked) {
      box.append(element('p', { className: 'inside-hint',
        textContent: 'Click the picture, or a quad in the list, to see how GL drew it.' }));
      return;
    }
    const text = panel.words.quadText(frame, frame.quadDetails(panel.picked.quad), panel.picked.hit);
    box.append(element('h3', { textContent: text.heading, tabIndex: -1 }));
    const table = element('table');
    table.append(element('caption', { textContent: text.caption }));
    const head = element('tr');
    for (const h of text.columns) head.append(element('th', { scope: 'col', textContent: h }));
    table.append(element('thead', {}, [head]));
    const body = element('tbody');
    for (const [number, ...cells] of text.rows) {
      const tr = element('tr');
      tr.append(element('th', { scope: 'row', textContent: number }));
      cells.forEach((cell, k) => {
        const td = element('td', { textContent: cell });
        td.dataset.label = text.columns[k + 1];
        tr.append(td);
      });
      body.append(tr);
    }
    table.append(body);
    box.append(element('div', { className: 'inside-table' }, [table]));
    box.append(element('p', { textContent: text.facing }));
    if (text.hit) box.append(element('p', { textContent: text.hit }));
  }

  // "What this frame shows". Its box keeps the tallest height its text has
  // had at this width, and a line more, so that the page under a visitor
  // reading it keeps its height as the text changes from frame to frame (its
  // numbers change length; the wave's words alternate between a short
  // sentence and a long one).
  function explainFrame() {
    const box = ui.explain;
    box.textContent = '';
    const frame = panel.frame;
    const paragraphs = frame ? panel.words.explanation(frame, panel.before)
      : [panel.inside ? 'The program draws its next frame with the recorder on.'
                      : 'Start the demo to look inside it.'];
    for (const text of paragraphs) box.append(element('p', { textContent: text }));
    const width = box.clientWidth;
    if (width !== ui.explainWidth) {
      ui.explainWidth = width;
      ui.explainHeight = 0;
    }
    box.style.minHeight = '';
    const height = Math.ceil(box.getBoundingClientRect().height);
    if (height > ui.explainHeight)
      ui.explainHeight = height + Math.ceil(parseFloat(getComputedStyle(box).lineHeight) || 18);
    box.style.minHeight = `${ui.explainHeight}px`;
  }

  function refresh(full) {
    if (!panel.open) return;
    updateTime();
    explainFrame();
    if (panel.tab === 'frame' || full) rebuildRows();
    showQuad();
    showEditor();
    drawOverlay();
  }

  // ---- Edit and replay ------------------------------------------------------------
  //
  // While the program is held, a call's numbers and enumerants can be
  // edited (the program's own rules, replay_host.js, say what GL takes),
  // and Replay draws the frame again with the edits on the canvas. The
  // panel then shows the frame as replayed: its calls, its quads (a pick
  // describes them) and its words; and how many pixels differ from the
  // recorded frame, which it can show highlighted. The page's address can
  // name a moment: #frame=N&quad=Q&f12.1=GL_FILL (Q as the panel numbers
  // quads, from 1; f or s for the frame's or the set-up's call, its index,
  // then the argument's).

  // A link may name a frame up to this far in: the program reaches it
  // without drawing, at several thousand frames a second.
  const LINK_FRAMES = 100000;

  const edit = {
    rules: null,
    edits: new Map(),   // `${list} ${call} ${arg}` → { list, call, arg, value }
    target: null,       // { list, call }: the call the fields edit
    frame: 0,           // the held frame the edits are for
    recorded: null,     // the picture of that frame as recorded, read back from a replay
    picture: null,      // the last replay's picture
    changed: null,      // a pixel each: 1 where the last replay differs from the recording
    changedCount: 0,
    showChanges: false,
    link: null,         // the moment the address names, until a run opens it
    going: null,        // the moment a run is on its way to
  };

  function listOfTab() { return panel.tab === 'setup' ? 'setUp' : 'frame'; }
  function editKey(list, call, arg) { return `${list} ${call} ${arg}`; }
  function isEdited(list, call) {
    for (const e of edit.edits.values()) if (e.list === list && e.call === call) return true;
    return false;
  }
  function recordedOf(list) {
    return list === 'setUp' ? panel.setUp : (edit.recordedFrame || panel.frame);
  }

  // The program's description of its records, with the names of every
  // enumerant an edit may choose, so that an edited call reads by name too.
  function withEditNames(description, rules) {
    const enums = {};
    for (const rule of Object.values(rules)) {
      const lists = rule.choices ? [rule.choices] : Object.values(rule.byParameter || {});
      for (const choices of lists)
        for (const c of choices) if (/^GL_[A-Z0-9_]+$/.test(c.name)) enums[c.name] = c.value;
    }
    return Object.assign({}, description, { enums: Object.assign(enums, description.enums) });
  }

  function fnOf(frame, call) { return panel.model.functions[frame.fnIndex[call]]; }

  function ruleOf(fn, k, args) {
    const rule = edit.rules && edit.rules[`${fn.name} ${k}`];
    if (!rule) return { kind: 'fixed', reason: 'not an argument the program passes' };
    if (rule.byParameter) return { kind: 'choice', choices: rule.byParameter[args[1]] || [] };
    return rule;
  }

  // The call's numeric arguments with its edits.
  function argsOf(frame, list, call) {
    const fn = fnOf(frame, call);
    const args = [];
    for (let k = 0; k < fn.numeric; ++k) {
      const e = edit.edits.get(editKey(list, call, k));
      args.push(e ? e.value : frame.arg(call, k));
    }
    return args;
  }

  // A call as the list writes it, with its edits.
  function callText(frame, list, call) {
    return isEdited(list, call) ? frame.textWith(call, argsOf(frame, list, call)) : frame.text(call);
  }

  function valueText(fn, k, value, args) {
    const rule = ruleOf(fn, k, args);
    const choice = rule.kind === 'choice' && rule.choices.find((c) => c.value === value);
    if (choice) return choice.name;
    return rule.kind === 'float' ? panel.model.floatText(value) : String(value);
  }

  // What the status line says for Look inside, after the page's own words.
  function note(text) {
    document.dispatchEvent(new CustomEvent('flagdemo:insidenote', { detail: { text: text || '' } }));
  }

  function canEdit() { return !!panel.inside && panel.paused && panel.inside.isHeld() && !!panel.frame; }

  function buildReplay() {
    const fields = element('div', { id: 'inside-edit', className: 'inside-edit' });
    fields.setAttribute('role', 'group');
    fields.setAttribute('aria-label', 'Edit the chosen call');
    const replay = button('inside-replay', 'Replay', 'Replay: draw the frame again with the edits');
    const reset = button('inside-reset', 'Reset', 'Reset: remove every edit and draw the recorded frame');
    const linkCopy = button('inside-link-copy', 'Copy link', 'Copy a link to this frame, its picked quad and its edits');
    const show = element('input', { type: 'checkbox', id: 'inside-show-changes' });
    const showLabel = element('label', { htmlFor: 'inside-show-changes' }, [show, ' Show changed pixels']);
    const result = element('p', { id: 'inside-replay-result', className: 'inside-replay-result' });
    const link = element('input', { type: 'text', id: 'inside-link', readOnly: true });
    const linkLabel = element('label', { htmlFor: 'inside-link', textContent: 'Link to this moment ' });
    const box = element('div', { className: 'inside-replay' }, [
      element('h3', { textContent: 'Edit and replay' }), fields,
      element('div', { className: 'inside-tools' }, [replay, reset, showLabel]), result,
      element('div', { className: 'inside-tools' }, [linkLabel, link, linkCopy])]);
    replay.addEventListener('click', replayFrame);
    reset.addEventListener('click', resetFrame);
    linkCopy.addEventListener('click', copyLink);
    show.addEventListener('change', () => {
      edit.showChanges = show.checked;
      drawOverlay();
    });
    Object.assign(ui, { editFields: fields, replay, reset, linkCopy, showChanges: show, replayResult: result, link });
    return box;
  }

  // The fields of the chosen call: a list of GL 1.1's values for an
  // enumerant (those the page's GL does not draw left out), a text field
  // for a number, and a word on why an argument stays.
  function showEditor() {
    if (!ui || !ui.editFields) return;
    const box = ui.editFields;
    box.textContent = '';
    ui.link.value = momentLink();
    const editable = canEdit();
    ui.replay.disabled = !editable;
    ui.reset.disabled = !editable;
    if (!editable) {
      box.append(element('p', { className: 'inside-hint', textContent:
        panel.inside ? 'Pause the demo to edit its calls and draw the frame again.' : 'Start the demo to edit its calls.' }));
      return;
    }
    const target = edit.target;
    const frame = target && recordedOf(target.list);
    if (!target || !frame || target.call >= frame.callCount) {
      box.append(element('p', { className: 'inside-hint', textContent:
        'Choose a call in the list (a click, or Enter) to edit its numbers.' }));
      return;
    }
    const fn = fnOf(frame, target.call);
    const where = target.list === 'setUp' ? 'the set-up' : `frame ${frame.number}`;
    box.append(element('p', { textContent: `${callText(frame, target.list, target.call)}: call ${target.call + 1} of ${where}` }));
    const args = argsOf(frame, target.list, target.call);
    let k = 0;
    for (const param of fn.params) {
      if (param.pointer) continue;
      const arg = k++;
      const id = `inside-arg-${arg}`;
      const name = `${fn.name} ${param.name}`;
      const rule = ruleOf(fn, arg, args);
      const row = element('div', { className: 'inside-arg' });
      const label = element('label', { htmlFor: id, textContent: param.name });
      const error = element('span', { id: `${id}-why`, className: 'inside-why' });
      if (rule.kind === 'fixed') {
        const value = element('output', { id, textContent: valueText(fn, arg, args[arg], args) });
        value.setAttribute('aria-label', name);
        error.textContent = `stays: ${rule.reason}`;
        value.setAttribute('aria-describedby', error.id);
        row.append(label, value, error);
      } else if (rule.kind === 'choice') {
        const select = element('select', { id });
        select.setAttribute('aria-label', name);
        for (const choice of rule.choices) {
          if (!choice.drawn && choice.value !== args[arg]) continue;
          select.append(element('option', { value: String(choice.value), textContent: choice.name }));
        }
        select.value = String(args[arg]);
        select.addEventListener('change', () => takeEdit(target, arg, Number(select.value), select, error));
        row.append(label, select, error);
      } else {
        const input = element('input', { id, type: 'text', value: valueText(fn, arg, args[arg], args),
                                          autocomplete: 'off', spellcheck: false });
        input.setAttribute('inputmode', 'decimal');
        input.setAttribute('aria-label', name);
        const take = () => {
          const value = parseNumber(input.value);
          if (value === null) refuse(input, error, `${fn.name}: “${input.value}” is not a number.`);
          else takeEdit(target, arg, value, input, error);
        };
        input.addEventListener('change', take);
        input.addEventListener('keydown', (event) => {
          if (event.key === 'Enter') take();
        });
        row.append(label, input, error);
      }
      box.append(row);
    }
  }

  // A number as typed: decimal or exponent notation, or Infinity and NaN,
  // which GL's rules refuse with their reason.
  function parseNumber(text) {
    const t = text.trim();
    if (/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(t)) return Number(t);
    if (/^[-+]?(Infinity|inf)$/i.test(t)) return t.startsWith('-') ? -Infinity : Infinity;
    if (/^nan$/i.test(t)) return NaN;
    return null;
  }

  function refuse(field, error, reason) {
    field.setAttribute('aria-invalid', 'true');
    field.setAttribute('aria-describedby', error.id);
    error.textContent = reason;
    note(`Refused: ${reason}`);
    say(`Refused: ${reason}`);
  }

  function takeEdit(target, arg, value, field, error) {
    const reason = panel.inside.replay.edit(target.list, target.call, arg, value);
    if (reason) {
      refuse(field, error, reason);
      return false;
    }
    field.removeAttribute('aria-invalid');
    field.removeAttribute('aria-describedby');
    error.textContent = '';
    const frame = recordedOf(target.list);
    const key = editKey(target.list, target.call, arg);
    const fn = fnOf(frame, target.call);
    // As the program's rules keep it: a float argument in single precision.
    const stored = ruleOf(fn, arg, []).kind === 'float' ? Math.fround(value) : value;
    if (Object.is(stored, frame.arg(target.call, arg))) edit.edits.delete(key);
    else edit.edits.set(key, { list: target.list, call: target.call, arg, value: stored });
    note('');
    say(`${callText(frame, target.list, target.call)}: Replay draws the frame with it`);
    showEditor();
    renderRows();
    (document.getElementById(field.id) || ui.replay).focus();
    return true;
  }

  // Draws the held frame again with the edits: first as recorded, once a
  // held frame, for the picture to compare with.
  function replayFrame() {
    if (!canEdit()) return;
    const replay = panel.inside.replay;
    if (!panel.frame.replayed) edit.recordedFrame = panel.frame;
    if (!edit.recorded || edit.frame !== panel.heldFrame) {
      edit.frame = panel.heldFrame;
      const recorded = replay.draw(false);
      if (recorded.refused) return replayRefused(recorded.refused);
      edit.recorded = recorded;
    }
    const drawn = replay.draw(true);
    if (drawn.refused) return replayRefused(drawn.refused);
    edit.picture = drawn;
    const replayed = panel.model.frame(replay.read());
    replayed.replayed = true;
    replayed.editCount = edit.edits.size;
    panel.frame = replayed;
    // The quad picked stays picked, as the same quad of the replayed frame.
    if (panel.picked) panel.picked = { quad: panel.picked.quad, hit: null, frame: replayed.number };
    compare();
    refresh(true);
    const edits = edit.edits.size;
    const text = `Frame ${replayed.number} drawn again with ${edits === 1 ? '1 edit' : `${edits} edits`}: ` +
      `${edit.changedCount.toLocaleString('en')} of ${(edit.recorded.width * edit.recorded.height).toLocaleString('en')} ` +
      'pixels differ from the recorded frame.';
    ui.replayResult.textContent = text;
    say(text);
  }

  function replayRefused(reason) {
    ui.replayResult.textContent = `Not drawn: ${reason}`;
    note(`Not drawn again: ${reason}`);
    say(`Not drawn again: ${reason}`);
  }

  function compare() {
    const a = edit.recorded.pixels, b = edit.picture.pixels;
    const changed = new Uint8Array(a.length / 4);
    let count = 0;
    for (let i = 0, p = 0; i < a.length; i += 4, ++p) {
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
        changed[p] = 1;
        ++count;
      }
    }
    edit.changed = changed;
    edit.changedCount = count;
  }

  // Every edit gone, and the frame as recorded on the canvas again.
  function resetFrame() {
    if (!canEdit()) return;
    panel.inside.replay.clear();
    edit.edits.clear();
    const drawn = panel.inside.replay.draw(false);
    if (drawn.refused) return replayRefused(drawn.refused);
    edit.picture = drawn;
    forgetReplay();
    readFrames();
    refresh(true);
    const text = `Edits removed: frame ${panel.heldFrame} as recorded.`;
    ui.replayResult.textContent = text;
    say(text);
  }

  function forgetReplay() {
    edit.changed = null;
    edit.changedCount = 0;
    edit.recordedFrame = null;
    if (ui && ui.replayResult) ui.replayResult.textContent = '';
  }

  // The edits are for the held frame's calls: the program goes on without
  // them.
  function dropEdits() {
    if (panel.inside && panel.inside.replay) panel.inside.replay.clear();
    edit.edits.clear();
    edit.recorded = null;
    edit.picture = null;
    edit.target = null;
    forgetReplay();
  }

  // The changed pixels in magenta, under the picked quad's outline.
  function drawChanges(context, overlay) {
    if (!edit.showChanges || !edit.changed || !edit.recorded) return;
    const w = edit.recorded.width, h = edit.recorded.height;
    const picture = document.createElement('canvas');
    picture.width = w;
    picture.height = h;
    const pictureContext = picture.getContext('2d');
    const image = pictureContext.createImageData(w, h);
    for (let y = 0; y < h; ++y) {
      for (let x = 0; x < w; ++x) {
        if (!edit.changed[y * w + x]) continue;
        // GL's rows start at the bottom.
        const at = ((h - 1 - y) * w + x) * 4;
        image.data[at] = 255;
        image.data[at + 2] = 255;
        image.data[at + 3] = 220;
      }
    }
    pictureContext.putImageData(image, 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, overlay.width, overlay.height);
  }

  // ---- A link to a moment ------------------------------------------------------

  // The moment the address names: null when it names none. Only digits,
  // GL's names and numbers are read; anything else is a problem that is
  // named, never a path or code.
  function parseMoment(hash) {
    const text = hash.replace(/^#/, '');
    if (!text) return null;
    const moment = { frame: 0, quad: 0, edits: [], problems: [] };
    if (!/^[A-Za-z0-9_.=&+\-]{1,2000}$/.test(text)) {
      moment.problems.push('The address’s #… is not a link to a moment: it may hold only names, numbers and =, & and . between them.');
      return moment;
    }
    for (const part of text.split('&')) {
      const m = /^([a-z][a-z0-9.]{0,15})=([A-Za-z0-9_.+\-]{1,60})$/.exec(part);
      if (!m) {
        moment.problems.push(`The link’s “${part.slice(0, 40)}” is not a name and a value.`);
        continue;
      }
      const [, key, value] = m;
      const editMatch = /^([sf])(\d{1,6})\.(\d)$/.exec(key);
      if (key === 'frame' || key === 'quad') {
        if (!/^\d{1,9}$/.test(value)) {
          moment.problems.push(`The link’s ${key} “${value}” is not a whole number.`);
          continue;
        }
        moment[key] = Number(value);
      } else if (editMatch) {
        if (!/^([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d{1,3})?|GL_[A-Z0-9_]{1,40})$/.test(value)) {
          moment.problems.push(`The link’s edit ${key}=${value} is neither a number nor a GL name.`);
          continue;
        }
        moment.edits.push({ list: editMatch[1] === 's' ? 'setUp' : 'frame', call: Number(editMatch[2]),
                            arg: Number(editMatch[3]), key, value });
      } else {
        moment.problems.push(`The link names “${key}”, which is not frame, quad or an edit.`);
      }
    }
    if (!moment.frame) {
      if (moment.quad || moment.edits.length || !moment.problems.length)
        moment.problems.push(text.includes('frame=') ? 'The link’s frame 0 does not exist: frames are numbered from 1.'
                                                     : 'The link names no frame (#frame=N).');
    } else if (moment.frame > LINK_FRAMES) {
      moment.problems.push(`The link names frame ${moment.frame.toLocaleString('en')}, beyond the ` +
        `${LINK_FRAMES.toLocaleString('en')} frames a link can reach: the demo runs from its start.`);
      moment.frame = 0;
    }
    return moment;
  }

  function takeLink() {
    edit.link = parseMoment(location.hash);
  }

  // A run that starts while the address names a moment goes there.
  function openMoment(run) {
    const link = edit.link;
    edit.link = null;
    if (!link) return;
    if (!link.frame) {
      note(link.problems.join(' '));
      return;
    }
    edit.going = link;
    run.replay.goTo(link.frame);
    if (!panel.open) setOpen(true);
    pauseRun();
    ui.frameText.textContent = `going to frame ${link.frame.toLocaleString('en')}…`;
    note(`Going to frame ${link.frame.toLocaleString('en')}…`);
  }

  // At the frame the link named: its quad picked, its edits made, and the
  // frame drawn again with them.
  function arriveAtMoment(frameNumber) {
    const link = edit.going;
    if (!link || frameNumber !== link.frame) return;
    edit.going = null;
    const problems = link.problems.slice();
    const frame = panel.frame;
    for (const e of link.edits) {
      const record = e.list === 'setUp' ? panel.setUp : frame;
      const fn = record && e.call < record.callCount ? fnOf(record, e.call) : null;
      if (!fn || e.arg >= fn.numeric) {
        problems.push(`The link’s edit ${e.key}: ${e.list === 'setUp' ? 'the set-up' : `frame ${frameNumber}`} has no such call or argument.`);
        continue;
      }
      const args = argsOf(record, e.list, e.call);
      let value;
      if (/^GL_/.test(e.value)) {
        const rule = ruleOf(fn, e.arg, args);
        const choice = rule.kind === 'choice' && rule.choices.find((c) => c.name === e.value);
        if (!choice) {
          problems.push(`The link’s edit ${e.key}=${e.value}: ${fn.name} takes no ${e.value} there.`);
          continue;
        }
        value = choice.value;
      } else {
        value = Number(e.value);
      }
      const reason = panel.inside.replay.edit(e.list, e.call, e.arg, value);
      if (reason) {
        problems.push(`The link’s edit ${e.key}=${e.value} is refused: ${reason}`);
        continue;
      }
      const stored = ruleOf(fn, e.arg, args).kind === 'float' ? Math.fround(value) : value;
      if (!Object.is(stored, record.arg(e.call, e.arg)))
        edit.edits.set(editKey(e.list, e.call, e.arg), { list: e.list, call: e.call, arg: e.arg, value: stored });
    }
    if (link.quad) {
      if (frame && link.quad <= frame.quadCount) {
        openQuadInList(link.quad - 1);
        pickQuad(link.quad - 1, null, false);
      } else {
        problems.push(`The link names quad ${link.quad.toLocaleString('en')}; frame ${frameNumber} has ` +
          `${frame ? frame.quadCount.toLocaleString('en') : 0} quads.`);
      }
    }
    if (edit.edits.size) replayFrame();
    note(problems.join(' '));
  }

  // The address of what is on screen.
  function momentLink() {
    const parts = [];
    const frameNumber = panel.paused && panel.heldFrame ? panel.heldFrame : panel.presentedFrame;
    if (!frameNumber) return '';
    parts.push(`frame=${frameNumber}`);
    if (panel.picked) parts.push(`quad=${panel.picked.quad + 1}`);
    const edits = [...edit.edits.values()].sort((a, b) => (a.list === b.list ? a.call - b.call || a.arg - b.arg : a.list === 'setUp' ? -1 : 1));
    for (const e of edits) {
      const record = recordedOf(e.list);
      const fn = fnOf(record, e.call);
      const name = valueText(fn, e.arg, e.value, argsOf(record, e.list, e.call));
      const value = /^GL_[A-Z0-9_]+$/.test(name) ? name : String(e.value);
      parts.push(`${e.list === 'setUp' ? 's' : 'f'}${e.call}.${e.arg}=${value}`);
    }
    return `${location.href.split('#')[0]}#${parts.join('&')}`;
  }

  function copyLink() {
    const link = momentLink();
    ui.link.value = link;
    if (!link) {
      say('No frame to link to yet');
      return;
    }
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link).then(() => say('Link copied'), () => say('The link is in the field beside the button'));
    else
      say('The link is in the field beside the button: this page may not use the clipboard here');
  }

  // ---- Runs -------------------------------------------------------------------

  function takeRun(detail) {
    panel.inside = detail.inside;
    panel.canvas = detail.canvas;
    panel.ended = false;
    panel.paused = false;
    panel.frame = null;
    panel.before = null;
    panel.setUp = null;
    panel.picked = null;
    panel.heldFrame = 0;
    dropEdits();
    panel.canvas.addEventListener('click', onCanvasClick);
    if (panel.open) {
      attachRun();
      refresh(true);
    }
    openMoment(panel.inside);
  }
  document.addEventListener('flagdemo:run', (event) => takeRun(event.detail));

  document.addEventListener('flagdemo:runend', () => {
    panel.inside = null;
    edit.going = null;
    panel.ended = true;
    panel.paused = false;
    if (ui) {
      updateTime();
      drawOverlay();
    }
  });

  // The page's own API for the panel: what its Copy button copies, and
  // which frame it shows.
  window.flagdemoInside = {
    listedText,
    // Whether the address names a moment that the next run opens (the page
    // then starts it without waiting); readLink reads the address again.
    get opensAMoment() { return !!(edit.link && edit.link.frame); },
    readLink: takeLink,
    // The run that was live before this code ran.
    takeRun,
    // The address of what is on screen, as Copy link gives it.
    link: momentLink,
    // The last picture Replay or Reset drew, 640 × 480 RGBA from the bottom
    // row, in base64, for saving it; null before one.
    replayedPicture() {
      const p = edit.picture && edit.picture.pixels;
      if (!p) return null;
      let text = '';
      for (let i = 0; i < p.length; i += 0x8000) text += String.fromCharCode.apply(null, p.subarray(i, i + 0x8000));
      return btoa(text);
    },
    get changedPixels() { return edit.changed ? edit.changedCount : -1; },
    get frameNumber() { return panel.frame ? panel.frame.number : 0; },
    get pickedQuad() { return panel.picked ? panel.picked.quad : -1; },
    get paused() { return panel.paused && !!panel.inside && panel.inside.isHeld(); },
  };

  takeLink();
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', build);
  else build();
})();
