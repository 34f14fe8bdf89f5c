# README.txt of the web zip, which is published beside the page.
set(README_CONTENTS [[This is the demo as a web page. Its files, which belong together in one
folder:

    flagdemo.html   the page
    flagdemo.js     the program, with flagdemo.wasm (WebAssembly)
    flagdemo.wasm
    flagdemo.data   the flag's picture
    flagdemo.png    the page's icon
    README.txt      this file]])
set(README_START [[Put the files of this folder on any static web server, all in one
folder, and open flagdemo.html there in a browser with WebGL 2 (any current
Chrome, Edge, Firefox or Safari). Nothing runs on the server. The page must
come over HTTP: opened straight from the disk, the browser refuses to load
its files, and the page says so. To try it on your own machine:

    python3 -m http.server --bind 127.0.0.1 8000

in this folder, then open http://127.0.0.1:8000/flagdemo.html.

The page is the demo's window: the picture at the top left of a black page,
as large as the screen lets it be up to 640 x 480. A click on it, or a key,
takes it full screen, as the demo asks. Under it (beside it on a phone held
sideways), a line says what you can do and how each run ended, and "Run
again" starts the demo afresh. A browser set to reduce motion waits for its
"Start the demo" button.

To remove the demo, delete its folder from the server: the page stores
nothing of its own in the browsers that open it.]])
set(README_KEYS [[
In full screen, Firefox and Safari take the first Escape to leave full
screen, and the second ends the demo; Chrome and Edge end it at once. The
browser's own keys (reload, the address bar, back) keep their meaning. On
a touch screen, the Esc button under the picture does what Escape does.]])
set(README_NORMAL_END "the Esc button")
set(README_EXIT_INTRO [[The line under the picture shows the code each run ended with:]])
set(README_NO_PICTURE [[the picture cannot be read: the run ends without drawing, and the
        line under the picture tells why]])
set(README_NO_WINDOW "@README_BOX_NO_WINDOW@")
set(README_EXIT_CODES "")
set(README_PICTURE [[Under the picture, "Use your own picture", or a bitmap (.bmp) dropped
anywhere on the page, starts the demo again wearing that file, and every
run after it (Run again too), until the "flag" button or reloading the page
brings back the flag.]])
set(README_PICTURE_SIZE [[The page shows any size up to the browser's largest texture (8192 or
16384 pixels a side on most machines), a larger one as a plain white flag,
and the line under the picture says so.
A file that cannot be read ends that run with exit code 1, and the line
under the picture tells why.]])
