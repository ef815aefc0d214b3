// What the benchmarks measure with: a wall clock, the median of timed rounds and the memory of
// this process.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace arlbench {

// Wall seconds on a steady clock.
inline double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The middle value (the upper one of an even count); `whenEmpty` for no values.
inline double Median(std::vector<double> v, double whenEmpty = 0) {
  if (v.empty()) return whenEmpty;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A kB field of /proc/self/status ("VmRSS:"); -1 when missing.
inline long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::string(key).size(), nullptr, 10);
  return -1;
}

// The resident memory of this process in kB.
inline long ResidentKb() { return StatusKb("VmRSS:"); }

}  // namespace arlbench
