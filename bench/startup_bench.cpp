// Start-up time and peak memory of programs that open one top-level window:
// from just before exec to the MapNotify of the window, and the VmHWM of the
// process at that moment.  The programs are run in turns so that a drifting
// machine load affects them alike; the first is the floor the others are
// measured against, the second the next reference (a window with one label).
//
//   startup_bench RUNS DIRECTORY PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...
//
// All run in DIRECTORY.  Needs DISPLAY and a window manager.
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

// The commands between "--" separators, each ended by a null pointer.
std::vector<std::vector<char*>> SplitCommands(int argc, char* argv[]) {
  std::vector<std::vector<char*>> commands(1);
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      commands.emplace_back();
    } else {
      commands.back().push_back(argv[i]);
    }
  }
  for (auto& command : commands) command.push_back(nullptr);
  return commands;
}

struct Series {
  std::vector<double> times;
  std::vector<long> peaks;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s RUNS DIRECTORY PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...\n",
                 argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const std::string directory = argv[2];
  std::vector<std::vector<char*>> commands = SplitCommands(argc - 3, argv + 3);
  for (const auto& command : commands) {
    if (command.size() < 2) {
      std::fprintf(stderr, "%s: an empty command\n", argv[0]);
      return 2;
    }
  }

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);

  // One run of each first, unmeasured, so that all start from a warm cache.
  for (auto& command : commands) RunOnce(display, directory, command.data());

  std::vector<Series> series(commands.size());
  for (int i = 0; i < runs; ++i) {
    std::printf("run %2d", i + 1);
    for (std::size_t c = 0; c < commands.size(); ++c) {
      const Sample sample = RunOnce(display, directory, commands[c].data());
      series[c].times.push_back(sample.seconds);
      series[c].peaks.push_back(sample.peak_kb);
      std::printf("  #%zu %7.2f ms %6ld kB", c + 1, sample.seconds * 1e3, sample.peak_kb);
    }
    std::printf("\n");
  }
  std::vector<double> times, peaks;
  for (const Series& one : series) {
    times.push_back(Median(one.times));
    peaks.push_back(Median(one.peaks));
  }
  for (std::size_t c = 0; c < commands.size(); ++c) {
    std::printf("#%zu median %7.2f ms %6.0f kB", c + 1, times[c] * 1e3, peaks[c]);
    for (std::size_t reference = 0; reference < std::min<std::size_t>(c, 2); ++reference) {
      std::printf("   to #%zu: time %.3f, memory %.3f", reference + 1, times[c] / times[reference],
                  peaks[c] / peaks[reference]);
    }
    std::printf("   ");
    for (char* const* word = commands[c].data(); *word != nullptr; ++word) {
      const char* slash = word == commands[c].data() ? std::strrchr(*word, '/') : nullptr;
      std::printf(" %s", slash != nullptr ? slash + 1 : *word);
    }
    std::printf("\n");
  }
  XCloseDisplay(display);
  return 0;
}
