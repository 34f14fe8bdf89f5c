//# allFunctionsCalledOnLoad
// Written at the head of flagdemo.js, before its factory: Chromium's
// compile hint, that every function is called at once. The page calls
// nearly all of them before its first frame, so Chromium compiles them
// while the file arrives, off the page's thread, and keeps them in its code
// cache, instead of compiling each on its first call.
