// Hand-made curves for the analysis tests: plain vectors of words behind the
// sample accessors (channel c at bit c - 1 of a contact word), a distance of
// one count per 0.01 mm unless a test says otherwise. The accessors read the
// vectors as they stand whenever a context is made (bind).
#pragma once

#include "analysis_context.h"
#include "platform/c_format.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace brevik::testing {

class FakeCurves : public TestCurves {
 public:
  explicit FakeCurves(const TDataTableType& rec) : rec_(rec) {}

  std::function<int(int)> distance;    // raw -> 0.01 mm; default |raw|
  std::function<int(int)> amps;        // raw -> mA; default raw (current counts are mA)

  int TravelToDistance(int raw) const override { return distance ? distance(raw) : std::abs(raw); }
  int CurrentToAmps(int raw) const override { return amps ? amps(raw) : raw; }
  QString FormatTime(int v) const override {
    return platform::cformat(rec_.bTimeBase ? "%.1f" : "%.2f", std::abs(v) / 100.0);
  }
  QString FormatHundredths(int v) const override { return platform::cformat("%.2f", std::abs(v) / 100.0); }

  std::vector<uint16_t> travel;
  std::vector<uint16_t> current;
  std::vector<uint16_t> contacts;

  // Points the accessors at the vectors as they stand.
  void bind() {
    travelWords = SampleWords(travel);
    currentWords = SampleWords(current);
    contactWords = SampleWords(contacts);
  }
  // Sizes every curve for n samples (travel and current 0, all contacts open).
  void resize(long n) {
    travel.assign(static_cast<size_t>(n), 0);
    current.assign(static_cast<size_t>(n), 0);
    contacts.assign(static_cast<size_t>(n), 0);
    bind();
  }
  // Channel c closed (or open) on samples from .. to - 1.
  void setContact(int c, long from, long to, bool closed) {
    for (long i = from; i < to && static_cast<size_t>(i) < contacts.size(); ++i) {
      if (closed)
        contacts[static_cast<size_t>(i)] |= static_cast<uint16_t>(1u << (c - 1));
      else
        contacts[static_cast<size_t>(i)] &= static_cast<uint16_t>(~(1u << (c - 1)));
    }
  }

 private:
  const TDataTableType& rec_;
};

}  // namespace brevik::testing
