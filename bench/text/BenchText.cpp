// Times the page-cleaning text routines on large inputs; each must stay linear in the
// size of the page. Prints the median of several runs per case.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Strs.h"
#include "TextRoutines.h"

namespace {

// Each case in main builds its input with Repeat and hands it, with a lambda around one routine,
// to Report, which prints the median that MedianMs returns.
constexpr std::size_t kPageSize = 10u * 1024u * 1024u;
// Must stay at least 1, since MedianMs indexes the sorted times; with 5 runs it takes index 2, the
// true middle.
constexpr int kRuns = 5;

// The unit must not be empty, or the loop would never reach a nonzero size.
std::string Repeat(const std::string& unit, std::size_t size) {
  std::string s;
  // Room for the overshoot of the last unit, so appending does not reallocate.
  s.reserve(size + unit.size());
  while (s.size() < size) s += unit;
  // Cuts a partial last unit: 3-byte "%T%" grows to 10,485,762 bytes and loses two, ending in a
  // lone "%".
  s.resize(size);
  return s;
}

// Median wall time in milliseconds of running work on a fresh copy of input.
double MedianMs(const std::string& input, const std::function<void(std::string&)>& work) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    // Copied before the clock starts, because work changes the text in place.
    std::string text = input;
    const auto start = std::chrono::steady_clock::now();
    work(text);
    const auto stop = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Report(const char* name, const std::string& input,
            const std::function<void(std::string&)>& work) {
  std::printf("%-40s %10zu bytes  median %9.2f ms\n", name, input.size(), MedianMs(input, work));
}

}  // namespace

int main() {
  Report("DeleteTags \"<>\"", Repeat("<>", kPageSize), [](std::string& s) { DeleteTags(s); });
  Report("DeleteTags \"><\"", Repeat("><", kPageSize), [](std::string& s) { DeleteTags(s); });
  Report("DeleteTags page", Repeat("<td class=x>Text&nbsp;&quot;Q&quot;</td>\r\n", kPageSize),
         [](std::string& s) { DeleteTags(s); });
  Report("ReplaceAllText \"a\" -> \"bb\"", Repeat("a", kPageSize),
         [](std::string& s) { ReplaceAllText(s, "A", "bb"); });
  // No "b" occurs, so nothing matches, yet nearly every position agrees for three characters
  // first.
  Report("ReplaceAllText \"aaab\" in \"a\"s", Repeat("a", kPageSize),
         [](std::string& s) { ReplaceAllText(s, "aaab", "x"); });
  // The time includes assigning the returned string back.
  Report("ReplaceParam \"%t%\"", Repeat("%T%", kPageSize),
         [](std::string& s) { s = ReplaceParam(s, "t", "%t%"); });
  Report("DelDoubleChar blanks", Repeat(" ", kPageSize),
         [](std::string& s) { DelDoubleChar(' ', s); });
  Report("ReplaceCharsStr \"-\" -> \"--\"", Repeat("a-", kPageSize),
         [](std::string& s) { s = ReplaceCharsStr(s, "-", "--"); });
  // The space after \xD7 also ends the hex escape, which would otherwise swallow "abc".
  Report("KoiToWin", Repeat("\xC1\xC2\xD7 abc ", kPageSize), [](std::string& s) { KoiToWin(s); });
  return 0;
}
