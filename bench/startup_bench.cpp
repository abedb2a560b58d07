// Start-up time and peak memory of programs that open one top-level window:
// from just before exec to the MapNotify of the window, and to its first
// completed frame, and the VmHWM of the process once that frame is drawn.  The
// programs are run in turns so that a drifting machine load affects them
// alike; the first is the floor the others are measured against, the second
// the next reference (a window with one label).
//
//   startup_bench RUNS DIRECTORY MODULE PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...
//
// All run in DIRECTORY, with the toolkit module MODULE (first_frame_module.c,
// built for the programs' toolkit) loaded, which reports the first frame on a
// pipe.  Needs DISPLAY and a window manager.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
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
  double map_seconds;
  double frame_seconds;
  long peak_kb;
};

// The time of the "frame" line that the module wrote on `fd`, once it is
// there; what else the module writes is passed over.
struct FrameReport {
  int fd;
  std::string text;
  double seconds = -1;

  void Read() {
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return;
    text.append(buffer, static_cast<std::size_t>(got));
    const std::size_t at = text.find("frame ");
    if (at != std::string::npos && text.find('\n', at) != std::string::npos)
      seconds = std::strtoll(text.c_str() + at + 6, nullptr, 10) * 1e-9;
  }
};

// Starts `argv` in `directory` with `module`, and waits for its first
// top-level to be mapped and to complete its first frame.
Sample RunOnce(Display* display, const std::string& directory, const char* module, char** argv) {
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);  // drop what earlier runs left
  int report[2];
  if (pipe(report) != 0) {
    std::perror("pipe");
    std::exit(1);
  }

  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    setenv("GTK_MODULES", module, 1);
    setenv("CFG_BENCH_REPORT_FD", std::to_string(report[1]).c_str(), 1);
    if (chdir(directory.c_str()) != 0) _exit(127);
    execv(argv[0], argv);
    _exit(127);
  }
  close(report[1]);
  FrameReport frame{report[0], {}};

  // Top-levels are created on the root; the window manager then reparents
  // them, so each new one is watched itself for its MapNotify.
  std::set<Window> watched;
  Sample sample{-1, -1, -1};
  while (sample.map_seconds < 0 || frame.seconds < 0) {
    if (XPending(display) == 0) {
      pollfd ready[2] = {{ConnectionNumber(display), POLLIN, 0}, {frame.fd, POLLIN, 0}};
      poll(ready, 2, 100);
      if (ready[1].revents != 0) frame.Read();
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        std::fprintf(stderr, "%s ended before it showed a window\n", argv[0]);
        std::exit(1);
      }
      if (Now() - start > 30) {
        std::fprintf(stderr, "%s: no window, or no frame reported, after 30 s\n", argv[0]);
        kill(pid, SIGKILL);
        std::exit(1);
      }
      continue;
    }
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
    if (candidate != 0 && sample.map_seconds < 0 && WindowPid(display, candidate) == pid)
      sample.map_seconds = Now() - start;
  }
  sample.frame_seconds = frame.seconds - start;
  sample.peak_kb = PeakResidentKb(pid);
  close(frame.fd);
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
  std::vector<double> maps, frames;
  std::vector<long> peaks;
};

struct Medians {
  double map, frame, peak;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: %s RUNS DIRECTORY MODULE PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...\n",
                 argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const std::string directory = argv[2];
  const char* module = argv[3];
  std::vector<std::vector<char*>> commands = SplitCommands(argc - 4, argv + 4);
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
  for (auto& command : commands) RunOnce(display, directory, module, command.data());

  std::vector<Series> series(commands.size());
  for (int i = 0; i < runs; ++i) {
    std::printf("run %2d", i + 1);
    for (std::size_t c = 0; c < commands.size(); ++c) {
      const Sample sample = RunOnce(display, directory, module, commands[c].data());
      series[c].maps.push_back(sample.map_seconds);
      series[c].frames.push_back(sample.frame_seconds);
      series[c].peaks.push_back(sample.peak_kb);
      std::printf("  #%zu %7.2f %7.2f ms %6ld kB", c + 1, sample.map_seconds * 1e3,
                  sample.frame_seconds * 1e3, sample.peak_kb);
    }
    std::printf("\n");
  }
  std::vector<Medians> medians;
  for (const Series& one : series) {
    medians.push_back({Median(one.maps), Median(one.frames), Median(one.peaks) * 1.0});
  }
  for (std::size_t c = 0; c < commands.size(); ++c) {
    const Medians& m = medians[c];
    std::printf("#%zu median map %7.2f ms, frame %7.2f ms, %6.0f kB", c + 1, m.map * 1e3,
                m.frame * 1e3, m.peak);
    for (std::size_t reference = 0; reference < std::min<std::size_t>(c, 2); ++reference) {
      const Medians& r = medians[reference];
      std::printf("   to #%zu: map %.3f, frame %.3f, memory %.3f", reference + 1, m.map / r.map,
                  m.frame / r.frame, m.peak / r.peak);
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
