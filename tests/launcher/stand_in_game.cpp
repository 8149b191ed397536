// A stand-in for the game program: records its working directory and arguments, then ends.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// Writes "stand-in-record.txt" in its working directory: the directory on the first line, then
// one line per argument as its length, ":", and its bytes. With STAND_IN_WAIT set it then waits
// (up to 20 seconds) until that file exists; with STAND_IN_STDERR set it writes that text on
// standard error, and with STAND_IN_STATUS set it ends with that status.
int main(int argc, char **argv) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd))
    return 1;
  FILE *f = fopen("stand-in-record.tmp", "wb");
  if (!f)
    return 1;
  fprintf(f, "%s\n", cwd);
  for (int i = 1; i < argc; i++)
    fprintf(f, "%zu:%s\n", strlen(argv[i]), argv[i]);
  fclose(f);
  // Renamed when complete, so a reader never sees half a record.
  if (rename("stand-in-record.tmp", "stand-in-record.txt") != 0)
    return 1;
  if (const char *wait = getenv("STAND_IN_WAIT"))
    for (int i = 0; i < 2000 && access(wait, F_OK) != 0; i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (const char *text = getenv("STAND_IN_STDERR"))
    fputs(text, stderr);
  const char *status = getenv("STAND_IN_STATUS");
  return status ? atoi(status) : 0;
}
