// Paint time of the hex view for a 4 KiB file and a 256 MiB file, measured in
// the same run. The view reads only what it shows, so both should paint in the
// same time: the ratio against the 4 KiB baseline should stay at 1 within noise.
//   hexview_paint_bench.exe [repaints per round]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "bench/support/Figures.h"
#include "toolkit/ATBinHex.h"
#include "toolkit/Form.h"

namespace {

using palvero::TATBinHex;
using palvero::bench::Median;
using palvero::TForm;
using palvero::TReadOnlyStream;
using palvero::TStream;

// A read-only file of any size whose bytes are made up from their offsets.
class GeneratedStream : public TStream {
 public:
  explicit GeneratedStream(std::int64_t size) : size_(size) {}
  std::int64_t Size() override { return size_; }
  std::int64_t Position() override { return position_; }
  bool SetPosition(std::int64_t position) override {
    position_ = position;
    return true;
  }
  std::size_t Read(void* buffer, std::size_t count) override {
    const std::size_t n = ReadAt(position_, buffer, count);
    position_ += static_cast<std::int64_t>(n);
    return n;
  }
  std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(size_ - offset, 0, static_cast<std::int64_t>(count)));
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < n; ++i) {
      const std::int64_t at = offset + static_cast<std::int64_t>(i);
      bytes[i] = static_cast<std::uint8_t>((at * 7 + at / 256) & 0xFF);
    }
    return n;
  }
  std::size_t Write(const void*, std::size_t) override { return 0; }

 private:
  std::int64_t size_;
  std::int64_t position_ = 0;
};

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

using Clock = std::chrono::steady_clock;

enum class TMode { kRepaint, kPrint, kJump };

// Microseconds per full repaint: through WM_PAINT on screen (kRepaint), into
// a memory bitmap through WM_PRINTCLIENT (kPrint), or on screen after a jump
// to a random place in the file, for which the view must read a new block
// (kJump; under Wine this includes redrawing the scroll bar).
double Round(TATBinHex& view, TStream& stream, int repaints, TMode mode, std::mt19937_64& random) {
  const TReadOnlyStream lent(stream);
  view.OpenStream(&lent, true);
  Pump();
  const HDC screen = GetDC(view.Handle());
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 700, 400);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  std::uniform_int_distribution<std::int64_t> place(0, stream.Size() - 1);
  const auto start = Clock::now();
  for (int i = 0; i < repaints; ++i) {
    if (mode == TMode::kJump) view.Scroll(place(random), 0, 0, true);
    if (mode == TMode::kPrint)
      SendMessageW(view.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    else
      RedrawWindow(view.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  GdiFlush();
  const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(view.Handle(), screen);
  view.OpenStream(nullptr, true);
  Pump();
  return elapsed / repaints;
}

}  // namespace

int main(int argc, char** argv) {
  const int repaints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  constexpr int kRounds = 7;

  int result = 0;
  try {
    TForm frame("hex view paint", 680, 400, GetSysColor(COLOR_BTNFACE));
    SetWindowPos(frame.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(frame.Handle(), SW_SHOW);
    TATBinHex view(frame, "ATBinHex1", 16, 16, 647, 360);
    Pump();

    GeneratedStream small(4 << 10);
    GeneratedStream large(std::int64_t{256} << 20);
    std::mt19937_64 random(42);
    struct Case {
      const char* name;
      TStream* stream;
      TMode mode;
      std::vector<double> rounds;
    } cases[] = {
        {"4 KiB, repaint", &small, TMode::kRepaint, {}},
        {"256 MiB, repaint", &large, TMode::kRepaint, {}},
        {"4 KiB, print", &small, TMode::kPrint, {}},
        {"256 MiB, print", &large, TMode::kPrint, {}},
        {"4 KiB, jump + repaint", &small, TMode::kJump, {}},
        {"256 MiB, jump + repaint", &large, TMode::kJump, {}},
    };
    for (auto& c : cases) Round(view, *c.stream, repaints / 4 + 1, c.mode, random);  // warm-up
    // Rounds alternate between the cases so drift on the machine hits all alike.
    for (int r = 0; r < kRounds; ++r)
      for (auto& c : cases) c.rounds.push_back(Round(view, *c.stream, repaints, c.mode, random));

    std::printf("hex view paint, %d repaints x %d rounds, median per repaint\n", repaints, kRounds);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const double baseline = Median(cases[i - i % 2].rounds);  // the 4 KiB file, same mode
      const double median = Median(cases[i].rounds);
      std::printf("  %-26s %9.1f us   ratio to 4 KiB %.2f\n", cases[i].name, median, median / baseline);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    result = 1;
  }
  return result;
}
