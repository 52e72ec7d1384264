// libFuzzer target of the sound bank loader: each input is written as a file
// on drive C: (a folder in memory) and given to the sound task as a bank
// (SOUND_LOAD_BANK); a bank that loads has every entry played once. Then a
// valid bank is loaded and the input applied to it as a project
// (SOUND_LOAD_PROJECT). Freeing the bank must leave the engine heap as it
// found it and the file closed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz_drive.h"
#include "engine/filesys.h"
#include "engine/heap.h"
#include "engine/task.h"
#include "media/soundtask.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tools/soundbank.h"

void SlateColourText(int, const char*, ...) {}

TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {
    {DefITaskProcedure, 0}, {}, {}, {}, {SoundTask, kSoundTaskDataSize},
};

namespace {

std::string gFile;
std::unique_ptr<uint64_t[]> gHeap;
SoundFormat gFormat{3, 22050, 8};

int Send(int msg, intptr_t p1 = 0, intptr_t p2 = 0) { return SendIMessage(_SOUND_SoundTask, msg, p1, p2); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFile = fuzz::StartDrive("FUZZ.RBH");
  gHeap = std::make_unique<uint64_t[]>(kHeapSize / sizeof(uint64_t));
  GlobalMemoryInit(gHeap.get(), kHeapSize);
  TResourceInit(kResourcePoolSize);
  CDInit();
  if (Sound_StartSoundSystem(&gFormat) != 1) std::abort();

  tools::SoundBankSound sound;
  sound.pcm = tools::Bytes(64, 0x80);
  sound.entry.bits = 8;
  tools::SoundBank bank = tools::MakeSoundBank({sound, sound}, 0, 0, 0);
  bank.entries[1].loadKey = 1;  // for a project of load key 1
  if (!tools::WriteSoundBankFile(fuzz::DriveFolder() + "/BANK.RBH", bank)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(gFile, data, size);

  uint32_t before = GlobalMemoryAvail();
  int count = Send(SOUND_LOAD_BANK, reinterpret_cast<intptr_t>("E:\\FUZZ.RBH"));
  for (int i = 0; i < count && i < 256; ++i) {
    Send(SOUND_PLAY, i, 65535);
    Send(SOUND_STOP_ALL);
  }
  if (Send(SOUND_LOAD_BANK, reinterpret_cast<intptr_t>("E:\\BANK.RBH")) != 2) std::abort();
  Send(SOUND_LOAD_PROJECT, reinterpret_cast<intptr_t>("E:\\FUZZ.RBH"));
  Send(SOUND_PLAY, 1, 65535);
  Send(SOUND_STOP_ALL);
  Send(SOUND_FREE_BANK);
  if (GlobalMemoryAvail() != before || disk_file != -1) std::abort();
  return 0;
}
