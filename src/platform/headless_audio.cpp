// The headless sound output: no device. The mix is rendered lazily as the
// layer's clock passes (virtual time in tests), so play cursors follow the
// clock exactly, and what was mixed is kept for tests (TakeMixedSamples).
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace plat {
namespace {

// Frames rendered at a time while catching up.
constexpr uint32_t kStepFrames = 512;

// What was mixed since the last TakeMixedSamples, 16-bit, and its format.
std::mutex gTakenMutex;
std::vector<int16_t> gMixed;
MixFormat gMixedFormat;
bool gMixedOpen = false;

class HeadlessAudio;
HeadlessAudio* gInstance = nullptr;  // the output Start made, or null

class HeadlessAudio final : public Audio {
 public:
  HeadlessAudio() {
    std::lock_guard<std::mutex> lock(gTakenMutex);
    gMixed.clear();
    gMixedOpen = false;
    gInstance = this;
  }
  ~HeadlessAudio() override {
    Close();
    gInstance = nullptr;
  }

  bool Open(const MixFormat& format) override {
    Advance();
    format_ = format;
    open_ = true;
    startMs_ = GetClock().NowMs();
    rendered_ = 0;
    std::lock_guard<std::mutex> lock(gTakenMutex);
    gMixedFormat = format;
    gMixedOpen = true;
    return true;
  }

  void Close() override {
    open_ = false;
    std::lock_guard<std::mutex> lock(gTakenMutex);
    gMixedOpen = false;
  }

  void Advance() override {
    if (!open_) return;
    const uint64_t due = (GetClock().NowMs() - startMs_) * format_.rate / 1000;
    const uint32_t align = format_.BlockAlign();
    while (rendered_ < due) {
      const uint32_t n = uint32_t(std::min<uint64_t>(due - rendered_, kStepFrames));
      AudioRender(format_, block_, n);
      Keep(n * format_.channels, align / format_.channels);
      rendered_ += n;
    }
  }

  // Every rendered frame has been heard: the mix follows the clock exactly.
  uint32_t FramesSinceRender() override { return UINT32_MAX; }

 private:
  // Appends `samples` samples of `bytes` bytes each from block_, at most the
  // last minute of them kept.
  void Keep(uint32_t samples, uint32_t bytes) {
    std::lock_guard<std::mutex> lock(gTakenMutex);
    const size_t cap = size_t(format_.rate) * format_.channels * 60;
    for (uint32_t i = 0; i < samples; ++i) {
      const uint8_t* p = block_ + size_t(i) * bytes;
      gMixed.push_back(bytes == 1 ? int16_t((int(p[0]) - 128) * 256) : int16_t(uint16_t(p[0] | (p[1] << 8))));
    }
    if (gMixed.size() > 2 * cap) gMixed.erase(gMixed.begin(), gMixed.end() - ptrdiff_t(cap));
  }

  MixFormat format_;
  bool open_ = false;
  uint64_t startMs_ = 0;
  uint64_t rendered_ = 0;  // frames rendered since the output opened
  uint8_t block_[kStepFrames * 4];
};

}  // namespace

std::unique_ptr<Audio> MakeHeadlessAudio() { return std::make_unique<HeadlessAudio>(); }

std::vector<int16_t> TakeMixedSamples(MixedFormat* format) {
  if (gInstance) gInstance->Advance();
  std::lock_guard<std::mutex> lock(gTakenMutex);
  if (format) {
    *format = MixedFormat{};
    if (gMixedOpen) *format = MixedFormat{gMixedFormat.rate, gMixedFormat.channels, gMixedFormat.bits};
  }
  const size_t cap = size_t(gMixedFormat.rate) * gMixedFormat.channels * 60;
  std::vector<int16_t> out;
  out.swap(gMixed);
  if (out.size() > cap) out.erase(out.begin(), out.end() - ptrdiff_t(cap));
  return out;
}

}  // namespace plat
