// The page beneath the web host, as a test makes it: each of page.h's
// functions records its call and runs the test's hook, if set.
#pragma once

#include <functional>
#include <string>

namespace testpage {

struct Page {
  bool fullscreenAvailable = true;
  int fullscreenRequests = 0;
  int fullscreenLeaves = 0;
  int canvasWidth = 0, canvasHeight = 0;
  bool canvasVisible = false;
  int canvasSets = 0;
  std::string title;
  // Inside the waits, as the page's events would come.
  std::function<void()> inMessageBox;
  std::function<void()> inNextFrame;
  std::function<void()> inWaitForEvent;
};

Page& page();
void Reset();

}  // namespace testpage
