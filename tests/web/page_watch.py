"""How a test watches a run of the page: through the page's own events
(launcher.js lists them), never through a setting of the program's.

WATCH_PAGE is a JavaScript function to call with what the test wants, in a
script that runs before the page's own:
  pacing                   'message' for frames back to back (the page's one
                           setting, flagdemoSettings.flagdemoFramePacing);
  onFrame(n, gl, busyMs)   after frame n is shown, with the run's WebGL 2
                           context to read it; true closes the window, as its
                           close button would;
  onKey(event, taken)      each key event as it reaches the program (the key
                           policy sends it there): event.type and event.code,
                           and whether it became a key message;
  beforeMain(FS)           the run's file system, just before WinMain.
"""

WATCH_PAGE = r"""((watch) => {
  window.flagdemoSettings = { flagdemoFramePacing: watch.pacing || 'animation' };
  // Frames back to back run far ahead of Chromium's GPU process, which draws
  // them later: by a second or two's worth in a few hundred milliseconds.
  // Whatever a test does next waits behind them (an Escape ends the run only
  // once they are drawn), and they hold a core after the test is done with
  // them. A pixel read waits for the frames before it; one every 32 frames
  // keeps the GPU near, at almost no cost in frames a second.
  const pixel = new Uint8Array(4);
  if (watch.onFrame || watch.pacing === 'message')
    document.addEventListener('flagdemo:frame', (event) => {
      const gl = document.getElementById('canvas').getContext('webgl2');
      const n = event.detail.frame;
      if (watch.pacing === 'message' && n % 32 === 0)
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      if (watch.onFrame && watch.onFrame(n, gl, event.detail.busyMs)) event.detail.page.closeWindow();
    });
  if (watch.onKey)
    document.addEventListener('flagdemo:key', (event) => {
      const key = event.detail;
      if (key.to === 'program') watch.onKey({ type: key.type, code: key.code }, key.taken);
    });
  if (watch.beforeMain)
    document.addEventListener('flagdemo:run', (event) => watch.beforeMain(event.detail.module.FS));
})"""
