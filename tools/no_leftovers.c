/* Runs a command and fails when any process it started outlives it.
 *
 *   no_leftovers COMMAND [ARGUMENT...]
 *
 * This process becomes a child subreaper, so that every descendant whose
 * parent ends (a daemon that forks into the background, a server left behind
 * by a shell function) is handed to it rather than to init.  Once the command
 * has ended and a short grace has passed for processes that were already
 * told to stop, every descendant still alive is named (pid and command line)
 * on standard error, ended (SIGTERM, then SIGKILL), and the exit status is 1.
 * Otherwise it is the command's own: its exit code, or 128 plus the signal
 * that ended it.  SIGINT, SIGTERM and SIGHUP are passed on to the command. */
#define _GNU_SOURCE
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kGraceMilliseconds = 3000, kMostProcesses = 4096 };

static volatile pid_t command_pid = -1;

static void PassOn(int signal_number) {
  if (command_pid > 0) kill(command_pid, signal_number);
}

/* Reaps every child that has ended, without waiting. */
static void ReapEnded(void) {
  while (waitpid(-1, NULL, WNOHANG) > 0) {
  }
}

/* The parent of `pid` from /proc/PID/stat, or -1 for a process that has
 * gone or is a zombie (which is only waiting to be reaped). */
static pid_t LiveParentOf(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  FILE* file = fopen(path, "r");
  if (file == NULL) return -1;
  char text[1024];
  const size_t got = fread(text, 1, sizeof text - 1, file);
  fclose(file);
  text[got] = '\0';
  /* pid (comm) state ppid ...; the command may hold spaces and brackets. */
  const char* close = strrchr(text, ')');
  char state = 0;
  int parent = -1;
  if (close == NULL || sscanf(close + 1, " %c %d", &state, &parent) != 2) return -1;
  if (state == 'Z' || state == 'X') return -1;
  return parent;
}

/* Fills `found` with every live descendant of this process; returns how many. */
static size_t Descendants(pid_t* found, size_t most) {
  static pid_t pids[kMostProcesses], parents[kMostProcesses];
  size_t count = 0;
  DIR* proc = opendir("/proc");
  if (proc == NULL) return 0;
  struct dirent* entry;
  while ((entry = readdir(proc)) != NULL && count < kMostProcesses) {
    if (!isdigit((unsigned char)entry->d_name[0])) continue;
    const pid_t pid = (pid_t)atoi(entry->d_name);
    const pid_t parent = LiveParentOf(pid);
    if (parent < 0) continue;
    pids[count] = pid;
    parents[count] = parent;
    ++count;
  }
  closedir(proc);
  /* Breadth first from this process: a process is a descendant when its
   * parent is one. */
  size_t total = 0;
  pid_t self = getpid();
  for (size_t i = 0; i < count && total < most; ++i) {
    if (parents[i] == self) found[total++] = pids[i];
  }
  for (size_t next = 0; next < total; ++next) {
    for (size_t i = 0; i < count && total < most; ++i) {
      if (parents[i] == found[next]) found[total++] = pids[i];
    }
  }
  return total;
}

static void PrintCommandLine(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/cmdline", (int)pid);
  FILE* file = fopen(path, "r");
  char text[512];
  size_t got = 0;
  if (file != NULL) {
    got = fread(text, 1, sizeof text - 1, file);
    fclose(file);
  }
  for (size_t i = 0; i + 1 < got; ++i) {
    if (text[i] == '\0') text[i] = ' ';
  }
  text[got] = '\0';
  fprintf(stderr, "  pid %d: %s\n", (int)pid, got > 0 ? text : "(command line unreadable)");
}

static void Sleep(long milliseconds) {
  const struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  nanosleep(&pause, NULL);
}

/* Waits until no descendant is left, reaping, for at most `milliseconds`;
 * returns how many are left then. */
static size_t WaitForDescendants(pid_t* found, size_t most, long milliseconds) {
  size_t left;
  for (long waited = 0;; waited += 50) {
    ReapEnded();
    left = Descendants(found, most);
    if (left == 0 || waited >= milliseconds) return left;
    Sleep(50);
  }
}

static void SignalAll(const pid_t* pids, size_t count, int signal_number) {
  for (size_t i = 0; i < count; ++i) kill(pids[i], signal_number);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    fprintf(stderr, "no_leftovers: cannot become a subreaper: %s\n", strerror(errno));
    return 2;
  }
  const pid_t child = fork();
  if (child < 0) {
    fprintf(stderr, "no_leftovers: fork: %s\n", strerror(errno));
    return 2;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    fprintf(stderr, "no_leftovers: cannot run %s: %s\n", argv[1], strerror(errno));
    _exit(127);
  }
  command_pid = child;
  struct sigaction pass_on;
  memset(&pass_on, 0, sizeof pass_on);
  pass_on.sa_handler = PassOn;
  sigemptyset(&pass_on.sa_mask);
  sigaction(SIGINT, &pass_on, NULL);
  sigaction(SIGTERM, &pass_on, NULL);
  sigaction(SIGHUP, &pass_on, NULL);

  /* Orphans handed to this process are reaped as they end, on the way. */
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(-1, &status, 0);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) {
      fprintf(stderr, "no_leftovers: waitpid: %s\n", strerror(errno));
      return 2;
    }
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  static pid_t left[kMostProcesses];
  size_t count = WaitForDescendants(left, kMostProcesses, kGraceMilliseconds);
  if (count == 0) return code;
  fprintf(stderr, "no_leftovers: %zu process%s outlived the command that started them:", count,
          count == 1 ? "" : "es");
  for (int i = 1; i < argc; ++i) fprintf(stderr, " %s", argv[i]);
  fprintf(stderr, "\n");
  for (size_t i = 0; i < count; ++i) PrintCommandLine(left[i]);
  SignalAll(left, count, SIGTERM);
  count = WaitForDescendants(left, kMostProcesses, kGraceMilliseconds);
  if (count > 0) {
    SignalAll(left, count, SIGKILL);
    WaitForDescendants(left, kMostProcesses, kGraceMilliseconds);
  }
  fprintf(stderr, "no_leftovers: ended them; every process a test starts must end with it\n");
  return 1;
}
