// Byte-for-byte comparison of regenerated content with the committed files.
#include "verify.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Paths are relative to the root with forward slashes, so the sets of two different folders can be
// compared directly. A root that cannot be opened gives an empty set.
std::set<std::string> files_under(const fs::path &root) {
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file())
      out.insert(fs::relative(it->path(), root).generic_string());
  return out;
}

std::vector<char> bytes_of(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// A failed generator counts as one problem, but the comparison still runs and reports whatever was
// made.
int verify_content(const std::string &committed, const std::function<int(const std::string &)> &generate) {
  char pattern[] = "/tmp/grubo-content-XXXXXX";
  // mkdtemp replaces the X characters in place and returns the same buffer, so pattern must be a
  // writable array that outlives made.
  char *made = mkdtemp(pattern);
  if (!made) {
    fprintf(stderr, "verify: cannot make a temporary folder\n");
    return 1;
  }
  fs::path fresh = made;
  int problems = 0;
  if (generate(fresh.string()) != 0) {
    fprintf(stderr, "verify: the generators failed\n");
    problems++;
  }
  std::set<std::string> ours = files_under(fresh), theirs = files_under(committed);
  // Finds missing and differing files; the second loop finds extra ones. Sets are sorted, so
  // reports come in path order.
  for (const std::string &f : ours) {
    if (!theirs.count(f)) {
      printf("missing from %s: %s\n", committed.c_str(), f.c_str());
      problems++;
    } else if (bytes_of(fresh / f) != bytes_of(fs::path(committed) / f)) {
      printf("differs from the regenerated file: %s\n", f.c_str());
      problems++;
    }
  }
  for (const std::string &f : theirs)
    if (!ours.count(f)) {
      printf("not made by the tools: %s\n", f.c_str());
      problems++;
    }
  std::error_code ec;
  // The error_code form keeps a failed clean-up from throwing or changing the result.
  fs::remove_all(fresh, ec);
  printf("%zu files regenerated, %d problem%s\n", ours.size(), problems, problems == 1 ? "" : "s");
  return problems ? 1 : 0;
}
