#pragma once
// Timing helpers the benchmarks share: a median over runs, the wall time of a benchmark's
// loop per iteration, and the floor of merely reading files' bytes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

inline double MedianSeconds(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The wall time of a benchmark's loop, per iteration, for ratios to times taken outside it.
class TLoopClock {
 public:
  TLoopClock() : start_(std::chrono::steady_clock::now()) {}
  double PerIteration(const benchmark::State& state) const {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    return state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Reads whole files with plain read calls: what any reader of these bytes must pay.
inline std::size_t ReadBytes(const std::vector<std::filesystem::path>& files) {
  static std::vector<char> buffer(1 << 20);
  std::size_t total = 0;
  for (const std::filesystem::path& f : files) {
    const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(n);
    ::close(fd);
  }
  return total;
}
