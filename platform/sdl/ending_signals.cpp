// The promise of a temporary display change on Windows, kept for signals:
// a signal that would end the process puts the desktop mode back first,
// and the process then dies of that signal, as it would have.
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <iterator>

#include "platform/sdl/sdl_host.h"

namespace sdlhost {
namespace {

// Sent from outside (kill, Ctrl-C, the session ending). The program may be
// inside Xlib just then, waiting on the server with the connection locked
// (a swap under a software GL spends most of a frame there), and an X call
// from the handler would wait on that lock for ever. So the handler only
// takes note, and the host restores the display and dies of the signal at
// its next call from the program (EndIfSignalled), every frame at least.
constexpr int kRequestSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
// Raised by a fault of the process itself, which cannot go on to a next
// call, and may have struck inside Xlib or SDL, on any thread: the handler
// restores through the request prepared for it (x11_desktop_mode.cpp),
// which touches neither.
constexpr int kFaultSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// SIGKILL cannot be caught; there the desktop mode stays switched, as it
// does for a killed Windows program.

// A signal not acted on within this time (the program is in a modal box,
// or the restore is stuck on SDL's connection) ends the process by the
// prepared request instead.
constexpr unsigned kGraceSeconds = 2;

struct Disposition {
  int signalNumber;
  struct sigaction previous;
  bool caught;
};
Disposition g_dispositions[std::size(kRequestSignals) + std::size(kFaultSignals)];
bool g_handlersInstalled = false;
// The first ending signal, the one the process dies of. Lock-free, since
// two signals may be handled at once on two threads.
std::atomic<int> g_pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// What SIGALRM meant to the program before the grace timer took it.
std::atomic<bool> g_graceArmed{false};
struct sigaction g_previousAlarmAction;
unsigned g_previousAlarmSeconds = 0;
timespec g_graceArmedAt;

// Every handler of ours runs with the others held off on its thread, so
// that a restore under way is not cut short by one more of them.
void BlockOurSignals(sigset_t* set) {
  sigemptyset(set);
  for (int s : kRequestSignals) sigaddset(set, s);
  for (int s : kFaultSignals) sigaddset(set, s);
  sigaddset(set, SIGALRM);
}

// Async-signal-safe.
void DieOf(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  // The process has threads (Mesa's, SDL's): the mask is this thread's.
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

void RestoreThenDieOfPendingSignal(int) {
  PutDesktopModeBackFromSignal();
  DieOf(g_pendingSignal);
}

// Async-signal-safe: sigaction, alarm and clock_gettime are.
void ArmGraceTimer() {
  if (g_graceArmed.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = RestoreThenDieOfPendingSignal;
  BlockOurSignals(&action.sa_mask);
  sigaction(SIGALRM, &action, &g_previousAlarmAction);
  clock_gettime(CLOCK_MONOTONIC, &g_graceArmedAt);
  g_previousAlarmSeconds = alarm(kGraceSeconds);
}

// Gives SIGALRM back as it was, with what was left of the program's own
// alarm, if it had one.
void DisarmGraceTimer() {
  if (!g_graceArmed.load()) return;
  alarm(0);
  sigaction(SIGALRM, &g_previousAlarmAction, nullptr);
  if (g_previousAlarmSeconds) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long passed = now.tv_sec - g_graceArmedAt.tv_sec;
    const long left = long(g_previousAlarmSeconds) - passed;
    // Due while the timer was ours: it goes off at once.
    alarm(left > 0 ? unsigned(left) : 1);
  }
  g_graceArmed = false;
}

void NoteRequestSignal(int signalNumber) {
  // A second one (Ctrl-C again, SIGHUP after SIGTERM as a session ends)
  // changes nothing: the first's restore is under way, with its bound.
  int none = 0;
  if (!g_pendingSignal.compare_exchange_strong(none, signalNumber)) return;
  ArmGraceTimer();
}

void RestoreOnFaultSignal(int signalNumber) {
  PutDesktopModeBackFromSignal();
  DieOf(signalNumber);
}

void Catch(size_t index, int signalNumber, void (*handler)(int)) {
  Disposition& d = g_dispositions[index];
  d.signalNumber = signalNumber;
  sigaction(signalNumber, nullptr, &d.previous);
  // A signal ignored from the start (nohup's SIGHUP, SIGINT for a job in
  // the background) does not end the process, so it restores nothing.
  d.caught = d.previous.sa_handler != SIG_IGN;
  if (!d.caught) return;
  struct sigaction action {};
  action.sa_handler = handler;
  BlockOurSignals(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  if (g_handlersInstalled) return;
  g_pendingSignal = 0;
  size_t index = 0;
  for (int s : kRequestSignals) Catch(index++, s, NoteRequestSignal);
  for (int s : kFaultSignals) Catch(index++, s, RestoreOnFaultSignal);
  g_handlersInstalled = true;
}

void RemoveSignalHandlers() {
  if (!g_handlersInstalled) return;
  for (const Disposition& d : g_dispositions)
    if (d.caught) sigaction(d.signalNumber, &d.previous, nullptr);
  DisarmGraceTimer();
  g_handlersInstalled = false;
  // One came while the display was being restored: the restore is done,
  // and the process still ends as it was asked to.
  if (const int signalNumber = g_pendingSignal.exchange(0)) DieOf(signalNumber);
}

void EndIfSignalled() {
  const int signalNumber = g_pendingSignal;
  if (!signalNumber) return;
  // The handlers and the grace timer stay, in case the restore gets stuck.
  LeaveFullscreen();
  DieOf(signalNumber);
}

}  // namespace sdlhost
