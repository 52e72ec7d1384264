// The disc's sound bank (sfxbank.h). Each code's sound is made by a recipe:
// a one-shot effect of one of eight families (shot, rising blip, falling
// blip, chime, blast, reload clicks, zap, two-note call) pitched and timed by
// the code, or for a loop code the rotor or a music phrase of its own.
#include "tools/disc/sfxbank.h"

#include <string_view>

#include "framework/aud.h"
#include "tools/disc/synth.h"

namespace disc {
namespace {

constexpr int kEffectRate = 22050;
constexpr int kLoopRate = 11025;

int Ms(int rate, int ms) { return rate * ms / 1000; }

// A one-shot effect: family code % 8, pitched and lengthened by code / 8.
std::vector<int16_t> Effect(int code) {
  const int family = code % 8, v = code / 8;
  const int r = kEffectRate;
  Mix mix;
  switch (family) {
    case 0: {  // shot: a noise crack over a low thump
      const int n = Ms(r, 100 + 5 * v);
      mix = MakeMix(r, n);
      AddVoice(&mix, 0, n, {WAVE_NOISE, 11025, 2500, 20000, 0, n, v % 3, uint32_t(code + 1)});
      AddVoice(&mix, 0, n, {WAVE_SINE, 130 - 4 * v, 50, 9000, 0, n, 0, 1});
      break;
    }
    case 1: {  // rising blip
      const int n = Ms(r, 70 + 4 * v);
      mix = MakeMix(r, n);
      AddVoice(&mix, 0, n, {WAVE_SQUARE, NoteHz(60 + v), NoteHz(72 + v), 6000, Ms(r, 3), n / 3, 0, 1});
      break;
    }
    case 2: {  // falling blip
      const int n = Ms(r, 110 + 3 * v);
      mix = MakeMix(r, n);
      AddVoice(&mix, 0, n, {WAVE_TRIANGLE, NoteHz(84 + v), NoteHz(60 + v), 12000, Ms(r, 3), n / 3, 0, 1});
      break;
    }
    case 3: {  // chime: a note and its fifth
      const int n = Ms(r, 220 + 5 * v);
      mix = MakeMix(r, n);
      AddVoice(&mix, 0, n, {WAVE_SINE, NoteHz(72 + v), NoteHz(72 + v), 10000, Ms(r, 2), n * 4 / 5, 0, 1});
      AddVoice(&mix, 0, n, {WAVE_SINE, NoteHz(79 + v), NoteHz(79 + v), 5000, Ms(r, 2), n * 4 / 5, 0, 1});
      break;
    }
    case 4: {  // blast: dull falling noise and a rumble
      const int n = Ms(r, 260 + 6 * v);
      mix = MakeMix(r, n);
      AddVoice(&mix, 0, n, {WAVE_NOISE, 6000, 400, 22000, Ms(r, 4), n, 2 + v % 3, uint32_t(code * 7 + 3)});
      AddVoice(&mix, 0, n, {WAVE_SINE, 70 - v, 35, 10000, 0, n, 0, 1});
      break;
    }
    case 5: {  // reload: two clicks
      const int click = Ms(r, 12), gap = Ms(r, 60 + 4 * v);
      mix = MakeMix(r, gap + click);
      AddVoice(&mix, 0, click, {WAVE_NOISE, 9000 + 200 * v, 9000, 18000, 0, click, 1, uint32_t(code + 5)});
      AddVoice(&mix, gap, click, {WAVE_NOISE, 7000 + 200 * v, 7000, 16000, 0, click, 1, uint32_t(code + 9)});
      break;
    }
    case 6: {  // zap: a falling saw
      const int n = Ms(r, 140 + 4 * v);
      mix = MakeMix(r, n);
      AddVoice(&mix, 0, n, {WAVE_SAW, NoteHz(96 - v), NoteHz(48 - v), 7000, Ms(r, 2), n / 2, 0, 1});
      break;
    }
    default: {  // two-note call
      const int a = Ms(r, 70), b = Ms(r, 90 + 3 * v);
      mix = MakeMix(r, a + b);
      AddVoice(&mix, 0, a, {WAVE_SQUARE, NoteHz(67 + v), NoteHz(67 + v), 5000, Ms(r, 2), Ms(r, 10), 0, 1});
      AddVoice(&mix, a, b, {WAVE_SQUARE, NoteHz(72 + v), NoteHz(72 + v), 5000, Ms(r, 2), b / 2, 0, 1});
      break;
    }
  }
  return MixSamples(mix);
}

// The rotor: twelve noise beats a second over a 55 Hz hum, one second long
// so that the hum's cycles close the loop.
std::vector<int16_t> Rotor() {
  const int n = kLoopRate;
  Mix mix = MakeMix(kLoopRate, n);
  for (int beat = 0; beat < 12; ++beat) {
    const int at = beat * n / 12, len = Ms(kLoopRate, 45);
    AddVoice(&mix, at, len, {WAVE_NOISE, 3000, 1500, 14000, Ms(kLoopRate, 3), len, 2, uint32_t(beat + 11)});
  }
  AddVoice(&mix, 0, n, {WAVE_SINE, 55, 55, 5000, 0, 0, 0, 1});
  return MixSamples(mix);
}

// Four arpeggio shapes, in semitones above the phrase's root.
constexpr int kPhrases[4][8] = {
    {0, 4, 7, 12, 7, 4, 0, 7},
    {0, 3, 7, 10, 12, 10, 7, 3},
    {0, 7, 5, 9, 7, 12, 11, 7},
    {0, 2, 4, 7, 9, 7, 4, 2},
};

// Music loop number `n` (0, 1, ... in code order): sixteen notes of an
// arpeggio over a bass note every four, each note falling silent before the
// next so that the loop closes without a click. Each loop has a root of its
// own.
std::vector<int16_t> Music(int n) {
  const int noteLen = Ms(kLoopRate, 125), notes = 16;
  Mix mix = MakeMix(kLoopRate, noteLen * notes);
  const int root = 50 + n;
  const int* phrase = kPhrases[n % 4];
  const Wave lead = n % 3 == 0 ? WAVE_SQUARE : n % 3 == 1 ? WAVE_TRIANGLE : WAVE_SAW;
  for (int i = 0; i < notes; ++i) {
    const int note = root + phrase[i % 8] + (i >= 8 ? (n % 2 == 0 ? 5 : 12) : 0);
    const int hz = NoteHz(note);
    AddVoice(&mix, i * noteLen, noteLen, {lead, hz, hz, 6000, Ms(kLoopRate, 4), noteLen * 2 / 3, 0, 1});
    if (i % 4 == 0) {
      const int bass = NoteHz(root - 12 + (i / 4 == 2 ? 5 : i / 4 == 3 ? 7 : 0));
      AddVoice(&mix, i * noteLen, 4 * noteLen, {WAVE_TRIANGLE, bass, bass, 9000, Ms(kLoopRate, 4), noteLen, 0, 1});
    }
  }
  return MixSamples(mix);
}

// The bank's entries are the codes' table in order: entry i is code i.
constexpr bool CodesInOrder() {
  for (size_t i = 0; i < kSoundCodes.size(); ++i)
    if (kSoundCodes[i].code != int(i)) return false;
  return true;
}
static_assert(CodesInOrder(), "the sound codes' table lists codes 0, 1, 2, ... in order");

}  // namespace

tools::SoundBank MakeEffectsBank() {
  std::vector<tools::SoundBankSound> sounds;
  int music = 0;
  for (const SoundCodeInfo& info : kSoundCodes) {
    tools::SoundBankSound s;
    if (info.kind == SOUNDCODE_LOOP) {
      const bool rotor = std::string_view(info.name).find("HELICOPTER") != std::string_view::npos;
      s.pcm = Pcm8UnsignedBytes(rotor ? Rotor() : Music(music++));
      s.entry.bits = 8;
      s.entry.rate = kLoopRate;
      s.entry.loop = 1;
      s.entry.priority = rotor ? kRotorPriority : kMusicPriority;
    } else {
      s.pcm = Pcm16Bytes(Effect(info.code));
      s.entry.bits = 16;
      s.entry.rate = kEffectRate;
      s.entry.priority = info.kind == SOUNDCODE_ONESHOT ? kEffectPriority : kUnplayedPriority;
    }
    sounds.push_back(std::move(s));
  }
  return tools::MakeSoundBank(sounds);
}

bool WriteSoundEffects(const DiscTree& tree) {
  return WriteDiscFile(tree, kSoundBankPath, tools::WriteSoundBank(MakeEffectsBank()));
}

}  // namespace disc
