// The promise of a temporary display change on Windows, kept for signals:
// a signal that would end the process puts the desktop mode back first,
// and the process then dies of that signal, as it would have.
#include <signal.h>
#include <unistd.h>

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
// call: the display is restored in the handler, a last attempt rather than
// a guarantee, since SDL is not async-signal-safe.
constexpr int kFaultSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// SIGKILL cannot be caught; there the desktop mode stays switched, as it
// does for a killed Windows program.

// A signal not acted on within this time (the program is in a modal box,
// or the restore is stuck on the X connection) ends the process without
// the restore.
constexpr unsigned kGraceSeconds = 2;

struct Disposition {
  int signalNumber;
  struct sigaction previous;
  bool caught;
};
Disposition g_dispositions[std::size(kRequestSignals) + std::size(kFaultSignals)];
bool g_handlersInstalled = false;
volatile sig_atomic_t g_pendingSignal = 0;

// Async-signal-safe.
void DieOf(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

void DieOfPendingSignal(int) { DieOf(g_pendingSignal); }

void ArmGraceTimer() {
  struct sigaction action {};
  action.sa_handler = DieOfPendingSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  alarm(kGraceSeconds);
}

void NoteRequestSignal(int signalNumber) {
  // Asked twice (Ctrl-C again): no more waiting.
  if (g_pendingSignal) DieOf(signalNumber);
  g_pendingSignal = signalNumber;
  ArmGraceTimer();
}

void RestoreOnFaultSignal(int signalNumber) {
  g_pendingSignal = signalNumber;
  ArmGraceTimer();
  host::RestoreDisplay();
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
  sigemptyset(&action.sa_mask);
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
  g_handlersInstalled = false;
}

void EndIfSignalled() {
  const int signalNumber = g_pendingSignal;
  if (!signalNumber) return;
  // The grace timer still runs, in case the restore gets stuck.
  host::RestoreDisplay();
  DieOf(signalNumber);
}

}  // namespace sdlhost
