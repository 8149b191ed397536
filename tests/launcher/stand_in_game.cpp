// A stand-in for the game program: records its working directory and arguments, then ends.
#include <unistd.h>

#include <cstdio>
#include <cstring>

// Writes "stand-in-record.txt" in its working directory: the directory on the first line, then
// one line per argument as its length, ":", and its bytes.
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
  return rename("stand-in-record.tmp", "stand-in-record.txt") == 0 ? 0 : 1;
}
