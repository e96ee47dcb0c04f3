#pragma once
// A console reporter that also keeps the median of every counter over a benchmark's repetitions, for
// the summary lines a bench prints after its table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianCollector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> counters;
  bool failed = false;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) failed = true;
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
      for (const auto& [name, c] : r.counters) counters[name] = c.value;
    }
  }
  /// The median of a counter, NAN when no benchmark reported it.
  double get(const std::string& name) const {
    auto it = counters.find(name);
    return it == counters.end() ? NAN : it->second;
  }
};

}  // namespace bench
