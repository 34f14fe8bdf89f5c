// What the web host asks of Look inside's replay and of going to a frame
// (replay_page.cpp), at the program's SwapBuffers. Internal to the page.
#pragma once

namespace look_inside {

// At the SwapBuffers of frame n, before its record is kept: whether the
// host goes on at once, without the page's turn (the frame was not drawn,
// on the way to a frame that a link names). Every few dozen milliseconds it
// lets the page have its turn all the same, so that the page keeps
// answering.
bool PresentWithoutTurn(int frameNumber);
// Whether the frames being drawn now are on the way to a frame, and so are
// neither drawn nor recorded.
bool GoingToFrame();

}  // namespace look_inside
