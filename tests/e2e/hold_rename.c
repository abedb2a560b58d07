/* Preloaded into the program (LD_PRELOAD) to hold a save at its rename: a
 * rename onto a file named gpuVoxtrelKandri.cfg first creates the file named
 * by CFG_TEST_RENAME_HELD, then waits until the file named by
 * CFG_TEST_RENAME_RELEASE exists (20 seconds at most), then renames. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int IsSettingsFile(const char* path) {
  const char* slash = strrchr(path, '/');
  return strcmp(slash != NULL ? slash + 1 : path, "gpuVoxtrelKandri.cfg") == 0;
}

int rename(const char* from, const char* to) {
  const char* held = getenv("CFG_TEST_RENAME_HELD");
  const char* release = getenv("CFG_TEST_RENAME_RELEASE");
  if (held != NULL && release != NULL && IsSettingsFile(to)) {
    const int fd = open(held, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
    for (int waited = 0; waited < 2000 && access(release, F_OK) != 0; ++waited) usleep(10000);
  }
  int (*real)(const char*, const char*) =
      (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  return real(from, to);
}
