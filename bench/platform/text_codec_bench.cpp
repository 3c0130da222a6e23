// GBK conversion speed: every frame and file text passes through it.
#include "platform/text_codec.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <vector>

namespace {

// The text of every benchmark: 44 bytes of UTF-8 (ten Chinese characters),
// repeated; 1000 times is a 44 KB text.
QString sampleText(int times) { return QString::fromUtf8("高压开关动特性测试仪 Breaker 10kV ").repeated(times); }

// A plain C codec on the same texts for reference: the C library's iconv,
// converting between QString's UTF-16 and GBK in one call into a buffer sized
// once, as the suite's codec does.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts in into out (room enough); returns the bytes written.
  size_t convert(const char* in, size_t size, char* out, size_t room) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    char* dst = out;
    size_t left = room;
    iconv(cd_, &src, &size, &dst, &left);
    return room - left;
  }

 private:
  iconv_t cd_;
};

}  // namespace

static void BM_ToGbk(benchmark::State& state) {
  QString text = sampleText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(platform::toGbk(text));
  state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_ToGbk)->Arg(1)->Arg(1000);

static void BM_FromGbk(benchmark::State& state) {
  QByteArray bytes = platform::toGbk(sampleText(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(platform::fromGbk(bytes));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_FromGbk)->Arg(1)->Arg(1000);

static void BM_ToGbkIconvReference(benchmark::State& state) {
  const QString text = sampleText(static_cast<int>(state.range(0)));
  Iconv codec("GBK", "UTF-16LE");
  if (!codec.ok()) return state.SkipWithError("no GBK in this C library's iconv");
  std::vector<char> out(static_cast<size_t>(text.size()) * 2 + 16);
  for (auto _ : state)
    benchmark::DoNotOptimize(codec.convert(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2,
                                           out.data(), out.size()));
  state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_ToGbkIconvReference)->Arg(1)->Arg(1000);

static void BM_FromGbkIconvReference(benchmark::State& state) {
  const QByteArray bytes = platform::toGbk(sampleText(static_cast<int>(state.range(0))));
  Iconv codec("UTF-16LE", "GBK");
  if (!codec.ok()) return state.SkipWithError("no GBK in this C library's iconv");
  std::vector<char> out(static_cast<size_t>(bytes.size()) * 2 + 16);
  for (auto _ : state)
    benchmark::DoNotOptimize(codec.convert(bytes.constData(), static_cast<size_t>(bytes.size()), out.data(), out.size()));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_FromGbkIconvReference)->Arg(1)->Arg(1000);

BENCHMARK_MAIN();
