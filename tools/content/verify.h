// Regenerating the content into a scratch folder and comparing it byte for byte with a folder.
#pragma once

#include <functional>
#include <string>

// Runs `generate` into a fresh temporary folder and compares every file with `committed`:
// each differing, missing or extra file is reported on one line. Result 0 when identical.
int verify_content(const std::string &committed, const std::function<int(const std::string &)> &generate);
