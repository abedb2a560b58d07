// Start-up time and peak memory of a program that opens one top-level window:
// from just before exec to the MapNotify of the window, and the VmHWM of the
// process at that moment.  The floor and the program are run in turns so that
// a drifting machine load affects both alike.
//
//   startup_bench RUNS DIRECTORY FLOOR -- PROGRAM [ARGS...]
//
// Both run in DIRECTORY.  Needs DISPLAY and a window manager.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// The process id a client put on its window, or 0.
long WindowPid(Display* display, Window window) {
  static const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count;
  unsigned long after;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (count == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
  }
  if (data != nullptr) XFree(data);
  return pid;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // windows of others come and go

struct Sample {
  double seconds;
  long peak_kb;
};

// Starts `argv` in `directory` and waits for its first top-level to be mapped.
Sample RunOnce(Display* display, const std::string& directory, char** argv) {
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);  // drop what earlier runs left

  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    execv(argv[0], argv);
    _exit(127);
  }

  // Top-levels are created on the root; the window manager then reparents
  // them, so each new one is watched itself for its MapNotify.
  std::set<Window> watched;
  Sample sample{-1, -1};
  while (sample.seconds < 0) {
    XEvent event;
    XNextEvent(display, &event);
    Window candidate = 0;
    if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
        !event.xcreatewindow.override_redirect) {
      const Window created = event.xcreatewindow.window;
      watched.insert(created);
      XSelectInput(display, created, StructureNotifyMask);
      // It may have been mapped before the selection took effect.
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, created, &attributes) && attributes.map_state != IsUnmapped)
        candidate = created;
    } else if (event.type == MapNotify && watched.count(event.xmap.window) != 0) {
      candidate = event.xmap.window;
    }
    if (candidate != 0 && WindowPid(display, candidate) == pid) {
      sample.seconds = Now() - start;
      sample.peak_kb = PeakResidentKb(pid);
    }
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "%s ended before it showed a window\n", argv[0]);
      std::exit(1);
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  XSelectInput(display, root, NoEventMask);
  for (const Window window : watched) XSelectInput(display, window, NoEventMask);
  XSync(display, True);
  return sample;
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
    std::fprintf(stderr, "usage: %s RUNS DIRECTORY FLOOR -- PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const std::string directory = argv[2];
  char* floor_argv[] = {argv[3], nullptr};
  char** program_argv = argv + 5;

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);

  // One run of each first, unmeasured, so that both start from a warm cache.
  RunOnce(display, directory, floor_argv);
  RunOnce(display, directory, program_argv);

  std::vector<double> floor_times, program_times;
  std::vector<long> floor_peaks, program_peaks;
  for (int i = 0; i < runs; ++i) {
    const Sample floor = RunOnce(display, directory, floor_argv);
    const Sample program = RunOnce(display, directory, program_argv);
    floor_times.push_back(floor.seconds);
    floor_peaks.push_back(floor.peak_kb);
    program_times.push_back(program.seconds);
    program_peaks.push_back(program.peak_kb);
    std::printf("run %2d  floor %7.2f ms %6ld kB   program %7.2f ms %6ld kB\n", i + 1,
                floor.seconds * 1e3, floor.peak_kb, program.seconds * 1e3, program.peak_kb);
  }
  const double floor_time = Median(floor_times), program_time = Median(program_times);
  const double floor_peak = Median(floor_peaks), program_peak = Median(program_peaks);
  std::printf("median  floor %7.2f ms %6.0f kB   program %7.2f ms %6.0f kB\n", floor_time * 1e3,
              floor_peak, program_time * 1e3, program_peak);
  std::printf("ratio program/floor: time %.3f (goal 1.10), peak memory %.3f (goal 1.05)\n",
              program_time / floor_time, program_peak / floor_peak);
  XCloseDisplay(display);
  return 0;
}
