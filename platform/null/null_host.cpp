// Every host function, over nothing: each one records what it was asked
// and answers as the script says. A new host fills in these same
// functions with its system's calls.
#include "platform/null/null_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

#include "platform/wincore/wincore.h"

namespace host {

// A null host can do everything the program asks.
const Limits kLimits{};

// The address of a Surface is the handle that callers hold; tests read what is inside through
// StateOf().
struct Surface {
  nullhost::SurfaceState state;
};

// The surface is borrowed: a context does not keep it alive.
struct Context {
  Surface* surface;
};

}  // namespace host

namespace nullhost {
namespace {

// One flat struct for every kind of event: the key matters only to kKey, the size and minimized
// only to kResize, and kQuit has no surface.
struct Event {
  enum Kind { kKey, kClose, kResize, kQuit } kind;
  host::Surface* surface;
  wincore::KeyEvent key;
  int width, height;
  bool minimized;
};

// Everything the host remembers is in one object, so that Reset() is a single assignment. Surfaces
// and contexts are held by unique_ptr because their addresses are handed out and must not move
// when a vector grows.
struct State {
  Script script;
  std::vector<std::unique_ptr<host::Surface>> surfaces;
  std::vector<std::unique_ptr<host::Context>> contexts;
  host::Context* current = nullptr;
  std::deque<Event> events;
  std::vector<Box> boxes;
  std::vector<host::DisplayMode> switches;
  bool switched = false;
};

// Made on first use, so it is ready even for a caller that runs during static initialization.
State& state() {
  static State s;
  return s;
}

// Compares addresses and never follows the pointer, so it can be asked about a surface already
// destroyed.
bool Live(const host::Surface* surface) {
  for (auto& s : state().surfaces)
    if (s.get() == surface) return true;
  return false;
}

// A call host.h does not allow, made by wincore: as loud as wincore's own
// refusals, so that no test passes over it.
[[noreturn]] void Broken(const char* function, const char* what) {
  std::fprintf(stderr, "null host: %s: %s\n", function, what);
  std::fflush(stderr);
  std::abort();
}

void Report(const Event& e) {
  // A surface may have gone since its event was queued.
  if (e.surface && !Live(e.surface)) return;
  switch (e.kind) {
    case Event::kKey: wincore::OnKey(e.surface, e.key); break;
    case Event::kClose: wincore::OnClose(e.surface); break;
    case Event::kResize: wincore::OnResize(e.surface, e.width, e.height, e.minimized); break;
    case Event::kQuit: wincore::OnQuit(); break;
  }
}

}  // namespace

// Null once the surface is destroyed; a pointer obtained earlier does not outlive it.
const SurfaceState* StateOf(const host::Surface* surface) {
  return Live(surface) ? &surface->state : nullptr;
}

// The live script, not a copy: a change takes effect at the next host call that reads it.
Script& script() { return state().script; }

// Only queues, like the other Queue functions: wincore hears of it when PumpEvents() runs.
void QueueKey(host::Surface* surface, const wincore::KeyEvent& key) {
  state().events.push_back(Event{Event::kKey, surface, key, 0, 0, false});
}
void QueueClose(host::Surface* surface) {
  state().events.push_back(Event{Event::kClose, surface, {}, 0, 0, false});
}
void QueueResize(host::Surface* surface, int width, int height, bool minimized) {
  state().events.push_back(Event{Event::kResize, surface, {}, width, height, minimized});
}
void QueueQuit() { state().events.push_back(Event{Event::kQuit, nullptr, {}, 0, 0, false}); }

const std::vector<Box>& MessageBoxes() { return state().boxes; }
const std::vector<host::DisplayMode>& DisplaySwitches() { return state().switches; }
bool DisplaySwitched() { return state().switched; }
int LiveContexts() { return static_cast<int>(state().contexts.size()); }
const host::Context* CurrentContext() { return state().current; }

// Destroys every surface and context, so handles kept from before are invalid. The script, queued
// events and logs go back to their defaults as well.
void Reset() { state() = State{}; }

}  // namespace nullhost

namespace host {

using nullhost::state;

Surface* MakeSurface(const SurfaceRequest& request) {
  if (state().script.makeSurfaceFails) return nullptr;
  auto surface = std::make_unique<Surface>();
  surface->state.title = request.title;
  surface->state.x = request.x;
  surface->state.y = request.y;
  surface->state.width = request.width;
  surface->state.height = request.height;
  surface->state.borderless = request.borderless;
  state().surfaces.push_back(std::move(surface));
  return state().surfaces.back().get();
}

// The state is set before onShow runs, so the callback already sees the surface as visible. Hiding
// calls nothing.
bool ShowSurface(Surface* surface, bool visible) {
  surface->state.visible = visible;
  if (visible && state().script.onShow) state().script.onShow(surface);
  return true;
}

// Gives focus to one surface and takes it from all the others.
void FocusSurface(Surface* surface) {
  for (auto& s : state().surfaces) s->state.focused = s.get() == surface;
}

// Events still queued for the surface stay in the queue; Report() drops them when their turn
// comes.
void DestroySurface(Surface* surface) {
  auto& all = state().surfaces;
  const auto found = std::find_if(all.begin(), all.end(),
                                  [surface](const auto& s) { return s.get() == surface; });
  if (found == all.end()) nullhost::Broken("DestroySurface", "a surface that is gone already");
  all.erase(found);
}

bool ChoosePixelFormat(Surface*, const PixelFormat&) {
  return !state().script.choosePixelFormatFails;
}

// A scripted failure leaves formatSet as it was, and Present() refuses a surface without it.
bool SetPixelFormat(Surface* surface, const PixelFormat& format) {
  if (state().script.setPixelFormatFails) return false;
  surface->state.formatSet = true;
  surface->state.format = format;
  return true;
}

Context* CreateContext(Surface* surface) {
  if (state().script.createContextFails) return nullptr;
  state().contexts.push_back(std::make_unique<Context>(Context{surface}));
  return state().contexts.back().get();
}

// The old context is let go before the scripted failure is tested, so a failed call leaves none
// current. Passing null only releases, and cannot fail.
bool MakeCurrent(Surface*, Context* context) {
  state().current = nullptr;
  if (context && state().script.makeCurrentFails) return false;
  state().current = context;
  return true;
}

// The caller must first make another context, or none, current; deleting the current one aborts.
void DeleteContext(Context* context) {
  if (context == state().current) nullhost::Broken("DeleteContext", "the current context");
  auto& all = state().contexts;
  const auto found = std::find_if(all.begin(), all.end(),
                                  [context](const auto& c) { return c.get() == context; });
  if (found == all.end()) nullhost::Broken("DeleteContext", "a context that is gone already");
  all.erase(found);
}

// The count goes up before the callback, so onPresent gets 1 for the first frame. A refused
// present is not counted.
bool Present(Surface* surface) {
  if (!surface->state.formatSet) return false;
  const int frame = ++surface->state.framesPresented;
  if (state().script.onPresent) state().script.onPresent(surface, frame);
  return true;
}

void PumpEvents() {
  // Reporting may queue more (a close that sends a key); those wait for
  // the next pump, as a real system's would.
  std::deque<nullhost::Event> arrived;
  // The swap also keeps the loop valid: pushing to a deque invalidates its iterators, and a
  // handler may queue events while the loop runs.
  arrived.swap(state().events);
  for (const nullhost::Event& e : arrived) nullhost::Report(e);
}

// With an empty queue and no onWait, nothing could ever arrive, so it returns false instead of
// blocking. onWait is called once at most, and the result is true even if it queued nothing.
bool WaitForEvents() {
  if (state().events.empty()) {
    if (!state().script.onWait) return false;
    state().script.onWait();
  }
  PumpEvents();
  return true;
}

// Every request is logged, refused ones too, but only a successful one marks the display as
// switched. A later failure does not clear that mark.
LONG SwitchDisplay(Surface*, const DisplayMode& mode) {
  state().switches.push_back(mode);
  const LONG result = state().script.switchDisplay;
  if (result == DISP_CHANGE_SUCCESSFUL) state().switched = true;
  return result;
}

void RestoreDisplay() { state().switched = false; }

// Logged before the callback, so onMessageBox can already find the box in MessageBoxes().
void ShowMessageBox(const char* caption, const char* text) {
  state().boxes.push_back(nullhost::Box{caption, text});
  if (state().script.onMessageBox) state().script.onMessageBox(caption, text);
}

// Leaves surfaces, contexts and logs alone, so LiveContexts() still counts any context that was
// not deleted.
void Finish() {
  state().events.clear();
  state().current = nullptr;
}

// onEnd is the script's last chance to look at the state, because std::exit does not return and
// destroys static objects on its way out.
void EndProcess(UINT code) {
  if (state().script.onEnd) state().script.onEnd(code);
  std::exit(static_cast<int>(code));
}

}  // namespace host
