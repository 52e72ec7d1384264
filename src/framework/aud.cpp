// The sound-code service (aud.h): codes become SOUND_PLAY, SOUND_STOP and
// SOUND_SET_VOLUME messages to the sound task, loops are remembered by their
// channel.
#include "framework/aud.h"

#include <algorithm>

#include "engine/task.h"
#include "framework/options.h"
#include "media/soundtask.h"

// Turns small sound codes into messages to the sound task and keeps one channel handle per loop,
// where a negative handle means the loop is not running. aud_put sorts a code into control,
// ignored, loop or one-shot; whatever plays goes through aud_put_loc, which scales volume and pan
// before sending. The stop, pause and volume walks share one loop table, so a new loop needs its
// handle listed there to be reached by them.
int helicopter_chan = -1, select1_chan = -1, select2_chan = -1, select3_chan = -1;
int status1a_chan = -1, status1b_chan = -1, status1c_chan = -1;
int status2a_chan = -1, status2b_chan = -1, status2c_chan = -1;
int status3a_chan = -1, status3b_chan = -1;
int hiscore_chan = -1, clown_chan = -1, duck2_chan = -1, star_chan = -1, shark_chan = -1, card_chan = -1;

int ChopperSoundOn;

namespace {

// A loop: the code that starts it and its handle.
struct LoopSlot {
  int code;
  int* handle;
};

// Every loop in the order the stop and pause walks visit them.
constexpr std::array<LoopSlot, 18> kLoops = {{
    {AUD_LOOP_SELECT1, &select1_chan},   {AUD_LOOP_SELECT2, &select2_chan},
    {AUD_LOOP_SELECT3, &select3_chan},   {AUD_HELICOPTER_ON, &helicopter_chan},
    {AUD_LOOP_STATUS1A, &status1a_chan}, {AUD_LOOP_STATUS1B, &status1b_chan},
    {AUD_LOOP_STATUS1C, &status1c_chan}, {AUD_LOOP_STATUS2A, &status2a_chan},
    {AUD_LOOP_STATUS2B, &status2b_chan}, {AUD_LOOP_STATUS2C, &status2c_chan},
    {AUD_LOOP_STATUS3A, &status3a_chan}, {AUD_LOOP_STATUS3B, &status3b_chan},
    {AUD_LOOP_HISCORE, &hiscore_chan},   {AUD_LOOP_CLOWN, &clown_chan},
    {AUD_LOOP_DUCK2, &duck2_chan},       {AUD_LOOP_STAR, &star_chan},
    {AUD_LOOP_SHARK, &shark_chan},       {AUD_LOOP_CARD, &card_chan},
}};

int Effects(int code) { return aud_put_loc(code, 0, 0, GameOptions.fxvolume); }
int Music(int code) { return aud_put_loc(code, 0, 0, GameOptions.musicvolume); }

// Stops a running loop and forgets its channel.
void StopLoop(int* handle) {
  // Without a sound task no message is sent, but a running loop's handle is still cleared, so the
  // loop can be started again later.
  if (*handle < 0) return;
  if (_SOUND_SoundTask != nullptr) SendIMessage(_SOUND_SoundTask, SOUND_STOP, *handle, 0);
  *handle = -1;
}

// Starts a music loop unless it runs; its handle.
int StartLoop(int* handle, int code) {
  // A failed play returns -1 and leaves the handle at -1, so the next request for this loop tries
  // again.
  if (*handle == -1) *handle = Music(code);
  return *handle;
}

void SetLoopLevels(int volume) {
  for (const LoopSlot& loop : kLoops) {
    if (*loop.handle >= 0) aud_change_channel_volume(*loop.handle, volume);
  }
}

}  // namespace

int aud_init(int) {
  // Only forgets the channels and sends no SOUND_STOP, so a loop still playing could no longer be
  // stopped through its handle.
  for (const LoopSlot& loop : kLoops) *loop.handle = -1;
  return 0;
}

int calc_volume(int distance, int volume) {
  // Worked in 64 bits so that the product cannot overflow before the clamp. Volume 255 gives 65520
  // at distance 0 and 32760 at distance 60; past distance 120 the product turns negative and is
  // held to 0.
  const int64_t level = int64_t(volume) * 546 * (120 - int64_t(distance)) / 255;
  return int(std::clamp<int64_t>(level, 0, 65535));
}

int calc_pan(int pan) { return int(std::clamp<int64_t>(int64_t(pan) * 3, -32768, 32767)); }

int aud_put_loc(int code, int distance, int pan, int volume) {
  if (_SOUND_SoundTask == nullptr) return -1;
  // Pan fills the upper 16 bits and the code the low 8: pan -1 with code 42 becomes -3 and packs
  // as 0xFFFD002A.
  const uint32_t p1 = uint32_t(uint16_t(calc_pan(pan))) << 16 | uint32_t(code & 0xFF);
  return SendIMessage(_SOUND_SoundTask, SOUND_PLAY, intptr_t(int32_t(p1)), calc_volume(distance, volume));
}

int aud_put(int code) {
  switch (code) {
    case AUD_HELICOPTER_ON:
      // Handled ahead of the table search below, because StartLoop would play the helicopter at
      // the music volume.
      if (helicopter_chan == -1) {
        ChopperSoundOn = 1;
        helicopter_chan = Effects(code);
      }
      return helicopter_chan;
    case AUD_HELICOPTER_OFF:
      if (helicopter_chan >= 0) {
        ChopperSoundOn = 0;
        StopLoop(&helicopter_chan);
      }
      return -1;
    case AUD_STOP_LOOPS:
      for (const LoopSlot& loop : kLoops) {
        if (*loop.handle < 0) continue;
        if (loop.handle == &helicopter_chan) ChopperSoundOn = 0;
        StopLoop(loop.handle);
      }
      return -1;
    case AUD_STOP_SELECT1:
      StopLoop(&select1_chan);
      return -1;
    case AUD_STOP_SELECT2:
      StopLoop(&select2_chan);
      return -1;
    case AUD_STOP_SELECT3:
      StopLoop(&select3_chan);
      return -1;
    default:
      break;
  }
  // These codes must be dropped here, or they would fall through to Effects and play a bank entry.
  if ((code >= 44 && code <= 56) || code == 59) return -1;
  for (const LoopSlot& loop : kLoops) {
    if (loop.code == code) return StartLoop(loop.handle, code);
  }
  return Effects(code);
}

int aud_mput(const unsigned char* record) {
  // Bypasses aud_put, so the byte gets no loop or control handling and no handle is stored.
  if (record != nullptr) Effects(record[0]);
  return 0;
}

int aud_change_channel_volume(int channel, int volume) {
  // A loop that got no channel has none to change.
  if (channel < 0 || _SOUND_SoundTask == nullptr) return 0;
  return SendIMessage(_SOUND_SoundTask, SOUND_SET_VOLUME, channel & 0xFFFF, calc_volume(0, volume));
}

void aud_pause_looping(void) { SetLoopLevels(0); }

void aud_unpause_looping(void) { SetLoopLevels(GameOptions.musicvolume); }

int aud_setvol(void) { return 0; }

void aud_adj_volume(void) {}
