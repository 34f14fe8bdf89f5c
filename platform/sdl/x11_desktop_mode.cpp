// The desktop's own mode on SDL's X11 driver, and a way to put it back that
// needs nothing of SDL or Xlib when the time comes.
//
// SDL leaves full screen by setting the mode it saw when its video started.
// With a second full-screen program already running, that is the other
// program's 640 × 480, and SDL would leave it behind. The desktop's mode is
// instead the one that no full-screen program has changed: the mode
// recorded on the root window by the first of our instances that switched
// it, while that one still runs, else the mode shown now. Windows, too,
// goes back to the mode the user chose (the registry's), and so not to the
// output's preferred mode, which a user may have set aside on purpose.
//
// A crash, the grace alarm of a restore stuck on SDL's connection, or that
// connection lost under xkill cannot go through SDL or Xlib: their calls
// take locks that the interrupted thread may hold. So when the display is
// switched, the host opens a connection that Xlib sets up and never uses
// again, and builds the XRandR requests that set the desktop's mode; a
// signal handler only writes those bytes to that socket and reads the
// answer (send, poll, read: async-signal-safe). The server drops what a
// client that has gone sent unread, so when it does not answer (stopped,
// or held by another client's grab), a child made by _Fork, the one fork
// that is async-signal-safe, keeps the connection open for a minute while
// the process dies as it must. A helper process started at the switch
// would cover SIGKILL too, but would live beside every run and need a
// program of its own to stay out of the parent's threads and libraries.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/sdl/sdl_host.h"

namespace sdlhost {
namespace {

// The root window's record of the desktop mode, shared by every instance
// switched at the moment: CARD32 triples (CRTC, mode, owner window).
constexpr char kRecordName[] = "_FLAGDEMO_DESKTOP_MODE";
constexpr int kAnswerTimeoutMs = 1000;
constexpr int kKeepForMs = 60 * 1000;
// RRSetScreenSize, then RRSetCrtcConfig, as the protocol lays them out, in
// the client's byte order (Xlib announced ours when it connected); then
// one CARD32 an output.
constexpr size_t kSetScreenSizeSize = 20;
constexpr size_t kSetCrtcConfigSize = 28;
constexpr int kMaxOutputs = 8;
// The first byte of what the server sends: an error, a reply, else an event.
constexpr unsigned char kError = 0, kReply = 1;

struct Prepared {
  // Xlib's, for the record and the host's own restore.
  Display* display = nullptr;
  // Set up by Xlib and never used by it again, so that a handler may write
  // to it whatever the host's own connection is in the middle of.
  Display* signalDisplay = nullptr;
  int fd = -1;
  RRCrtc crtc = 0;
  RRMode desktopMode = 0;
  // The screen leaving full screen needs: the server shrank it with the
  // switch, and a CRTC may not show past its edge.
  int screenWidth = 0, screenHeight = 0, screenMmWidth = 0, screenMmHeight = 0;
  // Unmapped, and gone with the connection: it tells other instances that
  // this one still holds its record.
  Window owner = 0;
  // The request for the signal path, bytes as the server reads them.
  unsigned char request[kSetScreenSizeSize + kSetCrtcConfigSize + 4 * kMaxOutputs];
  size_t requestSize = 0;
};
Prepared g_prepared;
// The first signal handler to take it sends the request, once; the host's
// own restore takes it to close the connection. Lock-free, so a handler may
// take it.
std::atomic<bool> g_requestReady{false};
std::atomic<bool> g_signalRestoreDone{false};
static_assert(std::atomic<bool>::is_always_lock_free);
int g_trappedErrors = 0;

// libXrandr as SDL takes it, loaded when first needed: the package that
// holds it is one SDL's own depends on, and the program names no more.
struct Xrandr {
  bool loaded = false;
  decltype(&::XRRFreeCrtcInfo) FreeCrtcInfo = nullptr;
  decltype(&::XRRFreeOutputInfo) FreeOutputInfo = nullptr;
  decltype(&::XRRFreeScreenResources) FreeScreenResources = nullptr;
  decltype(&::XRRGetCrtcInfo) GetCrtcInfo = nullptr;
  decltype(&::XRRGetOutputInfo) GetOutputInfo = nullptr;
  decltype(&::XRRGetScreenResources) GetScreenResources = nullptr;
  decltype(&::XRRQueryVersion) QueryVersion = nullptr;
  decltype(&::XRRSetCrtcConfig) SetCrtcConfig = nullptr;
  decltype(&::XRRSetScreenSize) SetScreenSize = nullptr;
};
Xrandr g_xrandr;

bool LoadXrandr() {
  if (g_xrandr.loaded) return true;
  void* library = dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  bool all = true;
  auto take = [&](auto& to, const char* name) {
    to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(dlsym(library, name));
    all = all && to;
  };
  take(g_xrandr.FreeCrtcInfo, "XRRFreeCrtcInfo");
  take(g_xrandr.FreeOutputInfo, "XRRFreeOutputInfo");
  take(g_xrandr.FreeScreenResources, "XRRFreeScreenResources");
  take(g_xrandr.GetCrtcInfo, "XRRGetCrtcInfo");
  take(g_xrandr.GetOutputInfo, "XRRGetOutputInfo");
  take(g_xrandr.GetScreenResources, "XRRGetScreenResources");
  take(g_xrandr.QueryVersion, "XRRQueryVersion");
  take(g_xrandr.SetCrtcConfig, "XRRSetCrtcConfig");
  take(g_xrandr.SetScreenSize, "XRRSetScreenSize");
  g_xrandr.loaded = all;
  return all;
}

struct Record {
  uint32_t crtc, mode, owner;
};

bool WindowExists(Display* display, Window window) {
  const int before = g_trappedErrors;
  XWindowAttributes attributes;
  const Status ok = XGetWindowAttributes(display, window, &attributes);
  return ok && g_trappedErrors == before;
}

std::vector<Record> ReadRecords(Display* display, Atom name) {
  std::vector<Record> records;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), name, 0, 3 * 64, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32) {
    // Xlib hands format-32 items as longs.
    const long* items = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i + 2 < count; i += 3)
      records.push_back({uint32_t(items[i]), uint32_t(items[i + 1]), uint32_t(items[i + 2])});
  }
  if (data) XFree(data);
  return records;
}

void WriteRecords(Display* display, Atom name, const std::vector<Record>& records) {
  if (records.empty()) {
    XDeleteProperty(display, DefaultRootWindow(display), name);
    return;
  }
  std::vector<long> items;
  for (const Record& r : records) {
    items.push_back(long(r.crtc));
    items.push_back(long(r.mode));
    items.push_back(long(r.owner));
  }
  XChangeProperty(display, DefaultRootWindow(display), name, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()), int(records.size() * 3));
}

// The desktop's mode for the CRTC: what a running instance recorded before
// it switched, else the mode it shows now. Our own record joins the others;
// those of instances that have gone (a crash, SIGKILL) are dropped.
RRMode TakeRecordedMode(Display* display, RRCrtc crtc, RRMode current, Window owner) {
  const Atom name = XInternAtom(display, kRecordName, False);
  // Two instances starting together would each record the other's switch.
  XGrabServer(display);
  std::vector<Record> kept;
  RRMode mode = current;
  bool found = false;
  for (const Record& r : ReadRecords(display, name)) {
    if (!WindowExists(display, r.owner)) continue;
    kept.push_back(r);
    if (r.crtc == crtc && !found) {
      mode = r.mode;
      found = true;
    }
  }
  kept.push_back({uint32_t(crtc), uint32_t(mode), uint32_t(owner)});
  WriteRecords(display, name, kept);
  XUngrabServer(display);
  XSync(display, False);
  return mode;
}

void DropOwnRecord(Display* display, Window owner) {
  const Atom name = XInternAtom(display, kRecordName, False);
  XGrabServer(display);
  std::vector<Record> kept;
  for (const Record& r : ReadRecords(display, name))
    if (r.owner != owner && WindowExists(display, r.owner)) kept.push_back(r);
  WriteRecords(display, name, kept);
  XUngrabServer(display);
  XSync(display, False);
}

// The CRTC that shows the SDL display whose top-left corner is at x, y.
bool FindCrtc(Display* display, XRRScreenResources* resources, int x, int y, RRCrtc* crtc,
              XRRCrtcInfo** info) {
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* c = g_xrandr.GetCrtcInfo(display, resources, resources->crtcs[i]);
    if (c && c->mode != None && c->noutput > 0 && c->x == x && c->y == y) {
      *crtc = resources->crtcs[i];
      *info = c;
      return true;
    }
    if (c) g_xrandr.FreeCrtcInfo(c);
  }
  return false;
}

// The screen that holds every CRTC as it is, and this one at the desktop's
// mode; at least as large as it is now.
void PlanScreenSize(Display* display, XRRScreenResources* resources) {
  const int screen = DefaultScreen(display);
  int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  const int nowWidth = width, nowHeight = height;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* c = g_xrandr.GetCrtcInfo(display, resources, resources->crtcs[i]);
    if (!c) continue;
    int right = c->mode != None ? int(c->x + c->width) : 0;
    int bottom = c->mode != None ? int(c->y + c->height) : 0;
    if (resources->crtcs[i] == g_prepared.crtc) {
      for (int m = 0; m < resources->nmode; ++m) {
        if (resources->modes[m].id != g_prepared.desktopMode) continue;
        const bool sideways = c->rotation & (RR_Rotate_90 | RR_Rotate_270);
        right = c->x + int(sideways ? resources->modes[m].height : resources->modes[m].width);
        bottom = c->y + int(sideways ? resources->modes[m].width : resources->modes[m].height);
      }
    }
    if (right > width) width = right;
    if (bottom > height) height = bottom;
    g_xrandr.FreeCrtcInfo(c);
  }
  g_prepared.screenWidth = width;
  g_prepared.screenHeight = height;
  // The same dots per millimetre.
  g_prepared.screenMmWidth = DisplayWidthMM(display, screen) * width / nowWidth;
  g_prepared.screenMmHeight = DisplayHeightMM(display, screen) * height / nowHeight;
}

void Put(unsigned char* at, size_t offset, uint32_t value, size_t size) {
  if (size == 1) {
    at[offset] = uint8_t(value);
  } else if (size == 2) {
    const uint16_t v = uint16_t(value);
    std::memcpy(at + offset, &v, 2);
  } else {
    std::memcpy(at + offset, &value, 4);
  }
}

void BuildRequest(Display* display, int majorOpcode, uint32_t configTimestamp,
                  const XRRCrtcInfo& info) {
  unsigned char* r = g_prepared.request;
  std::memset(r, 0, sizeof g_prepared.request);
  Put(r, 0, uint32_t(majorOpcode), 1);
  Put(r, 1, X_RRSetScreenSize, 1);
  Put(r, 2, kSetScreenSizeSize / 4, 2);
  Put(r, 4, uint32_t(DefaultRootWindow(display)), 4);
  Put(r, 8, uint32_t(g_prepared.screenWidth), 2);
  Put(r, 10, uint32_t(g_prepared.screenHeight), 2);
  Put(r, 12, uint32_t(g_prepared.screenMmWidth), 4);
  Put(r, 16, uint32_t(g_prepared.screenMmHeight), 4);
  r += kSetScreenSizeSize;
  const int outputs = info.noutput < kMaxOutputs ? info.noutput : kMaxOutputs;
  const size_t size = kSetCrtcConfigSize + 4 * size_t(outputs);
  Put(r, 0, uint32_t(majorOpcode), 1);
  Put(r, 1, X_RRSetCrtcConfig, 1);
  Put(r, 2, uint32_t(size / 4), 2);
  Put(r, 4, uint32_t(g_prepared.crtc), 4);
  Put(r, 8, CurrentTime, 4);
  Put(r, 12, configTimestamp, 4);
  Put(r, 16, uint32_t(uint16_t(int16_t(info.x))), 2);
  Put(r, 18, uint32_t(uint16_t(int16_t(info.y))), 2);
  Put(r, 20, uint32_t(g_prepared.desktopMode), 4);
  Put(r, 24, uint32_t(info.rotation), 2);
  for (int i = 0; i < outputs; ++i)
    Put(r, kSetCrtcConfigSize + 4 * size_t(i), uint32_t(info.outputs[i]), 4);
  g_prepared.requestSize = kSetScreenSizeSize + size;
}

// Async-signal-safe from here on.

long MillisecondsSince(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Set when the server let the answer's time pass without a word.
bool g_answerTimedOut = false;

bool ReadFully(int fd, unsigned char* into, size_t size, const timespec& start) {
  size_t got = 0;
  while (got < size) {
    const long left = kAnswerTimeoutMs - MillisecondsSince(start);
    pollfd p{fd, POLLIN, 0};
    const int ready = left > 0 ? poll(&p, 1, int(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) g_answerTimedOut = true;
    if (ready <= 0) return false;
    const ssize_t n = read(fd, into + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += size_t(n);
  }
  return true;
}

// Sends the prepared request and waits for its answer, skipping the events
// that every client gets unasked (MappingNotify).
bool SendPreparedRequest() {
  g_answerTimedOut = false;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  size_t sent = 0;
  while (sent < g_prepared.requestSize) {
    // Not write(): a connection the server has closed would raise SIGPIPE.
    const ssize_t n =
        send(g_prepared.fd, g_prepared.request + sent, g_prepared.requestSize - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += size_t(n);
  }
  unsigned char packet[32];
  for (;;) {
    if (!ReadFully(g_prepared.fd, packet, sizeof packet, start)) return false;
    if (packet[0] == kReply) return packet[1] == RRSetConfigSuccess;
    // The screen's size may be refused (it was that size already, or the
    // server has a fixed one) while the mode is still set.
    if (packet[0] == kError && packet[8] != X_RRSetScreenSize) return false;
    if (packet[0] == GenericEvent) {
      uint32_t extra;
      std::memcpy(&extra, packet + 4, 4);
      unsigned char skip[32];
      for (uint32_t left = extra * 4; left > 0;) {
        const size_t chunk = left < sizeof skip ? left : sizeof skip;
        if (!ReadFully(g_prepared.fd, skip, chunk, start)) return false;
        left -= uint32_t(chunk);
      }
    }
  }
}

void KeepConnectionForTheServer() {
  const pid_t child = _Fork();
  if (child != 0) return;
  // Nothing but the connection: a test or a terminal waiting for the end
  // of the program's output must not wait for this one too.
  const unsigned kept = unsigned(g_prepared.fd);
  if (kept > 0) close_range(0, kept - 1, 0);
  close_range(kept + 1, ~0U, 0);
  pollfd p{g_prepared.fd, POLLIN, 0};
  poll(&p, 1, kKeepForMs);
  _exit(0);
}

}  // namespace

bool TrapDesktopModeError(Display* display) {
  if (!display || (display != g_prepared.display && display != g_prepared.signalDisplay))
    return false;
  ++g_trappedErrors;
  return true;
}

bool IsDesktopModeConnection(Display* display) {
  return display && (display == g_prepared.display || display == g_prepared.signalDisplay);
}

bool DesktopModePrepared() { return g_prepared.display != nullptr; }

void PrepareDesktopMode(int displayX, int displayY) {
  if (g_prepared.display) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0 || !LoadXrandr()) return;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  Display* signalDisplay = XOpenDisplay(nullptr);
  int majorOpcode = 0, firstEvent = 0, firstError = 0;
  XRRScreenResources* resources = nullptr;
  XRRCrtcInfo* crtcInfo = nullptr;
  int major = 0, minor = 0;
  if (!signalDisplay ||
      !XQueryExtension(display, RANDR_NAME, &majorOpcode, &firstEvent, &firstError) ||
      // The server answers each client in the RandR version it asked for.
      !g_xrandr.QueryVersion(signalDisplay, &major, &minor) ||
      !(resources = g_xrandr.GetScreenResources(display, DefaultRootWindow(display))) ||
      !FindCrtc(display, resources, displayX, displayY, &g_prepared.crtc, &crtcInfo)) {
    if (resources) g_xrandr.FreeScreenResources(resources);
    if (signalDisplay) XCloseDisplay(signalDisplay);
    XCloseDisplay(display);
    g_prepared = Prepared{};
    return;
  }
  g_prepared.display = display;
  g_prepared.signalDisplay = signalDisplay;
  g_prepared.fd = ConnectionNumber(signalDisplay);
  XSetWindowAttributes attributes{};
  g_prepared.owner = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0,
                                   InputOnly, CopyFromParent, 0, &attributes);
  // Every instance records what it found, so that the one that ends last
  // still knows the desktop's mode.
  g_prepared.desktopMode =
      TakeRecordedMode(display, g_prepared.crtc, crtcInfo->mode, g_prepared.owner);
  PlanScreenSize(display, resources);
  BuildRequest(display, majorOpcode, uint32_t(resources->configTimestamp), *crtcInfo);
  g_xrandr.FreeCrtcInfo(crtcInfo);
  g_xrandr.FreeScreenResources(resources);
  XSync(display, False);
  // Nothing of Xlib's may be waiting to go out before the handler's bytes.
  XSync(signalDisplay, False);
  g_signalRestoreDone = false;
  g_requestReady = true;
}

void PutDesktopModeBack() {
  Display* display = g_prepared.display;
  if (!display) return;
  {
    // The layout may have changed since (a second instance, the user), so
    // the CRTC is read again; only the mode is the desktop's.
    XRRScreenResources* resources =
        g_xrandr.GetScreenResources(display, DefaultRootWindow(display));
    XRRCrtcInfo* info =
        resources ? g_xrandr.GetCrtcInfo(display, resources, g_prepared.crtc) : nullptr;
    if (info && info->noutput > 0 && info->mode != g_prepared.desktopMode) {
      PlanScreenSize(display, resources);
      g_xrandr.SetScreenSize(display, DefaultRootWindow(display), g_prepared.screenWidth,
                             g_prepared.screenHeight, g_prepared.screenMmWidth,
                             g_prepared.screenMmHeight);
      g_xrandr.SetCrtcConfig(display, resources, g_prepared.crtc, CurrentTime, info->x, info->y,
                             g_prepared.desktopMode, info->rotation, info->outputs, info->noutput);
    }
    if (info) g_xrandr.FreeCrtcInfo(info);
    if (resources) g_xrandr.FreeScreenResources(resources);
    DropOwnRecord(display, g_prepared.owner);
  }
  // A handler that took the other connection is ending the process with
  // it, and reads what was prepared until it has.
  if (!g_requestReady.exchange(false)) return;
  XCloseDisplay(g_prepared.signalDisplay);
  XCloseDisplay(display);
  g_prepared = Prepared{};
}

bool PutDesktopModeBackFromSignal() {
  if (!g_requestReady.exchange(false)) {
    // Another thread's handler has it: the process must not end under it.
    const timespec pause{0, 10 * 1000 * 1000};
    for (int i = 0; i < kAnswerTimeoutMs / 10 && !g_signalRestoreDone; ++i)
      nanosleep(&pause, nullptr);
    return false;
  }
  const bool restored = SendPreparedRequest();
  // A server that answers nothing (stopped, or held by another client's
  // grab) drops what a client sent before it went, unread. The process is
  // about to end; a child of it keeps the connection open until the server
  // has answered, or for a while.
  if (!restored && g_answerTimedOut) KeepConnectionForTheServer();
  g_signalRestoreDone = true;
  return restored;
}

}  // namespace sdlhost
