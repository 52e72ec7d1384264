// The SDL2 sound output: one SDL audio device opened at the primary buffer's
// format, with a device buffer of at most 1024 frames. Its callback renders
// the mix (AudioRender, under the mixer lock); the time of each callback lets
// play cursors move on smoothly between callbacks.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/backend.h"

namespace plat {
namespace {

uint64_t NowUs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// Device frames per callback: about 25 ms, a power of two from 256 to 1024.
uint16_t DeviceFrames(uint32_t rate) {
  uint16_t n = 256;
  while (n < 1024 && uint32_t(n) * 2 * 40 <= rate) n = uint16_t(n * 2);
  return n;
}

class SdlAudio final : public Audio {
 public:
  ~SdlAudio() override {
    Close();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(const MixFormat& format) override {
    Close();
    if (!initialised_) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
      initialised_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = int(format.rate);
    want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = uint8_t(format.channels);
    want.samples = DeviceFrames(format.rate);
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    format_ = format;
    lastFrames_.store(0, std::memory_order_relaxed);
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the device if it must.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Close() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
  }

  void Advance() override {}

  uint32_t FramesSinceRender() override {
    const uint32_t frames = lastFrames_.load(std::memory_order_acquire);
    if (frames == 0) return 0;
    const uint64_t elapsed = NowUs() - lastUs_.load(std::memory_order_relaxed);
    return uint32_t(std::min<uint64_t>(frames, elapsed * format_.rate / 1000000));
  }

 private:
  static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudio*>(userdata);
    const uint32_t align = self->format_.BlockAlign();
    const uint32_t frames = uint32_t(len) / align;
    AudioRender(self->format_, stream, frames);
    self->lastUs_.store(NowUs(), std::memory_order_relaxed);
    self->lastFrames_.store(frames, std::memory_order_release);
  }

  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  MixFormat format_;
  std::atomic<uint64_t> lastUs_{0};
  std::atomic<uint32_t> lastFrames_{0};
};

}  // namespace

std::unique_ptr<Audio> MakeSdlAudio() { return std::make_unique<SdlAudio>(); }

}  // namespace plat
